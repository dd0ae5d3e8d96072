// The lib 5 and lib 3 writers against their layouts, byte by byte.
#include <gtest/gtest.h>

#include "content/ObjectTable.h"
#include "content/OverlayFile.h"

namespace {

uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}
int U16(const std::vector<uint8_t>& b, size_t at) { return b[at] | b[at + 1] << 8; }

TEST(ObjectTableWriterTest, IdsAscendAsUnsignedAndTheLastEntryClosesTheLastItem) {
  std::string error;
  // Items go in unsorted. As a signed 16-bit value 40000 would be negative and come first, so its
  // last place shows unsigned ordering. 0x1234 becomes the closing entry's id.
  const std::vector<uint8_t> t = content::WriteObjectTable(
      {{40000, std::vector<uint8_t>(150, 2)}, {7, std::vector<uint8_t>(100, 1)}, {300, {'X'}}}, &error, 0x1234);
  ASSERT_FALSE(t.empty()) << error;
  // A 2-byte count, three items plus the closing entry at 6 bytes each, and 100 + 1 + 150 data
  // bytes.
  ASSERT_EQ(t.size(), 2u + 4 * 6 + 251);
  EXPECT_EQ(U16(t, 0), 4);
  const int ids[] = {7, 300, 40000, 0x1234};
  const uint32_t offsets[] = {0, 100, 101, 251};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(U32(t, 2 + 6 * i), offsets[i]) << i;
    EXPECT_EQ(U16(t, 6 + 6 * i), ids[i]) << i;
  }
  // Data begins at 26, so the items start at 26, 126 and 127.
  EXPECT_EQ(t[26], 1);
  EXPECT_EQ(t[126], 'X');
  EXPECT_EQ(t[127], 2);

  // An empty table still has its closing entry, with offset and id zero.
  EXPECT_EQ(content::WriteObjectTable({}), (std::vector<uint8_t>{1, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_TRUE(content::WriteObjectTable({{5, {'X'}}, {5, {'X'}}}, &error).empty());
  // The message for a duplicate has to contain the id.
  EXPECT_NE(error.find("5"), std::string::npos);
}

TEST(OverlayWriterTest, CountsThenTheThreeRecordKinds) {
  content::OverlayItem item;
  item.decals = {{-4, 8, 64, 32, 3}};
  item.points = {{1, 2, 3}, {4, 5, 6}};
  item.links = {{0, 1}};
  const std::vector<uint8_t> b = content::WriteOverlayItem(item);
  ASSERT_EQ(b.size(), 6u + 10 + 12 + 4);
  EXPECT_EQ(U16(b, 0), 1);
  EXPECT_EQ(U16(b, 2), 2);
  EXPECT_EQ(U16(b, 4), 1);
  // -4 as an unsigned 16-bit value.
  EXPECT_EQ(U16(b, 6), 0xFFFC);
  EXPECT_EQ(U16(b, 14), 3);
  // Decals end at 16 and points at 28, so 26 is the last coordinate.
  EXPECT_EQ(U16(b, 26), 6);
  EXPECT_EQ(U16(b, 30), 1);
  const std::vector<uint8_t> lib = content::WriteOverlayLib({item, {}});
  EXPECT_EQ(U16(lib, 0), 2);
  EXPECT_EQ(U32(lib, 8), b.size());
}

}  // namespace
