// An indexed triangle mesh in two immutable Direct3D 11 buffers with 16-bit indices.
#pragma once

#include "GeometryFront.h"

#include <d3d11.h>

class GeometryD3D11 final : public GeometryFront
{
  public:
    ~GeometryD3D11() override;
    void BindVertexBuffer() override;
    void BindIndexBuffer() override;
    void Draw() override;

    ID3D11Buffer* vertexBuffer = nullptr;
    ID3D11Buffer* indexBuffer = nullptr;

  private:
    bool ReplaceBuffer(BufferRole role, const void* data, std::uint32_t bytes) override;
};
