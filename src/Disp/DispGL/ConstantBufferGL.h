// A constant block as a GL uniform buffer, rewritten whole on every update.
#pragma once

#include "ConstantBufferFront.h"

#include <epoxy/gl.h>

class ConstantBufferGL final : public ConstantBufferFront
{
  public:
    ~ConstantBufferGL() override;
    void Unmap() override;
    // GL has one set of uniform-buffer bindings for all stages: every stage binds slot `slot`.
    void Bind(std::uint32_t stage, std::uint32_t slot) override;

    GLuint buffer = 0;

  private:
    bool ReplaceBlock(std::uint32_t bytes) override;
    void* MapBlock() override;
};
