// The GPU programs compiled at build time and embedded in the executable.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

// What a WebGPU program binds at a slot of its one group, as its bind group layout declares it.
enum class GpuBindingKind : std::uint32_t
{
    Uniform,
    Storage,
    ReadOnlyStorage,
    Sampler,
    Texture2D,
    TextureCube,
};

struct GpuBinding
{
    std::uint32_t slot;
    GpuBindingKind kind;
};

struct GpuProgram
{
    const char* name;
    const void* code; // GLSL 4.50 or WGSL text (NUL-terminated), or DXBC bytes on Direct3D 11
    std::size_t size; // bytes of code, without the terminating NUL of text
    // WebGPU only, from the shader build's reflection: OpenGL and Direct3D bind by register.
    std::span<const GpuBinding> bindings = {};
    std::uint32_t vertexInputs = 0; // bit n: the vertex program reads input location n
};

// The program built from src/gpu/<name>.hlsl, or null when this build holds no such program.
const GpuProgram* FindGpuProgram(const char* name);
// Every program this build holds.
std::span<const GpuProgram> AllGpuPrograms();
