/*
 * Gives GL tests a shared headless context and ways to inspect it. EnsureGLContext makes the
 * context on its first call and binds it on later ones, and the remaining functions need it
 * current. ClientArraysAsFresh queries client state directly, while the screen helpers read or
 * save the framebuffer. TearDown uses the same saving path to leave a picture of a failed test.
 */
#include "GLFixture.h"

#include <GLES/gl.h>

#include "HeadlessGL.h"
#include "Screenshot.h"
#include "TestDirs.h"

namespace kvtest {

bool EnsureGLContext() {
  // The initialiser runs once, so a failed Create is not retried: later calls find the same
  // invalid context and return false.
  static host::HeadlessGL* gl = [] {
    auto* ctx = new host::HeadlessGL();  // lives for the process
    if (!ctx->Create(kScreenW, kScreenH)) fprintf(stderr, "GL fixture: %s\n", ctx->Error());
    return ctx;
  }();
  return gl->IsValid() && gl->MakeCurrent();
}

::testing::AssertionResult ClientArraysAsFresh() {
  GLint active = 0;
  glGetIntegerv(GL_CLIENT_ACTIVE_TEXTURE, &active);
  if (active != GL_TEXTURE0)
    return ::testing::AssertionFailure() << "client unit " << active - GL_TEXTURE0 << " active";
  const auto pointer = [](GLenum pname) {
    // Starts non-null so that a query which writes nothing is reported as a stray pointer instead
    // of passing as null.
    void* p = &p;
    glGetPointerv(pname, &p);
    return p;
  };
  const struct {
    const char* what;
    GLenum array, pointer;
    GLenum unit;
  } arrays[] = {{"positions", GL_VERTEX_ARRAY, GL_VERTEX_ARRAY_POINTER, GL_TEXTURE0},
                {"colours", GL_COLOR_ARRAY, GL_COLOR_ARRAY_POINTER, GL_TEXTURE0},
                {"normals", GL_NORMAL_ARRAY, GL_NORMAL_ARRAY_POINTER, GL_TEXTURE0},
                {"texture coordinates of unit 0", GL_TEXTURE_COORD_ARRAY, GL_TEXTURE_COORD_ARRAY_POINTER, GL_TEXTURE0},
                {"texture coordinates of unit 1", GL_TEXTURE_COORD_ARRAY, GL_TEXTURE_COORD_ARRAY_POINTER, GL_TEXTURE1}};
  for (const auto& a : arrays) {
    glClientActiveTexture(a.unit);
    const bool on = glIsEnabled(a.array);
    void* p = pointer(a.pointer);
    // Put back before either check can return, so a failure still leaves unit 0 active.
    glClientActiveTexture(GL_TEXTURE0);
    if (on) return ::testing::AssertionFailure() << "the array of " << a.what << " is on";
    if (p) return ::testing::AssertionFailure() << "the array of " << a.what << " points at " << p;
  }
  return ::testing::AssertionSuccess();
}

std::vector<uint8_t> ReadScreen() { return host::ReadFramebuffer(kScreenW, kScreenH); }

uint32_t PixelAt(const std::vector<uint8_t>& screen, int x, int y) {
  // Four bytes a pixel, rows packed: (2, 1) starts at byte (854 + 2) * 4 = 3424. The caller keeps
  // x and y inside the screen.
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
