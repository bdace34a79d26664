// Shader sets from embedded WGSL: the programs are created on the page's device and swapped into
// the draw state, with the input layout they came with.
#include "ShaderSets.h"

#include "GpuPrograms.h"
#include "ShaderWebGPU.h"
#include "WebGpuCalls.h"

#include <bit>

std::uint32_t CreateProgram(std::uint32_t stage, const GpuProgram* program)
{
    if (!program || !program->code)
        return 0;
    return ombrel_gpu_create_program(
        stage, static_cast<const char*>(program->code), program->bindings.data(),
        std::uint32_t(program->bindings.size()), program->vertexInputs);
}

void DeleteProgram(std::uint32_t& program)
{
    if (program)
        ombrel_gpu_release(program);
    program = 0;
}

namespace
{
class ShaderWebGPU final : public ShaderSetParts
{
  public:
    ~ShaderWebGPU() override
    {
        DeleteProgram(vertexShader);
        DeleteProgram(pixelShader);
    }

    void Bind() override
    {
        // A set without a layout keeps the one bound before it, as Direct3D's input assembler does.
        if (layoutCount != 0)
            ombrel_gpu_set_input_layout(components, layoutCount);
        ombrel_gpu_use_programs(vertexShader, pixelShader);
    }

    bool CreateVertexProgram(const GpuProgram* program) override
    {
        vertexShader = CreateProgram(0, program);
        return vertexShader != 0;
    }

    bool CreatePixelProgram(const GpuProgram* program) override
    {
        pixelShader = CreateProgram(1, program);
        return pixelShader != 0;
    }

    bool CreateInputLayout(const InputLayoutDesc& layout, const GpuProgram& vertex) override
    {
        // Direct3D's layout validation: every vertex input the program reads has an element.
        if (std::uint32_t(std::bit_width(vertex.vertexInputs)) > layout.count)
            return false;
        layoutCount = layout.count < kMaxElements ? layout.count : kMaxElements;
        for (std::uint32_t i = 0; i < layoutCount; ++i)
            components[i] = layout.elements[i].components;
        return true;
    }

  private:
    std::uint32_t vertexShader = 0;
    std::uint32_t pixelShader = 0;
    static constexpr std::uint32_t kMaxElements = 16;
    std::uint32_t components[kMaxElements] = {}; // 32-bit floats of each element
    std::uint32_t layoutCount = 0;
};
} // namespace

ShaderSetParts* NewShaderSet()
{
    return new ShaderWebGPU;
}
