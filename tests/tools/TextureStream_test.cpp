/*
 * Checks the texture stream and PVR container writers by reading header fields, lengths and sizes
 * out of the bytes they return. A stream has an 8-byte header of width, height, code and a zero
 * word; where there is a payload, its 4-byte length comes next and the data starts at 12. The PVR
 * tests cover the container first, then its wrapping in a stream, then the size and block order
 * rules it rests on.
 */
#include "content/TextureStream.h"

#include <gtest/gtest.h>

#include "content/PvrtcEncoder.h"

namespace {

uint32_t U32(const std::vector<uint8_t>& d, size_t at) {
  return uint32_t(d[at]) | uint32_t(d[at + 1]) << 8 | uint32_t(d[at + 2]) << 16 | uint32_t(d[at + 3]) << 24;
}
uint16_t U16(const std::vector<uint8_t>& d, size_t at) { return static_cast<uint16_t>(d[at] | d[at + 1] << 8); }

TEST(TextureStreamWriter, HeaderAndPayloadOfEachCode) {
  std::vector<uint8_t> px(2 * 3 * 4, 9);
  auto s = content::TextureStreamRGBA8(2, 3, px);
  // 8 bytes of header, 4 of length and 2 x 3 x 4 = 24 of texels.
  ASSERT_EQ(s.size(), 8u + 4 + 24);
  EXPECT_EQ(U16(s, 0), 2);
  EXPECT_EQ(U16(s, 2), 3);
  EXPECT_EQ(U16(s, 4), 8);
  EXPECT_EQ(U16(s, 6), 0);
  EXPECT_EQ(U32(s, 8), 24u);
  EXPECT_EQ(U16(content::TextureStreamRGBA4444(2, 3, px), 4), 1024);
  auto e = content::TextureStreamEmpty(16, 16);
  // An empty texture stops after the header, without even a length of 0.
  EXPECT_EQ(e.size(), 8u);
  EXPECT_EQ(U16(e, 4), 512);

  auto atc = content::TextureStreamAtc(8, 2, content::kTexAtcRGB, {{1, 2, 3}, {4}});
  EXPECT_EQ(U16(atc, 4), 0x8C92);
  // The total counts each level's own 4-byte length too: (4 + 3) + (4 + 1) = 12.
  EXPECT_EQ(U32(atc, 8), 4u + 3 + 4 + 1);
  EXPECT_EQ(U32(atc, 12), 3u);
  // The first level's 3 bytes fill 16 to 18, so the next length sits at 19, with no padding to
  // align it.
  EXPECT_EQ(U32(atc, 19), 1u);
  EXPECT_EQ(content::AtcLevelSize(content::kTexAtcRGB, 8, 2), 16u);
  EXPECT_EQ(content::AtcLevelSize(content::kTexAtcRGBA, 1, 1), 16u);
  // Halving stops at 1 on each side: 8 x 2, 4 x 1, 2 x 1, 1 x 1.
  EXPECT_EQ(content::FullMipCount(8, 2), 4);
  EXPECT_EQ(content::FullMipCount(1024, 1024), 11);
}

TEST(TextureStreamWriter, Jpeg2000IsARawCodestream) {
  content::J2kImage img{4, 4, 3, 8, std::vector<int>(4 * 4 * 3, 100)};
  auto s = content::TextureStreamJpeg2000(img);
  ASSERT_GT(s.size(), 12u);
  EXPECT_EQ(U16(s, 4), 4);
  EXPECT_EQ(U32(s, 8), s.size() - 12);
  // SOC then SIZ: no JP2 box wrapper.
  EXPECT_EQ(s[12], 0xFF);
  EXPECT_EQ(s[13], 0x4F);
  EXPECT_EQ(s[14], 0xFF);
  EXPECT_EQ(s[15], 0x51);
  // The 80 values match 4 x 4 x 5, so it is the five components that are refused, not a short
  // buffer.
  EXPECT_TRUE(content::TextureStreamJpeg2000({4, 4, 5, 8, std::vector<int>(80, 0)}).empty());
}

TEST(PvrContainerWriter, HeaderFieldsAndLevelSizes) {
  std::vector<uint8_t> px(8 * 8 * 4, 255);
  px[3] = 0;
  auto c = content::PvrtcContainerFromRGBA(px, 8, 8, false, true);
  EXPECT_EQ(U32(c, 0), 52u);
  EXPECT_EQ(U32(c, 4), 8u);   // height
  EXPECT_EQ(U32(c, 8), 8u);   // width
  EXPECT_EQ(U32(c, 12), 3u);  // 4 x 4, 2 x 2, 1 x 1 after the first
  EXPECT_EQ(U32(c, 16) & 0xff, 25u);
  EXPECT_TRUE(U32(c, 16) & 0x100);
  EXPECT_EQ(U32(c, 24), 4u);
  EXPECT_NE(U32(c, 40), 0u);
  EXPECT_EQ(U32(c, 44), 0x21525650u);
  EXPECT_EQ(c.size(), 52u + 4 * 32);  // every level at least 8 x 8 texels of storage
  EXPECT_EQ(U32(c, 20), 4u * 32);

  auto s = content::TextureStreamPvrtc(c, content::kTexPvrtc4);
  EXPECT_EQ(U16(s, 0), 8);
  EXPECT_EQ(U16(s, 4), 6);

  struct Case {
    int w, h;
    bool twoBit;
    uint32_t bytes;
  } sizes[] = {{4, 4, true, 32}, {4, 4, false, 32}, {64, 64, false, 2048}, {64, 32, true, 512}};
  // Small levels are held at 32 bytes. Larger ones follow the bits: 64 x 32 texels x 2 / 8 = 512.
  for (const Case& k : sizes) EXPECT_EQ(content::PvrtcLevelSize(k.w, k.h, k.twoBit), k.bytes);
}

TEST(PvrContainerWriter, BlockIndexInterleavesYFirst) {
  const uint32_t wide[2][4] = {{0, 2, 4, 6}, {1, 3, 5, 7}};  // 4 x 2 blocks
  for (int by = 0; by < 2; ++by)
    for (int bx = 0; bx < 4; ++bx) EXPECT_EQ(content::PvrtcBlockIndex(bx, by, 4, 2), wide[by][bx]);
  const uint32_t tall[4][2] = {{0, 2}, {1, 3}, {4, 6}, {5, 7}};  // 2 x 4 blocks
  for (int by = 0; by < 4; ++by)
    for (int bx = 0; bx < 2; ++bx) EXPECT_EQ(content::PvrtcBlockIndex(bx, by, 2, 4), tall[by][bx]);
  // Column 2 is binary 10 and row 1 is 01. With the row bit lowest in each pair this gives 1001,
  // or 9.
  EXPECT_EQ(content::PvrtcBlockIndex(2, 1, 4, 4), 9u);
}

}  // namespace
