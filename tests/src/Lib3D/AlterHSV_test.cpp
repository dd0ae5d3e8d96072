/*
 * Checks the recolouring of textures by hue, saturation and value, from the single conversions up
 * to whole images. The class works in place on a buffer it is given, either RGBA8 pixels or PVRTC
 * blocks, whose two colour words it decodes, shifts and encodes again. A mask assigns pixels or
 * blocks to regions, and the reference hue passed with each call picks the region to change.
 * Results start from the colours loaded at construction, so repeated calls do not add up. The last
 * tests cover the class's own PVRTC block order and decoder.
 */
#include "Lib3D/AlterHSV.h"

#include <gtest/gtest.h>
#include <platform/PVRTDecompress.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "content/PvrtcEncoder.h"

namespace {

TRgba Rgb(int r, int g, int b, int a = 255) {
  return {static_cast<unsigned char>(r), static_cast<unsigned char>(g), static_cast<unsigned char>(b),
          static_cast<unsigned char>(a)};
}

THsv ToHsv(TRgba c) {
  THsv h{};
  CAlterHSV::RGBAtoHSV(&c, &h);
  return h;
}

// Where red is largest, the hue is 60 * (g - b) / (max - min). For (255, 0, 51) that is 60 * -51 /
// 255 = -12, and adding 360 gives 348. Black has no hue and is marked with -1.
TEST(AlterHSVConvert, RgbToHsv) {
  struct Case {
    TRgba in;
    float h, s, v;
  } cases[] = {
      {Rgb(255, 0, 0), 0.0f, 1.0f, 1.0f},      {Rgb(0, 255, 0), 120.0f, 1.0f, 1.0f},
      {Rgb(0, 0, 255), 240.0f, 1.0f, 1.0f},    {Rgb(255, 255, 0), 60.0f, 1.0f, 1.0f},
      {Rgb(255, 0, 255), 300.0f, 1.0f, 1.0f},  {Rgb(0, 0, 0), -1.0f, 0.0f, 0.0f},
      {Rgb(128, 128, 128), 0.0f, 0.0f, 128 / 255.0f},  // grey: hue 0, not 0/0
      {Rgb(255, 0, 51), 348.0f, 1.0f, 1.0f},   // negative before the turn is added
  };
  for (const Case& c : cases) {
    THsv h = ToHsv(c.in);
    EXPECT_FALSE(std::isnan(h.h));
    EXPECT_NEAR(h.h, c.h, 1e-3) << int(c.in.r) << "," << int(c.in.g) << "," << int(c.in.b);
    EXPECT_NEAR(h.s, c.s, 1e-6);
    EXPECT_NEAR(h.v, c.v, 1e-6);
  }
}

// Channels are cut, not rounded. Hue 330 with saturation 0.5 and value 1 is sector 5 at f = 0.5: v
// = 255, p = 127.5 becomes 127 and q = 191.25 becomes 191. With saturation 0.0005 the sector
// formula would give p = 152, so the expected 153 in all channels shows that such colours are
// treated as grey.
TEST(AlterHSVConvert, HsvToRgbSectorsTruncateAndKeepAlpha) {
  struct Case {
    THsv in;
    TRgba out;
  } cases[] = {
      {{0, 1, 1}, Rgb(255, 0, 0, 7)},
      {{60, 1, 1}, Rgb(255, 255, 0, 7)},   // sector 1 at f = 0: (q, v, p) = (v, v, p)
      {{180, 1, 0.5f}, Rgb(0, 127, 127, 7)},
      {{330, 0.5f, 1}, Rgb(255, 127, 191, 7)},
      {{420, 1, 1}, Rgb(255, 0, 254, 7)},  // past a turn: the (v, p, q) case, not yellow
      {{-30, 1, 1}, Rgb(255, 0, 127, 7)},  // negative: also (v, p, q), f = 0.5
      {{200, 0.0005f, 0.6f}, Rgb(153, 153, 153, 7)},
  };
  for (const Case& c : cases) {
    // The output starts with an alpha of 7, which has to survive because the conversion writes
    // only the three colours.
    TRgba out = Rgb(1, 2, 3, 7);
    THsv in = c.in;
    CAlterHSV::HSVtoRGBA(&in, &out);
    EXPECT_EQ(out.r, c.out.r) << c.in.h;
    EXPECT_EQ(out.g, c.out.g) << c.in.h;
    EXPECT_EQ(out.b, c.out.b) << c.in.h;
    EXPECT_EQ(out.a, 7);
  }
}

TEST(AlterHSVWords, DecodeAndEncodeKnownWords) {
  // Bit 15 marks an opaque word with five bits per colour, so the largest value is 31 << 3 = 248.
  // The flag says whether this is the first word of a block, whose lowest bit is the mode bit;
  // Encode leaves that bit clear, hence 0xFFFE below.
  TRgba c = CAlterHSV::Decode(0xFFFF, false);
  EXPECT_EQ(c.r, 248);
  EXPECT_EQ(c.g, 248);
  EXPECT_EQ(c.b, 248);
  EXPECT_EQ(c.a, 255);
  EXPECT_EQ(CAlterHSV::Encode(Rgb(248, 248, 248), false, true), 0xFFFF);
  EXPECT_EQ(CAlterHSV::Encode(Rgb(248, 248, 248), true, true), 0xFFFE);
  c = CAlterHSV::Decode(0x5A3C, false);  // translucent: A 5, R 10, G 3, B 12
  EXPECT_EQ(c.a, 5 << 5);
  EXPECT_EQ(c.r, 10 << 4);
  EXPECT_EQ(c.g, 3 << 4);
  EXPECT_EQ(c.b, 12 << 4);
  EXPECT_EQ(CAlterHSV::Decode(0x8001, true).b, 0);  // the mode bit is not blue
}

TEST(AlterHSVWords, EveryWordRoundTrips) {
  for (unsigned w = 0; w < 0x10000; ++w) {
    // Opacity is passed separately and read from the word here, since Encode takes it as an
    // argument and does not derive it from alpha.
    const bool opaque = (w & 0x8000) != 0;
    ASSERT_EQ(CAlterHSV::Encode(CAlterHSV::Decode(w, false), false, opaque), w);
    // In a first word the mode bit is lost by decoding, so it is masked out of the expected value.
    ASSERT_EQ(CAlterHSV::Encode(CAlterHSV::Decode(w, true), true, opaque), w & 0xFFFE);
  }
}

// ---- RGBA8 ----

struct RgbaFixture {
  int w, h;
  std::vector<unsigned char> pixels;
  // Two bits for each pixel, so the 8 pixels need 2 bytes. CAlterHSV gets raw pointers to both
  // vectors, which therefore have to stay alive and unresized while it is used.
  std::vector<unsigned char> mask;
};

// 4 x 2 pixels: red, orange, blue, black / grey, white, magenta, green.
RgbaFixture SmallRgba() {
  RgbaFixture f{4, 2, {}, {}};
  const int px[8][4] = {{220, 30, 30, 255}, {240, 150, 20, 200}, {20, 40, 230, 255}, {0, 0, 0, 255},
                        {120, 120, 120, 255}, {255, 255, 255, 0}, {200, 20, 180, 255}, {30, 200, 60, 255}};
  for (auto& p : px)
    for (int c = 0; c < 4; ++c) f.pixels.push_back(static_cast<unsigned char>(p[c]));
  return f;
}

// Packs the regions of four pixels, the first in the lowest bits. MaskByte(1, 1, 2, 1) is 1 + 4 +
// 32 + 64 = 0x65. Each argument must be 0 to 3, or it spills into the next pixel.
unsigned char MaskByte(int c0, int c1, int c2, int c3) {
  return static_cast<unsigned char>(c0 | c1 << 2 | c2 << 4 | c3 << 6);
}

TEST(AlterHSVRgba, IdentityShiftGivesTheLoadedBytesBack) {
  RgbaFixture f = SmallRgba();
  const auto loaded = f.pixels;
  f.mask = {MaskByte(1, 1, 1, 1), MaskByte(1, 1, 1, 1)};
  CAlterHSV alter(f.w, f.h, f.pixels.data(), true);
  alter.SetMask(f.mask.data(), static_cast<int>(f.mask.size()));
  // The hue shift is the first argument minus the last, here 0; a saturation of 0 and a value of 1
  // also mean no change. The tolerance of 1 allows for channels being cut to whole numbers on the
  // way back.
  alter.AlterRGBA(300, 0, 1, 300);
  for (size_t i = 0; i < loaded.size(); ++i) EXPECT_LE(std::abs(int(f.pixels[i]) - int(loaded[i])), 1) << i;
}

// If each call started from the pixels as they now stand, the second one would shift the hue again
// and the comparison with once would fail.
TEST(AlterHSVRgba, RecolouringStartsFromTheLoadedColours) {
  RgbaFixture f = SmallRgba();
  f.mask = {MaskByte(1, 1, 2, 1), MaskByte(1, 0, 1, 1)};
  CAlterHSV alter(f.w, f.h, f.pixels.data(), true);
  alter.SetMask(f.mask.data(), 2);
  alter.AlterRGBA(80, 0.2f, 1.3f, 300);
  const auto once = f.pixels;
  alter.AlterRGBA(80, 0.2f, 1.3f, 300);
  EXPECT_EQ(f.pixels, once);
  // Another shift first changes nothing of the outcome.
  alter.AlterRGBA(10, 0.5f, 2.0f, 300);
  EXPECT_NE(f.pixels, once);
  alter.AlterRGBA(80, 0.2f, 1.3f, 300);
  EXPECT_EQ(f.pixels, once);
}

TEST(AlterHSVRgba, OnlyTheRegionOfTheReferenceChanges) {
  RgbaFixture f = SmallRgba();
  const auto loaded = f.pixels;
  // Pixel 2 is in region 2, pixel 5 outside both; the rest region 1.
  f.mask = {MaskByte(1, 1, 2, 1), MaskByte(1, 0, 1, 1)};
  CAlterHSV alter(f.w, f.h, f.pixels.data(), true);

  // RGBA pixels need a mask before anything changes, unlike PVRTC blocks, which fall back to a hue
  // window.
  alter.AlterRGBA(100, 0.5f, 1.5f, 300);  // no mask yet: nothing
  EXPECT_EQ(f.pixels, loaded);

  alter.SetMask(f.mask.data(), 2);
  alter.AlterRGBA(200, 0.5f, 1.5f, 100);  // reference 100: no region
  EXPECT_EQ(f.pixels, loaded);

  // Reference 300 selects region 1. Pixel 0 goes from hue 0 to hue 100, where green is the largest
  // channel, so its green rises from 30 to about 220.
  alter.AlterRGBA(400, 0.0f, 1.0f, 300);  // hue shift of 100 on region 1
  for (int i : {2, 5})
    for (int c = 0; c < 4; ++c) EXPECT_EQ(f.pixels[i * 4 + c], loaded[i * 4 + c]) << "pixel " << i;
  EXPECT_NE(f.pixels[0 * 4 + 1], loaded[0 * 4 + 1]);  // red turned
  for (int i = 0; i < 8; ++i) EXPECT_EQ(f.pixels[i * 4 + 3], loaded[i * 4 + 3]) << "alpha stays";
  // Black stays black unless brightened.
  for (int c = 0; c < 3; ++c) EXPECT_EQ(f.pixels[3 * 4 + c], 0);
  // A value argument of 1.5 adds 0.2 rather than multiplying, otherwise black would stay black.
  // 0.2 * 255 gives the 51.
  alter.AlterRGBA(300, 0.0f, 1.5f, 300);
  EXPECT_EQ(f.pixels[3 * 4 + 0], 51);  // value 0.2, grey

  // Reference 200 selects region 2, and the shift of 0 brings blue back to within 1.
  alter.AlterRGBA(200, 0.0f, 1.0f, 200);  // region 2 only: pixel 2
  EXPECT_LE(std::abs(int(f.pixels[2 * 4 + 2]) - int(loaded[2 * 4 + 2])), 1);
}

// The inline path wraps a hue past a turn to the first sector, unlike HSVtoRGBA.
TEST(AlterHSVRgba, HueBeyondATurnIsTheFirstSector) {
  std::vector<unsigned char> px = {255, 0, 0, 255, 0, 0, 0, 0};
  std::vector<unsigned char> mask = {MaskByte(1, 1, 0, 0)};
  CAlterHSV alter(2, 1, px.data(), true);
  alter.SetMask(mask.data(), 1);
  // The shift is 720 - 300 = 420, applied to red at hue 0. The first sector gives pure red,
  // whereas HSVtoRGBA turns the same hue into (255, 0, 254).
  alter.AlterRGBA(720, 0, 1, 300);  // hue' = 0 + 420
  EXPECT_EQ(px[0], 255);
  EXPECT_EQ(px[1], 0);
  EXPECT_EQ(px[2], 0);
  alter.AlterRGBA(0, 0, 1, 300);  // hue' = -300: raised to 0
  EXPECT_EQ(px[0], 255);
  EXPECT_EQ(px[1], 0);
}

// The mask's length bounds the work: pixels past it stay, and no byte past it is read
// (the mask buffer is exactly that long).
TEST(AlterHSVRgba, RecolouringStopsAtTheMaskLength) {
  const int w = 3, h = 3;  // 9 pixels: the third mask byte covers one
  std::vector<unsigned char> px(w * h * 4);
  for (int i = 0; i < w * h; ++i) {
    px[i * 4] = 200, px[i * 4 + 1] = 40, px[i * 4 + 2] = 40, px[i * 4 + 3] = 255;
  }
  const auto loaded = px;
  for (int length : {0, 1, 3}) {
    SCOPED_TRACE(length);
    // Restored before the constructor runs, because that is when the starting colours are taken.
    px = loaded;
    auto mask = std::make_unique<unsigned char[]>(length > 0 ? length : 1);
    // 0x55 puts all four pixels of a byte into region 1.
    for (int i = 0; i < length; ++i) mask[i] = 0x55;
    CAlterHSV alter(w, h, px.data(), true);
    alter.SetMask(mask.get(), length);
    alter.AlterRGBA(540, 0, 1, 300);  // red to blue
    for (int i = 0; i < w * h; ++i) {
      // A byte covers four pixels: length 1 reaches pixels 0 to 3, and length 3 would reach 12,
      // more than the 9 there are. Blue goes from 40 to about 200 where red was turned, so 150
      // tells the two apart.
      const bool inside = i < length * 4;
      EXPECT_EQ(px[i * 4 + 2] > 150, inside) << "pixel " << i;
    }
  }
}

// ---- PVRTC ----

std::vector<unsigned char> Blocks(const std::vector<std::pair<uint16_t, uint16_t>>& words) {
  std::vector<unsigned char> data;
  for (auto [a, b] : words) {
    // Four modulation bytes come first, then the two colour words with the low byte in front. The
    // modulation bytes are distinct, so a stray write to them shows.
    const unsigned char block[8] = {0x12, 0x34, 0x56, 0x78, static_cast<unsigned char>(a & 0xff),
                                    static_cast<unsigned char>(a >> 8), static_cast<unsigned char>(b & 0xff),
                                    static_cast<unsigned char>(b >> 8)};
    data.insert(data.end(), block, block + 8);
  }
  return data;
}

// Reads back a word stored by Blocks: word 1 of block 1 sits at bytes 14 and 15.
uint16_t WordAt(const std::vector<unsigned char>& d, int block, int word) {
  return static_cast<uint16_t>(d[block * 8 + 4 + word * 2] | d[block * 8 + 5 + word * 2] << 8);
}

uint16_t Opaque(TRgba c, bool first) { return CAlterHSV::Encode(c, first, true); }

// Colours that come back exactly through the float conversions (full saturation or
// none) re-encode to the same bits, opaque or translucent; the mode bit stays set.
TEST(AlterHSVPvrtc, IdentityShiftKeepsExactWords) {
  // The translucent values fit their bits exactly: 240 is 15 << 4 and 96 is 3 << 5, so nothing is
  // lost before the test begins.
  const uint16_t redT = CAlterHSV::Encode(Rgb(240, 0, 0, 96), false, false);
  const uint16_t greyT = CAlterHSV::Encode(Rgb(128, 128, 128, 224), true, false);
  auto data = Blocks({{static_cast<uint16_t>(Opaque(Rgb(248, 0, 0), true) | 1), Opaque(Rgb(0, 248, 0), false)},
                      {Opaque(Rgb(248, 248, 0), true), redT},
                      {static_cast<uint16_t>(greyT | 1), Opaque(Rgb(0, 0, 248), false)}});
  const auto loaded = data;
  // For PVRTC the mask has one whole byte per block, not two bits per pixel, and the size given to
  // the constructor is counted in blocks.
  std::vector<unsigned char> mask = {1, 1, 1};
  CAlterHSV alter(3, 1, data.data());
  alter.SetMask(mask.data(), 3);
  alter.AlterHSV(300, 0, 1, 300);
  EXPECT_EQ(data, loaded);
}

// The shift of 540 - 300 = 240 turns red into blue in block 0 alone; block 1 is in region 2 and
// block 2 in none. Both words of the block change, while the mode bit set in the first is carried
// over.
TEST(AlterHSVPvrtc, MaskedBlocksChangeAndTheModeBitStays) {
  auto data = Blocks({{static_cast<uint16_t>(Opaque(Rgb(248, 0, 0), true) | 1), Opaque(Rgb(248, 0, 0), false)},
                      {Opaque(Rgb(248, 0, 0), true), Opaque(Rgb(248, 0, 0), false)},
                      {Opaque(Rgb(248, 0, 0), true), Opaque(Rgb(248, 0, 0), false)}});
  const auto loaded = data;
  std::vector<unsigned char> mask = {1, 2, 0};
  CAlterHSV alter(3, 1, data.data());
  alter.SetMask(mask.data(), 3);
  alter.AlterHSV(540, 0, 1, 300);  // red to blue on region 1
  EXPECT_EQ(WordAt(data, 0, 0), Opaque(Rgb(0, 0, 248), true) | 1);
  EXPECT_EQ(WordAt(data, 0, 1), Opaque(Rgb(0, 0, 248), false));
  for (int i = 0; i < 4; ++i) EXPECT_EQ(data[i], loaded[i]) << "modulation untouched";
  for (size_t i = 8; i < data.size(); ++i) EXPECT_EQ(data[i], loaded[i]);
  const auto once = data;
  alter.AlterHSV(540, 0, 1, 300);
  EXPECT_EQ(data, once);
  alter.AlterHSV(540, 0, 1, 100);
  EXPECT_EQ(data, once);
}

// Without a mask, only colours within 30 degrees of the reference and not darker than
// 0.2 change.
TEST(AlterHSVPvrtc, WithoutAMaskTheHueWindowChooses) {
  auto fromHsv = [](float h, float s, float v) {
    THsv hsv{h, s, v};
    TRgba c = Rgb(0, 0, 0);
    CAlterHSV::HSVtoRGBA(&hsv, &c);
    return c;
  };
  struct Case {
    const char* name;
    TRgba colour;
    bool changes;
  } cases[] = {{"hue 275", fromHsv(275, 1, 1), true},
               {"hue 265", fromHsv(265, 1, 1), false},
               {"hue 300, value 0.19", fromHsv(300, 1, 0.19f), false},
               {"hue 320", fromHsv(320, 1, 1), true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    THsv check = ToHsv(CAlterHSV::Decode(Opaque(c.colour, false), false));
    // Encoding cuts the channels to five bits, which can move the hue. This confirms that the
    // decoded colour still lies on the intended side of 270 to 330 and of value 0.2.
    ASSERT_EQ(check.h >= 270 && check.h <= 330 && check.v >= 0.2f, c.changes) << check.h << " " << check.v;
    auto data = Blocks({{Opaque(c.colour, true), Opaque(c.colour, false)}});
    const auto loaded = data;
    CAlterHSV alter(1, 1, data.data());
    // With no shift in hue, the darkening alone reveals whether a block was chosen.
    alter.AlterHSV(300, 0, 0, 300);  // darken by 0.4
    EXPECT_EQ(data != loaded, c.changes);
  }
}

TEST(AlterHSVPvrtc, MaskShorterThanTheLevelStopsThere) {
  std::vector<std::pair<uint16_t, uint16_t>> words(4, {Opaque(Rgb(248, 0, 0), true), Opaque(Rgb(248, 0, 0), false)});
  auto data = Blocks(words);
  // Sized to exactly two entries for four blocks, so blocks 2 and 3 have none and must stay red.
  auto mask = std::make_unique<unsigned char[]>(2);
  mask[0] = mask[1] = 1;
  CAlterHSV alter(2, 2, data.data());
  alter.SetMask(mask.get(), 2);
  alter.AlterHSV(540, 0, 1, 300);
  EXPECT_EQ(WordAt(data, 1, 1), Opaque(Rgb(0, 0, 248), false));
  EXPECT_EQ(WordAt(data, 2, 1), Opaque(Rgb(248, 0, 0), false));
  EXPECT_EQ(WordAt(data, 3, 1), Opaque(Rgb(248, 0, 0), false));
}

// ---- the decoder nothing calls ----

TEST(AlterHSVZOrder, TableIsTheTwiddledBlockOrder) {
  // The table is static and has to be filled before it is read. An index interleaves the
  // coordinates, y in the even bits and x in the odd ones: (2, 0) gives 8, and x = 128, bit 7,
  // lands on bit 15, which is 32768.
  CAlterHSV::fillZOrder(0, 0, 256, 256, 0);
  struct Case {
    int x, y, index;
  } cases[] = {{0, 0, 0}, {0, 1, 1}, {1, 0, 2}, {1, 1, 3}, {0, 2, 4}, {2, 0, 8}, {3, 3, 15}, {255, 255, 65535}, {128, 0, 32768}};
  for (const Case& c : cases) EXPECT_EQ(CAlterHSV::m_zOrder[c.y * 256 + c.x], c.index) << c.x << "," << c.y;
  for (int by = 0; by < 8; ++by)
    for (int bx = 0; bx < 16; ++bx)
      ASSERT_EQ(uint32_t(CAlterHSV::zOrder(bx, by, 16, 8)), content::PvrtcBlockIndex(bx, by, 16, 8)) << bx << "," << by;
}

TEST(AlterHSVZOrder, OwnDecoderAgreesWithThePlatformDecoder) {
  const int w = 32, h = 16;
  std::vector<uint8_t> src(w * h * 4);
  for (int i = 0; i < w * h; ++i) {
    src[i * 4] = static_cast<uint8_t>(i * 7);
    src[i * 4 + 1] = static_cast<uint8_t>((i / w) * 15);
    src[i * 4 + 2] = static_cast<uint8_t>(255 - (i % w) * 8);
    // Every fifth pixel is fully transparent, so alpha is compared along with the colours.
    src[i * 4 + 3] = (i % 5) ? 255 : 0;
  }
  auto level = content::EncodePvrtc(src.data(), w, h, false);
  std::vector<uint8_t> platform(w * h * 4), own(w * h * 4);
  ASSERT_GT(PVRTDecompressPVRTC(level.data(), 0, w, h, platform.data()), 0);
  // Both decoders get the same compressed data, so losses from encoding cancel out. This one takes
  // its size in blocks, 8 by 4, while the platform's takes pixels.
  ASSERT_TRUE(CAlterHSV::Decompress(level.data(), w / 4, h / 4, own.data()));
  for (size_t i = 0; i < own.size(); ++i) ASSERT_LE(std::abs(int(own[i]) - int(platform[i])), 3) << i;
  // A width of 3 blocks is refused by returning false.
  EXPECT_FALSE(CAlterHSV::Decompress(level.data(), 3, 4, own.data()));
}

}  // namespace
