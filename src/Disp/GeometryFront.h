// What the back ends' geometry shares: the argument checks, the log line and the bookkeeping. A
// back end only makes, binds, draws and releases its platform's buffers.
#pragma once

#include "Geometry.h"

#include <cstdint>

class GeometryFront : public Geometry
{
  public:
    bool CreateVertexBuffer(const void* data, std::uint32_t stride, std::uint32_t count) final;
    bool CreateIndexBuffer(const std::uint16_t* data, std::uint32_t count) final;

    std::uint32_t vertexCount = 0;
    std::uint32_t indexCount = 0;
    std::uint32_t stride = 0;

  protected:
    enum class BufferRole
    {
        Vertex,
        Index,
    };
    // Makes an immutable buffer of `bytes` (at least 1) bytes of data for the role and releases
    // the one it replaces; false, keeping the old one, when the platform refuses. Logs nothing.
    virtual bool ReplaceBuffer(BufferRole role, const void* data, std::uint32_t bytes) = 0;
};
