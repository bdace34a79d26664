// What each particle back end gives the front (ParticlesFront.cpp): its slot table emptied and
// its three programs made one at a time. The rest of Particles.h each back end implements itself.
#pragma once

#include "Particles.h"

struct GpuProgram;

enum class ParticleStage
{
    Vertex,
    Pixel,
    Compute,
};

void EmptyParticleSlots();
// False, logging nothing, when the program is missing or the platform refuses it.
bool CreateParticleProgram(ParticleStage stage, const GpuProgram* program);
