// Immutable vertex and index buffers, drawn as a triangle list whatever topology was set before.
#include "GeometryD3D11.h"

#include "DispDX11.h"

#include <cstdint>

namespace
{
DispDX11* Display()
{
    return static_cast<DispDX11*>(g_display);
}

// An immutable buffer of exactly `bytes` bytes; null on failure.
ID3D11Buffer* CreateImmutableBuffer(UINT bindFlags, const void* data, std::uint32_t bytes)
{
    ID3D11Buffer* buffer = nullptr;
    D3D11_BUFFER_DESC desc = {};
    desc.ByteWidth = bytes;
    desc.Usage = D3D11_USAGE_IMMUTABLE;
    desc.BindFlags = bindFlags;
    desc.CPUAccessFlags = 0;
    desc.MiscFlags = 0;
    desc.StructureByteStride = 0;
    D3D11_SUBRESOURCE_DATA initial = {};
    initial.pSysMem = data;
    // An immutable buffer can only receive its contents at creation, so `data` must hold `bytes`
    // bytes. Any later change means creating a new buffer.
    if (FAILED(Display()->device->CreateBuffer(&desc, &initial, &buffer)))
        return nullptr;
    return buffer;
}
} // namespace

GeometryD3D11::~GeometryD3D11()
{
    if (vertexBuffer)
    {
        vertexBuffer->Release();
        vertexBuffer = nullptr;
    }
    if (indexBuffer)
    {
        indexBuffer->Release();
        indexBuffer = nullptr;
    }
}

// The new buffer is created before the old one is released, so a failed replace keeps the old
// buffer.
bool GeometryD3D11::ReplaceBuffer(BufferRole role, const void* data, std::uint32_t bytes)
{
    const bool vertices = role == BufferRole::Vertex;
    ID3D11Buffer* buffer = CreateImmutableBuffer(
        vertices ? D3D11_BIND_VERTEX_BUFFER : D3D11_BIND_INDEX_BUFFER, data, bytes);
    if (!buffer)
        return false;
    // Taking a reference to the member lets one assignment serve both roles.
    ID3D11Buffer*& replaced = vertices ? vertexBuffer : indexBuffer;
    if (replaced)
        replaced->Release();
    replaced = buffer;
    return true;
}

void GeometryD3D11::BindVertexBuffer()
{
    const UINT offset = 0;
    const UINT strides = stride;
    Display()->context->IASetVertexBuffers(0, 1, &vertexBuffer, &strides, &offset);
}

void GeometryD3D11::BindIndexBuffer()
{
    // 16-bit indices can address at most 65536 vertices per mesh.
    Display()->context->IASetIndexBuffer(indexBuffer, DXGI_FORMAT_R16_UINT, 0);
}

void GeometryD3D11::Draw()
{
    ID3D11DeviceContext* context = Display()->context;
    // The topology is set on every draw because DrawFullscreenQuad and other code change it.
    context->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
    context->DrawIndexed(indexCount, 0, 0);
}

Geometry* CreateGeometry()
{
    return new GeometryD3D11;
}
