// The draw state and the render pass. The C++ half begins and ends each pass (RenderPass.cpp):
// a draw records into the open one and a dispatch comes between passes. Each draw gets a pipeline
// made for its programs, input layout, topology and the pass's target formats.
'use strict';

var LibraryOmbrelWebGpuPasses = {
  $OGPass: {
    CLEAR: { r: 0.012, g: 0.012, b: 0.012, a: 1.0 },

    pass: null,
    target: { color: null, depth: null }, // the open pass's target records
    viewport: null,
    // What Direct3D's input assembler and shader stages hold.
    programs: { vertex: 0, pixel: 0 },
    inputLayout: [], // components of each element of input slot 0
    vertexBuffer: { id: 0, stride: 0 },
    indexBuffer: 0,
    pipelines: null, // Map, made by init

    // WebGPU refuses a viewport outside the target; Direct3D clips to it.
    applyViewport: function() {
      var size = OGPass.target.color || OGPass.target.depth;
      var v = OGPass.viewport || { x: 0, y: 0, width: size.width, height: size.height };
      var x = Math.max(0, Math.min(v.x, size.width));
      var y = Math.max(0, Math.min(v.y, size.height));
      OGPass.pass.setViewport(x, y, Math.max(0, Math.min(v.width, size.width - x)),
                              Math.max(0, Math.min(v.height, size.height - y)), 0, 1);
    },

    renderPipeline: function(topology) {
      var vs = OGObjects.get(OGPass.programs.vertex);
      var ps = OGObjects.get(OGPass.programs.pixel);
      var color = OGPass.target.color;
      var depth = OGPass.target.depth;
      if (!vs || !ps) return null;
      var stride = vs.inputs.length > 0 ? OGPass.vertexBuffer.stride : 0;
      var layoutKey = vs.inputs.length > 0 ? OGPass.inputLayout.join('.') : '';
      var key = [vs.id, ps.id, topology, stride, layoutKey, color ? color.format : '-',
                 depth ? depth.format : '-'].join('|');
      var cached = OGPass.pipelines.get(key);
      if (cached) return cached;
      var layout = OGBindings.layoutFor([vs, ps]);
      var buffers = [];
      if (vs.inputs.length > 0) {
        var attributes = vs.inputs.map(function(location) {
          var offset = 0;
          for (var i = 0; i < location && i < OGPass.inputLayout.length; ++i)
            offset += OGPass.inputLayout[i] * 4;
          var components = OGPass.inputLayout[location] || 4;
          return { shaderLocation: location, offset: offset,
                   format: components === 1 ? 'float32' : 'float32x' + components };
        });
        buffers.push({ arrayStride: stride, attributes: attributes });
      }
      var desc = {
        layout: layout.pipeline,
        vertex: { module: vs.module, entryPoint: 'main', buffers: buffers },
        fragment: { module: ps.module, entryPoint: 'main',
                    targets: color ? [{ format: color.format }] : [] },
        primitive: { topology: ['triangle-list', 'triangle-strip', 'point-list'][topology],
                     cullMode: 'none' },
      };
      if (depth) {
        desc.depthStencil = { format: depth.format, depthWriteEnabled: true, depthCompare: 'less' };
      }
      cached = { pipeline: OGDevice.device.createRenderPipeline(desc), layout: layout };
      OGPass.pipelines.set(key, cached);
      return cached;
    },

    // The pipeline and bindings of a draw in the open pass; false where Direct3D would draw
    // nothing.
    prepareDraw: function(topology) {
      if (!OGPass.pass) return false;
      var pipeline = OGPass.renderPipeline(topology);
      if (!pipeline) return false;
      var group = OGBindings.group(pipeline.layout);
      if (!group) return false;
      OGPass.pass.setPipeline(pipeline.pipeline);
      OGPass.pass.setBindGroup(0, group);
      return true;
    },
  },

  ombrel_gpu_set_viewport: function(x, y, width, height) {
    OGPass.viewport = { x: x, y: y, width: width, height: height };
    if (OGPass.pass) OGPass.applyViewport();
  },

  // clear: the targets are newly bound, and leave the pixel slots first as on Direct3D.
  ombrel_gpu_begin_render_pass: function(color, depth, clear) {
    if (clear) OGBindings.unbindTextures([color, depth]);
    var colorRecord = OGObjects.get(color);
    var depthRecord = OGObjects.get(depth);
    if (!colorRecord && !depthRecord) return 0;
    var load = clear ? 'clear' : 'load';
    var desc = { colorAttachments: [] };
    if (colorRecord) {
      desc.colorAttachments.push({ view: colorRecord.view, loadOp: load, storeOp: 'store',
                                   clearValue: OGPass.CLEAR });
    }
    if (depthRecord) {
      desc.depthStencilAttachment = { view: depthRecord.view, depthLoadOp: load,
                                      depthStoreOp: 'store', depthClearValue: 1.0 };
      if (depthRecord.format === 'depth24plus-stencil8') {
        desc.depthStencilAttachment.stencilLoadOp = load;
        desc.depthStencilAttachment.stencilStoreOp = 'store';
        desc.depthStencilAttachment.stencilClearValue = 0;
      }
    }
    OGPass.pass = OGDevice.encoder.beginRenderPass(desc);
    OGPass.target = { color: colorRecord, depth: depthRecord };
    OGPass.applyViewport();
    return 1;
  },

  ombrel_gpu_end_render_pass: function() {
    OGPass.pass.end();
    OGPass.pass = null;
  },

  ombrel_gpu_use_programs: function(vertex, pixel) {
    if (vertex) OGPass.programs.vertex = vertex;
    if (pixel) OGPass.programs.pixel = pixel;
  },

  ombrel_gpu_set_input_layout: function(components, count) {
    OGPass.inputLayout = Array.from(HEAPU32.subarray(components >> 2, (components >> 2) + count));
  },

  ombrel_gpu_set_vertex_buffer: function(id, stride) {
    OGPass.vertexBuffer = { id: id, stride: stride };
  },

  ombrel_gpu_set_index_buffer: function(id) {
    OGPass.indexBuffer = id;
  },

  // topology: 0 triangle list, 1 triangle strip, 2 points.
  ombrel_gpu_draw: function(count, start, topology) {
    var vs = OGObjects.get(OGPass.programs.vertex);
    var vertices = vs && vs.inputs.length > 0 ? OGObjects.get(OGPass.vertexBuffer.id) : null;
    if (vs && vs.inputs.length > 0 && !vertices) return;
    if (!OGPass.prepareDraw(topology)) return;
    if (vertices) OGPass.pass.setVertexBuffer(0, vertices.buffer);
    OGPass.pass.draw(count, 1, start, 0);
  },

  ombrel_gpu_draw_indexed: function(count) {
    var vertices = OGObjects.get(OGPass.vertexBuffer.id);
    var indices = OGObjects.get(OGPass.indexBuffer);
    if (!vertices || !indices) return;
    if (!OGPass.prepareDraw(0)) return;
    OGPass.pass.setVertexBuffer(0, vertices.buffer);
    OGPass.pass.setIndexBuffer(indices.buffer, 'uint16', 0, Math.ceil(indices.size / 4) * 4);
    OGPass.pass.drawIndexed(count, 1, 0, 0, 0);
  },

  ombrel_gpu_dispatch: function(program, groups) {
    var cs = OGObjects.get(program);
    if (!cs) return;
    if (!cs.pipeline) {
      cs.layout = OGBindings.layoutFor([cs]);
      cs.pipeline = OGDevice.device.createComputePipeline({ layout: cs.layout.pipeline,
        compute: { module: cs.module, entryPoint: 'main' } });
    }
    var group = OGBindings.group(cs.layout);
    if (!group) return;
    var pass = OGDevice.encoder.beginComputePass();
    pass.setPipeline(cs.pipeline);
    pass.setBindGroup(0, group);
    pass.dispatchWorkgroups(groups, 1, 1);
    pass.end();
  },
};

autoAddDeps(LibraryOmbrelWebGpuPasses, '$OGPass');
autoAddDeps(LibraryOmbrelWebGpuPasses, '$OGObjects');
autoAddDeps(LibraryOmbrelWebGpuPasses, '$OGBindings');
autoAddDeps(LibraryOmbrelWebGpuPasses, '$OGDevice');
mergeInto(LibraryManager.library, LibraryOmbrelWebGpuPasses);
