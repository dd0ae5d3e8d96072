/*
 * Clears the fixture's GL ES 1.1 screen to opaque green and reads back two opposite corners, where
 * red fills the top byte and alpha the lowest.
 */
#include <GLES/gl.h>
#include <gtest/gtest.h>

#include "support/GLFixture.h"

using kvtest::GLTest;

TEST_F(GLTest, ContextIsGles11AndClearsToColour) {
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  ASSERT_NE(version, nullptr);
  EXPECT_NE(std::string(version).find("1.1"), std::string::npos) << version;
  glClearColor(0, 1, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  auto screen = kvtest::ReadScreen();
  EXPECT_EQ(kvtest::PixelAt(screen, 0, 0), 0x00ff00ffu);
  EXPECT_EQ(kvtest::PixelAt(screen, 853, 479), 0x00ff00ffu);
}
