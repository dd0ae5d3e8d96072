#include <gtest/gtest.h>
#include <platform/PVRTDecompress.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "content/PvrtcEncoder.h"

namespace {

using content::PvrtcBlockIndex;
using content::PvrtcPutBlock;

int Expand5(int v) { return (v * 255 + 15) / 31; }
int Expand4(int v) { return (v * 255 + 7) / 15; }

struct Rgba {
  int r, g, b, a;
};

// A level of nbx x nby blocks, every block the same.
std::vector<uint8_t> UniformLevel(int nbx, int nby, uint32_t mod, uint16_t a, uint16_t b) {
  std::vector<uint8_t> level(static_cast<size_t>(nbx) * nby * 8);
  for (int by = 0; by < nby; ++by)
    for (int bx = 0; bx < nbx; ++bx) PvrtcPutBlock(level, PvrtcBlockIndex(bx, by, nbx, nby), mod, a, b);
  return level;
}

std::vector<uint8_t> Decode(const std::vector<uint8_t>& level, bool twoBit, int w, int h) {
  std::vector<uint8_t> out(static_cast<size_t>(w) * h * 4, 0xCD);
  EXPECT_EQ(PVRTDecompressPVRTC(level.data(), twoBit, w, h, out.data()), PVRTGetCompressedSize(twoBit, w, h));
  return out;
}

Rgba At(const std::vector<uint8_t>& img, int w, int x, int y) {
  const uint8_t* p = &img[(static_cast<size_t>(y) * w + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}

TEST(PVRTDecompress, LevelSizesPadSmallSides) {
  struct Case {
    bool twoBit;
    int w, h, bytes;
  } cases[] = {{false, 4, 4, 32}, {true, 4, 4, 32}, {false, 64, 64, 2048}, {true, 64, 64, 1024},
               {false, 1, 1, 32}, {true, 32, 8, 64},  {false, 16, 8, 64},    {false, 12, 8, 0},
               {false, 0, 8, 0},  {true, 8, -8, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(PVRTGetCompressedSize(c.twoBit, c.w, c.h), c.bytes) << c.twoBit << " " << c.w << "x" << c.h;
}

TEST(PVRTDecompress, RefusesSidesThatAreNotPowersOfTwo) {
  std::vector<uint8_t> level(256, 0);
  std::vector<uint8_t> out(12 * 8 * 4, 0xAB);
  EXPECT_EQ(PVRTDecompressPVRTC(level.data(), 0, 12, 8, out.data()), 0);
  EXPECT_EQ(PVRTDecompressPVRTC(nullptr, 0, 8, 8, out.data()), 0);
  for (uint8_t v : out) ASSERT_EQ(v, 0xAB);
}

// Whatever the modulation, a texture whose every block holds one colour twice shows that
// colour: the words widen with their low bits replicated.
TEST(PVRTDecompress, UniformBlocksDecodeToTheirColour) {
  struct Case {
    const char* name;
    bool twoBit;
    uint16_t a, b;  // colour A without the mode bit, colour B: the same colour
    bool mode;
    uint32_t mod;
    Rgba expect;
  } cases[] = {
      {"opaque 4bpp", false, 0x8000 | 31 << 10 | 7 << 5 | 9 << 1, 0x8000 | 31 << 10 | 7 << 5 | 19, false, 0x1B2D63E4u,
       {255, Expand5(7), Expand5(19), 255}},
      {"opaque 4bpp, punch mode, no value 2", false, 0x8000 | 3 << 10 | 30 << 5 | 0, 0x8000 | 3 << 10 | 30 << 5 | 0,
       true, 0xCF3CF30Fu, {Expand5(3), Expand5(30), 0, 255}},
      {"translucent 4bpp", false, 5 << 12 | 9 << 8 | 2 << 4 | 7 << 1, 5 << 12 | 9 << 8 | 2 << 4 | 15, false, 0x9E37A5C1u,
       {Expand5(19), Expand5(4), 255, Expand4(10)}},
      {"opaque 2bpp direct", true, 0x8000 | 16 << 10 | 1 << 5 | 15 << 1, 0x8000 | 16 << 10 | 1 << 5 | 31, false,
       0x5A5AC3C3u, {Expand5(16), Expand5(1), 255, 255}},
      {"opaque 2bpp interpolated", true, 0x8000 | 0 << 10 | 31 << 5 | 8 << 1, 0x8000 | 0 << 10 | 31 << 5 | 17, true,
       0x6D2B9F01u, {0, 255, Expand5(17), 255}},
      {"translucent 2bpp", true, 7 << 12 | 15 << 8 | 15 << 4 | 7 << 1, 7 << 12 | 15 << 8 | 15 << 4 | 15, true,
       0xFFFFFFFFu, {255, 255, 255, Expand4(14)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int w = c.twoBit ? 32 : 16, h = 16;
    const int nbx = content::PvrtcBlocksX(w, c.twoBit), nby = content::PvrtcBlocksY(h);
    auto img = Decode(UniformLevel(nbx, nby, c.mod, static_cast<uint16_t>(c.a | (c.mode ? 1 : 0)), c.b), c.twoBit, w, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        Rgba p = At(img, w, x, y);
        ASSERT_EQ(p.r, c.expect.r) << x << "," << y;
        ASSERT_EQ(p.g, c.expect.g) << x << "," << y;
        ASSERT_EQ(p.b, c.expect.b) << x << "," << y;
        ASSERT_EQ(p.a, c.expect.a) << x << "," << y;
      }
  }
}

// Colour A black, colour B white everywhere: each 2-bit value shows its weight.
TEST(PVRTDecompress, ModulationWeightsAndPunchThrough) {
  const uint16_t black = 0x8000, white = 0xFFFF;
  struct Case {
    bool mode;
    uint32_t value;
    int grey, alpha;
  } cases[] = {{false, 0, 0, 255},   {false, 1, 96, 255},  {false, 2, 159, 255}, {false, 3, 255, 255},
               {true, 0, 0, 255},    {true, 1, 128, 255},  {true, 2, 128, 0},    {true, 3, 255, 255}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " value " << c.value);
    uint32_t mod = 0;
    for (int i = 0; i < 16; ++i) mod |= c.value << (2 * i);
    auto img = Decode(UniformLevel(2, 2, mod, static_cast<uint16_t>(black | c.mode), white), false, 8, 8);
    for (int i = 0; i < 64; ++i) {
      Rgba p = At(img, 8, i % 8, i / 8);
      ASSERT_EQ(p.r, c.grey);
      ASSERT_EQ(p.b, c.grey);
      ASSERT_EQ(p.a, c.alpha);
    }
  }
}

// Every block a different colour: at a block's centre texel only that block counts, so the
// stored order (interleaved, y in the low bit, the longer side's bits above) shows.
TEST(PVRTDecompress, BlocksAreReadInTwiddledOrder) {
  struct Case {
    int w, h;
  } cases[] = {{32, 16}, {16, 32}, {32, 32}, {64, 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
    const int nbx = c.w / 4, nby = c.h / 4;
    std::vector<uint8_t> level(static_cast<size_t>(nbx) * nby * 8);
    auto colourOf = [&](int bx, int by) { return static_cast<uint16_t>(0x8000 | (bx * 3 % 32) << 10 | (by * 5 % 32) << 5 | ((bx + by) % 32)); };
    for (int by = 0; by < nby; ++by)
      for (int bx = 0; bx < nbx; ++bx) {
        const uint16_t col = colourOf(bx, by);
        PvrtcPutBlock(level, PvrtcBlockIndex(bx, by, nbx, nby), 0, static_cast<uint16_t>(col & 0xFFFE), col);
      }
    auto img = Decode(level, false, c.w, c.h);
    for (int by = 0; by < nby; ++by)
      for (int bx = 0; bx < nbx; ++bx) {
        Rgba p = At(img, c.w, bx * 4 + 2, by * 4 + 2);
        ASSERT_EQ(p.r, Expand5(bx * 3 % 32)) << bx << "," << by;
        ASSERT_EQ(p.g, Expand5(by * 5 % 32)) << bx << "," << by;
      }
  }
}

// Two blocks wide: the colours blend linearly between block centres and wrap at the edge.
TEST(PVRTDecompress, ColoursBlendBilinearlyAndWrap) {
  const int nbx = 2, nby = 2;
  std::vector<uint8_t> level(nbx * nby * 8);
  for (int by = 0; by < nby; ++by)
    for (int bx = 0; bx < nbx; ++bx) {
      const uint16_t col = bx == 0 ? 0x8000 : static_cast<uint16_t>(0x8000 | 31 << 10);
      PvrtcPutBlock(level, PvrtcBlockIndex(bx, by, nbx, nby), 0, col, col);
    }
  auto img = Decode(level, false, 8, 8);
  // Block 0's centre is x = 2, block 1's x = 6; x = 0 sits half-way to block 1 across the edge.
  const int weights[8] = {2, 1, 0, 1, 2, 3, 4, 3};  // quarters of block 1's red
  for (int x = 0; x < 8; ++x) {
    const int expect = (weights[x] * 31 * 32 * 255 + 31 * 64) / (31 * 128);
    EXPECT_EQ(At(img, 8, x, 3).r, expect) << "x " << x;
    EXPECT_EQ(At(img, 8, x, 3).g, 0);
  }
}

// 2 bpp interpolated mode: stored values on a checkerboard; the first and eleventh
// stored values' low bits choose whether the others average all four neighbours, only
// left and right, or only above and below.
TEST(PVRTDecompress, TwoBitInterpolatedModeRebuildsTheGaps) {
  auto pack = [](const int (&rows)[4][4]) {
    uint32_t m = 0;
    int k = 0;
    for (const auto& row : rows)
      for (int v : row) m |= uint32_t(v) << (2 * k++);
    return m;
  };
  const int both[4][4] = {{2, 3, 3, 3}, {0, 0, 0, 0}, {3, 3, 3, 3}, {0, 0, 0, 0}};
  const int across[4][4] = {{3, 3, 3, 3}, {0, 0, 0, 0}, {3, 3, 2, 3}, {0, 0, 0, 0}};
  const int upDown[4][4] = {{3, 3, 3, 3}, {0, 0, 0, 0}, {3, 3, 3, 3}, {0, 0, 0, 0}};
  struct Case {
    const char* name;
    uint32_t mod;
    int gap;       // gap texel (1, 0): neighbours left and right weigh 8, above and below 0
    int gapBelow;  // gap texel (0, 1): the other way round
  } cases[] = {{"all four", pack(both), 128, 128},
               {"left and right", pack(across), 255, 0},
               {"above and below", pack(upDown), 0, 255}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto img = Decode(UniformLevel(2, 2, c.mod, 0x8001, 0xFFFF), true, 16, 8);
    EXPECT_EQ(At(img, 16, 1, 0).r, c.gap);
    EXPECT_EQ(At(img, 16, 0, 1).r, c.gapBelow);
    EXPECT_EQ(At(img, 16, 0, 0).r, 255);  // stored; a flag's low bit is replaced by its high bit
    EXPECT_EQ(At(img, 16, 1, 1).r, 0);    // stored 0
  }
}

double MeanAbs(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int* maxErr) {
  double sum = 0;
  *maxErr = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    const int d = std::abs(int(a[i]) - int(b[i]));
    sum += d;
    *maxErr = std::max(*maxErr, d);
  }
  return sum / a.size();
}

// The content builder's encoder and this decoder agree on a smooth image: per channel,
// 4 bpp within a mean error of 3.5 and a worst texel of 20, 2 bpp within 7 and 32. The format
// blends across the wrap, so the gradient runs up and back down to tile seamlessly.
TEST(PVRTDecompress, EncoderRoundTripOnGradient) {
  const int w = 64, h = 64;
  auto tri = [](int i) { return static_cast<uint8_t>(i < 32 ? i * 8 : (63 - i) * 8); };
  std::vector<uint8_t> src(w * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &src[(y * w + x) * 4];
      p[0] = tri(x);
      p[1] = tri(y);
      p[2] = static_cast<uint8_t>(128 + 100 * std::sin((x + y) * 2 * M_PI / 64));
      p[3] = 255;
    }
  struct Case {
    bool twoBit;
    double mean;
    int worst;
  } cases[] = {{false, 3.5, 20}, {true, 7.0, 32}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.twoBit ? "2bpp" : "4bpp");
    auto level = content::EncodePvrtc(src.data(), w, h, c.twoBit);
    ASSERT_EQ(level.size(), static_cast<size_t>(PVRTGetCompressedSize(c.twoBit, w, h)));
    auto out = Decode(level, c.twoBit, w, h);
    int worst = 0;
    const double mean = MeanAbs(src, out, &worst);
    EXPECT_LE(mean, c.mean);
    EXPECT_LE(worst, c.worst);
  }
}

// Small textures are stored padded to two blocks a side; only the real texels are written.
TEST(PVRTDecompress, SmallTexturesWriteOnlyTheirTexels) {
  for (bool twoBit : {false, true}) {
    const int nbx = content::PvrtcBlocksX(4, twoBit), nby = content::PvrtcBlocksY(2);
    auto level = UniformLevel(nbx, nby, 0, 0x8000 | 31 << 10, 0x8000 | 31 << 10);
    std::vector<uint8_t> out(4 * 2 * 4 + 4, 0x11);
    ASSERT_EQ(PVRTDecompressPVRTC(level.data(), twoBit, 4, 2, out.data()), 32);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(out[i * 4], 255);
    for (int i = 32; i < 36; ++i) EXPECT_EQ(out[i], 0x11);
  }
}

}  // namespace
