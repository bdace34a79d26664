// A constant block as a dynamic Direct3D 11 constant buffer, rewritten whole on every update.
#pragma once

#include "ConstantBufferFront.h"

#include <d3d11.h>

class ConstantBufferD3D11 final : public ConstantBufferFront
{
  public:
    ~ConstantBufferD3D11() override;
    void Unmap() override;
    void Bind(std::uint32_t stage, std::uint32_t slot) override;

    ID3D11Buffer* buffer = nullptr;

  private:
    bool ReplaceBlock(std::uint32_t bytes) override;
    void* MapBlock() override;
};
