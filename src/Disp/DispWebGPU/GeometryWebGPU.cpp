// Vertex and index buffers; the vertex layout comes from the bound shader set, as on Direct3D.
#include "GeometryFront.h"

#include "RenderPass.h"

namespace
{
// Always leaves the id 0, whether or not it held a buffer.
void Release(std::uint32_t& id)
{
    if (id)
        ombrel_gpu_release(id);
    id = 0;
}

class GeometryWebGPU final : public GeometryFront
{
  public:
    ~GeometryWebGPU() override
    {
        Release(vertexBuffer);
        Release(indexBuffer);
    }

    // The stride is the inherited stride field.
    void BindVertexBuffer() override { ombrel_gpu_set_vertex_buffer(vertexBuffer, stride); }
    void BindIndexBuffer() override { ombrel_gpu_set_index_buffer(indexBuffer); }

    void Draw() override
    {
        // Empty geometry draws nothing; otherwise a pass keeping the targets' contents is begun if
        // none is open.
        if (indexCount != 0 && indexBuffer)
            DrawIndexedInPass(indexCount);
    }

  private:
    bool ReplaceBuffer(BufferRole role, const void* data, std::uint32_t bytes) override
    {
        const bool vertices = role == BufferRole::Vertex;
        // Created before the old buffer is released, so a failure keeps the geometry as it was.
        const std::uint32_t id =
            ombrel_gpu_create_buffer(vertices ? VertexBufferUsage : IndexBufferUsage, data, bytes);
        if (!id)
            return false;
        std::uint32_t& replaced = vertices ? vertexBuffer : indexBuffer;
        Release(replaced);
        replaced = id;
        return true;
    }

    std::uint32_t vertexBuffer = 0;
    std::uint32_t indexBuffer = 0;
};
} // namespace

Geometry* CreateGeometry()
{
    return new GeometryWebGPU;
}
