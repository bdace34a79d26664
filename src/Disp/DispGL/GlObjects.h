// A count of the GL objects the display layer holds, reported by DispGL::Shutdown as leaks, and
// the helpers the GL files share around creating and deleting them.
#pragma once

#include <epoxy/gl.h>

void CountGlObjectsCreated(int count);
void CountGlObjectsDeleted(int count);
int GlObjectsAlive();

// Empties GL's error queue, so that the next glGetError speaks of what follows.
void ClearGlErrors();
// Deletes a counted texture, if any, and zeroes the name.
void DeleteTexture(GLuint& texture);
