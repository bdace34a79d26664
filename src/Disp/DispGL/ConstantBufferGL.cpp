// Uniform buffers with the Direct3D constant buffer's rules: sizes in 16-byte steps, map discards.
#include "ConstantBufferGL.h"

#include "GlObjects.h"

ConstantBufferGL::~ConstantBufferGL()
{
    if (buffer)
    {
        glDeleteBuffers(1, &buffer);
        // The tally kept by CountGlObjectsCreated and CountGlObjectsDeleted is what
        // DispGL::Shutdown reports when it is not zero.
        CountGlObjectsDeleted(1);
        buffer = 0;
    }
}

bool ConstantBufferGL::ReplaceBlock(std::uint32_t bytes)
{
    GLuint created = 0;
    // Errors left by earlier calls are cleared first, so the glGetError below reflects only this
    // buffer's creation.
    ClearGlErrors();
    glCreateBuffers(1, &created);
    // The storage is immutable and its size is fixed, so a new size always needs a new buffer.
    glNamedBufferStorage(created, bytes, nullptr, GL_MAP_WRITE_BIT | GL_DYNAMIC_STORAGE_BIT);
    // The buffer is counted before the error check, and the failure path counts it off again, so
    // the tally stays even.
    CountGlObjectsCreated(1);
    if (glGetError() != GL_NO_ERROR)
    {
        glDeleteBuffers(1, &created);
        CountGlObjectsDeleted(1);
        return false;
    }
    if (buffer)
    {
        glDeleteBuffers(1, &buffer);
        CountGlObjectsDeleted(1);
    }
    buffer = created;
    return true;
}

void* ConstantBufferGL::MapBlock()
{
    // `size` is the one Create stored after ReplaceBlock succeeded. Invalidating the whole range
    // discards the old contents, as WRITE_DISCARD does.
    return buffer ? glMapNamedBufferRange(buffer, 0, size,
                                          GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT)
                  : nullptr;
}

void ConstantBufferGL::Unmap()
{
    if (buffer)
        glUnmapNamedBuffer(buffer);
}

void ConstantBufferGL::Bind(std::uint32_t /*stage*/, std::uint32_t slot)
{
    glBindBufferBase(GL_UNIFORM_BUFFER, slot, buffer);
}

ConstantBuffer* NewConstantBuffer()
{
    return new ConstantBufferGL;
}
