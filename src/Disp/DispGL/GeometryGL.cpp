// Vertex and index buffers; the vertex layout comes from the bound shader set, as on Direct3D.
#include "GeometryGL.h"

#include "DispGL.h"
#include "GlObjects.h"

#include <cstdint>

namespace
{
// The GL files reach the display through the global g_display, taken to be a DispGL.
DispGL* Display()
{
    return static_cast<DispGL*>(g_display);
}

// An immutable buffer holding exactly `bytes` bytes of data; 0 on failure.
GLuint CreateImmutableBuffer(const void* data, std::uint32_t bytes)
{
    ClearGlErrors();
    GLuint buffer = 0;
    glCreateBuffers(1, &buffer);
    glNamedBufferStorage(buffer, GLsizeiptr(bytes), data, 0);
    // Counted before the error check, so the failure path's decrement balances it; storage flags
    // of 0 leave the contents fixed after creation.
    CountGlObjectsCreated(1);
    if (glGetError() != GL_NO_ERROR)
    {
        glDeleteBuffers(1, &buffer);
        CountGlObjectsDeleted(1);
        return 0;
    }
    return buffer;
}

void DeleteBuffer(GLuint& buffer)
{
    if (buffer)
    {
        glDeleteBuffers(1, &buffer);
        CountGlObjectsDeleted(1);
        buffer = 0;
    }
}
} // namespace

GeometryGL::~GeometryGL()
{
    DeleteBuffer(vertexBuffer);
    DeleteBuffer(indexBuffer);
}

bool GeometryGL::ReplaceBuffer(BufferRole role, const void* data, std::uint32_t bytes)
{
    // The new buffer is made before the old one is dropped, so a failed creation keeps the
    // previous buffer in place.
    const GLuint buffer = CreateImmutableBuffer(data, bytes);
    if (!buffer)
        return false;
    GLuint& replaced = role == BufferRole::Vertex ? vertexBuffer : indexBuffer;
    DeleteBuffer(replaced);
    replaced = buffer;
    return true;
}

void GeometryGL::BindVertexBuffer()
{
    // The display has one shared vertex array, so this replaces the previous geometry's buffer at
    // binding 0, read from offset 0 with the stride field.
    glVertexArrayVertexBuffer(Display()->VertexArray(), 0, vertexBuffer, 0, GLsizei(stride));
}

void GeometryGL::BindIndexBuffer()
{
    glVertexArrayElementBuffer(Display()->VertexArray(), indexBuffer);
}

void GeometryGL::Draw()
{
    Display()->SetPrimitiveTopology(GL_TRIANGLES);
    if (indexCount == 0 || !indexBuffer)
        return;
    // Indices are 16-bit, read from the start of the element buffer on the shared vertex array, so
    // BindIndexBuffer must come first.
    glDrawElements(GL_TRIANGLES, GLsizei(indexCount), GL_UNSIGNED_SHORT, nullptr);
}

Geometry* CreateGeometry()
{
    return new GeometryGL;
}
