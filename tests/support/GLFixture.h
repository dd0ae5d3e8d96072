// One headless 854 x 480 OpenGL ES 1.1 context per test process.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace kvtest {

constexpr int kScreenW = 854;
constexpr int kScreenH = 480;

// Creates the context on first call and makes it current; false when none can be had.
bool EnsureGLContext();
// Whether the context's client arrays are as on a fresh context: every array of positions,
// colours, normals and texture coordinates (units 0 and 1) off with no pointer, unit 0 the
// client's active unit; the failure names the first that is not.
::testing::AssertionResult ClientArraysAsFresh();
// RGBA8 pixels of the framebuffer, top row first, layout coordinates (y down).
std::vector<uint8_t> ReadScreen();
// Pixel (x, y) in layout coordinates, as 0xRRGGBBAA.
uint32_t PixelAt(const std::vector<uint8_t>& screen, int x, int y);
// Saves the framebuffer as <test-output>/<name>.png and returns the path.
std::string SaveScreen(const std::string& name);

class GLTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(EnsureGLContext()) << "no headless GLES 1.1 context"; }
  // Saves a screenshot named after the test when it failed.
  void TearDown() override;
};

}  // namespace kvtest
