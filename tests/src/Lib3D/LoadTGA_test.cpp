/*
 * Runs LoadTGA on small image files written to temporary directories, first on one it accepts and
 * then on inputs it must refuse with a result of 0. On success the caller owns both the texture
 * and the pixel buffer and has to release them.
 */
#include <GLES/gl.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Lib3DFixture.h"
#include "content/TgaImage.h"
#include "support/TestDirs.h"

using kvtest::Lib3DTest;

namespace {

std::string WriteFile(const std::string& name, const std::vector<unsigned char>& bytes) {
  const std::string path = kvtest::MakeTempDir("tga") + "/" + name;
  FILE* f = std::fopen(path.c_str(), "wb");
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
  return path;
}

std::vector<unsigned char> Truncated(std::vector<unsigned char> bytes, size_t drop) {
  // drop must not exceed the size: the subtraction is unsigned and would wrap to a huge length.
  bytes.resize(bytes.size() - drop);
  return bytes;
}

}  // namespace

TEST_F(Lib3DTest, LoadTGAReadsUncompressedImagesAndSwapsRedAndBlue) {
  // 3 x 1 at 24 bits: rows are not 4-byte aligned.
  std::string path = WriteFile("a.tga", content::WriteTga(3, 1, 24, {1, 2, 3, 4, 5, 6, 7, 8, 9}));
  TextureImage img{};
  ASSERT_EQ(LoadTGA(&img, path.data()), 1);
  EXPECT_EQ(img.width, 3u);
  EXPECT_EQ(img.height, 1u);
  EXPECT_EQ(img.bpp, 24u);
  EXPECT_NE(img.texID, 0u);
  // Back in red-green-blue order.
  EXPECT_EQ(std::vector<unsigned char>(img.imageData, img.imageData + 9),
            (std::vector<unsigned char>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  glDeleteTextures(1, &img.texID);
  // The buffer goes back through free, so LoadTGA has to allocate it with malloc or its kin, not
  // with new.
  std::free(img.imageData);
}

TEST_F(Lib3DTest, LoadTGARefusesWhatItCannotRead) {
  struct Case {
    const char* what;
    std::vector<unsigned char> bytes;
  };
  std::vector<unsigned char> rle = content::WriteTga(1, 1, 32, {1, 2, 3, 4});
  // Byte 2 of a TGA header is the image type, and 10 marks run-length true colour; only the header
  // changes, the pixels stay as written.
  rle[2] = 10;
  const Case cases[] = {
      {"truncated pixels", Truncated(content::WriteTga(2, 2, 32, std::vector<unsigned char>(16, 7)), 1)},
      {"truncated header", Truncated(content::WriteTga(1, 1, 24, {1, 2, 3}), 8)},
      {"run-length", rle},
      {"16 bits", content::WriteTga(1, 1, 16, {1, 2})},
      {"no width", content::WriteTga(0, 1, 32, {})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string path = WriteFile("b.tga", c.bytes);
    // Zeroed afresh for each case, so a pointer found afterwards could only have been left by the
    // refused load.
    TextureImage img{};
    EXPECT_EQ(LoadTGA(&img, path.data()), 0);
    EXPECT_EQ(img.imageData, nullptr);
  }
  std::string missing = kvtest::MakeTempDir("tga") + "/none.tga";
  TextureImage img{};
  EXPECT_EQ(LoadTGA(&img, missing.data()), 0);
}
