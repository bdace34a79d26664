// The page's WebGPU device for the C++ display back end (src/Disp/DispWebGPU), and the frame's
// end: recorded into one command encoder, submitted, shown on the canvas, read back. The objects,
// the bindings and the draw state with its passes are in library-webgpu-*.js beside this file.
'use strict';

var LibraryOmbrelWebGpuDevice = {
  $OGDevice: {
    device: null,
    encoder: null,   // records until the next submit
    sampler: null,   // Direct3D's default sampler
    empty2d: null,   // what an empty texture slot reads: zeros
    emptyCube: null,
  },

  $OGFrame: {
    canvas: null, // none in a capture: nothing is presented
    canvasContext: null,
    canvasFormat: null,
    presenter: null,
    backBuffer: 0,

    // Everything recorded so far goes to the GPU, after the constant blocks it reads.
    submit: function() {
      OGBindings.upload();
      OGDevice.device.queue.submit([OGDevice.encoder.finish()]);
      OGDevice.encoder = OGDevice.device.createCommandEncoder();
      OGObjects.destroyReleased();
    },

    // The back buffer into the canvas, upright, scaled to fit it with black bars.
    presentToCanvas: function(backBuffer) {
      var device = OGDevice.device;
      var width = OGFrame.canvas.width;
      var height = OGFrame.canvas.height;
      if (!OGFrame.presenter) {
        var module = device.createShaderModule({ code: [
          '@group(0) @binding(0) var image: texture_2d<f32>;',
          '@group(0) @binding(1) var linear: sampler;',
          'struct Corner { @builtin(position) position: vec4<f32>, @location(0) uv: vec2<f32> }',
          '@vertex fn corner(@builtin(vertex_index) id: u32) -> Corner {',
          '  let x = f32(id >> 1u) * 2.0 - 1.0; let y = f32(id & 1u) * 2.0 - 1.0;',
          '  return Corner(vec4<f32>(x, y, 0.0, 1.0), vec2<f32>(0.5 * x + 0.5, 0.5 - 0.5 * y)); }',
          '@fragment fn copy(in: Corner) -> @location(0) vec4<f32> {',
          '  return vec4<f32>(textureSample(image, linear, in.uv).rgb, 1.0); }',
        ].join('\n') });
        OGFrame.presenter = device.createRenderPipeline({
          layout: 'auto',
          vertex: { module: module, entryPoint: 'corner' },
          fragment: { module: module, entryPoint: 'copy', targets: [{ format: OGFrame.canvasFormat }] },
          primitive: { topology: 'triangle-strip' },
        });
      }
      var scale = Math.min(width / backBuffer.width, height / backBuffer.height);
      var w = Math.max(1, Math.round(backBuffer.width * scale));
      var h = Math.max(1, Math.round(backBuffer.height * scale));
      var pass = OGDevice.encoder.beginRenderPass({ colorAttachments: [{
        view: OGFrame.canvasContext.getCurrentTexture().createView(), loadOp: 'clear',
        storeOp: 'store', clearValue: { r: 0, g: 0, b: 0, a: 1 } }] });
      pass.setPipeline(OGFrame.presenter);
      pass.setBindGroup(0, device.createBindGroup({ layout: OGFrame.presenter.getBindGroupLayout(0),
        entries: [{ binding: 0, resource: backBuffer.view }, { binding: 1, resource: OGDevice.sampler }] }));
      pass.setViewport(Math.floor((width - w) / 2), Math.floor((height - h) / 2), w, h, 0, 1);
      pass.draw(4);
      pass.end();
    },

    // The back buffer's pixels, RGBA top row first; after the frame has been submitted.
    readBackBuffer: function() {
      var record = OGObjects.get(OGFrame.backBuffer);
      if (!record) return Promise.resolve(null);
      var device = OGDevice.device;
      var rowBytes = record.width * 4;
      var pitch = Math.ceil(rowBytes / 256) * 256;
      var buffer = device.createBuffer({ size: pitch * record.height,
        usage: GPUBufferUsage.COPY_DST | GPUBufferUsage.MAP_READ });
      var encoder = device.createCommandEncoder();
      encoder.copyTextureToBuffer({ texture: record.texture },
        { buffer: buffer, bytesPerRow: pitch, rowsPerImage: record.height },
        { width: record.width, height: record.height });
      device.queue.submit([encoder.finish()]);
      return buffer.mapAsync(GPUMapMode.READ).then(function() {
        var padded = new Uint8Array(buffer.getMappedRange());
        var pixels = new Uint8Array(rowBytes * record.height);
        for (var row = 0; row < record.height; ++row)
          pixels.set(padded.subarray(row * pitch, row * pitch + rowBytes), row * rowBytes);
        buffer.unmap();
        buffer.destroy();
        return { width: record.width, height: record.height, pixels: pixels };
      });
    },
  },

  // The back buffer's id on the device the page obtained, 0 without one.
  ombrel_gpu_init: function(width, height, format) {
    var device = Module['gpuDevice'];
    if (!device) return 0;
    OGDevice.device = device;
    OGDevice.encoder = device.createCommandEncoder();
    OGPass.pipelines = new Map();
    OGBindings.layouts = new Map();
    // Direct3D's default sampler: linear min/mag/mip, clamped u, v and w.
    OGDevice.sampler = device.createSampler({ magFilter: 'linear', minFilter: 'linear',
      mipmapFilter: 'linear', addressModeU: 'clamp-to-edge', addressModeV: 'clamp-to-edge',
      addressModeW: 'clamp-to-edge' });
    var usage = GPUTextureUsage.TEXTURE_BINDING | GPUTextureUsage.COPY_DST;
    var zeros = new Uint8Array(4);
    var flat = device.createTexture({ size: [1, 1, 1], format: 'rgba8unorm', usage: usage });
    device.queue.writeTexture({ texture: flat }, zeros, { bytesPerRow: 4 }, [1, 1]);
    OGDevice.empty2d = flat.createView();
    var cube = device.createTexture({ size: [1, 1, 6], format: 'rgba8unorm', usage: usage });
    for (var face = 0; face < 6; ++face)
      device.queue.writeTexture({ texture: cube, origin: [0, 0, face] }, zeros, { bytesPerRow: 4 }, [1, 1]);
    OGDevice.emptyCube = cube.createView({ dimension: 'cube' });
    Module['readBackBuffer'] = OGFrame.readBackBuffer;
    OGFrame.canvas = Module['canvas'] || null;
    if (OGFrame.canvas) {
      OGFrame.canvasContext = OGFrame.canvas.getContext('webgpu');
      OGFrame.canvasFormat = navigator.gpu.getPreferredCanvasFormat();
      OGFrame.canvasContext.configure({ device: device, format: OGFrame.canvasFormat,
                                        alphaMode: 'opaque' });
    }
    var record = OGObjects.createTexture(width, height, OGObjects.formats[format], 1, 1,
      GPUTextureUsage.RENDER_ATTACHMENT | GPUTextureUsage.TEXTURE_BINDING | GPUTextureUsage.COPY_SRC,
      '2d');
    OGFrame.backBuffer = OGObjects.add(record);
    return OGFrame.backBuffer;
  },

  // The largest texture side the device takes (the page asks for the adapter's own limit); 0
  // without a device.
  ombrel_gpu_max_texture_side: function() {
    var device = Module['gpuDevice'];
    return device ? device.limits.maxTextureDimension2D : 0;
  },

  // Releases the device's own objects; the number of the caller's still alive.
  ombrel_gpu_shutdown: function() {
    OGFrame.submit();
    OGDevice.encoder = null;
    OGBindings.clear();
    OGPass.pipelines.clear();
    OGFrame.presenter = null;
    if (OGFrame.canvasContext) OGFrame.canvasContext.unconfigure();
    var alive = OGObjects.alive;
    OGObjects.records = [null];
    OGObjects.alive = 0;
    return alive;
  },

  // Submits the frame and shows the back buffer where the page has a canvas.
  ombrel_gpu_present: function() {
    var backBuffer = OGObjects.get(OGFrame.backBuffer);
    if (OGFrame.canvasContext && backBuffer) OGFrame.presentToCanvas(backBuffer);
    OGFrame.submit();
  },

  ombrel_gpu_flush: function() {
    OGFrame.submit();
  },
};

autoAddDeps(LibraryOmbrelWebGpuDevice, '$OGDevice');
autoAddDeps(LibraryOmbrelWebGpuDevice, '$OGFrame');
autoAddDeps(LibraryOmbrelWebGpuDevice, '$OGObjects');
autoAddDeps(LibraryOmbrelWebGpuDevice, '$OGBindings');
autoAddDeps(LibraryOmbrelWebGpuDevice, '$OGPass');
mergeInto(LibraryManager.library, LibraryOmbrelWebGpuDevice);
