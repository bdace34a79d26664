// The particle engine on WebGPU: one storage buffer, stepped by a compute pass and drawn as points.
#include "ParticleBackEnd.h"

#include "CheckResult.h"
#include "RenderPass.h"
#include "ShaderWebGPU.h"

namespace
{
struct ParticleEngineWeb
{
    std::uint32_t slots[kParticleSlots] = {};
    std::uint32_t vertexShader = 0;
    std::uint32_t pixelShader = 0;
    std::uint32_t computeShader = 0;
};

ParticleEngineWeb engine;

// The Direct3D result a failed creation stands for, so CheckResult names it.
ResultCode CreationResult(std::uint32_t id)
{
    return id != 0 ? 0 : 0x8007000E; // E_OUTOFMEMORY
}
} // namespace

void EmptyParticleSlots()
{
    for (std::uint32_t& slot : engine.slots)
        slot = 0;
}

// The page's program stages are numbered 0 vertex, 1 pixel, 2 compute.
bool CreateParticleProgram(ParticleStage stage, const GpuProgram* program)
{
    switch (stage)
    {
    case ParticleStage::Vertex:
        return (engine.vertexShader = CreateProgram(0, program)) != 0;
    case ParticleStage::Pixel:
        return (engine.pixelShader = CreateProgram(1, program)) != 0;
    case ParticleStage::Compute:
        return (engine.computeShader = CreateProgram(2, program)) != 0;
    }
    return false;
}

void InitParticles(const Particle* initial)
{
    engine.slots[0] = ombrel_gpu_create_buffer(StorageBufferUsage, initial,
                                               std::uint32_t(sizeof(Particle) * kParticleCount));
    CHECK_RESULT(CreationResult(engine.slots[0]));
}

void StepParticles()
{
    ombrel_gpu_bind_storage(kStorageWriteBinding, engine.slots[0]);
    DispatchOutsidePass(engine.computeShader, kParticleGroups);
}

void UpdateAndDrawParticles()
{
    StepParticles();
    ombrel_gpu_use_programs(engine.vertexShader, engine.pixelShader);
    ombrel_gpu_bind_storage(kStorageReadBinding, engine.slots[0]);
    DrawInPass(kParticleCount, 0, PointList);
}

void ReleaseParticles()
{
    for (std::uint32_t& slot : engine.slots)
    {
        if (slot)
            ombrel_gpu_release(slot);
        slot = 0;
    }
    DeleteProgram(engine.vertexShader);
    DeleteProgram(engine.pixelShader);
    DeleteProgram(engine.computeShader);
}
