#include "Sprite.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "IO/File_CNT.h"
#include "SpriteFixture.h"
#include "content/ByteWriter.h"
#include "src/Lib3D/Lib3DFixture.h"
#include "support/LogCapture.h"
#include "support/MemoryAssets.h"

namespace {

using namespace spritetest;

int LoadBytes(Sprite& sprite, const std::vector<uint8_t>& bytes, int texW = kTexW, int texH = kTexH) {
  kvtest::MemoryAssets assets;
  assets.Add("sheet.spr", bytes);
  LZMAFile* file = LZMAFile::Open("sheet.spr");
  const int result = sprite.loadSprite(file, 4, texW, texH, 0);
  LZMAFile::Close(file);
  return result;
}

struct Quad {
  int x[4], y[4];
  float s[4], t[4];
  int r, g, b, a;
};

// The painting tests read the batch before it is drawn.
class SpritePaint : public kvtest::Lib3DTest {
 protected:
  void SetUp() override {
    kvtest::Lib3DTest::SetUp();
    ASSERT_EQ(LoadBytes(sprite, SheetBytes()), 0);
  }
  int Quads() { return lib().m_numQuads; }
  Quad Get(int q) {
    Quad out{};
    for (int c = 0; c < 4; ++c) {
      out.x[c] = lib().m_quadPos[q * 12 + 2 * c];
      out.y[c] = lib().m_quadPos[q * 12 + 2 * c + 1];
      out.s[c] = lib().m_quadUV[q * 12 + 2 * c];
      out.t[c] = lib().m_quadUV[q * 12 + 2 * c + 1];
    }
    const unsigned char* clr = lib().m_quadClr + q * 24;
    out.r = clr[0], out.g = clr[1], out.b = clr[2], out.a = clr[3];
    return out;
  }
  // Left, top, right, bottom of a queued axis-aligned quad.
  std::vector<int> Rect(int q) {
    Quad k = Get(q);
    return {k.x[0], k.y[0], k.x[2], k.y[2]};
  }
  void Clear() { lib().m_numQuads = 0; }

  Sprite sprite;
};

// Module m's edges in texture coordinates.
struct Edges {
  float uL, uR, vT, vB;
};
Edges ModuleEdges(const Sprite& s, int m) {
  return {s._modules_u[m], s._modules_u[m] + s._modules_du[m], s._modules_v[m], s._modules_v[m] - s._modules_dv[m]};
}

}  // namespace

TEST(SpriteLoad, ModulesTablesAndTextureCoordinates) {
  Sprite s;
  ASSERT_EQ(LoadBytes(s, SheetBytes()), 0);
  EXPECT_EQ(s._nModules, 3);
  EXPECT_EQ(s._nFrames, kFrameCount);
  EXPECT_EQ(s._nAnims, 4);
  EXPECT_EQ(s._spriteIndex, 4);
  EXPECT_EQ(s._texWidth, kTexW);
  // 32 x 16 at (0, 0) of 256 x 128.
  EXPECT_FLOAT_EQ(s._modules_u[0], 0.0f);
  EXPECT_FLOAT_EQ(s._modules_v[0], 1.0f);
  EXPECT_FLOAT_EQ(s._modules_du[0], 0.125f);
  EXPECT_FLOAT_EQ(s._modules_dv[0], 0.125f);
  // 10 x 10 at (64, 16): rows count from the bottom.
  EXPECT_FLOAT_EQ(s._modules_u[2], 0.25f);
  EXPECT_FLOAT_EQ(s._modules_v[2], 0.875f);
  EXPECT_EQ(s.getModuleW(1), 10);
  EXPECT_EQ(s.getModuleH(1), 20);
  EXPECT_EQ(s.getModuleW(3), 0);
  EXPECT_EQ(s.GetFrameModuleX(kLeftOf, 1), -20);
  EXPECT_EQ(s.GetFrameModuleY(kLeftOf, 1), 4);
  EXPECT_EQ(s.GetFrameModuleWidth(kLeftOf, 1), 32);
  EXPECT_EQ(s.GetAFrameX(kAnimDuration3, 0), 5);
  EXPECT_EQ(s.GetAnimationLength(kAnimDuration3), 9);
  EXPECT_EQ(s.GetAnimFrameCount(kAnimNoFrames), 0);
  // A negative stored offset comes back as its 16-bit pattern.
  content::SpriteFile sheet = Sheet();
  sheet.aframes[0].dx = -3;
  Sprite t;
  ASSERT_EQ(LoadBytes(t, content::WriteSpriteFile(sheet)), 0);
  EXPECT_EQ(t.GetAFrameX(kAnimDuration0, 0), 65533);
  // Out of range queries answer nothing.
  EXPECT_EQ(s.GetFrameModuleX(kTurned, 1), 0);
  // Fonts index frame 0's glyphs past the frame's own count, within the table.
  EXPECT_EQ(s.GetFrameModuleX(kPair, 2), 5);
  EXPECT_EQ(s.GetFrameModuleX(99, 0), 0);
  EXPECT_EQ(s.GetAFrameWidth(kAnimNoFrames, 0), 0);
  s.FreeSprite();
  EXPECT_EQ(s._nModules, 0);
  EXPECT_EQ(s._modules_u, nullptr);
}

TEST(SpriteLoad, FrameRectangles) {
  Sprite s;
  ASSERT_EQ(LoadBytes(s, SheetBytes()), 0);
  int r[4];
  // The second frame module lies left of the first: smallest left to largest right.
  EXPECT_EQ(s.ComputeFrameRect(r, kLeftOf, 0, 0, 0, 0, 0), 35);
  EXPECT_EQ(std::vector<int>(r, r + 4), (std::vector<int>{-20, 0, 15, 20}));
  struct Case {
    int frame, x, y;
    unsigned flags;
    int ox, oy;
    std::vector<int> rect;
  } cases[] = {
      {kPair, 100, 40, 0, 0, 0, {100, 40, 120, 50}},
      {kPair, 100, 40, 1, 0, 0, {80, 40, 100, 50}},
      {kPair, 100, 40, 2, 0, 0, {100, 30, 120, 40}},
      {kPair, 100, 40, 0, 5, 3, {95, 37, 115, 47}},
      {kLeftOf, 100, 40, 1, 0, 0, {85, 40, 120, 60}},
      {kLeftOf, 100, 40, 4, 0, 0, {100, 20, 135, 40}},
      {kEmpty, 7, 9, 0, 0, 0, {1007, 1009, 1007, 1009}},
  };
  for (const Case& c : cases) {
    s.ComputeFrameRect(r, c.frame, c.x, c.y, c.flags, c.ox, c.oy);
    EXPECT_EQ(std::vector<int>(r, r + 4), c.rect) << "frame " << c.frame << " flags " << c.flags;
  }
  int w = -1, h = -1;
  s.ComputeFrameSize(kEmpty, &w, &h);
  EXPECT_EQ(w, 0);
  EXPECT_EQ(h, 0);
  s.ComputeFrameSize(kLeftOf, &w, &h);
  EXPECT_EQ(w, 35);
  EXPECT_EQ(h, 20);
  EXPECT_EQ(s.ComputeAFrameRect(r, kAnimDuration1, 1, 10, 20), 40);
  EXPECT_EQ(std::vector<int>(r, r + 4), (std::vector<int>{10, 20, 45, 40}));
}

// Every index of a sprite file is checked when it is read, and a file cut anywhere fails
// cleanly; nothing of it is read outside its tables.
TEST(SpriteLoad, CorruptFilesFailWithTheirCodes) {
  using content::SpriteFile;
  auto with = [](auto change) {
    SpriteFile s = Sheet();
    change(s);
    return content::WriteSpriteFile(s);
  };
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    int code;
  } cases[] = {
      {"no modules", with([](SpriteFile& s) { s.modules.clear(); }), Sprite::kNoModules},
      {"frame module past the modules", with([](SpriteFile& s) { s.fmodules[0].index = 3; }),
       Sprite::kBadFModuleIndex},
      {"frame module index with high bits", with([](SpriteFile& s) { s.fmodules[0].index = 258; }),
       Sprite::kBadFModuleIndex},
      {"nested frame past the frames", with([](SpriteFile& s) { s.fmodules[4].index = kFrameCount; }),
       Sprite::kBadFModuleIndex},
      {"frame run past the frame modules", with([](SpriteFile& s) { s.frames[kTurned].count = 2; }),
       Sprite::kBadFrame},
      {"frame start past the frame modules", with([](SpriteFile& s) { s.frames[kPair].first = 600; }),
       Sprite::kBadFrame},
      {"animation frame past the frames", with([](SpriteFile& s) { s.aframes[1].frame = kFrameCount; }),
       Sprite::kBadAFrameIndex},
      {"animation run past the animation frames", with([](SpriteFile& s) { s.anims[kAnimDuration3].count = 4; }),
       Sprite::kBadAnimation},
  };
  for (const Case& c : cases) {
    Sprite s;
    kvtest::LogCapture log;
    EXPECT_EQ(LoadBytes(s, c.bytes), c.code) << c.what;
  }
  // Cut at every byte: each prefix fails (as truncated, or as having no modules when the
  // count itself is cut) and never reads past the data.
  const std::vector<uint8_t> bytes = SheetBytes();
  for (size_t n = 0; n < bytes.size(); ++n) {
    Sprite s;
    const int code = LoadBytes(s, std::vector<uint8_t>(bytes.begin(), bytes.begin() + n));
    EXPECT_LT(code, 0) << n;
  }
  // The 4 unused bytes per frame are the file's own too.
  Sprite noSize;
  EXPECT_EQ(LoadBytes(noSize, bytes, 0, 128), Sprite::kBadTextureSize);
}

TEST_F(SpritePaint, ModuleTransformsTheTextureCoordinates) {
  const Edges e = ModuleEdges(sprite, 0);
  struct Case {
    unsigned flags;
    float s[4], t[4];
    int w, h;
  } cases[] = {
      {0, {e.uL, e.uR, e.uR, e.uL}, {e.vT, e.vT, e.vB, e.vB}, 32, 16},
      {1, {e.uR, e.uL, e.uL, e.uR}, {e.vT, e.vT, e.vB, e.vB}, 32, 16},
      {2, {e.uL, e.uR, e.uR, e.uL}, {e.vB, e.vB, e.vT, e.vT}, 32, 16},
      {3, {e.uR, e.uL, e.uL, e.uR}, {e.vB, e.vB, e.vT, e.vT}, 32, 16},
      // A quarter turn clockwise: the module's top-left shows at the rectangle's top-right.
      {4, {e.uL, e.uL, e.uR, e.uR}, {e.vB, e.vT, e.vT, e.vB}, 16, 32},
      {5, {e.uL, e.uL, e.uR, e.uR}, {e.vB, e.vT, e.vT, e.vB}, 16, 32},
      {7, {e.uL, e.uL, e.uR, e.uR}, {e.vB, e.vT, e.vT, e.vB}, 16, 32},
  };
  for (const Case& c : cases) {
    Clear();
    sprite.PaintModule(0, 10, 20, c.flags);
    ASSERT_EQ(Quads(), 1);
    Quad q = Get(0);
    for (int k = 0; k < 4; ++k) {
      EXPECT_FLOAT_EQ(q.s[k], c.s[k]) << "flags " << c.flags << " corner " << k;
      EXPECT_FLOAT_EQ(q.t[k], c.t[k]) << "flags " << c.flags << " corner " << k;
    }
    EXPECT_EQ(Rect(0), (std::vector<int>{10, 20, 10 + c.w, 20 + c.h})) << c.flags;
  }
  // The sprite selects its own texture: id = sprite index + 1, variant 0, its package.
  EXPECT_EQ(lib().m_2DTexKey, (4 + 1) << 8);
  EXPECT_EQ(lib().m_2DTexArg, 0);
  // Indices outside the sheet paint nothing.
  Clear();
  sprite.PaintModule(3, 0, 0, 0);
  sprite.PaintModule(-1, 0, 0, 0);
  sprite.PaintFrame(-1, 0, 0, 0);
  sprite.PaintFrame(kFrameCount, 0, 0, 0);
  sprite.PaintAFrame(kAnimDuration1, 2, 0, 0, 0, 0, 0);
  sprite.PaintAFrame(9, 0, 0, 0, 0, 0, 0);
  EXPECT_EQ(Quads(), 0);
}

TEST_F(SpritePaint, ColourAndTransparency) {
  sprite._color = 0x102030;
  sprite.PaintModule(0, 0, 0, 0x00400000u);
  Quad q = Get(0);
  EXPECT_EQ((std::vector<int>{q.r, q.g, q.b, q.a}), (std::vector<int>{0x10, 0x20, 0x30, 191}));
  for (int v = 0; v < 6; ++v) EXPECT_EQ(lib().m_quadClr[4 * v + 3], 191);
  // Stretched, skewed and rotated modules are white; rotated ones opaque.
  sprite.PaintStretchedModule(0, 0, 0, 1.0f, 1.0f, 0x00100000u, 0, 0);
  q = Get(1);
  EXPECT_EQ((std::vector<int>{q.r, q.g, q.b, q.a}), (std::vector<int>{255, 255, 255, 239}));
  short corners[8] = {0, 0, 10, 0, 10, 10, 0, 10};
  sprite.PaintModuleSkewed(0, corners, 0x00FF0000u);
  EXPECT_EQ(Get(2).a, 0);
  EXPECT_EQ(Get(2).r, 255);
  sprite.PaintRotatedModule(0, 0, 0, 0.5f);
  EXPECT_EQ(Get(3).a, 255);
  EXPECT_EQ(Get(3).g, 255);
}

TEST_F(SpritePaint, FramesPlaceAndMirrorTheirModules) {
  // Two 10-wide modules at offsets 0 and 10, mirrored at x = 100: 80-100, the second on
  // the left, each picture mirrored.
  sprite.PaintFrame(kPair, 100, 40, 1);
  ASSERT_EQ(Quads(), 2);
  EXPECT_EQ(Rect(0), (std::vector<int>{90, 40, 100, 50}));
  EXPECT_EQ(Rect(1), (std::vector<int>{80, 40, 90, 50}));
  const Edges e = ModuleEdges(sprite, 2);
  EXPECT_FLOAT_EQ(Get(1).s[0], e.uR);
  EXPECT_FLOAT_EQ(Get(1).s[1], e.uL);

  struct Case {
    unsigned flags;
    std::vector<int> first, second;
  } cases[] = {
      {0, {100, 40, 110, 50}, {110, 40, 120, 50}},
      {2, {100, 30, 110, 40}, {110, 30, 120, 40}},
      {3, {90, 30, 100, 40}, {80, 30, 90, 40}},
      // A quarter turn puts x offsets on y.
      {4, {100, 40, 110, 50}, {100, 50, 110, 60}},
      {5, {100, 30, 110, 40}, {100, 20, 110, 30}},
  };
  for (const Case& c : cases) {
    Clear();
    sprite.PaintFrame(kPair, 100, 40, c.flags);
    ASSERT_EQ(Quads(), 2);
    EXPECT_EQ(Rect(0), c.first) << c.flags;
    EXPECT_EQ(Rect(1), c.second) << c.flags;
  }
  // A frame module with its own quarter turn: 16 x 32 at its offset.
  Clear();
  sprite.PaintFrame(kTurned, 0, 0, 0);
  EXPECT_EQ(Rect(0), (std::vector<int>{3, 4, 19, 36}));
  // The painted extent matches the measured rectangle (mirrored too).
  for (unsigned flags : {0u, 1u, 2u, 3u}) {
    Clear();
    sprite.PaintFrame(kLeftOf, 200, 100, flags);
    int r[4];
    sprite.ComputeFrameRect(r, kLeftOf, 200, 100, flags, 0, 0);
    int l = 10000, t = 10000, rr = -10000, b = -10000;
    for (int k = 0; k < Quads(); ++k) {
      auto q = Rect(k);
      l = std::min(l, q[0]), t = std::min(t, q[1]), rr = std::max(rr, q[2]), b = std::max(b, q[3]);
    }
    EXPECT_EQ((std::vector<int>{l, t, rr, b}), std::vector<int>(r, r + 4)) << flags;
  }
  // An empty frame paints nothing.
  Clear();
  sprite.PaintFrame(kEmpty, 10, 10, 0);
  EXPECT_EQ(Quads(), 0);
}

TEST_F(SpritePaint, NestedFramesAndCycles) {
  // kPair mirrored at (100, 50), then module 0 at (0, 0); painted at (10, 20).
  sprite.PaintFrame(kNested, 10, 20, 0);
  ASSERT_EQ(Quads(), 3);
  EXPECT_EQ(Rect(0), (std::vector<int>{100, 70, 110, 80}));
  EXPECT_EQ(Rect(1), (std::vector<int>{90, 70, 100, 80}));
  EXPECT_EQ(Rect(2), (std::vector<int>{10, 20, 42, 36}));
  // Mirrored as a whole, the nested frame comes back unmirrored about its own point.
  Clear();
  sprite.PaintFrame(kNested, 200, 20, 1);
  EXPECT_EQ(Rect(0), (std::vector<int>{100, 70, 110, 80}));
  EXPECT_EQ(Rect(1), (std::vector<int>{110, 70, 120, 80}));
  EXPECT_EQ(Rect(2), (std::vector<int>{168, 20, 200, 36}));

  // A frame that names itself stops at the depth limit with the assertion.
  Clear();
  kvtest::LogCapture log;
  sprite.PaintFrame(kCycle, 0, 0, 0);
  EXPECT_EQ(Quads(), 0);
  EXPECT_EQ(log.Count("ASSERT", "src/Sprite: PaintFModule: 2530"), 1);
  sprite.PaintScaledFrame(kCycle, 0, 0, 0, 2.0f);
  EXPECT_EQ(Quads(), 0);
}

TEST_F(SpritePaint, ScaledFramesMeetWithoutGaps) {
  // 10 wide at scale 0.75 from offset 2: int(12 x 0.75) - int(2 x 0.75) = 8.
  sprite.PaintStretchedModule(2, 0, 0, 0.75f, 0.75f, 0, 2, 0);
  EXPECT_EQ(Rect(0), (std::vector<int>{0, 0, 8, 7}));
  // A quarter turn keeps the width along x.
  Clear();
  sprite.PaintStretchedModule(0, 0, 0, 0.5f, 0.5f, 4, 0, 0);
  EXPECT_EQ(Rect(0), (std::vector<int>{0, 0, 16, 8}));

  Clear();
  sprite.PaintScaledFrame(kPair, 50, 60, 0, 0.75f);
  ASSERT_EQ(Quads(), 2);
  EXPECT_EQ(Rect(0), (std::vector<int>{50, 60, 57, 67}));
  EXPECT_EQ(Rect(1), (std::vector<int>{57, 60, 65, 67}));
  // Nested frames scale their offsets too; the mirrored pair inside keeps its layout,
  // shifted by the scaled widths (45-50 and 40-45 where the unscaled pair has 90-100
  // and 80-90).
  Clear();
  sprite.PaintScaledFrame(kNested, 0, 0, 0, 0.5f);
  ASSERT_EQ(Quads(), 3);
  EXPECT_EQ(Rect(0), (std::vector<int>{45, 25, 50, 30}));
  EXPECT_EQ(Rect(1), (std::vector<int>{40, 25, 45, 30}));
  EXPECT_EQ(Rect(2), (std::vector<int>{0, 0, 16, 8}));
}

TEST_F(SpritePaint, RotatedAndSkewedModules) {
  sprite.PaintRotatedModule(0, 100, 50, 0.0f);
  Quad q = Get(0);
  EXPECT_EQ((std::vector<int>{q.x[0], q.y[0], q.x[1], q.y[1], q.x[2], q.y[2], q.x[3], q.y[3]}),
            (std::vector<int>{84, 42, 116, 42, 116, 58, 84, 58}));
  const Edges e = ModuleEdges(sprite, 0);
  EXPECT_FLOAT_EQ(q.s[0], e.uL);
  EXPECT_FLOAT_EQ(q.t[2], e.vB);
  // A quarter turn about the centre swaps the extents.
  Clear();
  sprite.PaintRotatedModule(0, 100, 50, static_cast<float>(M_PI / 2));
  q = Get(0);
  int minX = 1000, maxX = -1000, minY = 1000, maxY = -1000;
  for (int c = 0; c < 4; ++c) {
    minX = std::min(minX, q.x[c]), maxX = std::max(maxX, q.x[c]);
    minY = std::min(minY, q.y[c]), maxY = std::max(maxY, q.y[c]);
  }
  EXPECT_NEAR(maxX - minX, 16, 1);
  EXPECT_NEAR(maxY - minY, 32, 1);
  // A pivot at the centre changes nothing; another one moves the picture.
  Clear();
  sprite.PaintRotatedModuleAtPivot(0, 100, 50, 0, 0, 0.0f);
  sprite.PaintRotatedModuleAtPivot(0, 100, 50, 16, 0, static_cast<float>(M_PI));
  EXPECT_EQ(Get(0).x[0], 84);
  // Half a turn about the point 16 right of the centre: the picture flips to its right.
  EXPECT_NEAR(Get(1).x[0], 148, 1);
  EXPECT_NEAR(Get(1).y[0], 58, 1);
  EXPECT_NEAR(Get(1).x[2], 116, 1);
  EXPECT_NEAR(Get(1).y[2], 42, 1);

  Clear();
  short corners[8] = {1, 2, 30, 4, 28, 40, 3, 38};
  sprite.PaintModuleSkewed(1, corners, 0);
  q = Get(0);
  EXPECT_EQ((std::vector<int>{q.x[0], q.y[0], q.x[2], q.y[2]}), (std::vector<int>{1, 2, 28, 40}));
  const Edges m1 = ModuleEdges(sprite, 1);
  EXPECT_FLOAT_EQ(q.s[1], m1.uR);
  EXPECT_FLOAT_EQ(q.t[1], m1.vT);
}

TEST_F(SpritePaint, AnimationFramesAndTheirOffsets) {
  // Without bit 5 the stored offset (5, 7) is not used.
  sprite.PaintAFrame(kAnimDuration3, 0, 100, 40, 0, 0, 0);
  EXPECT_EQ(Rect(0), (std::vector<int>{100, 40, 110, 50}));
  Clear();
  sprite.PaintAFrame(kAnimDuration3, 0, 100, 40, 0x20, 0, 0);
  EXPECT_EQ(Rect(0), (std::vector<int>{105, 47, 115, 57}));
  // With bit 0 the x offset is mirrored, and so is the frame.
  Clear();
  sprite.PaintAFrame(kAnimDuration3, 0, 100, 40, 0x21, 0, 0);
  EXPECT_EQ(Rect(0), (std::vector<int>{85, 47, 95, 57}));
  EXPECT_EQ(Rect(1), (std::vector<int>{75, 47, 85, 57}));
  // The caller's offsets move the frame the other way.
  Clear();
  sprite.PaintAFrame(kAnimDuration3, 0, 100, 40, 0, 3, 4);
  EXPECT_EQ(Rect(0), (std::vector<int>{97, 36, 107, 46}));
}

TEST_F(SpritePaint, AnimationPlayers) {
  struct Case {
    int anim, times;
    std::vector<int> frames;  // what each update returns
  } cases[] = {
      {kAnimDuration0, 1, {0, 0, 0}},
      {kAnimDuration1, 1, {1, 1, 1}},
      {kAnimDuration3, 1, {0, 0, 1, 1, 1, 2, 2, 2, 2, 2}},
      // Played twice: back to the start once, then it stays on its last frame.
      {kAnimDuration1, 2, {1, 0, 1, 1, 1}},
  };
  for (const Case& c : cases) {
    Sprite::SetCurrentAnimation(3, c.anim, c.times);
    std::vector<int> got;
    for (size_t k = 0; k < c.frames.size(); ++k) got.push_back(sprite.UpdateAnimation(3));
    EXPECT_EQ(got, c.frames) << "animation " << c.anim << " x" << c.times;
  }

  // Played once, it is done when its last frame's duration has passed.
  Sprite::SetCurrentAnimation(3, kAnimDuration3, 1);
  int updates = 0;
  while (!sprite.IsAnimationDone(3) && updates < 100) {
    sprite.UpdateAnimation(3);
    ++updates;
  }
  EXPECT_EQ(updates, 9);
  EXPECT_EQ(Sprite::GetCurrentAnimationFrame(3), 2);
  EXPECT_EQ(sprite.GetCurrentAnimationFrameId(3), kNested);
  EXPECT_EQ(sprite.GetCurrentAnimationPos(3), 9);
  // Looping is never done.
  Sprite::SetCurrentAnimation(3, kAnimDuration1, true);
  for (int k = 0; k < 50; ++k) sprite.UpdateAnimation(3);
  EXPECT_FALSE(sprite.IsAnimationDone(3));
  // Changing to the animation already playing only changes the repeats.
  const int frame = Sprite::GetCurrentAnimationFrame(3);
  Sprite::ChangeCurrentAnimation(3, kAnimDuration1, false);
  EXPECT_EQ(Sprite::GetCurrentAnimationFrame(3), frame);
  for (int k = 0; k < 3; ++k) sprite.UpdateAnimation(3);
  EXPECT_TRUE(sprite.IsAnimationDone(3));
  Sprite::ChangeCurrentAnimation(3, kAnimDuration3, 1);
  EXPECT_EQ(Sprite::GetCurrentAnimationFrame(3), 0);

  // Painting the current frame, then advancing.
  Clear();
  Sprite::SetCurrentAnimation(3, kAnimDuration1, 1);
  EXPECT_EQ(sprite.PaintAndUpdateCurrentAnimation(3, 0, 0, 0), 1);
  EXPECT_EQ(Quads(), 2);
  EXPECT_EQ(sprite.PaintCurrentAnimation(3, 0, 0, 0), 1);
  EXPECT_EQ(Quads(), 4);

  // An animation of no frames paints nothing; neither does one the sprite lacks.
  for (int anim : {static_cast<int>(kAnimNoFrames), 17, -1}) {
    Clear();
    Sprite::SetCurrentAnimation(3, anim, 1);
    EXPECT_EQ(sprite.PaintCurrentAnimation(3, 0, 0, 0), -1);
    EXPECT_EQ(sprite.UpdateAnimation(3), -1);
    EXPECT_EQ(sprite.PaintAndUpdateCurrentAnimation(3, 0, 0, 0), -1);
    EXPECT_TRUE(sprite.IsAnimationDone(3));
    EXPECT_EQ(Quads(), 0);
  }

  // Slots 40 and above are ignored.
  Sprite::SetCurrentAnimation(39, kAnimDuration3, 1);
  Sprite::SetCurrentAnimation(40, kAnimDuration1, 1);
  EXPECT_EQ(Sprite::GetCurrentAnimation(39), kAnimDuration3);
  EXPECT_EQ(sprite.UpdateAnimation(40), -1);
  EXPECT_EQ(sprite.PaintCurrentAnimation(40, 0, 0, 0), -1);
  EXPECT_EQ(sprite.PaintAndUpdateCurrentAnimation(40, 0, 0, 0), -1);
  EXPECT_TRUE(sprite.IsAnimationDone(40));
  EXPECT_TRUE(sprite.IsAnimationDone(-1));
}
