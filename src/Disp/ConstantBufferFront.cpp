// Constant blocks' checks and log lines, once for the three back ends.
#include "ConstantBufferFront.h"

#include "Logger.h"

bool ConstantBufferFront::Create(std::uint32_t bytes)
{
    // Direct3D's rule for constant buffers, which its device enforces and the others would not.
    if (bytes == 0 || bytes % 16 != 0 || !ReplaceBlock(bytes))
    {
        Logger::Print("ERROR: Failed to create cbuffer!\n");
        return false;
    }
    size = bytes;
    return true;
}

void* ConstantBufferFront::Map()
{
    void* data = MapBlock();
    if (!data)
        Logger::Print("ConstantBuffer: Map failed.\n");
    return data;
}
