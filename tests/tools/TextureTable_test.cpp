/*
 * Checks the texture table writer: a count, then 6-byte entries of offset and id, then the
 * streams, then a size table of one byte per texture. The tests cover the plain layout, the
 * sorting with its options, and the input that must be refused. Offsets count from the end of the
 * entries, so the expected positions depend on how many textures go in.
 */
#include <gtest/gtest.h>

#include "content/TextureStream.h"
#include "content/TextureTable.h"

namespace {

uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}
uint16_t U16(const std::vector<uint8_t>& b, size_t at) { return static_cast<uint16_t>(b[at] | b[at + 1] << 8); }

// Goes through the real stream writer, so the header carries the width and height that the table
// writer reads back.
std::vector<uint8_t> Stream(int w, int h, uint8_t fill) {
  return content::TextureStreamRGBA8(static_cast<uint16_t>(w), static_cast<uint16_t>(h),
                                     std::vector<uint8_t>(static_cast<size_t>(w) * h * 4, fill));
}

}  // namespace

// One texture: three entries (the texture, the size table, the closing one).
TEST(TextureTableWriter, OneTextureLayout) {
  const std::vector<uint8_t> s = Stream(16, 4, 7);
  const std::vector<uint8_t> t = content::WriteTextureTable({{42, s}});
  // The stream is 12 + 16 x 4 x 4 = 268 bytes, so the table is 2 + 18 + 268 + 1 = 289.
  ASSERT_EQ(t.size(), 2 + 3 * 6 + s.size() + 1);
  EXPECT_EQ(U16(t, 0), 3);
  EXPECT_EQ(U32(t, 2), 0u);
  EXPECT_EQ(U16(t, 6), 42);
  EXPECT_EQ(U32(t, 8), s.size());
  EXPECT_EQ(U16(t, 12), 43);  // the size table's id follows the last texture id
  EXPECT_EQ(U32(t, 14), s.size() + 1);
  EXPECT_EQ(std::vector<uint8_t>(t.begin() + 20, t.end() - 1), s);
  // Low four bits hold log2 of the width, high four log2 of the height: 16 gives 4 and 4 gives 2.
  EXPECT_EQ(t.back(), 4 | 2 << 4);
}

TEST(TextureTableWriter, SortsByUnsignedIdAndTakesSizesFromEachStream) {
  std::vector<content::TextureTableEntry> in = {
      {40000, Stream(8, 8, 1)}, {5, Stream(1, 256, 2)}, {300, Stream(2, 2, 3), 0x77}, {7, Stream(3, 5, 4)}};
  content::TextureTableOptions options;
  options.sizeTableId = 65535;
  options.closingValue = 9;
  std::vector<content::ArchiveLib> libs;
  std::string error;
  ASSERT_TRUE(content::TextureTableLibs(in, libs, &error, options)) << error;
  ASSERT_EQ(libs.size(), 5u);
  const uint16_t ids[5] = {5, 7, 300, 40000, 65535};
  // 40000 would be negative as a signed 16-bit value and sort first; it must come after 300.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(libs[i].value, ids[i]) << i;
  EXPECT_EQ(libs[0].data, in[1].stream);
  // 1 x 256; 3 x 5 rounds up to 4 x 8; the given byte; 8 x 8.
  EXPECT_EQ(libs[4].data, (std::vector<uint8_t>{0 | 8 << 4, 2 | 3 << 4, 0x77, 3 | 3 << 4}));

  const std::vector<uint8_t> t = content::WriteTextureTable(in, &error, options);
  // Five libs and the closing entry, whose id field carries closingValue.
  EXPECT_EQ(U16(t, 0), 6);
  EXPECT_EQ(U16(t, 2 + 5 * 6 + 4), 9);
}

TEST(TextureTableWriter, RefusesTablesLookupsCouldNotSearch) {
  struct Case {
    const char* what;
    std::vector<content::TextureTableEntry> textures;
    int sizeTableId;
  };
  // In the third case the next id after 65535 does not fit 16 bits. In the last, two bytes are too
  // short for a stream header to give a size.
  const std::vector<Case> cases = {
      {"two textures of one id", {{3, Stream(1, 1, 0)}, {3, Stream(1, 1, 0)}}, -1},
      {"size table not above", {{3, Stream(1, 1, 0)}, {9, Stream(1, 1, 0)}}, 9},
      {"no id left for the size table", {{65535, Stream(1, 1, 0)}}, -1},
      {"no stream header", {{1, {1, 0}}}, -1},
  };
  for (const Case& c : cases) {
    content::TextureTableOptions options;
    options.sizeTableId = c.sizeTableId;
    std::string error;
    EXPECT_TRUE(content::WriteTextureTable(c.textures, &error, options).empty()) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
  }
  // No textures at all: the size table alone.
  EXPECT_EQ(content::WriteTextureTable({}), (std::vector<uint8_t>{2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}
