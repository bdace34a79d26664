// Geometry's checks and bookkeeping, once for the three back ends.
#include "GeometryFront.h"

#include "Logger.h"

namespace
{
// The bytes of a buffer to make, or 0 when there is nothing to make or the count does not fit 32
// bits (a wrapped count would read another amount).
std::uint32_t BufferBytes(const void* data, std::uint64_t bytes)
{
    return data && bytes <= UINT32_MAX ? std::uint32_t(bytes) : 0;
}
} // namespace

bool GeometryFront::CreateVertexBuffer(const void* data, std::uint32_t vertexStride,
                                       std::uint32_t count)
{
    const std::uint32_t bytes = BufferBytes(data, std::uint64_t(vertexStride) * count);
    if (bytes == 0 || !ReplaceBuffer(BufferRole::Vertex, data, bytes))
    {
        Logger::Print("CreateBuffer failed.");
        return false;
    }
    stride = vertexStride;
    vertexCount = count;
    return true;
}

bool GeometryFront::CreateIndexBuffer(const std::uint16_t* data, std::uint32_t count)
{
    const std::uint32_t bytes = BufferBytes(data, std::uint64_t(count) * 2);
    if (bytes == 0 || !ReplaceBuffer(BufferRole::Index, data, bytes))
    {
        Logger::Print("CreateBuffer failed.");
        return false;
    }
    indexCount = count;
    return true;
}
