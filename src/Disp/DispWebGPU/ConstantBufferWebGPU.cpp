// Constant blocks with the Direct3D constant buffer's rules: sizes in 16-byte steps, written whole.
#include "ConstantBufferFront.h"

#include "WebGpuCalls.h"

#include <vector>

namespace
{
class ConstantBufferWebGPU final : public ConstantBufferFront
{
  public:
    ~ConstantBufferWebGPU() override
    {
        if (id)
            ombrel_gpu_release(id);
    }

    // Each draw sees the block as it was when it was drawn, as with Direct3D's discarding map.
    void Unmap() override
    {
        if (id)
            ombrel_gpu_write_uniform(id, contents.data());
    }

    void Bind(std::uint32_t /*stage*/, std::uint32_t slot) override
    {
        ombrel_gpu_bind_uniform(slot, id);
    }

  private:
    bool ReplaceBlock(std::uint32_t bytes) override
    {
        const std::uint32_t created = ombrel_gpu_create_uniform(bytes);
        if (!created)
            return false;
        if (id)
            ombrel_gpu_release(id);
        id = created;
        contents.assign(bytes, 0);
        return true;
    }

    void* MapBlock() override { return id ? contents.data() : nullptr; }

    std::uint32_t id = 0;
    std::vector<std::uint8_t> contents; // written to the GPU whole on Unmap
};
} // namespace

ConstantBuffer* NewConstantBuffer()
{
    return new ConstantBufferWebGPU;
}
