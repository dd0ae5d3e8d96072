/*
 * Drives Texture's loaders, drawing and recolouring with streams built in memory and judges them
 * by three things: the returned code, the OpenGL calls seen by a shared recorder, and the pixels
 * read back from the screen. A stream begins with an 8-byte header; formats with data follow it
 * with a 32-bit payload size at offset 8 and the payload at offset 12, which is why so many tests
 * patch or cut at those places. The fixture installs a new Lib3D in g_pLib3D and a new recorder in
 * glspy::g_rec before a test and takes both away after it. The recorder gathers calls from all
 * textures, so a test that counts calls must first run glspy::Reset, which also removes any faked
 * extension string.
 */
#include "Lib3D/Texture.h"

#include <GLES/gl.h>
#include <GLES/glext.h>
#include <gtest/gtest.h>
#include <platform/PVRTDecompress.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Game.h"
#include "IO/File_CNT.h"
#include "Lib3D/AlterHSV.h"
#include "Lib3D/Lib3D.h"
#include "Packages/GamePackageMgr.h"
#include "content/PvrtcEncoder.h"
#include "content/TextureStream.h"
#include "support/GLFixture.h"
#include "support/GLRecorder.h"
#include "support/LogCapture.h"
#include "support/MemoryAssets.h"

// ---- What the loaders ask of OpenGL, from the shared call recorder ----
namespace glspy {

// One texture upload, reduced to the arguments the tests compare. The two OpenGL upload calls
// order their arguments differently, so format has two meanings and either size or type stays 0,
// depending on the compressed flag.
struct Upload {
  bool compressed;
  GLint level;
  GLenum format;  // compressed: the internal format; else the pixel format
  GLsizei w, h;
  GLsizei size;   // compressed only
  GLenum type;
};

// Borrowed from the running fixture, which owns the recorder. Reset tolerates null, but the query
// helpers below dereference it, so they work only between SetUp and TearDown.
kvtest::GLRecorder* g_rec = nullptr;
// While this object exists the faked extension string is in force. It outlives the function that
// made it, so a loop over cases has to call Reset or FakeExtensions again to change it.
std::unique_ptr<kvtest::FakeGLExtensions> g_fake;

// Leaves the recorded uploads, parameters and deletions empty, so counts taken afterwards cover
// only what follows.
void Reset() {
  g_fake.reset();
  if (g_rec) g_rec->Clear();
}

// The driver's extensions with the PVRTC one added and/or the anisotropic one hidden.
void FakeExtensions(bool addPvrtc, bool hideAnisotropy) {
  // The earlier fake must go before the string is read, or the new list would be built on top of
  // the faked one and a hidden or added word would carry over.
  g_fake.reset();
  std::string ext = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
  if (hideAnisotropy) {
    const std::string word = "GL_EXT_texture_filter_anisotropic";
    const size_t at = ext.find(word);
    // The word is replaced, not erased, so the spaces between the other names stay as they were
    // and a search for the real name no longer matches.
    if (at != std::string::npos) ext.replace(at, word.size(), "GL_EXT_hidden_for_the_test");
  }
  // The leading space keeps the name apart from the last word of the driver's list.
  if (addPvrtc) ext += " GL_IMG_texture_compression_pvrtc";
  g_fake = std::make_unique<kvtest::FakeGLExtensions>(ext.c_str());
}

// Rebuilds the uploads in call order from the raw argument lists, which follow the OpenGL
// signatures. For glTexImage2D level, width and height are arguments 1, 3 and 4, with format and
// type at 6 and 7; glCompressedTexImage2D has its internal format at 2 and the byte count at 6.
std::vector<Upload> Uploads() {
  std::vector<Upload> out;
  for (const kvtest::GLCall& c : g_rec->Calls()) {
    const auto& a = c.args;
    if (c.fn == "glTexImage2D")
      out.push_back({false, GLint(a[1]), GLenum(a[6]), GLsizei(a[3]), GLsizei(a[4]), 0, GLenum(a[7])});
    else if (c.fn == "glCompressedTexImage2D")
      out.push_back({true, GLint(a[1]), GLenum(a[2]), GLsizei(a[3]), GLsizei(a[4]), GLsizei(a[6]), 0});
  }
  return out;
}

// Integer texture parameters as name and value pairs in call order, duplicates included. Argument
// 0, the target, is dropped.
std::vector<std::pair<GLenum, GLint>> Params() {
  std::vector<std::pair<GLenum, GLint>> out;
  for (const kvtest::GLCall& c : g_rec->Calls("glTexParameteri")) out.push_back({GLenum(c.args[1]), GLint(c.args[2])});
  return out;
}

// The float calls are recorded under another function name, so Params does not see them;
// anisotropy is looked up here.
std::vector<std::pair<GLenum, GLfloat>> ParamsF() {
  std::vector<std::pair<GLenum, GLfloat>> out;
  for (const kvtest::GLCall& c : g_rec->Calls("glTexParameterf")) out.push_back({GLenum(c.args[1]), GLfloat(c.args[2])});
  return out;
}

// Flattens all deletions into one list. Argument 0 of glDeleteTextures is the count, so the names
// start at 1; a call that names no texture adds nothing.
std::vector<GLuint> Deleted() {
  std::vector<GLuint> out;
  for (const kvtest::GLCall& c : g_rec->Calls("glDeleteTextures"))
    for (size_t i = 1; i < c.args.size(); ++i) out.push_back(GLuint(c.args[i]));
  return out;
}

// The later of two settings wins, as it does in OpenGL for one bound texture. The result is -1 if
// the parameter was not set since the last Reset, a value none of the expected filters or wrap
// modes has.
GLint LastParam(GLenum pname) {
  GLint v = -1;
  for (auto& p : Params())
    if (p.first == pname) v = p.second;
  return v;
}

}  // namespace glspy

namespace {

using Bytes = std::vector<uint8_t>;

// Gives each test a GL context from the base class, its own library object and its own recorder.
// Load, LoadDirect, Draw and ExpectImage form the usual chain: stream to texture, texture to
// screen, screen against expected RGBA bytes.
class TextureTest : public kvtest::GLTest {
 protected:
  void SetUp() override {
    kvtest::GLTest::SetUp();
    m_rec = std::make_unique<kvtest::GLRecorder>();
    glspy::g_rec = m_rec.get();
    glspy::Reset();
    // The library is a global that the code under test reads, so the old pointer is remembered and
    // put back in TearDown.
    m_previousLib = g_pLib3D;
    g_pLib3D = m_lib = new Lib3D();
    // A sticky global: a failing load sets it to 1, and it would still be 1 in the next test
    // without this line.
    mErrorOnSDCard = 0;
    // OpenGL keeps an error until someone asks for it. One left from the setup would be taken for
    // a failure of the first upload that checks.
    while (glGetError() != GL_NO_ERROR) {
    }
  }
  void TearDown() override {
    kvtest::GLTest::TearDown();
    // The global is pointed back before the object is deleted, so it does not refer to a dead
    // library in between.
    g_pLib3D = m_previousLib;
    delete m_lib;
    // Reset still uses g_rec, so it has to run before the pointer is cleared, and the pointer is
    // cleared before the recorder it refers to is destroyed.
    glspy::Reset();
    glspy::g_rec = nullptr;
    m_rec.reset();
  }

  // Loads the stream from a whole asset; also reports where the reader stopped.
  int Load(Texture& t, const Bytes& stream, bool keep = false, uint32_t* endPos = nullptr) {
    // The assets live on this stack frame, so the file has to be closed before the function
    // returns. The texture may outlive both.
    kvtest::MemoryAssets assets;
    assets.Add("tex.bin", stream);
    LZMAFile* f = LZMAFile::Open("tex.bin");
    EXPECT_NE(f, nullptr);
    // 1 is neither the 0 of success nor one of the negative codes the failure tests ask for, so a
    // stream that did not open cannot pass as either.
    if (!f) return 1;
    const int rc = t.Load(f, keep);
    // The position has to be taken before Close. Tests use it to show that a loader stopped at its
    // own last byte, for instance at 8 after a bare header.
    if (endPos) *endPos = f->ftell();
    LZMAFile::Close(f);
    return rc;
  }

  // The loaders Load does not dispatch to: the header, then the loader on the payload.
  template <class F>
  int LoadDirect(Texture& t, const Bytes& stream, F&& loader) {
    kvtest::MemoryAssets assets;
    assets.Add("tex.bin", stream);
    LZMAFile* f = LZMAFile::Open("tex.bin");
    EXPECT_NE(f, nullptr);
    if (!f) return 1;
    // The loader expects the header to be consumed already. If the header itself is cut short its
    // code is returned and the loader does not run.
    int rc = t.ReadHeader(f);
    if (rc == 0) rc = loader(f);
    LZMAFile::Close(f);
    return rc;
  }

  // Draws the texture at 1:1 (scale 1) or smaller (scale 2: half size) with its first
  // data row at the top, over a known background, and reads the screen back.
  std::vector<uint8_t> Draw(Texture& t, int x, int y, int scaleDown = 1, int variant = 0) {
    glViewport(0, 0, kvtest::kScreenW, kvtest::kScreenH);
    // The background is deliberately neither black nor white and has an alpha of 40, so a quad
    // that draws nothing does not look like a plausible texel.
    glClearColor(10 / 255.0f, 20 / 255.0f, 30 / 255.0f, 40 / 255.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Bottom and top are swapped: y = 0 is the upper edge and grows downwards. With texture
    // coordinate t = 0 at y this puts the first data row at the top, and one unit equals one
    // pixel.
    glOrthof(0, kvtest::kScreenW, kvtest::kScreenH, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // Blending, depth, culling, alpha test and lighting could each change or drop fragments; the
    // comparison needs raw texels, alpha included.
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_LIGHTING);
    // The variant selects which of the texture's names is bound, which matters for indexed
    // textures with several frames.
    m_lib->EnableTexMap(0, &t, variant);
    glEnable(GL_TEXTURE_2D);
    // GL_REPLACE hands the texel colour through. For formats without alpha the fragment's own
    // alpha is used, so the white colour set next is what makes them read back as 255.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glColor4f(1, 1, 1, 1);
    // At scaleDown 2 the quad covers half the width and height, so two texels fall on one pixel
    // and a mipmapped texture samples level 1. An 8 x 8 texture then covers 4 x 4 pixels.
    const float w = static_cast<float>(t.GetWidth()) / scaleDown, h = static_cast<float>(t.GetHeight()) / scaleDown;
    const GLfloat v[] = {float(x), float(y), x + w, float(y), float(x), y + h, x + w, y + h};
    const GLfloat uv[] = {0, 0, 1, 0, 0, 1, 1, 1};
    glClientActiveTexture(GL_TEXTURE0);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glVertexPointer(2, GL_FLOAT, 0, v);
    glTexCoordPointer(2, GL_FLOAT, 0, uv);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    m_lib->DisableTexMap(0);
    // The calls above went straight to OpenGL, past the library, so what it remembers of the
    // render state has to be dropped before it is used again.
    m_lib->InvaliadateRenderState();
    return kvtest::ReadScreen();
  }

  static uint32_t Rgba(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
  }

  // Every texel of a w x h image drawn at (x, y).
  static void ExpectImage(const std::vector<uint8_t>& screen, int x, int y, const uint8_t* image, int w, int h,
                          int tolerance = 0) {
    // Counts wrong texels and stops at five, so a wholly wrong image does not flood the log.
    int bad = 0;
    for (int j = 0; j < h && bad < 5; ++j)
      for (int i = 0; i < w && bad < 5; ++i) {
        const uint32_t got = kvtest::PixelAt(screen, x + i, y + j);
        const uint8_t* want = image + (static_cast<size_t>(j) * w + i) * 4;
        for (int c = 0; c < 4; ++c) {
          // PixelAt packs red into the top byte, so channel c is found by shifting 24, 16, 8 and 0
          // bits.
          const int g = (got >> (24 - 8 * c)) & 0xff;
          if (std::abs(g - int(want[c])) > tolerance) {
            ADD_FAILURE() << "texel " << i << "," << j << " channel " << c << ": " << g << " want " << int(want[c]);
            ++bad;
            // One report per texel is enough; the remaining channels are skipped.
            break;
          }
        }
      }
  }

  // Owned by the fixture through a raw pointer, because g_pLib3D holds the same address; deleted
  // in TearDown.
  Lib3D* m_lib = nullptr;
  Lib3D* m_previousLib = nullptr;
  std::unique_ptr<kvtest::GLRecorder> m_rec;
};

// An opaque test picture: red climbs from left to right, green from top to bottom, and blue mixes
// position and seed. A flipped, shifted or transposed image therefore differs from the right one.
Bytes Image(int w, int h, uint32_t seed) {
  Bytes px(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
      // The ramp reaches 255 at the last column: for w = 4 it runs 0, 85, 170, 255. The max keeps
      // a picture one texel wide from dividing by zero; it gets 0.
      p[0] = static_cast<uint8_t>(x * 255 / std::max(w - 1, 1));
      p[1] = static_cast<uint8_t>(y * 255 / std::max(h - 1, 1));
      p[2] = static_cast<uint8_t>((seed * 37 + x * 11 + y * 23) & 0xff);
      p[3] = 255;
    }
  return px;
}

// ---------------------------------------------------------------------------------------

TEST(TextureMipLevels, FullChainDownToOneByOne) {
  // Each side halves, rounding down and stopping at 1, until both are 1. 8 x 2 passes 4 x 1, 2 x 1
  // and 1 x 1, which makes 4; 3 x 5 passes 1 x 2 and 1 x 1, which makes 3. Sides of 0 still count
  // as one level.
  struct Case {
    int w, h, levels;
  } cases[] = {{1, 1, 1}, {2, 2, 2}, {8, 2, 4}, {1024, 1024, 11}, {1, 8, 4}, {0, 0, 1}, {3, 5, 3}};
  for (const Case& c : cases) EXPECT_EQ(CountNumMipLevels(c.w, c.h), c.levels) << c.w << "x" << c.h;
}

TEST_F(TextureTest, EmptyFormatReadsOnlyItsHeaderAndBindsNothing) {
  // This format is nothing but its 8-byte header, with no payload size behind it. Reading on would
  // eat the start of whatever is stored next.
  Bytes stream = content::TextureStreamEmpty(16, 16);
  stream.insert(stream.end(), 12, 0xEE);  // the next stream's bytes
  Texture t(3, 0);
  uint32_t end = 0;
  // Set by hand so that the check after the load shows Load clearing it, even for a format that
  // uploads nothing.
  m_lib->m_skipSameBind = 1;
  EXPECT_EQ(Load(t, stream, false, &end), 0);
  EXPECT_EQ(end, 8u);
  EXPECT_EQ(m_lib->m_skipSameBind, 0);
  EXPECT_EQ(t.GetGLName(0), 0u);
  EXPECT_EQ(t.m_nameCount, 0);
  EXPECT_TRUE(glspy::Uploads().empty());
}

TEST_F(TextureTest, UnknownCodeFailsWithoutReadingFurther) {
  kvtest::LogCapture log;
  // 7 is a code Load does not handle. The 64 payload bytes are there to be read, so the end
  // position of 8 shows that the loader gave up before even the size field.
  Bytes stream = content::TextureStream(4, 4, 7, Bytes(64, 1));
  Texture t(0, 0);
  uint32_t end = 0;
  EXPECT_EQ(Load(t, stream, false, &end), Texture::ERR_FORMAT);
  EXPECT_EQ(end, 8u);
  EXPECT_EQ(mErrorOnSDCard, 1);
  EXPECT_EQ(t.GetGLName(0), 0u);
  EXPECT_GE(log.Count("Texture", "unknown format"), 1);
}

// A 2 x 2 RGBA8 texture draws its pixels; one alpha of 254 anywhere is enough for the
// alpha bit.
TEST_F(TextureTest, Rgba8DrawsItsPixelsAndSetsTheAlphaBit) {
  // The three cases place the translucent pixel nowhere, last and first, which catches a scan that
  // misses either end of the data.
  struct Case {
    const char* name;
    int alphaAt;  // pixel given alpha 254, -1 none
    bool alpha;
  } cases[] = {{"opaque", -1, false}, {"last pixel 254", 3, true}, {"first pixel 254", 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes px = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    if (c.alphaAt >= 0) px[c.alphaAt * 4 + 3] = 254;
    Texture t(1, 0);
    ASSERT_EQ(Load(t, content::TextureStreamRGBA8(2, 2, px)), 0);
    EXPECT_EQ(t.HasAlpha(), c.alpha);
    // The alpha flag is stored in the same value as the format code, so it is masked off before
    // comparing.
    EXPECT_EQ(t.GetFormat() & ~kTexAlphaBit, Texture::FMT_RGBA8);
    EXPECT_EQ(t.GetDataSize(), 16);
    EXPECT_EQ(t.GetPixels(), nullptr);  // not kept
    EXPECT_EQ(glspy::LastParam(GL_TEXTURE_MIN_FILTER), GL_LINEAR);
    ExpectImage(Draw(t, 100, 50), 100, 50, px.data(), 2, 2);
  }
}

// 4444: each channel keeps its top four bits (drawn back as n x 17); alpha is decided on
// the 8-bit data, so 254 counts even though it converts to 15.
TEST_F(TextureTest, Rgba4444ConvertsAndDecidesAlphaBeforeConverting) {
  // The second pixel's alpha, 0xFE, is the sole one below 255. After conversion it is 15 like the
  // others, so HasAlpha could not be true if the loader looked at the converted data.
  Bytes px = {0x12, 0x34, 0x56, 0xFF, 0xF0, 0x0F, 0x80, 0xFE, 0x00, 0xFF, 0x7F, 0xFF, 0xAB, 0xCD, 0xEF, 0xFF};
  Texture t(1, 0);
  ASSERT_EQ(Load(t, content::TextureStreamRGBA4444(2, 2, px), true), 0);
  EXPECT_TRUE(t.HasAlpha());
  EXPECT_EQ(t.GetPixels(), nullptr);  // the keep flag does not apply
  EXPECT_EQ(t.GetHSVCount(), 0);
  ASSERT_EQ(glspy::Uploads().size(), 1u);
  EXPECT_EQ(glspy::Uploads()[0].type, static_cast<GLenum>(GL_UNSIGNED_SHORT_4_4_4_4));
  Bytes want(px.size());
  // 0xAB keeps its upper nibble 10 and comes back as 170, and 0x12 comes back as 17. Multiplying
  // by 17 repeats the nibble in both halves of the byte.
  for (size_t i = 0; i < px.size(); ++i) want[i] = static_cast<uint8_t>((px[i] >> 4) * 17);
  ExpectImage(Draw(t, 10, 10), 10, 10, want.data(), 2, 2);
}

// 8 x 8 JPEG 2000 in 1, 3 and 4 components at 8 and 12 bits: flipped vertically, scaled
// by the precision, missing components 0 (alpha 255), mip levels generated.
TEST_F(TextureTest, Jpeg2000DecodesFlipsAndScales) {
  // Alpha is expected for four components alone; with one or three the loader has to fill it with
  // 255 itself.
  struct Case {
    int comps, prec;
    bool alpha;
  } cases[] = {{1, 8, false}, {3, 8, false}, {4, 8, true}, {1, 12, false}, {3, 12, false}, {4, 12, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.comps << " components, " << c.prec << " bits");
    // The largest sample is 255 at 8 bits and 4095 at 12 bits.
    const int w = 8, h = 8, maxv = (1 << c.prec) - 1;
    content::J2kImage img{w, h, c.comps, c.prec, {}};
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        for (int k = 0; k < c.comps; ++k) {
          // Samples are pushed row by row with the components of a texel side by side, the order
          // the expected image reads them in below. At 8 bits the formula wraps, at 12 bits it
          // stays under 431.
          int v = (x * 9 + y * 31 + k * 50) % (maxv + 1);
          if (k == 3) v = (x + y) % 3 ? maxv : maxv / 2;  // some translucent texels
          if (x == 0 && y == 0) v = maxv;                 // the top sample reaches 255
          img.samples.push_back(v);
        }
    Bytes stream = content::TextureStreamJpeg2000(img);
    ASSERT_FALSE(stream.empty());
    Texture t(1, 0);
    ASSERT_EQ(Load(t, stream, true), 0);
    EXPECT_EQ(t.HasAlpha(), c.alpha);
    EXPECT_EQ(t.GetDataSize(), w * h * 4);
    EXPECT_EQ(t.GetPixels(), nullptr);
    EXPECT_EQ(t.GetHSVCount(), 0);
    EXPECT_EQ(glspy::LastParam(GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_LINEAR);

    const float scale = 255.0f / static_cast<float>(maxv);
    Bytes want(w * h * 4);
    for (int r = 0; r < h; ++r)
      for (int x = 0; x < w; ++x)
        for (int k = 0; k < 4; ++k) {
          uint8_t v = k == 3 ? 255 : 0;
          // Row r on screen comes from stored row h - 1 - r. The scaled sample is truncated, not
          // rounded: 2047 at 12 bits gives 127.47 and so 127. The same float arithmetic is
          // repeated here because the comparison allows no tolerance.
          if (k < c.comps) v = static_cast<uint8_t>(static_cast<unsigned>(img.samples[((h - 1 - r) * w + x) * c.comps + k] * scale) & 0xff);
          want[(r * w + x) * 4 + k] = v;
        }
    EXPECT_EQ(want[((h - 1) * w) * 4], 255);  // the first stored sample, now the last row
    ExpectImage(Draw(t, 200, 100), 200, 100, want.data(), w, h);
    // Half size samples the generated level 1: the 2 x 2 averages.
    auto half = Draw(t, 300, 100, 2);
    for (int j = 0; j < 4; ++j)
      for (int i = 0; i < 4; ++i) {
        int sum = 0;
        // d / 2 and d % 2 walk the four texels under one half-size pixel. Only red is summed.
        for (int d = 0; d < 4; ++d) sum += want[((2 * j + d / 2) * w + 2 * i + d % 2) * 4];
        // Generated levels may be rounded either way, so one step of difference is accepted.
        EXPECT_NEAR(int(kvtest::PixelAt(half, 300 + i, 100 + j) >> 24), sum / 4.0, 1.0) << i << "," << j;
      }
  }
}

TEST_F(TextureTest, Jpeg2000OfOtherSidesFails) {
  kvtest::LogCapture log;
  // 192 samples of one value: the contents do not matter, because the codestream is sound and just
  // the sides disagree.
  content::J2kImage img{8, 8, 3, 8, std::vector<int>(8 * 8 * 3, 77)};
  Bytes stream = content::TextureStreamJpeg2000(img);
  // Byte 0 is the low byte of the header's width, so 8 becomes 16 while the codestream still
  // decodes to 8 x 8.
  stream[0] = 16;  // the stream header claims 16 x 8
  Texture t(1, 0);
  EXPECT_EQ(Load(t, stream), Texture::ERR_SIZE);
  EXPECT_EQ(mErrorOnSDCard, 1);
  EXPECT_EQ(t.GetGLName(0), 0u);
  // Forty equal bytes are no codestream at all, which gets a code of its own, apart from the one
  // for mismatched sides.
  Bytes junk = content::TextureStream(8, 8, Texture::FMT_JPEG2000, Bytes(40, 0x5A));
  EXPECT_EQ(Load(t, junk), Texture::ERR_PAYLOAD);
}

// ---- PVRTC ----

Bytes UniformLevel(int w, int h, uint16_t a, uint16_t b, uint32_t mod) {
  // Fills a 4 bpp level with copies of one block. Blocks are 8 bytes, so 8 x 8 texels take 2 x 2
  // blocks and 32 bytes. The place of a block comes from PvrtcBlockIndex because PVRTC does not
  // store its blocks row by row.
  const int nbx = content::PvrtcBlocksX(w, false), nby = content::PvrtcBlocksY(h);
  Bytes level(static_cast<size_t>(nbx) * nby * 8);
  for (int by = 0; by < nby; ++by)
    for (int bx = 0; bx < nbx; ++bx) content::PvrtcPutBlock(level, content::PvrtcBlockIndex(bx, by, nbx, nby), mod, a, b);
  return level;
}

// Expected pixels from the PowerVR decoder, called directly on one level. A result of 0 would mean
// that nothing was decoded and the comparison image was worthless.
Bytes Decoded(const Bytes& level, bool twoBit, int w, int h) {
  Bytes out(static_cast<size_t>(w) * h * 4);
  EXPECT_GT(PVRTDecompressPVRTC(level.data(), twoBit, w, h, out.data()), 0);
  return out;
}

// The levels of a container, largest first.
std::vector<Bytes> Levels(const Bytes& container, int w, int h, bool twoBit, int count) {
  std::vector<Bytes> levels;
  // Level data begins 52 bytes into the container and the levels follow each other without gaps,
  // so each offset is the sum of the sizes before it.
  size_t at = 52;
  for (int i = 0; i < count; ++i) {
    const size_t size = content::PvrtcLevelSize(w, h, twoBit);
    levels.emplace_back(container.begin() + at, container.begin() + at + size);
    at += size;
    // Sides stop at 1 when halved. The next size then comes from PvrtcLevelSize, which does not
    // shrink below its minimum.
    w = std::max(w / 2, 1), h = std::max(h / 2, 1);
  }
  return levels;
}

TEST_F(TextureTest, PvrtcUniformBlocksDrawTheirColour) {
  const uint16_t opaque = 0x8000 | 20 << 10 | 5 << 5 | 17;  // 17: colour A's 4-bit blue 8 widens back to 17
  // Both block colours widen to the same value, so the modulation word, here an arbitrary pattern,
  // has no influence. Bit 0 of the first colour word is not part of the colour in PVRTC and is
  // cleared, which is why blue 17 has to survive with four bits.
  Bytes level = UniformLevel(8, 8, static_cast<uint16_t>(opaque & 0xFFFE), opaque, 0xA5C3E1F0);
  content::PvrContainerInfo info;
  info.width = info.height = 8;
  Bytes stream = content::TextureStreamPvrtc(content::WritePvrContainer(info, {level}));
  Texture t(1, 0);
  ASSERT_EQ(Load(t, stream), 0);
  EXPECT_FALSE(t.HasAlpha());
  EXPECT_FALSE(t.HardwarePVRTC());
  // Five bits widen to eight with rounding: 20 becomes 165, 5 becomes 41 and 17 becomes 140.
  const uint8_t want[4] = {static_cast<uint8_t>((20 * 255 + 15) / 31), static_cast<uint8_t>((5 * 255 + 15) / 31),
                           static_cast<uint8_t>((17 * 255 + 15) / 31), 255};
  Bytes img;
  for (int i = 0; i < 64; ++i) img.insert(img.end(), want, want + 4);
  ExpectImage(Draw(t, 40, 40), 40, 40, img.data(), 8, 8);
}

// 4 x 4 and 8 x 8 at 4 bpp, with and without mip levels, and 8 x 8 at 2 bpp: every level
// reaches OpenGL decoded, at its offset in the container.
TEST_F(TextureTest, PvrtcLevelsDecodeInSoftware) {
  // The 4 x 4 side with mip levels goes down to levels smaller than one block, and the 2 bpp cases
  // use blocks of another width.
  struct Case {
    int side;
    bool twoBit, mipmaps;
  } cases[] = {{4, false, false}, {4, false, true}, {8, false, false}, {8, false, true}, {8, true, true}, {16, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.side << " " << (c.twoBit ? "2bpp" : "4bpp") << (c.mipmaps ? " mips" : ""));
    glspy::Reset();
    // llvmpipe's anisotropic sampling blurs even at 1:1; exact texels need it off.
    glspy::FakeExtensions(false, true);
    const Bytes src = Image(c.side, c.side, c.side + c.twoBit);
    const Bytes container = content::PvrtcContainerFromRGBA(src, c.side, c.side, c.twoBit, c.mipmaps);
    const int levels = c.mipmaps ? CountNumMipLevels(c.side, c.side) : 1;
    Bytes stream = content::TextureStreamPvrtc(container, c.twoBit ? Texture::FMT_PVRTC_2 : Texture::FMT_PVRTC_4);
    // The low byte of the header's width is spoiled on purpose; GetWidth must still return the
    // container's side.
    stream[0] = 99;  // the container's sides win over the stream header's
    Texture t(1, 0);
    ASSERT_EQ(Load(t, stream), 0);
    EXPECT_EQ(t.GetWidth(), c.side);
    // The count excludes the base level: an 8 x 8 texture with 4 levels reports 3.
    EXPECT_EQ(t.GetLevelCount(), levels - 1);
    EXPECT_EQ(t.GetPixels(), nullptr);
    // Software decoding needs scratch memory, which has to be gone once the load is over.
    EXPECT_EQ(t.m_decodeBuffer, nullptr);
    ASSERT_EQ(glspy::Uploads().size(), static_cast<size_t>(levels));
    // The levels are cut out of the container independently of the loader, so a wrong offset in
    // the loader shows up as wrong pixels.
    const auto stored = Levels(container, c.side, c.side, c.twoBit, levels);
    for (int i = 0, s = c.side; i < levels; ++i, s = std::max(s / 2, 1)) {
      EXPECT_FALSE(glspy::Uploads()[i].compressed);
      EXPECT_EQ(glspy::Uploads()[i].level, i);
      EXPECT_EQ(glspy::Uploads()[i].w, s);
    }
    EXPECT_EQ(glspy::LastParam(GL_TEXTURE_MIN_FILTER), c.mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    // The stored levels must not be overwritten by generated ones, and without stored levels none
    // are wanted.
    EXPECT_EQ(glspy::LastParam(GL_GENERATE_MIPMAP), GL_FALSE);
    const Bytes level0 = Decoded(stored[0], c.twoBit, c.side, c.side);
    ExpectImage(Draw(t, 500, 20), 500, 20, level0.data(), c.side, c.side);
    if (c.mipmaps) {
      const Bytes level1 = Decoded(stored[1], c.twoBit, c.side / 2, c.side / 2);
      // Drawn at half size the texture shows level 1, which must match that level's own stored
      // data and not an average of level 0.
      ExpectImage(Draw(t, 600, 20, 2), 600, 20, level1.data(), c.side / 2, c.side / 2);
    }
  }
}

// With the extension, levels go up compressed with their sizes; the alpha mask picks the
// RGBA formats and sets the alpha bit.
TEST_F(TextureTest, PvrtcUploadsCompressedWhereTheGpuHasIt) {
  // Sizes for 32 x 32 down to 1 x 1. At 4 bpp the first is 32 * 32 / 2 = 512 bytes, at 2 bpp 256.
  // Below that the sizes stop at 32, because a PVRTC level holds at least 2 x 2 blocks of 8 bytes;
  // 8 x 8 at 2 bpp would otherwise be 16.
  struct Case {
    bool twoBit, alpha;
    GLenum format;
    std::vector<GLsizei> sizes;
  } cases[] = {{false, false, GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG, {512, 128, 32, 32, 32, 32}},
               {false, true, GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG, {512, 128, 32, 32, 32, 32}},
               {true, false, GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG, {256, 64, 32, 32, 32, 32}},
               {true, true, GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG, {256, 64, 32, 32, 32, 32}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.twoBit << c.alpha);
    glspy::Reset();
    glspy::FakeExtensions(true, false);
    Bytes src = Image(32, 32, 5);
    // One translucent texel is enough for the container to be written with an alpha mask, and that
    // mask is what the loader goes by.
    if (c.alpha) src[3] = 10;
    Texture t(1, 0);
    ASSERT_EQ(Load(t, content::TextureStreamPvrtcFromRGBA(src, 32, 32, c.twoBit, true)), 0);
    EXPECT_TRUE(t.HardwarePVRTC());
    EXPECT_EQ(t.HasAlpha(), c.alpha);
    // The driver takes the compressed data directly, so no scratch memory may be left here either.
    EXPECT_EQ(t.m_decodeBuffer, nullptr);
    ASSERT_EQ(glspy::Uploads().size(), c.sizes.size());
    for (size_t i = 0; i < c.sizes.size(); ++i) {
      EXPECT_TRUE(glspy::Uploads()[i].compressed);
      EXPECT_EQ(glspy::Uploads()[i].format, c.format);
      EXPECT_EQ(glspy::Uploads()[i].size, c.sizes[i]) << "level " << i;
    }
  }
}

TEST_F(TextureTest, AnisotropyIsSetWhereTheExtensionIs) {
  for (bool hidden : {false, true}) {
    glspy::Reset();
    if (hidden) glspy::FakeExtensions(false, true);
    GLfloat maxAniso = 0;
    glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &maxAniso);
    // Asking for the limit raises an OpenGL error on a driver without the extension. It is drained
    // here so that the load does not find it.
    while (glGetError() != GL_NO_ERROR) {
    }
    Texture t(1, 0);
    ASSERT_EQ(Load(t, content::TextureStreamPvrtcFromRGBA(Image(8, 8, 1), 8, 8, false, false)), 0);
    int set = 0;
    for (auto& p : glspy::ParamsF())
      if (p.first == GL_TEXTURE_MAX_ANISOTROPY_EXT) {
        // Counted rather than merely noticed: the parameter is expected exactly once per load, at
        // the driver's maximum.
        ++set;
        EXPECT_EQ(p.second, maxAniso);
      }
    EXPECT_EQ(set, hidden ? 0 : 1);
  }
}

// ---- ATC ----

TEST_F(TextureTest, AtcUploadsEveryLevelOfTheChain) {
  for (uint16_t code : {uint16_t(Texture::FMT_ATC_RGB), uint16_t(Texture::FMT_ATC_RGBA)}) {
    SCOPED_TRACE(code);
    glspy::Reset();
    std::vector<Bytes> levels;
    // Builds the chain 8 x 2, 4 x 1, 2 x 1, 1 x 1. The exit test stands after the level is added,
    // so 1 x 1 is included. Each level is filled with its own width, which keeps the contents
    // distinct.
    for (int w = 8, h = 2;; w = std::max(w / 2, 1), h = std::max(h / 2, 1)) {
      levels.emplace_back(content::AtcLevelSize(code, w, h), static_cast<uint8_t>(w));
      if (w == 1 && h == 1) break;
    }
    ASSERT_EQ(levels.size(), 4u);
    Texture t(1, 0);
    ASSERT_EQ(Load(t, content::TextureStreamAtc(8, 2, code, levels), true), 0);
    EXPECT_FALSE(t.HasAlpha());
    // Unlike a PVRTC texture, this reports 0 although four levels are uploaded, and alpha is not
    // reported even for the RGBA code. Callers cannot infer the chain from the level count.
    EXPECT_EQ(t.GetLevelCount(), 0);
    EXPECT_NE(t.GetPixels(), nullptr);  // kept, but nothing to recolour
    EXPECT_EQ(t.GetHSVCount(), 0);
    ASSERT_EQ(glspy::Uploads().size(), 4u);
    const int sides[4][2] = {{8, 2}, {4, 1}, {2, 1}, {1, 1}};
    for (int i = 0; i < 4; ++i) {
      EXPECT_TRUE(glspy::Uploads()[i].compressed);
      // The format code in the stream is itself the internal format handed to OpenGL, with no
      // translation between them.
      EXPECT_EQ(glspy::Uploads()[i].format, code);
      EXPECT_EQ(glspy::Uploads()[i].level, i);
      EXPECT_EQ(glspy::Uploads()[i].w, sides[i][0]);
      EXPECT_EQ(glspy::Uploads()[i].h, sides[i][1]);
      EXPECT_EQ(glspy::Uploads()[i].size, static_cast<GLsizei>(levels[i].size()));
    }
    // ATC textures blend within the nearest level, not between levels as mipmapped PVRTC ones do.
    EXPECT_EQ(glspy::LastParam(GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_NEAREST);
    t.AlterHSV(100, 0, 1, 300);  // does nothing
    EXPECT_EQ(glspy::Uploads().size(), 4u);
  }
}

// ---- sizes that do not fit ----

struct BadStream {
  // Shown in the trace when the case fails, so it names the one thing that is wrong with the
  // stream.
  const char* name;
  Bytes stream;
  int code;
};

// Overwrites four bytes, low byte first, in a copy; the caller's stream stays as it was. The
// position must leave four bytes to the end.
Bytes PatchU32(Bytes b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
  return b;
}

std::vector<BadStream> BadStreams() {
  const Bytes px = Image(4, 4, 2);
  const Bytes pvr = content::TextureStreamPvrtcFromRGBA(Image(16, 16, 3), 16, 16, false, true);
  // Offsets added to this reach the container's fields: header size at 0, the two sides at 4 and
  // 8, the level count at 12, the pixel type at 16 and the bits per pixel at 24.
  const size_t c = 12;  // the container inside the stream
  // A full chain for 16 x 16 in 8-byte blocks of 4 x 4 texels: 16 blocks, then 4, then one block
  // each for 4, 2 and 1.
  std::vector<Bytes> atcLevels = {Bytes(128), Bytes(32), Bytes(8), Bytes(8), Bytes(8)};
  const Bytes atc = content::TextureStreamAtc(16, 16, Texture::FMT_ATC_RGB, atcLevels);
  // Each entry spoils one property of an otherwise good stream. Sizes such as 0x7ffffff0 and
  // 0xfffffff0 check that the bounds test survives large and negative values. The 16 x 16 PVRTC
  // data holds 256 bytes, so sides of 64 x 64, whose base level alone needs 2048, must be caught
  // before reading.
  return {
      {"RGBA8 payload one pixel short", content::TextureStreamRGBA8(4, 4, Bytes(px.begin(), px.end() - 4)), Texture::ERR_SIZE},
      {"RGBA8 payload one pixel long", content::TextureStreamRGBA8(4, 4, [&] { Bytes b = px; b.resize(b.size() + 4); return b; }()), Texture::ERR_SIZE},
      {"RGBA8 of no pixels", content::TextureStreamRGBA8(0, 4, Bytes()), Texture::ERR_SIZE},
      {"4444 payload short", content::TextureStreamRGBA4444(4, 4, Bytes(px.begin(), px.begin() + 16)), Texture::ERR_SIZE},
      {"4444 sides larger than the payload", content::TextureStreamRGBA4444(400, 400, px), Texture::ERR_SIZE},
      {"payload size past the stream", PatchU32(content::TextureStreamRGBA8(4, 4, px), 8, 0x7ffffff0u), Texture::ERR_SIZE},
      {"payload size negative", PatchU32(content::TextureStreamRGBA8(4, 4, px), 8, 0xfffffff0u), Texture::ERR_SIZE},
      {"PVRTC container under a header", content::TextureStream(8, 8, Texture::FMT_PVRTC_4, Bytes(40, 0)), Texture::ERR_SIZE},
      {"PVRTC header size past the payload", PatchU32(pvr, c + 0, 100000), Texture::ERR_SIZE},
      {"PVRTC header size under the fields", PatchU32(pvr, c + 0, 20), Texture::ERR_SIZE},
      {"PVRTC sides not powers of two", PatchU32(pvr, c + 8, 12), Texture::ERR_SIZE},
      {"PVRTC giant sides", PatchU32(PatchU32(pvr, c + 8, 1u << 20), c + 4, 1u << 20), Texture::ERR_SIZE},
      {"PVRTC more levels than the sides allow", PatchU32(pvr, c + 12, 9), Texture::ERR_SIZE},
      {"PVRTC levels past the container", PatchU32(PatchU32(pvr, c + 8, 64), c + 4, 64), Texture::ERR_SIZE},
      {"PVRTC pixel type not PVRTC", PatchU32(pvr, c + 16, 0x100 | 0x12), Texture::ERR_SIZE},
      {"PVRTC bits per pixel against the type", PatchU32(pvr, c + 24, 2), Texture::ERR_SIZE},
      {"ATC level size wrong", PatchU32(atc, 12, 16), Texture::ERR_SIZE},
      {"ATC level size past the payload", PatchU32(atc, 12, 0x7fffff00u), Texture::ERR_SIZE},
      {"ATC fewer levels than the chain", content::TextureStreamAtc(16, 16, Texture::FMT_ATC_RGB, {Bytes(128), Bytes(32)}), Texture::ERR_SIZE},
  };
}

TEST_F(TextureTest, SizesThatDoNotFitTheFormatFail) {
  kvtest::LogCapture log;
  for (const BadStream& b : BadStreams()) {
    SCOPED_TRACE(b.name);
    glspy::Reset();
    // The flag keeps its value from the case before, so it is cleared for the check below to mean
    // anything.
    mErrorOnSDCard = 0;
    log.Clear();
    Texture t(2, 0);
    // Loading with keep set makes it visible if a failed load holds on to its pixel memory or to a
    // recolouring object.
    EXPECT_EQ(Load(t, b.stream, true), b.code);
    EXPECT_EQ(mErrorOnSDCard, 1);
    EXPECT_GE(log.Count("Texture"), 1);
    EXPECT_TRUE(glspy::Uploads().empty());
    EXPECT_EQ(t.GetGLName(0), 0u);
    EXPECT_EQ(t.GetPixels(), nullptr);
    EXPECT_EQ(t.GetHSVCount(), 0);
  }
}

// Every format cut at every length (or, for the larger ones, many lengths): each load
// fails cleanly, reading and uploading nothing past the bytes there are.
TEST_F(TextureTest, TruncatedStreamsOfEveryFormatFail) {
  content::J2kImage j2k{8, 8, 4, 12, {}};
  // 12-bit samples spread over the whole range, so the codestream has real content to be cut in.
  for (int i = 0; i < 8 * 8 * 4; ++i) j2k.samples.push_back((i * 97) % 4096);
  std::vector<Bytes> atcLevels;
  // The full chain for 8 x 8: sides 8, 4, 2 and 1, the last reached before s becomes 0.
  for (int s = 8; s >= 1; s /= 2) atcLevels.emplace_back(content::AtcLevelSize(Texture::FMT_ATC_RGBA, s, s), 3);
  struct Format {
    const char* name;
    Bytes stream;
  } formats[] = {
      {"RGBA8", content::TextureStreamRGBA8(4, 4, Image(4, 4, 1))},
      {"4444", content::TextureStreamRGBA4444(4, 4, Image(4, 4, 1))},
      {"JPEG 2000", content::TextureStreamJpeg2000(j2k)},
      {"PVRTC 4bpp", content::TextureStreamPvrtcFromRGBA(Image(16, 16, 1), 16, 16, false, true)},
      {"PVRTC 2bpp", content::TextureStreamPvrtcFromRGBA(Image(16, 16, 1), 16, 16, true, true)},
      {"ATC", content::TextureStreamAtc(8, 8, Texture::FMT_ATC_RGBA, atcLevels)},
  };
  kvtest::LogCapture log;
  for (const Format& f : formats) {
    SCOPED_TRACE(f.name);
    // Cuts must fall in the header, in the size field and in the payload, so the stream has to be
    // longer than those 12 bytes.
    ASSERT_GT(f.stream.size(), 12u);
    {
      Texture whole(1, 0);
      // The uncut stream has to load first; otherwise every failure below could come from a bad
      // stream rather than from the cut.
      ASSERT_EQ(Load(whole, f.stream), 0);
    }
    // The size field still names the full payload, so a cut behind it leaves a stream that
    // promises more than it has.
    for (size_t cut = 1; cut < f.stream.size(); ++cut) {
      glspy::Reset();
      Bytes part(f.stream.begin(), f.stream.begin() + cut);
      Texture t(1, 0);
      // Any negative code will do, as the one returned depends on where the cut falls. ASSERT
      // stops at the first bad length, since the following ones would mostly repeat it.
      ASSERT_LT(Load(t, part, true), 0) << "cut at " << cut;
      ASSERT_TRUE(glspy::Uploads().empty()) << "cut at " << cut;
      ASSERT_EQ(t.GetGLName(0), 0u);
    }
  }
}

// The payload itself cut short, its size field telling the truth: the formats whose
// layout says more fail; a JPEG 2000 codestream may still decode in part. Nothing reads
// past the payload either way.
TEST_F(TextureTest, TruncatedPayloadsFailOrDecodeWithinBounds) {
  content::J2kImage j2k{8, 8, 3, 8, {}};
  for (int i = 0; i < 8 * 8 * 3; ++i) j2k.samples.push_back((i * 53) % 256);
  std::vector<Bytes> atcLevels;
  for (int s = 8; s >= 1; s /= 2) atcLevels.emplace_back(content::AtcLevelSize(Texture::FMT_ATC_RGB, s, s), 3);
  struct Format {
    const char* name;
    Bytes stream;
    // Set for JPEG 2000, where a decoder may produce an image from part of the codestream. The
    // other formats can work out from their sides how many bytes they need.
    bool mayDecode;
  } formats[] = {
      {"RGBA8", content::TextureStreamRGBA8(4, 4, Image(4, 4, 1)), false},
      {"4444", content::TextureStreamRGBA4444(4, 4, Image(4, 4, 1)), false},
      {"PVRTC 4bpp", content::TextureStreamPvrtcFromRGBA(Image(16, 16, 1), 16, 16, false, true), false},
      {"PVRTC 2bpp", content::TextureStreamPvrtcFromRGBA(Image(16, 16, 1), 16, 16, true, false), false},
      {"ATC", content::TextureStreamAtc(8, 8, Texture::FMT_ATC_RGB, atcLevels), false},
      {"JPEG 2000", content::TextureStreamJpeg2000(j2k), true},
  };
  kvtest::LogCapture log;
  for (const Format& f : formats) {
    SCOPED_TRACE(f.name);
    const size_t payload = f.stream.size() - 12;
    // Starts at 0, an empty payload with a size field of 0, and ends one byte short of the whole.
    for (size_t keep = 0; keep < payload; ++keep) {
      glspy::Reset();
      Bytes part(f.stream.begin(), f.stream.begin() + 12 + keep);
      // Unlike the cut streams in the test above, the size agrees with the bytes present, so the
      // loader cannot rely on the stream ending early and has to compare the size with the
      // format's needs.
      part = PatchU32(part, 8, static_cast<uint32_t>(keep));
      Texture t(1, 0);
      const int rc = Load(t, part, true);
      if (!f.mayDecode) {
        ASSERT_LT(rc, 0) << "payload of " << keep;
      }
      if (rc < 0) {
        ASSERT_EQ(t.GetGLName(0), 0u);
      } else {
        // A partly decoded image must still have its full size of 256 bytes, not just the part
        // that arrived.
        ASSERT_EQ(t.GetDataSize(), 8 * 8 * 4);
      }
    }
  }
}

// ---- recolouring ----

TEST_F(TextureTest, KeptRgba8RecoloursTheMaskedRegionAndUploadsAgain) {
  // Pixel 2 is blue from the start and lies outside the regions, and pixel 3 is translucent: one
  // checks the mask, the other that alpha is left alone.
  Bytes px = {200, 30, 30, 255, 200, 30, 30, 255, 40, 40, 200, 255, 200, 30, 30, 128};
  Texture t(1, 0);
  ASSERT_EQ(Load(t, content::TextureStreamRGBA8(2, 2, px), true), 0);
  ASSERT_EQ(t.GetHSVCount(), 1);
  ASSERT_NE(t.GetPixels(), nullptr);
  // Pixels 0 and 3 in region 1, pixel 1 in region 2, pixel 2 outside.
  Bytes mask = {static_cast<uint8_t>(1 | 2 << 2 | 0 << 4 | 1 << 6)};
  // The mask holds two bits per pixel, the first pixel in the lowest: 1, 2, 0 and 1 make the byte
  // 0x49. One byte covers all four pixels, hence a row width and length of 1.
  t.SetMask(mask.data(), 1, 1);
  t.AlterHSV(540, 0, 1, 300);  // a third of a turn further: red to blue
  Bytes want = px;
  want[0] = 30, want[2] = 200;     // pixel 0 now blue
  want[12] = 30, want[14] = 200;   // pixel 3 too, alpha kept
  ExpectImage(Draw(t, 20, 300), 20, 300, want.data(), 2, 2, 1);
  // The same call again must not shift the hue a second time. Each recolouring starts from the
  // loaded colours, not from the previous result.
  t.AlterHSV(540, 0, 1, 300);
  ExpectImage(Draw(t, 20, 300), 20, 300, want.data(), 2, 2, 1);
  t.AlterHSV(300, 0, 1, 300);  // back to the loaded colours
  ExpectImage(Draw(t, 20, 300), 20, 300, px.data(), 2, 2, 1);
  // Cleaning frees the kept pixels, and from then on AlterHSV has nothing to work on. The
  // unchanged upload count shows that it returns without touching OpenGL.
  t.CleanHSV();
  EXPECT_EQ(t.GetPixels(), nullptr);
  const size_t uploads = glspy::Uploads().size();
  t.AlterHSV(540, 0, 1, 300);
  EXPECT_EQ(glspy::Uploads().size(), uploads);
}

// One recolouring object per level of at least 4 x 4; the mask is handed out level by
// level and stops at its length. 2 bpp data gets no recolouring at all.
TEST_F(TextureTest, KeptPvrtcBuildsPerLevelRecolouringAndShares) {
  Texture t(1, 0);
  ASSERT_EQ(Load(t, content::TextureStreamPvrtcFromRGBA(Image(32, 32, 4), 32, 32, false, true), true), 0);
  ASSERT_EQ(t.GetLevelCount(), 5);
  ASSERT_EQ(t.GetHSVCount(), 6);
  // Widths in blocks of 4 x 4 texels for the sides 32, 16, 8, 4, 2 and 1. The last two levels have
  // no object, but they still count towards the six slots.
  const int blocks[6] = {8, 4, 2, 1, 0, 0};
  for (int i = 0; i < 6; ++i) {
    if (blocks[i] == 0) {
      EXPECT_EQ(t.GetHSV(i), nullptr) << i;
      continue;
    }
    ASSERT_NE(t.GetHSV(i), nullptr) << i;
    EXPECT_EQ(t.GetHSV(i)->GetWidth(), blocks[i]);
  }
  // Level 0 uses 64 bytes and level 1 uses 16, so of the 82 bytes two are left for level 2, which
  // would need four, and none for level 3.
  Bytes mask(8 * 8 + 4 * 4 + 2, 1);  // ends two bytes into level 2
  t.SetMask(mask.data(), 8, static_cast<int>(mask.size()));
  // The objects point into the caller's buffer instead of copying it, so the mask has to live as
  // long as it is in use. Level 1 starts at byte 64 and level 2 at byte 80.
  EXPECT_EQ(t.GetHSV(0)->GetMask(), mask.data());
  EXPECT_EQ(t.GetHSV(0)->GetMaskLength(), static_cast<int>(mask.size()));
  EXPECT_EQ(t.GetHSV(1)->GetMask(), mask.data() + 64);
  EXPECT_EQ(t.GetHSV(2)->GetMask(), mask.data() + 80);
  EXPECT_EQ(t.GetHSV(2)->GetMaskLength(), 2);
  EXPECT_EQ(t.GetHSV(3)->GetMaskLength(), 0);

  glspy::Reset();
  t.AlterHSV(100, 0.2f, 1, 300);
  // Levels without a recolouring object are uploaded as well, so the chain is replaced as a whole.
  EXPECT_EQ(glspy::Uploads().size(), 6u);  // every level again

  Texture two(1, 0);
  ASSERT_EQ(Load(two, content::TextureStreamPvrtcFromRGBA(Image(32, 32, 4), 32, 32, true, true), true), 0);
  EXPECT_EQ(two.GetHSVCount(), 0);
  // The data is kept as asked, so the missing recolouring comes from the format and not from a
  // lost buffer.
  EXPECT_NE(two.GetPixels(), nullptr);
}

// Recolouring a kept PVRTC texture shows on screen (software decode of the changed words).
TEST_F(TextureTest, KeptPvrtcRecolourShowsAfterUpload) {
  // Full red in the opaque form, used for both block colours, so the decoded result does not
  // depend on the modulation.
  const uint16_t red = 0x8000 | 31 << 10;
  Bytes level = UniformLevel(8, 8, red, red, 0);
  content::PvrContainerInfo info;
  info.width = info.height = 8;
  Texture t(1, 0);
  ASSERT_EQ(Load(t, content::TextureStreamPvrtc(content::WritePvrContainer(info, {level})), true), 0);
  ASSERT_EQ(t.GetHSVCount(), 1);
  // 8 x 8 texels are 2 x 2 blocks: one mask byte per block, two blocks to a row, all in region 1.
  Bytes mask(4, 1);
  t.SetMask(mask.data(), 2, 4);
  t.AlterHSV(540, 0, 1, 300);  // to blue
  auto screen = Draw(t, 60, 60);
  // Blue 248 encodes as 31 of 5 bits, which the decoder widens to 255.
  EXPECT_EQ(kvtest::PixelAt(screen, 63, 63), 0x0000FFFFu);
}

// ---- binding, wrapping, borrowing, context loss ----

TEST_F(TextureTest, SetWrappingCallsOpenGLOnlyOnAChange) {
  Texture t(1, 0);
  ASSERT_EQ(Load(t, content::TextureStreamRGBA8(2, 2, Image(2, 2, 0))), 0);
  // glTexParameteri acts on the bound texture, so the test binds it itself before changing the
  // wrapping.
  glBindTexture(GL_TEXTURE_2D, t.GetGLName(0));
  glspy::Reset();
  t.SetWrapping(GX_REPEAT, GX_REPEAT);  // as constructed
  EXPECT_TRUE(glspy::Params().empty());
  t.SetWrapping(GX_CLAMP, GX_REPEAT);
  // Only one direction changed, but both are sent. The same modes again then add nothing, and the
  // count stays at 2.
  ASSERT_EQ(glspy::Params().size(), 2u);
  EXPECT_EQ(glspy::LastParam(GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);
  EXPECT_EQ(glspy::LastParam(GL_TEXTURE_WRAP_T), GL_REPEAT);
  t.SetWrapping(GX_CLAMP, GX_REPEAT);
  EXPECT_EQ(glspy::Params().size(), 2u);
  t.SetWrapping(GX_MIRROR, GX_CLAMP);  // any nonzero mode repeats
  EXPECT_EQ(glspy::LastParam(GL_TEXTURE_WRAP_S), GL_REPEAT);
  EXPECT_EQ(glspy::LastParam(GL_TEXTURE_WRAP_T), GL_CLAMP_TO_EDGE);
  // Asks the driver as well, which shows that the call reached this texture and not just the
  // recorder.
  GLint s = 0;
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &s);
  EXPECT_EQ(s, GL_CLAMP_TO_EDGE);
}

TEST_F(TextureTest, BorrowedNameIsDrawnButNeverDeleted) {
  Texture owner(1, 0);
  const Bytes px = Image(2, 2, 9);
  ASSERT_EQ(Load(owner, content::TextureStreamRGBA8(2, 2, px)), 0);
  {
    // The inner scope ends the borrower's life before the owner's, so its destructor has run when
    // the deletions are checked.
    Texture borrower(-1, 0);
    borrower.AttachTexture(static_cast<int>(owner.GetGLName(0)));
    // The borrowed name does not count as one of its own, and that is what keeps the destructor
    // from deleting it.
    EXPECT_EQ(borrower.m_nameCount, 0);
    EXPECT_EQ(borrower.GetGLName(0), owner.GetGLName(0));
    // Drawn at the owner's size.
    borrower.m_width = borrower.m_height = 2;
    ExpectImage(Draw(borrower, 0, 0), 0, 0, px.data(), 2, 2);
  }
  EXPECT_TRUE(glspy::Deleted().empty());
  // The recorder shows no call; this shows that the driver still has the texture.
  EXPECT_TRUE(glIsTexture(owner.GetGLName(0)));
}

TEST_F(TextureTest, ContextLossDropsNamesAndDataThenReloads) {
  const Bytes px = Image(2, 2, 4);
  const Bytes stream = content::TextureStreamRGBA8(2, 2, px);
  // Held by pointer so that the test decides when the destructor runs and can clear the recorder
  // just before.
  auto t = std::make_unique<Texture>(7, 0);
  ASSERT_EQ(Load(*t, stream, true), 0);
  const GLuint name = t->GetGLName(0);
  ASSERT_NE(name, 0u);
  t->OGLContextLost();
  // Exactly one deletion of exactly this name. The test's context still exists, so the call is an
  // ordinary one here.
  ASSERT_EQ(glspy::Deleted(), std::vector<GLuint>{name});
  EXPECT_EQ(t->GetGLName(0), 0u);
  EXPECT_EQ(t->GetSlot(), 0);
  EXPECT_TRUE(t->NamesLost());
  // A loss also drops the kept pixels, so the texture cannot restore itself and has to be loaded
  // from its stream again.
  EXPECT_EQ(t->GetPixels(), nullptr);
  EXPECT_EQ(t->GetHSVCount(), 0);

  // The library clears the flag and loads the same object again.
  t->ClearNamesLost();
  ASSERT_EQ(Load(*t, stream), 0);
  ExpectImage(Draw(*t, 5, 5), 5, 5, px.data(), 2, 2);
  t->OGLContextLost();
  // Clears the deletions made by the loss, so that what the list holds afterwards can only come
  // from the destructor.
  glspy::Reset();
  t.reset();  // after a loss the destructor deletes no name
  EXPECT_TRUE(glspy::Deleted().empty());
}

TEST_F(TextureTest, ReloadAfterALossWithoutClearingTheFlagStillOwnsItsNewNames) {
  const Bytes stream = content::TextureStreamRGBA8(2, 2, Image(2, 2, 4));
  auto t = std::make_unique<Texture>(7, 0);
  ASSERT_EQ(Load(*t, stream), 0);
  t->OGLContextLost();
  // Loaded again in the new context by a caller that never cleared the flag.
  ASSERT_EQ(Load(*t, stream), 0);
  // Loading clears the flag by itself. If it stayed set, the destructor would treat the new names
  // as lost and leave them undeleted.
  EXPECT_FALSE(t->NamesLost());
  const GLuint name = t->GetGLName(0);
  ASSERT_NE(name, 0u);
  glspy::Reset();
  t.reset();
  EXPECT_EQ(glspy::Deleted(), std::vector<GLuint>{name}) << "the new name leaked";
}

TEST_F(TextureTest, BindingAddsTheDataSizeToTheStatistics) {
  Texture t(1, 0);
  ASSERT_EQ(Load(t, content::TextureStreamRGBA8(4, 2, Image(4, 2, 1))), 0);
  // The statistic is a running total shared by all textures, so the difference is compared: 4 x 2
  // texels at 4 bytes are 32.
  const int64_t before = Game::s_texture_size;
  m_lib->EnableTexMap(0, &t, 0);
  EXPECT_EQ(Game::s_texture_size - before, 32);
  m_lib->DisableTexMap(0);
}

}  // namespace

// ---- luminance, indexed and 16-bit textures, textures drawn into ----

// Luminance and luminance-alpha texels as the screen shows them under GL_REPLACE.
Bytes FromLuminance(const Bytes& lum) {
  // Repeats each luminance in red, green and blue. The format carries no alpha, so 255 comes from
  // the white vertex colour Draw sets.
  Bytes out;
  for (uint8_t l : lum) out.insert(out.end(), {l, l, l, 255});
  return out;
}

Bytes FromLuminanceAlpha(const Bytes& la) {
  // Two bytes per texel, luminance first and then alpha. A lone last byte is ignored.
  Bytes out;
  for (size_t i = 0; i + 1 < la.size(); i += 2) out.insert(out.end(), {la[i], la[i], la[i], la[i + 1]});
  return out;
}

TEST_F(TextureTest, LuminanceDrawsItsBytes) {
  // Rows of 6 bytes are not a multiple of OpenGL's default unpack alignment of 4. If the loader
  // left that alone, the second and third rows would be skewed.
  Bytes lum(6 * 3);
  for (size_t i = 0; i < lum.size(); ++i) lum[i] = static_cast<uint8_t>(i * 14 + 3);
  Texture t(1, 0);
  ASSERT_EQ(LoadDirect(t, content::TextureStreamI8(6, 3, lum), [&](LZMAFile* f) { return t.Load_I8(f); }), 0);
  EXPECT_EQ(t.GetPixels(), nullptr);
  EXPECT_EQ(glspy::LastParam(GL_TEXTURE_MIN_FILTER), GL_LINEAR);
  ASSERT_EQ(glspy::Uploads().size(), 1u);
  EXPECT_EQ(glspy::Uploads()[0].format, static_cast<GLenum>(GL_LUMINANCE));
  ExpectImage(Draw(t, 30, 40), 30, 40, FromLuminance(lum).data(), 6, 3);
}

// Two frames over one set of tiled indices: each name draws its own palette. 565 widens
// each channel by repeating its top bits; the mixed form picks RGB555 or 3-bit alpha 4444
// by the top bit.
TEST_F(TextureTest, IndexedFramesDrawTheirPalettes) {
  const int w = 16, h = 8;  // two tiles wide, two high
  // The indices are written in rows and tiled by the stream builder. Their pattern shifts with
  // each row, so a tile put in the wrong place shows.
  Bytes idx(w * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) idx[y * w + x] = static_cast<uint8_t>((x / 3 + y) % 4);
  // Expected colours are given by frame, palette index and channel. In 565, 0x8410 has 16, 32 and
  // 16, which widen to 132, 130 and 132. In the mixed form 0x4123 has its top bit clear: alpha 4
  // of 7 gives 146, and the nibbles 1, 2 and 3 give 17, 34 and 51.
  struct Case {
    const char* name;
    bool mixed;
    std::vector<std::vector<uint16_t>> palettes;
    uint8_t want[2][4][4];
  } cases[] = {
      {"565", false,
       {{0xF800, 0x07E0, 0x001F, 0x8410}, {0xFFFF, 0x0000, 0x4208, 0xF81F}},
       {{{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {132, 130, 132, 255}},
        {{255, 255, 255, 255}, {0, 0, 0, 255}, {66, 65, 66, 255}, {255, 0, 255, 255}}}},
      {"RGB555 and 3-bit alpha", true,
       {{0xFC00, 0x83E0, 0x7F00, 0x30F0}, {0x801F, 0x0FFF, 0x4123, 0xFFFF}},
       {{{255, 0, 0, 255}, {0, 255, 0, 255}, {255, 0, 0, 255}, {0, 255, 0, 109}},
        {{0, 0, 255, 255}, {255, 255, 255, 0}, {17, 34, 51, 146}, {255, 255, 255, 255}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    glspy::Reset();
    Texture t(1, 0);
    ASSERT_EQ(LoadDirect(t, content::TextureStreamIndexed(w, h, 4, c.palettes, idx),
                         [&](LZMAFile* f) { return t.LoadIndexed(f, c.mixed); }),
              0);
    // One OpenGL name per palette, made from the same indices, which explains the two uploads
    // below.
    EXPECT_EQ(t.m_nameCount, 2);
    EXPECT_EQ(t.m_paletteSize, 4);
    EXPECT_NE(t.GetGLName(0), t.GetGLName(1));
    EXPECT_EQ(t.HasAlpha(), c.mixed);
    // 512 bytes, the size of one frame in RGBA, although two frames were uploaded.
    EXPECT_EQ(t.GetDataSize(), w * h * 4);
    EXPECT_EQ(t.GetPixels(), nullptr);
    EXPECT_EQ(glspy::Uploads().size(), 2u);
    for (int frame = 0; frame < 2; ++frame) {
      SCOPED_TRACE(frame);
      Bytes want;
      for (uint8_t i : idx) want.insert(want.end(), c.want[frame][i], c.want[frame][i] + 4);
      // The frame number goes in as the variant, so each pass draws another name of the same
      // texture.
      ExpectImage(Draw(t, 300, 200, 1, frame), 300, 200, want.data(), w, h);
    }
  }
  // A palette size byte of 0 means 256 colours, every one of them reachable.
  std::vector<uint16_t> grey(256);
  for (int i = 0; i < 256; ++i) grey[i] = content::PackRGB565(uint8_t(i), uint8_t(i), uint8_t(i));
  Bytes all(16 * 16);
  // Indices run backwards from 255 to 0, so the highest index is in the first texel and the lowest
  // in the last. Sixteen by sixteen uses each of them once.
  for (int i = 0; i < 256; ++i) all[i] = static_cast<uint8_t>(255 - i);
  Texture t(1, 0);
  const Bytes stream = content::TextureStreamIndexed(16, 16, 256, {grey}, all);
  // The palette size is the first payload byte, and 256 does not fit in it. This makes sure the
  // stream really holds the 0 whose meaning is tested.
  ASSERT_EQ(stream[12], 0);
  ASSERT_EQ(LoadDirect(t, stream, [&](LZMAFile* f) { return t.LoadIndexed(f, false); }), 0);
  EXPECT_EQ(t.m_paletteSize, 256);
  auto screen = Draw(t, 10, 10);
  EXPECT_EQ(kvtest::PixelAt(screen, 10, 10), 0xFFFFFFFFu);  // index 255
  // Texel 15, 15 of the image drawn at 10, 10.
  EXPECT_EQ(kvtest::PixelAt(screen, 25, 25), 0x000000FFu);  // index 0
}

// What OpenGL refuses fails the load with its own code and an assertion.
TEST_F(TextureTest, IndexedUploadOpenGLRefusesFails) {
  GLint maxSide = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSide);
  if (maxSide > 32768) GTEST_SKIP() << "no side the stream can give is too wide";
  // Twice the largest side the driver accepts, so the stream itself is in order and glTexImage2D
  // is what refuses.
  const int w = maxSide * 2, h = 4;
  kvtest::LogCapture log;
  Texture t(1, 0);
  EXPECT_EQ(LoadDirect(t, content::TextureStreamIndexed(uint16_t(w), h, 2, {{0, 0}}, Bytes(size_t(w) * h, 1)),
                       [&](LZMAFile* f) { return t.LoadIndexed(f, false); }),
            Texture::ERR_GL);
  EXPECT_EQ(log.Count("ASSERT", "LoadIndexed"), 1);
  EXPECT_EQ(t.GetGLName(0), 0u);
  // The name made for the upload has to be given up again, and the count with it, or the
  // destructor would work on names that are not there.
  EXPECT_EQ(t.m_nameCount, 0);
}

// 16-bit luminance-alpha in 4 x 4 tiles comes out in rows; kept, it can be drawn into.
TEST_F(TextureTest, LuminanceAlphaTilesBecomeRows) {
  const int w = 8, h = 8;
  Bytes la(w * h * 2);
  // Luminance rises in steps of 4 to 252 and alpha falls in steps of 3 to 66. No two texels are
  // alike, so a misplaced one is found.
  for (int i = 0; i < w * h; ++i) {
    la[i * 2] = static_cast<uint8_t>(i * 4);
    la[i * 2 + 1] = static_cast<uint8_t>(255 - i * 3);
  }
  Texture t(1, 0);
  ASSERT_EQ(LoadDirect(t, content::TextureStreamRGB16(w, h, la), [&](LZMAFile* f) { return t.LoadRGB16(f, true); }),
            0);
  EXPECT_TRUE(t.HasAlpha());
  ASSERT_NE(t.GetPixels(), nullptr);
  ExpectImage(Draw(t, 50, 300), 50, 300, FromLuminanceAlpha(la).data(), w, h);

  // Coordinates are scaled by the sides and cut to whole texels: 0.6 * 8 = 4.8 gives 4 and 0.3 * 8
  // = 2.4 gives 2. The low byte of the value is the luminance, the high byte the alpha.
  ASSERT_EQ(t.RenderPixel(0.6f, 0.3f, 0xC07Fu), 0);  // texel (4, 2): L 0x7F, A 0xC0
  la[(2 * w + 4) * 2] = 0x7F;
  la[(2 * w + 4) * 2 + 1] = 0xC0;
  // Comparing the whole image also shows that the other texels did not move: the kept data is in
  // rows by now and is not untiled a second time.
  ExpectImage(Draw(t, 50, 300), 50, 300, FromLuminanceAlpha(la).data(), w, h);

  // Not kept: the data goes, and nothing is left to draw into.
  Texture gone(1, 0);
  ASSERT_EQ(LoadDirect(gone, content::TextureStreamRGB16(w, h, la), [&](LZMAFile* f) { return gone.LoadRGB16(f, false); }),
            0);
  EXPECT_EQ(gone.GetPixels(), nullptr);
  // Without kept pixels even a valid coordinate is refused, with the code for a missing payload
  // and not the one for a bad size.
  EXPECT_EQ(gone.RenderPixel(0, 0, 0), Texture::ERR_PAYLOAD);
}

// The other tiled forms: 8 x 4 luminance and 4 x 4 RGBA8 kept data into rows; a format
// it does not know asserts and uploads nothing.
TEST_F(TextureTest, UpdateTextureDetilesEachForm) {
  Bytes lumRows(16 * 4);
  for (size_t i = 0; i < lumRows.size(); ++i) lumRows[i] = static_cast<uint8_t>(i * 4);
  Texture lum(1, 0);
  ASSERT_EQ(LoadDirect(lum, content::TextureStreamI8(16, 4, Bytes(64, 0)), [&](LZMAFile* f) { return lum.Load_I8(f); }),
            0);
  // Tiles of 8 x 4 texels with one byte each, the shape UpdateTexture expects for luminance.
  const Bytes lumTiled = content::TileTexels(lumRows, 16, 4, 8, 4, 1);
  // Load_I8 does not keep its data, so tiled pixels of the same size, 16 x 4 bytes, are put in by
  // hand.
  lum.m_pixels = static_cast<unsigned char*>(VideoAlloc(64));
  memcpy(lum.m_pixels, lumTiled.data(), 64);
  ASSERT_EQ(lum.UpdateTexture(), 0);
  ExpectImage(Draw(lum, 5, 5), 5, 5, FromLuminance(lumRows).data(), 16, 4);

  const Bytes rgbaRows = Image(8, 8, 3);
  Texture rgba(1, 0);
  // Load takes the tiled bytes as plain rows and keeps them; UpdateTexture then rearranges them.
  // The picture is right only after that second step.
  ASSERT_EQ(Load(rgba, content::TextureStreamRGBA8(8, 8, content::TileTexels(rgbaRows, 8, 8, 4, 4, 4)), true), 0);
  ASSERT_EQ(rgba.UpdateTexture(), 0);
  ExpectImage(Draw(rgba, 5, 5), 5, 5, rgbaRows.data(), 8, 8);

  kvtest::LogCapture log;
  glspy::Reset();
  // Forces a pixel format that the untiling does not handle. The kept data is still there, so the
  // format alone causes the refusals.
  rgba.m_pixelFormat = GL_RGB;
  EXPECT_EQ(rgba.UpdateTexture(), Texture::ERR_FORMAT);
  EXPECT_EQ(rgba.RenderPixel(0, 0, 0), Texture::ERR_FORMAT);
  EXPECT_EQ(log.Count("ASSERT", "UpdateTexture"), 1);
  EXPECT_TRUE(glspy::Uploads().empty());
}

// Made textures: zero-filled luminance-alpha, ramps along s (luminance) and t (alpha),
// and texels written at clamped coordinates; other kinds assert and make nothing.
TEST_F(TextureTest, CreatedTexturesRampsAndRenderedTexels) {
  // Create starts from zeros, so the expected bytes do too and then follow each write below.
  Texture t(1, 0);
  ASSERT_EQ(t.Create(8, 4, GL_LUMINANCE_ALPHA), 0);
  EXPECT_TRUE(t.HasAlpha());
  Bytes la(8 * 4 * 2, 0);
  ExpectImage(Draw(t, 0, 0), 0, 0, FromLuminanceAlpha(la).data(), 8, 4);

  // Each write names the texel it should land on in the 8 x 4 texture. 1 scales to 8 and is held
  // at 7, -3 is held at 0, and infinity and -1e30 go to the nearest edge instead of overflowing
  // the conversion to an integer. 0.99 * 8 = 7.92 is cut to 7.
  struct Write {
    float u, v;
    int x, y;
  } writes[] = {{0, 0, 0, 0}, {1, 1, 7, 3}, {0.5f, 0.5f, 4, 2}, {-3, 2, 0, 3}, {0.99f, -1e30f, 7, 0},
                {INFINITY, 0.3f, 7, 1}};
  // The value changes with each write, so a texel written in the wrong place or order cannot pass
  // for another.
  unsigned value = 0x2010;
  for (const Write& wr : writes) {
    ASSERT_EQ(t.RenderPixel(wr.u, wr.v, value), 0) << wr.u << "," << wr.v;
    la[(wr.y * 8 + wr.x) * 2] = static_cast<uint8_t>(value);
    la[(wr.y * 8 + wr.x) * 2 + 1] = static_cast<uint8_t>(value >> 8);
    value += 0x1111;
  }
  glspy::Reset();
  // NaN is neither below nor above any limit, so clamping cannot give it a texel. It is refused
  // before anything is written or uploaded.
  EXPECT_EQ(t.RenderPixel(NAN, 0.5f, 0xFFFF), Texture::ERR_SIZE);
  EXPECT_TRUE(glspy::Uploads().empty());
  ExpectImage(Draw(t, 0, 0), 0, 0, FromLuminanceAlpha(la).data(), 8, 4);

  // Pairs each side with the member function that makes a ramp of that side, so both go through
  // the same checks.
  struct Ramp {
    int side;
    int (Texture::*make)();
  } ramps[] = {{16, &Texture::CreateRamp16}, {256, &Texture::CreateRamp256}};
  for (const Ramp& r : ramps) {
    SCOPED_TRACE(r.side);
    Texture ramp(1, 0);
    ASSERT_EQ((ramp.*r.make)(), 0);
    EXPECT_EQ(ramp.GetWidth(), r.side);
    Bytes want;
    for (int y = 0; y < r.side; ++y)
      for (int x = 0; x < r.side; ++x) {
        // Both ends are reached exactly: steps of 17 for side 16 and steps of 1 for side 256.
        const uint8_t l = uint8_t(x * 255 / (r.side - 1)), a = uint8_t(y * 255 / (r.side - 1));
        want.insert(want.end(), {l, l, l, a});
      }
    ExpectImage(Draw(ramp, 400, 100), 400, 100, want.data(), r.side, r.side);
  }

  kvtest::LogCapture log;
  Texture bad(1, 0);
  // The format is one OpenGL knows, but Create does not make it. This counts as a caller's error
  // and asserts.
  EXPECT_EQ(bad.Create(8, 8, GL_RGBA), Texture::ERR_FORMAT);
  EXPECT_EQ(log.Count("ASSERT", "Create"), 1);
  EXPECT_EQ(bad.Create(6, 8, GL_LUMINANCE_ALPHA), Texture::ERR_SIZE);
  EXPECT_EQ(bad.GetGLName(0), 0u);
  EXPECT_EQ(bad.GetPixels(), nullptr);
  // These failures have nothing to do with reading a stream, so the storage flag stays clear,
  // unlike after a failed load.
  EXPECT_EQ(mErrorOnSDCard, 0);
}

// 4 x 8 indices: no whole 8 x 4 tile, which the writer would not lay out.
Bytes NarrowIndexed() {
  // The payload is written by hand: two palette entries, one frame, two colours of 0x8000 with the
  // low byte first, then 32 indices of 0. All of it is valid for 4 x 8, so the narrow width is the
  // one reason to refuse it.
  Bytes payload(6 + 4 * 8, 0);
  const uint8_t head[] = {2, 1, 0, 0x80, 0, 0x80};
  std::copy(head, head + 6, payload.begin());
  return content::TextureStream(4, 8, 0, payload);
}

// Sizes that do not fit the form, and every stream cut at every length: each fails with a
// logged error and the storage-error flag, uploads nothing and keeps no name.
TEST_F(TextureTest, DirectLoadersRefuseStreamsThatDoNotFit) {
  Bytes idx(8 * 4, 1);
  auto indexed = [&](Bytes indices, int entries, size_t frames) {
    // All palettes have the same colour, since these streams are judged by whether they load and
    // not by how they look.
    return content::TextureStreamIndexed(8, 4, entries,
                                         std::vector<std::vector<uint16_t>>(frames, std::vector<uint16_t>(entries, 0x8000)),
                                         indices);
  };
  const Bytes goodIndexed = indexed(idx, 2, 2);
  Bytes pastPalette = idx;
  // With two entries the valid indices are 0 and 1. The bad one sits in the last place, so the
  // check has to cover all 32.
  pastPalette[31] = 2;
  // The three loaders are wrapped to one signature, so a single loop can run them; the indexed one
  // uses the mixed palette form and the 16-bit one keeps its data.
  auto i8 = [&](Texture& t, LZMAFile* f) { return t.Load_I8(f); };
  auto ix = [&](Texture& t, LZMAFile* f) { return t.LoadIndexed(f, true); };
  auto la = [&](Texture& t, LZMAFile* f) { return t.LoadRGB16(f, true); };
  // One fault per stream. The 2 x 8 case has the right 32 bytes but no whole 4 x 4 tile. In the
  // indexed case that loses its last four bytes the size field is corrected too, so the fault is
  // found by comparing with the sides and not by reaching the end.
  struct Bad {
    const char* name;
    Bytes stream;
    std::function<int(Texture&, LZMAFile*)> loader;
    int code;
  } bads[] = {
      {"luminance one byte short", content::TextureStream(4, 4, 0, Bytes(15, 1)), i8, Texture::ERR_SIZE},
      {"luminance size past the stream", PatchU32(content::TextureStreamI8(4, 4, Bytes(16, 1)), 8, 0x7fffff00u), i8, Texture::ERR_SIZE},
      {"indexed index past the palette", indexed(pastPalette, 2, 1), ix, Texture::ERR_SIZE},
      {"indexed no frames", indexed(idx, 2, 0), ix, Texture::ERR_SIZE},
      {"indexed payload short of its indices", PatchU32(Bytes(goodIndexed.begin(), goodIndexed.end() - 4), 8, uint32_t(goodIndexed.size() - 16)), ix, Texture::ERR_SIZE},
      {"indexed sides not whole tiles", NarrowIndexed(), ix, Texture::ERR_SIZE},
      {"indexed payload without its header", content::TextureStream(8, 4, 0, Bytes(1, 0)), ix, Texture::ERR_SIZE},
      {"16-bit texels short", content::TextureStream(4, 4, 3, Bytes(30, 1)), la, Texture::ERR_SIZE},
      {"16-bit sides not whole tiles", content::TextureStream(2, 8, 3, Bytes(32, 1)), la, Texture::ERR_SIZE},
      {"16-bit format other than luminance-alpha", content::TextureStreamRGB16(4, 4, Bytes(32, 1), 5), la, Texture::ERR_FORMAT},
  };
  kvtest::LogCapture log;
  for (const Bad& b : bads) {
    SCOPED_TRACE(b.name);
    glspy::Reset();
    log.Clear();
    Texture t(2, 0);
    EXPECT_EQ(LoadDirect(t, b.stream, [&](LZMAFile* f) { return b.loader(t, f); }), b.code);
    EXPECT_EQ(mErrorOnSDCard, 1);
    EXPECT_GE(log.Count("Texture"), 1);
    EXPECT_TRUE(glspy::Uploads().empty());
    EXPECT_EQ(t.GetGLName(0), 0u);
    // The 16-bit loader was asked to keep its data, so this shows that a refused load does not
    // leave a buffer behind.
    EXPECT_EQ(t.GetPixels(), nullptr);
  }

  // One good stream per loader, to be cut at each length below.
  struct Whole {
    const char* name;
    Bytes stream;
    std::function<int(Texture&, LZMAFile*)> loader;
  } wholes[] = {
      {"luminance", content::TextureStreamI8(8, 4, Bytes(32, 9)), i8},
      {"indexed", goodIndexed, ix},
      {"16-bit", content::TextureStreamRGB16(4, 8, Bytes(64, 7)), la},
  };
  for (const Whole& f : wholes) {
    SCOPED_TRACE(f.name);
    {
      Texture whole(1, 0);
      // Shows that the stream loads when complete, so the failures that follow come from the cuts.
      ASSERT_EQ(LoadDirect(whole, f.stream, [&](LZMAFile* file) { return f.loader(whole, file); }), 0);
    }
    // Cuts in the first 8 bytes are refused by ReadHeader, later ones by the loader itself. The
    // comparison takes any negative code for that reason.
    for (size_t cut = 1; cut < f.stream.size(); ++cut) {
      glspy::Reset();
      const Bytes part(f.stream.begin(), f.stream.begin() + cut);
      Texture t(1, 0);
      ASSERT_LT(LoadDirect(t, part, [&](LZMAFile* file) { return f.loader(t, file); }), 0) << "cut at " << cut;
      ASSERT_TRUE(glspy::Uploads().empty()) << "cut at " << cut;
      ASSERT_EQ(t.GetGLName(0), 0u);
    }
  }
}
