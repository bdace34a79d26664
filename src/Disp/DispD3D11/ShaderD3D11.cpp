// Shader sets from embedded DXBC; a missing member leaves its pipeline stage as it was.
#include "ShaderD3D11.h"

#include "DispDX11.h"
#include "GpuPrograms.h"

namespace
{
DispDX11* Display()
{
    return static_cast<DispDX11*>(g_display);
}

// A cap on the number of input elements, so the element array fits on the stack.
constexpr std::uint32_t kMaxInputElements = 8;
} // namespace

ShaderD3D11::~ShaderD3D11()
{
    if (vertexShader)
    {
        vertexShader->Release();
        vertexShader = nullptr;
    }
    if (pixelShader)
    {
        pixelShader->Release();
        pixelShader = nullptr;
    }
    if (inputLayout)
    {
        inputLayout->Release();
        inputLayout = nullptr;
    }
}

void ShaderD3D11::Bind()
{
    ID3D11DeviceContext* context = Display()->context;
    // Because missing members are skipped, a set without an input layout draws with whichever
    // layout the previous set bound.
    if (inputLayout)
        context->IASetInputLayout(inputLayout);
    if (vertexShader)
        context->VSSetShader(vertexShader, nullptr, 0);
    if (pixelShader)
        context->PSSetShader(pixelShader, nullptr, 0);
}

bool ShaderD3D11::CreateVertexProgram(const GpuProgram* program)
{
    // A null program returns false without calling the device, so vertexShader is left as it was.
    return program && SUCCEEDED(Display()->device->CreateVertexShader(program->code, program->size,
                                                                      nullptr, &vertexShader));
}

bool ShaderD3D11::CreatePixelProgram(const GpuProgram* program)
{
    return program && SUCCEEDED(Display()->device->CreatePixelShader(program->code, program->size,
                                                                     nullptr, &pixelShader));
}

bool ShaderD3D11::CreateInputLayout(const InputLayoutDesc& layout, const GpuProgram& vertex)
{
    D3D11_INPUT_ELEMENT_DESC elements[kMaxInputElements] = {};
    const std::uint32_t count = layout.count;
    // More than 8 elements fails before anything is created.
    if (count > kMaxInputElements)
        return false;
    for (std::uint32_t i = 0; i < count; ++i)
    {
        const InputElement& element = layout.elements[i];
        elements[i].SemanticName = element.semantic;
        elements[i].SemanticIndex = element.semanticIndex;
        elements[i].Format = static_cast<DXGI_FORMAT>(element.dxgiFormat);
        // Every element reads from slot 0, the single vertex buffer that
        // GeometryD3D11::BindVertexBuffer binds.
        elements[i].InputSlot = 0;
        // Each element starts right after the previous one: a float3 position followed by a float2
        // coordinate sits at offsets 0 and 12.
        elements[i].AlignedByteOffset = D3D11_APPEND_ALIGNED_ELEMENT;
        elements[i].InputSlotClass = D3D11_INPUT_PER_VERTEX_DATA;
        elements[i].InstanceDataStepRate = 0;
    }
    // The vertex program's bytecode is passed so that the device can check the layout against that
    // program's inputs.
    return SUCCEEDED(Display()->device->CreateInputLayout(elements, count, vertex.code, vertex.size,
                                                          &inputLayout));
}

ShaderSetParts* NewShaderSet()
{
    return new ShaderD3D11;
}
