// The live GL object count (the OpenGL stand-in for the Direct3D device's reference count) and
// the GL helpers around it.
#include "GlObjects.h"

namespace
{
int alive = 0;
}

void CountGlObjectsCreated(int count)
{
    alive += count;
}

void CountGlObjectsDeleted(int count)
{
    alive -= count;
}

int GlObjectsAlive()
{
    return alive;
}

void ClearGlErrors()
{
    while (glGetError() != GL_NO_ERROR)
    {
    }
}

void DeleteTexture(GLuint& texture)
{
    if (texture)
    {
        glDeleteTextures(1, &texture);
        CountGlObjectsDeleted(1);
        texture = 0;
    }
}
