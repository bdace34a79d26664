// Dynamic constant buffers: map with discard, write, unmap, bind to a stage.
#include "ConstantBufferD3D11.h"

#include "DispDX11.h"

namespace
{
DispDX11* Display()
{
    // Every method in this file reaches the device and context through this cast, so it relies on
    // g_display being a DispDX11 whenever a buffer is used.
    return static_cast<DispDX11*>(g_display);
}
} // namespace

ConstantBufferD3D11::~ConstantBufferD3D11()
{
    if (buffer)
    {
        buffer->Release();
        buffer = nullptr;
    }
}

// The new buffer is created before the old one is released, so on failure the old buffer stays and
// ConstantBufferFront::Create keeps its previous size.
bool ConstantBufferD3D11::ReplaceBlock(std::uint32_t bytes)
{
    D3D11_BUFFER_DESC desc = {};
    desc.ByteWidth = bytes;
    desc.Usage = D3D11_USAGE_DYNAMIC;
    desc.BindFlags = D3D11_BIND_CONSTANT_BUFFER;
    desc.CPUAccessFlags = D3D11_CPU_ACCESS_WRITE;
    desc.MiscFlags = 0;
    desc.StructureByteStride = 0;
    ID3D11Buffer* created = nullptr;
    if (FAILED(Display()->device->CreateBuffer(&desc, nullptr, &created)))
        return false;
    if (buffer)
        buffer->Release();
    buffer = created;
    return true;
}

void* ConstantBufferD3D11::MapBlock()
{
    D3D11_MAPPED_SUBRESOURCE mapped = {};
    // With WRITE_DISCARD the old contents are gone, so the caller must write the whole block.
    // Before any successful Create there is no buffer and this returns null.
    if (!buffer || FAILED(Display()->context->Map(buffer, 0, D3D11_MAP_WRITE_DISCARD, 0, &mapped)))
        return nullptr;
    return mapped.pData;
}

void ConstantBufferD3D11::Unmap()
{
    Display()->context->Unmap(buffer, 0);
}

void ConstantBufferD3D11::Bind(std::uint32_t stage, std::uint32_t slot)
{
    ID3D11DeviceContext* context = Display()->context;
    // Any stage value other than VertexStage or PixelStage binds to the compute stage.
    if (stage == VertexStage)
        context->VSSetConstantBuffers(slot, 1, &buffer);
    else if (stage == PixelStage)
        context->PSSetConstantBuffers(slot, 1, &buffer);
    else
        context->CSSetConstantBuffers(slot, 1, &buffer);
}

ConstantBuffer* NewConstantBuffer()
{
    return new ConstantBufferD3D11;
}
