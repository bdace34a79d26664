// The objects the C++ half names by id (src/Disp/DispWebGPU): textures with their views, vertex,
// index and storage buffers, constant blocks and programs. A released texture or buffer is
// destroyed after the next submit, when no command recorded before it can use it any more.
'use strict';

var LibraryOmbrelWebGpuResources = {
  $OGObjects: {
    records: [null], // id -> record; 0 names nothing; ids are never reused
    alive: 0,        // records the C++ side made and has not released
    released: [],    // GPU objects to destroy at the next submit

    formats: ['rgba8unorm', 'rgb10a2unorm', null, 'r8unorm', 'rgba16float', 'rg16float',
              'rgba32float', null, 'rg32float', 'r32float', 'bc1-rgba-unorm', 'bc3-rgba-unorm',
              'bc5-rg-unorm', 'depth24plus-stencil8', 'depth32float'],
    blockFormats: [10, 11, 12],

    add: function(record) {
      OGObjects.records.push(record);
      OGObjects.alive++;
      return OGObjects.records.length - 1;
    },
    get: function(id) {
      return id > 0 && id < OGObjects.records.length ? OGObjects.records[id] : null;
    },

    createTexture: function(width, height, format, levels, layers, usage, dimension) {
      var texture = OGDevice.device.createTexture({
        size: { width: width, height: height, depthOrArrayLayers: layers },
        format: format,
        mipLevelCount: levels,
        usage: usage,
      });
      return {
        texture: texture,
        view: texture.createView({ dimension: dimension }),
        format: format, width: width, height: height, dimension: dimension,
      };
    },

    destroyReleased: function() {
      OGObjects.released.forEach(function(object) { object.destroy(); });
      OGObjects.released = [];
    },
  },

  // kind: 0 sampled, 1 render target (sampled too), 2 depth target. Entries: faces × levels of
  // {offset, size, rowPitch, width, height} into data. 0 when WebGPU has no such format.
  ombrel_gpu_create_texture: function(width, height, format, levels, cube, kind, data, entries,
                                      faces, levelsPerFace) {
    var gpuFormat = OGObjects.formats[format];
    if (!gpuFormat) return 0;
    var blocks = OGObjects.blockFormats.indexOf(format) >= 0;
    if (blocks && !OGDevice.device.features.has('texture-compression-bc')) return 0;
    var usage = GPUTextureUsage.COPY_DST;
    if (kind === 0 || kind === 1) usage |= GPUTextureUsage.TEXTURE_BINDING;
    if (kind === 1 || kind === 2) usage |= GPUTextureUsage.RENDER_ATTACHMENT;
    var record;
    try {
      record = OGObjects.createTexture(width, height, gpuFormat, levels, cube ? 6 : 1, usage,
                                       kind === 2 ? '2d' : (cube ? 'cube' : '2d'));
    } catch (error) {
      return 0;
    }
    if (data) {
      var table = HEAPU32.subarray(entries >> 2, (entries >> 2) + faces * levelsPerFace * 5);
      var block = blocks ? 4 : 1;
      for (var face = 0; face < faces; ++face) {
        for (var level = 0; level < levelsPerFace && level < levels; ++level) {
          var e = (face * levelsPerFace + level) * 5;
          var offset = table[e], size = table[e + 1], pitch = table[e + 2];
          var w = table[e + 3], h = table[e + 4];
          OGDevice.device.queue.writeTexture(
            { texture: record.texture, mipLevel: level, origin: [0, 0, face] },
            HEAPU8.subarray(data + offset, data + offset + size),
            { bytesPerRow: pitch, rowsPerImage: Math.ceil(h / block) },
            [Math.ceil(w / block) * block, Math.ceil(h / block) * block, 1]);
        }
      }
    }
    return OGObjects.add(record);
  },

  // usage: 0 vertex, 1 index, 2 storage. The bytes are copied; the buffer never changes again
  // from the CPU.
  ombrel_gpu_create_buffer: function(usage, data, size) {
    var flags = [GPUBufferUsage.VERTEX, GPUBufferUsage.INDEX, GPUBufferUsage.STORAGE][usage];
    var limits = OGDevice.device.limits;
    // WebGPU reports a buffer past its limits only later, as a validation error.
    if (size > limits.maxBufferSize || (usage === 2 && size > limits.maxStorageBufferBindingSize))
      return 0;
    var buffer;
    try {
      buffer = OGDevice.device.createBuffer({ size: Math.ceil(size / 4) * 4, usage: flags,
                                              mappedAtCreation: true });
    } catch (error) {
      return 0;
    }
    new Uint8Array(buffer.getMappedRange()).set(HEAPU8.subarray(data, data + size));
    buffer.unmap();
    return OGObjects.add({ buffer: buffer, size: size });
  },

  // A constant block lives on the CPU; each frame copies it into a constant arena (bindings).
  ombrel_gpu_create_uniform: function(size) {
    return OGObjects.add({ size: size, bytes: new Uint8Array(size), arena: null, offset: 0,
                           epoch: 0 });
  },

  ombrel_gpu_write_uniform: function(id, data) {
    var block = OGObjects.get(id);
    if (!block) return;
    block.bytes.set(HEAPU8.subarray(data, data + block.size));
    block.epoch = 0;
  },

  // stage: 0 vertex, 1 pixel, 2 compute. bindings: count records {slot, kind} (GpuBinding);
  // bit n of inputs: the vertex program reads location n.
  ombrel_gpu_create_program: function(stage, text, bindings, count, inputs) {
    var code = UTF8ToString(text);
    if (code.length === 0) return 0;
    var locations = [];
    for (var location = 0; location < 32; ++location)
      if (inputs & (1 << location)) locations.push(location);
    var record = {
      module: OGDevice.device.createShaderModule({ code: code }),
      bindings: OGBindings.read(bindings, count),
      inputs: locations,
      visibility: [GPUShaderStage.VERTEX, GPUShaderStage.FRAGMENT, GPUShaderStage.COMPUTE][stage],
      pipeline: null, // a compute program's, made at its first dispatch
    };
    record.id = OGObjects.add(record);
    return record.id;
  },

  // The id names nothing from now on; a slot still holding it reads as an empty one.
  ombrel_gpu_release: function(id) {
    var record = OGObjects.get(id);
    if (!record) return;
    if (record.texture) OGObjects.released.push(record.texture);
    if (record.buffer) OGObjects.released.push(record.buffer);
    OGObjects.records[id] = null;
    OGObjects.alive--;
  },
};

autoAddDeps(LibraryOmbrelWebGpuResources, '$OGObjects');
autoAddDeps(LibraryOmbrelWebGpuResources, '$OGDevice');
autoAddDeps(LibraryOmbrelWebGpuResources, '$OGBindings');
mergeInto(LibraryManager.library, LibraryOmbrelWebGpuResources);
