#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "Lib3D/Batch2D.h"
#include "TexLibFixture.h"
#include "support/GLRecorder.h"

namespace {

// One glDrawArrays and the state it drew with, read back from the recorded calls.
struct Draw {
  int mode;
  int count;
  int blendDst;  // tells the shader (see TestShaders)
  bool textured;  // GL_TEXTURE_2D on unit 0
  unsigned name;  // bound on unit 0
};

bool operator==(const Draw& a, const Draw& b) {
  return a.mode == b.mode && a.count == b.count && a.blendDst == b.blendDst && a.textured == b.textured &&
         (!a.textured || a.name == b.name);
}

std::ostream& operator<<(std::ostream& os, const Draw& d) {
  return os << "{mode " << d.mode << ", " << d.count << " vertices, dst " << d.blendDst
            << (d.textured ? ", texture " + std::to_string(d.name) : std::string(", untextured")) << "}";
}

std::vector<Draw> Draws(const kvtest::GLRecorder& rec) {
  std::vector<Draw> out;
  int dst = -1, active = 0;
  bool textured[8] = {};
  unsigned name[8] = {};
  for (const kvtest::GLCall& c : rec.Calls()) {
    if (c.fn == "glBlendFunc") dst = static_cast<int>(c.args[1]);
    else if (c.fn == "glActiveTexture") active = static_cast<int>(c.args[0]) - GL_TEXTURE0;
    else if (c.fn == "glEnable" && c.args[0] == GL_TEXTURE_2D) textured[active] = true;
    else if (c.fn == "glDisable" && c.args[0] == GL_TEXTURE_2D) textured[active] = false;
    else if (c.fn == "glBindTexture") name[active] = static_cast<unsigned>(c.args[1]);
    else if (c.fn == "glDrawArrays")
      out.push_back({static_cast<int>(c.args[0]), static_cast<int>(c.args[2]), dst, textured[0], name[0]});
  }
  return out;
}

class Batch2DTest : public kvtest::TexLibTest {
 protected:
  void SetUp() override {
    TexLibTest::SetUp();
    ASSERT_EQ(kvtest::LoadTestShaders(lib()), 0);
    ASSERT_EQ(Register(kvtest::PackageWithTextures(kvtest::SolidTextures({1, 2}))), 0);
    LoadAll();
    // Every state the first flush asks for reaches OpenGL.
    lib().InvaliadateRenderState();
    lib().m_shaderMgr->m_crtShaderId = -1;
    lib().m_shaderMgr->m_crtShader = nullptr;
  }
  unsigned NameOf(int slot) { return SlotInfo(slot).m_texture->GetGLName(0); }
  Draw Quads(int n, int dst, unsigned name = 0) {
    return {GL_TRIANGLES, 6 * n, dst, name != 0, name};
  }
  Draw Lines(int n) { return {GL_LINES, 2 * n, kvtest::kBlendDst11, false, 0}; }

  float m_st[8] = {0, 0, 1, 0, 1, 1, 0, 1};
};

TEST_F(Batch2DTest, CapacityFlushesTheHundredAndTwentyEighth) {
  kvtest::GLRecorder rec;
  for (int i = 0; i < 127; ++i) lib().fillRect(i, 0, 2, 2);
  EXPECT_EQ(rec.Count("glDrawArrays"), 0);
  EXPECT_EQ(lib().m_numQuads, 127);
  lib().fillRect(0, 0, 1, 1);
  EXPECT_EQ(Draws(rec), (std::vector<Draw>{Quads(128, kvtest::kBlendDst11)}));
  EXPECT_EQ(lib().m_numQuads, 0);

  for (int i = 0; i < 127; ++i) lib().draw2DLine(0, i, 10, i);
  EXPECT_EQ(rec.Count("glDrawArrays"), 1);
  lib().draw2DLine(0, 0, 1, 1);
  EXPECT_EQ(Draws(rec), (std::vector<Draw>{Quads(128, kvtest::kBlendDst11), Lines(128)}));
  EXPECT_EQ(lib().m_numLines, 0);
  lib().Flush2D();  // nothing left
  EXPECT_EQ(rec.Count("glDrawArrays"), 2);
}

// Quads never switch texture under themselves: a key, variant, package or direct texture
// change flushes what was queued before.
TEST_F(Batch2DTest, TextureChangesFlushTheQueuedQuads) {
  Texture* direct = SlotInfo(1).m_texture;
  kvtest::GLRecorder rec;
  lib().Set2DTexture(1, 0, 0);
  lib().paint2DModule(0, 0, 8, 8, 0, m_st, 0xFFFFFF);
  lib().Set2DTexture(1, 0, 0);
  lib().paint2DModule(8, 0, 8, 8, 0, m_st, 0xFFFFFF);  // same key: one draw
  lib().Set2DTexture(1, 1, 0);                         // another variant
  lib().paint2DModule(16, 0, 8, 8, 0, m_st, 0xFFFFFF);
  lib().Set2DTexture(1, 1, 1);  // the same key of another package
  lib().paint2DModule(24, 0, 8, 8, 0, m_st, 0xFFFFFF);
  lib().Set2DTexture(direct);
  lib().paint2DModule(32, 0, 8, 8, 0, m_st, 0xFFFFFF);
  lib().Set2DTexture(direct);  // given directly: flushes even for the same texture
  lib().paint2DModule(40, 0, 8, 8, 0, m_st, 0xFFFFFF);
  lib().Set2DTexture(2, 0, 0);  // back to a key
  lib().paint2DModule(48, 0, 8, 8, 0, m_st, 0xFFFFFF);
  lib().Set2DTexture(nullptr);  // no texture
  lib().paint2DModule(56, 0, 8, 8, 0, m_st, 0xFFFFFF);
  lib().Flush2D();
  const int d12 = kvtest::kBlendDst12;
  EXPECT_EQ(Draws(rec), (std::vector<Draw>{Quads(2, d12, NameOf(0)),
                                           {GL_TRIANGLES, 6, d12, true, 0},  // variant 1: no such name
                                           Quads(1, kvtest::kBlendDst11),  // package 1 has no table
                                           Quads(1, d12, NameOf(1)), Quads(1, d12, NameOf(1)),
                                           Quads(1, d12, NameOf(1)), Quads(1, kvtest::kBlendDst11)}));
  EXPECT_EQ(lib().m_2DTexKey, -1);
  EXPECT_EQ(lib().m_2DTexture, nullptr);

  // Null with nothing set neither flushes nor changes the key.
  rec.Clear();
  lib().fillRect(0, 0, 4, 4);
  lib().Set2DTexture(nullptr);
  EXPECT_EQ(rec.Count("glDrawArrays"), 0);
  EXPECT_EQ(lib().m_numQuads, 1);
}

TEST_F(Batch2DTest, ModuleThenRectangleAndQuadsBeforeLines) {
  kvtest::GLRecorder rec;
  lib().Set2DTexture(2, 0, 0);
  lib().paint2DModule(0, 0, 8, 8, 0, m_st, 0xFFFFFF);
  lib().fillRect(10, 10, 5, 5);
  EXPECT_EQ(Draws(rec), (std::vector<Draw>{Quads(1, kvtest::kBlendDst12, NameOf(1))}));
  for (int i = 0; i < 3; ++i) {
    lib().draw2DLine(0, i, 5, i);
    lib().fill2DQuad(0, 0, 4, 0, 4, 4, 0, 4);
  }
  lib().Flush2D();
  EXPECT_EQ(Draws(rec), (std::vector<Draw>{Quads(1, kvtest::kBlendDst12, NameOf(1)),
                                           Quads(4, kvtest::kBlendDst11), Lines(3)}));

  // A forced shader draws both kinds.
  rec.Clear();
  lib().m_forcedShader = 20;
  lib().Set2DTexture(2, 0, 0);
  lib().paint2DModule(0, 0, 8, 8, 0, m_st, 0xFFFFFF);
  lib().Flush2D();
  lib().fillRect(0, 0, 4, 4);
  lib().draw2DRect(0, 0, 4, 4);
  lib().Flush2D();
  lib().m_forcedShader = -1;
  const int d20 = kvtest::kBlendDst20;
  EXPECT_EQ(Draws(rec), (std::vector<Draw>{Quads(1, d20, NameOf(1)), Quads(1, d20),
                                           {GL_LINES, 8, d20, false, 0}}));
}

TEST_F(Batch2DTest, VerticesPositionsAndColours) {
  lib().setColor(0x80112233);
  lib().fillRect(10, 20, 30, 40);
  const short pos[12] = {10, 20, 40, 20, 40, 60, 10, 60, 10, 20, 40, 60};
  EXPECT_EQ(memcmp(lib().m_quadPos, pos, sizeof pos), 0);
  for (int v = 0; v < 6; ++v) {
    const unsigned char* c = lib().m_quadClr + 4 * v;
    EXPECT_EQ((std::vector<int>{c[0], c[1], c[2], c[3]}), (std::vector<int>{0x11, 0x22, 0x33, 0x80})) << v;
    EXPECT_EQ(lib().m_quadUV[2 * v], 0.0f);
  }

  // Module transparency: bits 16-23 of the flags.
  struct Case {
    int flags;
    int alpha;
  };
  for (const Case& c : {Case{0x00400000, 191}, Case{0, 255}, Case{0x00FF0000, 0}, Case{0x7F000003, 255}}) {
    lib().Set2DTexture(1, 0, 0);
    lib().paint2DModule(0, 0, 8, 8, c.flags, m_st, 0x445566);
    const int q = lib().m_numQuads - 1;
    for (int v = 0; v < 6; ++v) {
      const unsigned char* clr = lib().m_quadClr + 24 * q + 4 * v;
      EXPECT_EQ((std::vector<int>{clr[0], clr[1], clr[2], clr[3]}), (std::vector<int>{0x44, 0x55, 0x66, c.alpha}))
          << std::hex << c.flags << " vertex " << v;
    }
  }
  // Corners P0 P1 P2 P3 P0 P2, each with its coordinates.
  const float* uv = lib().m_quadUV + 12 * (lib().m_numQuads - 1);
  const float expect[12] = {0, 0, 1, 0, 1, 1, 0, 1, 0, 0, 1, 1};
  for (int i = 0; i < 12; ++i) EXPECT_EQ(uv[i], expect[i]) << i;

  short corners[8] = {5, 5, 20, 8, 18, 30, 2, 25};
  lib().paint2DModuleCoords(corners, 0x00400000, m_st);
  const int q = lib().m_numQuads - 1;
  const short* p = lib().m_quadPos + 12 * q;
  EXPECT_EQ((std::vector<short>(p, p + 12)), (std::vector<short>{5, 5, 20, 8, 18, 30, 2, 25, 5, 5, 18, 30}));
  EXPECT_EQ(lib().m_quadClr[24 * q], 255);
  EXPECT_EQ(lib().m_quadClr[24 * q + 3], 191);
}

TEST_F(Batch2DTest, ClipFlushesEveryTime) {
  kvtest::GLRecorder rec;
  lib().fillRect(0, 0, 4, 4);
  lib().SetClip(0, 0, 100, 100);
  lib().SetClip(0, 0, 100, 100);
  EXPECT_EQ(rec.Count("glDrawArrays"), 1);
  EXPECT_EQ(rec.Count("glScissor"), 2);
}

// The uncalled fan: flushed first and bounded by what one flush holds.
TEST_F(Batch2DTest, ArcIsBoundedByTheQueue) {
  kvtest::GLRecorder rec;
  for (int i = 0; i < 100; ++i) lib().fillRect(0, 0, 1, 1);
  lib().fillArc(100, 100, 50, 30, 0.0f, 3.14159265f, 1001);
  EXPECT_EQ(lib().m_numQuads, 127);  // 254 triangles
  lib().Flush2D();
  EXPECT_EQ(Draws(rec), (std::vector<Draw>{Quads(100, kvtest::kBlendDst11), Quads(127, kvtest::kBlendDst11)}));

  lib().fillArc(100, 100, 50, 30, 0.0f, 1.0f, 7);  // six triangles
  EXPECT_EQ(lib().m_numQuads, 3);
  // The first slot holds points 1, 0, the centre and point 2 of the fan.
  const short* p = lib().m_quadPos;
  const float a1 = 1.0f / 6.0f;
  const std::vector<short> first = {static_cast<short>(100 + std::lround(std::cos(a1) * 50)),
                                    static_cast<short>(100 - std::lround(std::sin(a1) * 30)), 150, 100, 100, 100};
  EXPECT_EQ((std::vector<short>(p, p + 6)), first);
  lib().fillArc(0, 0, 10, 10, 0.0f, 1.0f, 1);
  lib().fillArc(0, 0, 10, 10, 0.0f, 1.0f, -4);
  EXPECT_EQ(lib().m_numQuads, 3);
}

TEST_F(Batch2DTest, FrameEndDrawsWhatIsQueued) {
  lib().BeginRendering();
  kvtest::GLRecorder rec;
  lib().draw2DLine(0, 0, 10, 10);
  lib().EndRendering();
  EXPECT_EQ(Draws(rec), (std::vector<Draw>{Lines(1)}));
}

// In the real context: a textured module and a filled rectangle land in their pixels.
TEST_F(Batch2DTest, ModuleAndRectangleInTheirPixels) {
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  // Texture id 1 of the fixture: 4 x 4 of 0x20406080 | 0xFF, with id 1 -> 0x20.
  const uint32_t texel = 0x20406080u | 0xFFu;
  lib().Set2DTexture(1, 0, 0);
  lib().paint2DModule(100, 50, 40, 30, 0, m_st, 0xFFFFFF);
  lib().setColor(0xFFFF8000);
  lib().fillRect(300, 200, 20, 10);
  // Half transparent over the module's right part: blends by source alpha.
  lib().setColor(0x80FFFFFF);
  lib().fillRect(130, 50, 10, 30);
  lib().Flush2D();
  const std::vector<uint8_t> s = kvtest::ReadScreen();
  EXPECT_EQ(kvtest::PixelAt(s, 100, 50), texel);
  EXPECT_EQ(kvtest::PixelAt(s, 129, 79), texel);
  EXPECT_EQ(kvtest::PixelAt(s, 99, 60), 0x000000FFu);
  EXPECT_EQ(kvtest::PixelAt(s, 120, 80), 0x000000FFu);
  EXPECT_EQ(kvtest::PixelAt(s, 300, 200), 0xFF8000FFu);
  EXPECT_EQ(kvtest::PixelAt(s, 319, 209), 0xFF8000FFu);
  EXPECT_EQ(kvtest::PixelAt(s, 320, 205), 0x000000FFu);
  EXPECT_EQ(kvtest::PixelAt(s, 310, 210), 0x000000FFu);
  const uint32_t blended = kvtest::PixelAt(s, 135, 60);
  for (int shift : {24, 16, 8}) {
    const int got = static_cast<int>(blended >> shift & 255), under = static_cast<int>(texel >> shift & 255);
    EXPECT_NEAR(got, (255 * 128 + under * 127) / 255, 2) << shift;
  }
}

// A source rectangle of an OpenGL name, upside down, drawn at once.
TEST_F(Batch2DTest, DrawTextureOfANameIsUpsideDown) {
  GLuint name = 0;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  // 2 x 2: bottom row (first in memory) red, top row blue.
  const uint8_t px[16] = {255, 0, 0, 255, 255, 0, 0, 255, 0, 0, 255, 255, 0, 0, 255, 255};
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  DrawTexture(static_cast<int>(name), 200, 100, 20, 20, 0, 0, 2, 2, 2, 2, 0);
  const std::vector<uint8_t> s = kvtest::ReadScreen();
  // Modules show the first row of texels on top; this shows it at the bottom.
  EXPECT_EQ(kvtest::PixelAt(s, 205, 117), 0xFF0000FFu);
  EXPECT_EQ(kvtest::PixelAt(s, 205, 102), 0x0000FFFFu);
  EXPECT_EQ(lib().m_numQuads, 0);
  for (Texture* bound : lib().m_boundTex) EXPECT_TRUE(bound == nullptr || texlib().IsOwnTexture(bound));
  glDeleteTextures(1, &name);
}

}  // namespace
