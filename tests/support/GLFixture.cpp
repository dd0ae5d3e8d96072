#include "GLFixture.h"

#include <GLES/gl.h>

#include "HeadlessGL.h"
#include "Screenshot.h"
#include "TestDirs.h"

namespace kvtest {

bool EnsureGLContext() {
  static host::HeadlessGL* gl = [] {
    auto* ctx = new host::HeadlessGL();  // lives for the process
    if (!ctx->Create(kScreenW, kScreenH)) fprintf(stderr, "GL fixture: %s\n", ctx->Error());
    return ctx;
  }();
  return gl->IsValid() && gl->MakeCurrent();
}

void ResetClientArrays() {
  GLint units = 1;
  glGetIntegerv(GL_MAX_TEXTURE_UNITS, &units);
  for (GLint u = 0; u < units; ++u) {
    glClientActiveTexture(GL_TEXTURE0 + u);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  }
  glClientActiveTexture(GL_TEXTURE0);
  for (GLenum array : {GL_VERTEX_ARRAY, GL_COLOR_ARRAY, GL_NORMAL_ARRAY, GL_POINT_SIZE_ARRAY_OES})
    glDisableClientState(array);
}

std::vector<uint8_t> ReadScreen() { return host::ReadFramebuffer(kScreenW, kScreenH); }

uint32_t PixelAt(const std::vector<uint8_t>& screen, int x, int y) {
  const uint8_t* p = &screen[(static_cast<size_t>(y) * kScreenW + x) * 4];
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

std::string SaveScreen(const std::string& name) {
  std::string path = TestOutputDir() + "/" + name + ".png";
  host::SaveScreenshot(path, kScreenW, kScreenH);
  return path;
}

void GLTest::TearDown() {
  if (!HasFailure()) return;
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string path = SaveScreen(std::string(info->test_suite_name()) + "." + info->name());
  fprintf(stderr, "screenshot of the failed test: %s\n", path.c_str());
}

}  // namespace kvtest
