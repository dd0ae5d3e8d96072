#include "support/FuzzGL.h"

#include <GLES/gl.h>

#include <cstdio>

#include "HeadlessGL.h"
#include "Lib3D/Lib3D.h"

namespace kvfuzz {

bool EnsureDrawing() {
  // Both live for the process: each input starts on the same device, as frames do.
  static host::HeadlessGL* gl = nullptr;
  static Lib3D* lib = nullptr;
  static bool ok = [] {
    gl = new host::HeadlessGL();
    if (!gl->Create(64, 64)) {
      fprintf(stderr, "fuzz: no headless GL context: %s\n", gl->Error());
      return false;
    }
    lib = new Lib3D();
    g_pLib3D = lib;
    return lib->Init3D() == 0;
  }();
  if (ok) {
    gl->MakeCurrent();
    g_pLib3D = lib;
  }
  return ok;
}

void ClearGLErrors() {
  glFinish();
  for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
  }
}

}  // namespace kvfuzz
