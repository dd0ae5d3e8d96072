#include "support/FuzzGL.h"

#include <GLES/gl.h>

#include <cstdio>

#include "HeadlessGL.h"
#include "Lib3D/Lib3D.h"

namespace kvfuzz {

bool EnsureContext() {
  // Lives for the process. Small: what is drawn is not looked at.
  static host::HeadlessGL* gl = [] {
    auto* context = new host::HeadlessGL();
    if (!context->Create(64, 64)) fprintf(stderr, "fuzz: no headless GL context: %s\n", context->Error());
    return context;
  }();
  return gl->IsValid() && gl->MakeCurrent();
}

bool EnsureDrawing() {
  // Each input starts on the same device, as frames do.
  static Lib3D* lib = nullptr;
  static bool ok = [] {
    if (!EnsureContext()) return false;
    lib = new Lib3D();
    g_pLib3D = lib;
    return lib->Init3D() == 0;
  }();
  if (!ok || !EnsureContext()) return false;
  g_pLib3D = lib;
  return true;
}

unsigned int TextureNameMark() {
  // Names are handed out in rising order: a fresh one marks where this moment stands.
  GLuint name = 0;
  glGenTextures(1, &name);
  glDeleteTextures(1, &name);
  return name;
}

unsigned int LiveTexturesSince(unsigned int mark) {
  const unsigned int now = TextureNameMark();
  unsigned int live = 0;
  for (unsigned int name = mark + 1; name < now; ++name)
    if (glIsTexture(name)) ++live;
  return live;
}

void ClearGLErrors() {
  glFinish();
  for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
  }
}

}  // namespace kvfuzz
