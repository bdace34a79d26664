// What each draw and dispatch binds: Direct3D's slots as they hold when it is recorded, laid out
// by its programs' bindings (reflected by the shader build, GpuBinding records). Constant blocks
// are copied into the frame's arenas and bound by offset, so every draw sees a block as it was
// when it was drawn, as on Direct3D.
'use strict';

var LibraryOmbrelWebGpuBindings = {
  $OGBindings: {
    KINDS: ['uniform', 'storage', 'read-only-storage', 'sampler', '2d', 'cube'], // GpuBindingKind
    ARENA_SIZE: 4 << 20,
    ALIGN: 256,

    textureSlots: [],
    uniformSlots: [],
    storageSlots: {}, // binding -> buffer id
    // Constant arenas of the frame being recorded, filled in turn; a frame that outgrows one
    // goes on in the next, made then.
    arenas: [],
    arena: 0,
    arenaUsed: 0,
    epoch: 1,
    layouts: null, // Map, made by init: a library object is written out as its source

    // count GpuBinding records at address, as {binding, kind}.
    read: function(address, count) {
      var words = HEAPU32.subarray(address >> 2, (address >> 2) + count * 2);
      var bindings = [];
      for (var i = 0; i < count; ++i)
        bindings.push({ binding: words[2 * i], kind: OGBindings.KINDS[words[2 * i + 1]] });
      return bindings;
    },

    // The bind group layout of programs drawn or dispatched together.
    layoutFor: function(programs) {
      var key = programs.map(function(program) { return program.id; }).join(',');
      var cached = OGBindings.layouts.get(key);
      if (cached) return cached;
      var byBinding = new Map();
      programs.forEach(function(program) {
        program.bindings.forEach(function(binding) {
          var entry = byBinding.get(binding.binding);
          if (!entry) {
            entry = { binding: binding.binding, visibility: 0, kind: binding.kind };
            byBinding.set(binding.binding, entry);
          }
          entry.visibility |= program.visibility;
        });
      });
      var entries = [];
      var kinds = [];
      byBinding.forEach(function(entry) {
        var layout = { binding: entry.binding, visibility: entry.visibility };
        if (entry.kind === 'uniform') layout.buffer = { type: 'uniform' };
        else if (entry.kind === 'storage' || entry.kind === 'read-only-storage') layout.buffer = { type: entry.kind };
        else if (entry.kind === 'sampler') layout.sampler = { type: 'filtering' };
        else layout.texture = { sampleType: 'float', viewDimension: entry.kind };
        entries.push(layout);
        kinds.push({ binding: entry.binding, kind: entry.kind });
      });
      var group = OGDevice.device.createBindGroupLayout({ entries: entries });
      var result = {
        group: group,
        pipeline: OGDevice.device.createPipelineLayout({ bindGroupLayouts: [group] }),
        kinds: kinds,
      };
      OGBindings.layouts.set(key, result);
      return result;
    },

    // The constant block's bytes as they are now, in this frame's arenas.
    uniformBinding: function(id) {
      var block = OGObjects.get(id);
      if (!block) return null;
      if (block.epoch !== OGBindings.epoch) {
        var room = Math.ceil(block.size / OGBindings.ALIGN) * OGBindings.ALIGN;
        if (OGBindings.arenaUsed + room > OGBindings.ARENA_SIZE) {
          OGBindings.arena++;
          OGBindings.arenaUsed = 0;
        }
        if (OGBindings.arena === OGBindings.arenas.length) {
          OGBindings.arenas.push({ used: 0, bytes: new Uint8Array(OGBindings.ARENA_SIZE),
            buffer: OGDevice.device.createBuffer({ size: OGBindings.ARENA_SIZE,
              usage: GPUBufferUsage.UNIFORM | GPUBufferUsage.COPY_DST }) });
        }
        var arena = OGBindings.arenas[OGBindings.arena];
        arena.bytes.set(block.bytes, OGBindings.arenaUsed);
        block.arena = arena;
        block.offset = OGBindings.arenaUsed;
        block.epoch = OGBindings.epoch;
        OGBindings.arenaUsed += room;
        arena.used = OGBindings.arenaUsed;
      }
      return { buffer: block.arena.buffer, offset: block.offset, size: block.size };
    },

    // The slots' resources in the layout; null where Direct3D would read zeros from a missing
    // constant block or buffer (nothing here draws that way).
    group: function(layout) {
      var entries = [];
      for (var i = 0; i < layout.kinds.length; ++i) {
        var b = layout.kinds[i].binding;
        var kind = layout.kinds[i].kind;
        var resource;
        if (kind === 'uniform') {
          resource = OGBindings.uniformBinding(OGBindings.uniformSlots[b] || 0);
          if (!resource) return null;
        } else if (kind === 'storage' || kind === 'read-only-storage') {
          var buffer = OGObjects.get(OGBindings.storageSlots[b] || 0);
          if (!buffer) return null;
          resource = { buffer: buffer.buffer };
        } else if (kind === 'sampler') {
          resource = OGDevice.sampler;
        } else {
          // An empty slot, or a view of the other dimension, reads zeros as on Direct3D.
          var texture = OGObjects.get(OGBindings.textureSlots[b - 10] || 0);
          resource = texture && texture.dimension === kind ? texture.view
                   : (kind === 'cube' ? OGDevice.emptyCube : OGDevice.empty2d);
        }
        entries.push({ binding: b, resource: resource });
      }
      return OGDevice.device.createBindGroup({ layout: layout.group, entries: entries });
    },

    // The arenas' bytes to the GPU ahead of the frame's commands; the next frame fills them anew.
    upload: function() {
      OGBindings.arenas.forEach(function(arena) {
        if (arena.used > 0) OGDevice.device.queue.writeBuffer(arena.buffer, 0, arena.bytes, 0, arena.used);
        arena.used = 0;
      });
      OGBindings.arena = 0;
      OGBindings.arenaUsed = 0;
      OGBindings.epoch++;
    },

    unbindTextures: function(ids) {
      for (var slot = 0; slot < OGBindings.textureSlots.length; ++slot)
        if (ids.indexOf(OGBindings.textureSlots[slot]) >= 0) OGBindings.textureSlots[slot] = 0;
    },

    clear: function() {
      OGBindings.arenas.forEach(function(arena) { arena.buffer.destroy(); });
      OGBindings.arenas = [];
      OGBindings.layouts.clear();
    },
  },

  ombrel_gpu_bind_texture: function(slot, id) {
    OGBindings.textureSlots[slot] = id;
  },

  ombrel_gpu_bind_uniform: function(slot, id) {
    OGBindings.uniformSlots[slot] = id;
  },

  ombrel_gpu_bind_storage: function(binding, id) {
    OGBindings.storageSlots[binding] = id;
  },
};

autoAddDeps(LibraryOmbrelWebGpuBindings, '$OGBindings');
autoAddDeps(LibraryOmbrelWebGpuBindings, '$OGObjects');
autoAddDeps(LibraryOmbrelWebGpuBindings, '$OGDevice');
mergeInto(LibraryManager.library, LibraryOmbrelWebGpuBindings);
