// A fresh drawing device per test on the process's headless context, with the context's
// state put back to OpenGL's initial values first (tests share one context, and a new
// device trusts those values for its client-state, lighting and clear-colour caches).
#pragma once

#include <GLES/gl.h>

#include <memory>

#include "Game.h"
#include "Lib3D/Lib3D.h"
#include "support/GLFixture.h"

namespace kvtest {

inline void ResetGLState() {
  for (GLenum unit : {GL_TEXTURE1, GL_TEXTURE0}) {
    glActiveTexture(unit);
    glClientActiveTexture(unit);
    glDisable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
  }
  glDisableClientState(GL_VERTEX_ARRAY);
  glDisableClientState(GL_COLOR_ARRAY);
  glDisableClientState(GL_NORMAL_ARRAY);
  for (GLenum cap : {GL_LIGHTING, GL_BLEND, GL_ALPHA_TEST, GL_CULL_FACE, GL_DEPTH_TEST, GL_FOG, GL_SCISSOR_TEST})
    glDisable(cap);
  glClearColor(0, 0, 0, 0);
  glColor4f(1, 1, 1, 1);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}

class Lib3DTest : public GLTest {
 protected:
  void SetUp() override {
    GLTest::SetUp();
    ResetGLState();
    m_lib = std::make_unique<Lib3D>();
    g_pLib3D = m_lib.get();
    ASSERT_EQ(m_lib->Init3D(), 0);
  }
  void TearDown() override {
    GLTest::TearDown();  // the screenshot of a failure sees the picture as it was
    g_pLib3D = nullptr;
    m_lib.reset();
  }
  Lib3D& lib() { return *m_lib; }

 private:
  std::unique_ptr<Lib3D> m_lib;
};

inline int GLInt(GLenum pname) {
  GLint v[4] = {};
  glGetIntegerv(pname, v);
  return v[0];
}

// OpenGL's matrix (column order) read back as our row-major layout.
inline CMatrix ReadGL(GLenum which) {
  GLfloat gl[16];
  glGetFloatv(which, gl);
  CMatrix m;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) m.m[4 * r + c] = gl[4 * c + r];
  return m;
}

}  // namespace kvtest
