// The particle engine on OpenGL 4.5: one storage buffer, separable programs in DispGL's pipeline.
#include "ParticlesGL.h"

#include "CheckResult.h"
#include "DispGL.h"
#include "GlObjects.h"
#include "ShaderGL.h"

namespace
{
// The module's one engine, read by the tests through ParticleEngine(); only slot 0 is filled.
ParticleEngineGL engine;

DispGL* Display()
{
    return static_cast<DispGL*>(g_display);
}

// The Direct3D result a GL error stands for, so CheckResult names it.
ResultCode GlResult()
{
    // glGetError yields one pending error: none maps to 0, out of memory to E_OUTOFMEMORY,
    // anything else to E_FAIL.
    const GLenum error = glGetError();
    if (error == GL_NO_ERROR)
        return 0;
    return error == GL_OUT_OF_MEMORY ? 0x8007000E : 0x80004005; // E_OUTOFMEMORY, E_FAIL
}
} // namespace

const ParticleEngineGL& ParticleEngine()
{
    return engine;
}

void EmptyParticleSlots()
{
    for (ParticleBuffers*& slot : engine.slots)
        slot = nullptr;
}

bool CreateParticleProgram(ParticleStage stage, const GpuProgram* program)
{
    switch (stage)
    {
    case ParticleStage::Vertex:
        // CreateProgram gives 0 on failure; the stage's field holds that result either way.
        return (engine.vertexShader = CreateProgram(GL_VERTEX_SHADER, program)) != 0;
    case ParticleStage::Pixel:
        return (engine.pixelShader = CreateProgram(GL_FRAGMENT_SHADER, program)) != 0;
    case ParticleStage::Compute:
        return (engine.computeShader = CreateProgram(GL_COMPUTE_SHADER, program)) != 0;
    }
    return false;
}

void CreateParticleBuffer(ParticleBuffers* buffers, DispGL* /*device*/, const Particle* initial)
{
    // Clears earlier errors so GlResult reports only this creation.
    ClearGlErrors();
    glCreateBuffers(1, &buffers->buffer);
    CountGlObjectsCreated(1);
    CHECK_RESULT(GlResult());
    // Flags 0 make the 68,600,000-byte storage immutable, with no mapping or later uploads.
    glNamedBufferStorage(buffers->buffer, GLsizeiptr(sizeof(Particle)) * kParticleCount, initial,
                         0);
    CHECK_RESULT(GlResult());
}

void InitParticles(const Particle* initial)
{
    engine.slots[0] = new ParticleBuffers;
    CreateParticleBuffer(engine.slots[0], Display(), initial);
    // The empty vertex array comes after the buffer; both are counted.
    glCreateVertexArrays(1, &engine.emptyVertexArray);
    CountGlObjectsCreated(1);
}

void StepParticles()
{
    const GLuint pipeline = Display()->Pipeline();
    const ParticleBuffers* buffers = engine.slots[0];

    // Only the compute stage changes; the dispatch covers 9571 groups of 256.
    glUseProgramStages(pipeline, GL_COMPUTE_SHADER_BIT, engine.computeShader);
    glBindBufferBase(GL_SHADER_STORAGE_BUFFER, 0, buffers->buffer);
    glDispatchCompute(kParticleGroups, 1, 1);
    // Direct3D unbinds compute constant slot 0 here; GL's uniform bindings are shared by all
    // stages, and the vertex program still needs the frame block at binding 0.
    glBindBufferBase(GL_SHADER_STORAGE_BUFFER, 0, 0);
    // Takes the compute program back out of the pipeline after unbinding the buffer.
    glUseProgramStages(pipeline, GL_COMPUTE_SHADER_BIT, 0);
    // Direct3D orders the dispatch before the draw by itself; GL needs the barrier.
    glMemoryBarrier(GL_SHADER_STORAGE_BARRIER_BIT);
}

void UpdateAndDrawParticles()
{
    StepParticles();

    DispGL* display = Display();
    const GLuint pipeline = display->Pipeline();
    const ParticleBuffers* buffers = engine.slots[0];
    display->SetPrimitiveTopology(GL_POINTS);
    glUseProgramStages(pipeline, GL_VERTEX_SHADER_BIT, engine.vertexShader);
    // The vertex program reads the same buffer at storage binding 0, after the barrier.
    glBindBufferBase(GL_SHADER_STORAGE_BUFFER, 0, buffers->buffer);
    glUseProgramStages(pipeline, GL_FRAGMENT_SHADER_BIT, engine.pixelShader);
    glBindVertexArray(engine.emptyVertexArray);
    display->Draw(kParticleCount, 0);
    // Restores the display's vertex array and triangle topology for later draws.
    glBindVertexArray(display->VertexArray());
    display->SetPrimitiveTopology(GL_TRIANGLES);
}

void ReleaseParticles()
{
    for (ParticleBuffers*& slot : engine.slots)
    {
        if (!slot)
            continue;
        // A zero name means nothing was created; each deletion is counted and its name zeroed.
        if (slot->buffer)
        {
            glDeleteBuffers(1, &slot->buffer);
            CountGlObjectsDeleted(1);
            slot->buffer = 0;
        }
        delete slot;
        slot = nullptr;
    }
    if (engine.emptyVertexArray)
    {
        glDeleteVertexArrays(1, &engine.emptyVertexArray);
        CountGlObjectsDeleted(1);
        engine.emptyVertexArray = 0;
    }
    // The programs are deleted after the buffers and the vertex array.
    DeleteProgram(engine.vertexShader);
    DeleteProgram(engine.pixelShader);
    DeleteProgram(engine.computeShader);
}
