// The particle engine on Direct3D 11: one structured buffer, a compute pass and a point draw.
#include "ParticlesD3D11.h"

#include "CheckResult.h"
#include "DispDX11.h"
#include "GpuPrograms.h"

namespace
{
// The module's one engine, reached by the tests through ParticleEngine(); its slots start null and
// only slot 0 is ever filled, by InitParticles.
ParticleEngineD3D11 engine;

DispDX11* Display()
{
    return static_cast<DispDX11*>(g_display);
}

// Releases the COM object once and nulls the pointer, so releasing an already released or never
// created object does nothing.
template <typename T> void Release(T*& object)
{
    if (object)
    {
        object->Release();
        object = nullptr;
    }
}
} // namespace

const ParticleEngineD3D11& ParticleEngine()
{
    return engine;
}

// Only forgets the pointers; it releases nothing, which ReleaseParticles does.
void EmptyParticleSlots()
{
    for (ParticleBuffers*& slot : engine.slots)
        slot = nullptr;
}

bool CreateParticleProgram(ParticleStage stage, const GpuProgram* program)
{
    // A program missing from this build fails before the device is touched.
    if (!program)
        return false;
    ID3D11Device* device = Display()->device;
    switch (stage)
    {
    case ParticleStage::Vertex:
        return SUCCEEDED(device->CreateVertexShader(program->code, program->size, nullptr,
                                                    &engine.vertexShader));
    case ParticleStage::Pixel:
        return SUCCEEDED(
            device->CreatePixelShader(program->code, program->size, nullptr, &engine.pixelShader));
    case ParticleStage::Compute:
        return SUCCEEDED(device->CreateComputeShader(program->code, program->size, nullptr,
                                                     &engine.computeShader));
    }
    // Reached only by a stage value outside the three enumerators.
    return false;
}

void CreateParticleBuffer(ParticleBuffers* buffers, ID3D11Device* device, const Particle* initial)
{
    D3D11_BUFFER_DESC desc = {};
    // 28 bytes per record times 2,450,000 particles gives 68,600,000 bytes, as Particles.h
    // asserts.
    desc.ByteWidth = sizeof(Particle) * kParticleCount;
    desc.Usage = D3D11_USAGE_DEFAULT;
    desc.BindFlags = D3D11_BIND_SHADER_RESOURCE | D3D11_BIND_UNORDERED_ACCESS;
    desc.CPUAccessFlags = 0;
    // Structured buffers need the stride below, and their views take DXGI_FORMAT_UNKNOWN with one
    // element per particle.
    desc.MiscFlags = D3D11_RESOURCE_MISC_BUFFER_STRUCTURED;
    desc.StructureByteStride = sizeof(Particle);
    D3D11_SUBRESOURCE_DATA data = {};
    // The initial array must hold kParticleCount records; it is read only here, at creation.
    data.pSysMem = initial;
    HRESULT hr = device->CreateBuffer(&desc, &data, &buffers->buffer);
    CHECK_RESULT(hr);

    D3D11_SHADER_RESOURCE_VIEW_DESC viewDesc = {};
    viewDesc.Format = DXGI_FORMAT_UNKNOWN;
    viewDesc.ViewDimension = D3D11_SRV_DIMENSION_BUFFER;
    viewDesc.Buffer.FirstElement = 0;
    viewDesc.Buffer.NumElements = kParticleCount;
    hr = device->CreateShaderResourceView(buffers->buffer, &viewDesc, &buffers->view);
    CHECK_RESULT(hr);

    D3D11_UNORDERED_ACCESS_VIEW_DESC accessDesc = {};
    accessDesc.Format = DXGI_FORMAT_UNKNOWN;
    accessDesc.ViewDimension = D3D11_UAV_DIMENSION_BUFFER;
    accessDesc.Buffer.FirstElement = 0;
    accessDesc.Buffer.NumElements = kParticleCount;
    accessDesc.Buffer.Flags = 0;
    hr = device->CreateUnorderedAccessView(buffers->buffer, &accessDesc, &buffers->access);
    CHECK_RESULT(hr);
}

void InitParticles(const Particle* initial)
{
    engine.slots[0] = new ParticleBuffers;
    CreateParticleBuffer(engine.slots[0], Display()->device, initial);
}

void StepParticles()
{
    ID3D11DeviceContext* context = Display()->context;
    const ParticleBuffers* buffers = engine.slots[0];
    ID3D11Buffer* noConstants = nullptr;
    ID3D11UnorderedAccessView* noAccess = nullptr;
    ID3D11ShaderResourceView* noView = nullptr;

    // The dispatch runs 9571 groups of 256, 2,450,176 threads for 2,450,000 particles.
    context->CSSetShader(engine.computeShader, nullptr, 0);
    // The previous frame's draw left the buffer's read-only view at vertex slot t0: take it off
    // before the buffer is bound for writing, rather than have the runtime displace it.
    context->VSSetShaderResources(0, 1, &noView);
    context->CSSetUnorderedAccessViews(0, 1, &buffers->access, nullptr);
    context->Dispatch(kParticleGroups, 1, 1);
    // Clears compute constant slot 0, the read-write view and the compute shader, so the draw can
    // bind the buffer's read-only view without it still being bound for writing.
    context->CSSetConstantBuffers(0, 1, &noConstants);
    context->CSSetUnorderedAccessViews(0, 1, &noAccess, nullptr);
    context->CSSetShader(nullptr, nullptr, 0);
}

void UpdateAndDrawParticles()
{
    // Stepping first means each draw shows this frame's positions.
    StepParticles();

    ID3D11DeviceContext* context = Display()->context;
    const ParticleBuffers* buffers = engine.slots[0];
    // One point per particle with no vertex buffer; the vertex program reads the particles through
    // the view bound at t0.
    context->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_POINTLIST);
    context->VSSetShader(engine.vertexShader, nullptr, 0);
    context->VSSetShaderResources(0, 1, &buffers->view);
    context->PSSetShader(engine.pixelShader, nullptr, 0);
    context->Draw(kParticleCount, 0);
    // Puts back triangle lists for the draws that follow.
    context->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
}

void ReleaseParticles()
{
    // Empty slots are skipped; each filled one has its three objects released, is deleted and
    // nulled, so a second call finds nothing to free.
    for (ParticleBuffers*& slot : engine.slots)
    {
        if (!slot)
            continue;
        Release(slot->buffer);
        Release(slot->view);
        Release(slot->access);
        delete slot;
        slot = nullptr;
    }
    // Shaders left null by a failed creation are skipped by Release.
    Release(engine.vertexShader);
    Release(engine.pixelShader);
    Release(engine.computeShader);
}
