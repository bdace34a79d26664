// What the particle engines share: the three programs made in order, each failure with its line.
#include "ParticleBackEnd.h"

#include "GpuPrograms.h"
#include "Logger.h"

bool CreateParticleShaders()
{
    return CreateParticleShadersFrom(FindGpuProgram("ParticleVS"), FindGpuProgram("ParticlePS"),
                                     FindGpuProgram("ParticleUpdateCS"));
}

bool CreateParticleShadersFrom(const GpuProgram* vertex, const GpuProgram* pixel,
                               const GpuProgram* compute)
{
    EmptyParticleSlots();
    const struct
    {
        ParticleStage stage;
        const GpuProgram* program;
        const char* call; // the Direct3D call the log names
    } programs[] = {
        {ParticleStage::Vertex, vertex, "CreateVertexShader"},
        {ParticleStage::Pixel, pixel, "CreatePixelShader"},
        {ParticleStage::Compute, compute, "CreateComputeShader"},
    };
    for (const auto& made : programs)
    {
        if (!CreateParticleProgram(made.stage, made.program))
        {
            Logger::Print("%s failed.\n", made.call);
            return false;
        }
    }
    return true;
}
