// An indexed triangle mesh in two immutable GL buffers, drawn through DispGL's vertex array.
#pragma once

#include "GeometryFront.h"

#include <epoxy/gl.h>

class GeometryGL final : public GeometryFront
{
  public:
    ~GeometryGL() override;
    void BindVertexBuffer() override;
    void BindIndexBuffer() override;
    void Draw() override;

    GLuint vertexBuffer = 0;
    GLuint indexBuffer = 0;

  private:
    bool ReplaceBuffer(BufferRole role, const void* data, std::uint32_t bytes) override;
};
