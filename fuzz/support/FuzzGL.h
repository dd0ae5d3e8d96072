// The drawing layer on a small headless OpenGL ES 1.1 context, made once per process and
// kept current (g_pLib3D points at it), for targets whose readers upload or set GL state.
#pragma once

namespace kvfuzz {

// The context alone, current; false when none can be had (the target then skips what
// needs one).
bool EnsureContext();
// The context and the drawing layer on it (g_pLib3D).
bool EnsureDrawing();
// A mark in OpenGL's texture names, and how many textures made after it still exist: a
// run that deletes what it made leaves none.
unsigned int TextureNameMark();
unsigned int LiveTexturesSince(unsigned int mark);
// Drains OpenGL's error flags, so one input's errors are not the next one's.
void ClearGLErrors();

}  // namespace kvfuzz
