// A shader set on Direct3D 11: vertex program, pixel program and an optional input layout.
#pragma once

#include "ShaderSets.h"

#include <d3d11.h>

class ShaderD3D11 final : public ShaderSetParts
{
  public:
    ~ShaderD3D11() override;
    void Bind() override;
    bool CreateVertexProgram(const GpuProgram* program) override;
    bool CreatePixelProgram(const GpuProgram* program) override;
    bool CreateInputLayout(const InputLayoutDesc& layout, const GpuProgram& vertex) override;

    ID3D11VertexShader* vertexShader = nullptr;
    ID3D11PixelShader* pixelShader = nullptr;
    ID3D11InputLayout* inputLayout = nullptr;
};
