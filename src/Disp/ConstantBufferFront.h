// What the back ends' constant blocks share: Direct3D's size rule, the log lines, the size kept.
// A back end only makes, maps, writes and binds its platform's block.
#pragma once

#include "ConstantBuffer.h"

class ConstantBufferFront : public ConstantBuffer
{
  public:
    bool Create(std::uint32_t size) final;
    void* Map() final;

    std::uint32_t size = 0;

  protected:
    // Makes a block of `bytes` bytes (a positive multiple of 16) and releases the one it replaces;
    // false, keeping the old one, when the platform refuses. Logs nothing.
    virtual bool ReplaceBlock(std::uint32_t bytes) = 0;
    // Where to write the whole block, or null when there is none or the platform refuses.
    virtual void* MapBlock() = 0;
};
