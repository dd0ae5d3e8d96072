/*
 * Checks the strings, sprite and texture sheet writers against small inputs whose layout can be
 * worked out by hand. The layout tests build a structure in memory, serialise it and read fields
 * back at fixed offsets through the little-endian helpers. Those offsets follow from the input: a
 * longer string or one more module moves what comes after it, so input and offsets must change
 * together.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "content/PixelCanvas.h"
#include "content/SpriteFile.h"
#include "content/SpriteSheet.h"
#include "content/StringsFile.h"
#include "content/TextureStream.h"

namespace {

// Low byte first. Both at and at + 1 must lie inside the vector, since operator[] does not check.
int U16(const std::vector<uint8_t>& b, size_t at) { return b[at] | b[at + 1] << 8; }
// The cast gives the 16 bits their sign: bytes FF FF read as -1, not 65535.
int S16(const std::vector<uint8_t>& b, size_t at) { return static_cast<int16_t>(U16(b, at)); }
// The top byte is widened before its shift, so that a byte of 0x80 or more does not reach the sign
// bit of an int.
uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

}  // namespace

TEST(StringsFileWriter, HeaderPairsOffsetsAndText) {
  content::StringsFile f;
  f.headerWord = 0xABCD;
  f.packs[1] = {u"ab", u"", u"\u20ac"};
  f.packs[3] = {u"z"};
  const auto b = content::WriteStringsFile(f);
  EXPECT_EQ(S16(b, 0), 9);
  EXPECT_EQ(U32(b, 2), 0xABCDu);
  // Text sizes b - a: 0, 6 + 2 + 4, 0, 4.
  const int sizes[4] = {0, 12, 0, 4};
  for (int j = 0; j < 4; ++j) EXPECT_EQ(U32(b, 10 + 8 * j) - U32(b, 6 + 8 * j), static_cast<uint32_t>(sizes[j])) << j;
  // Pack 0: no strings. Pack 1 at 40: count 3, end offsets 6, 8, 12, then the units.
  EXPECT_EQ(S16(b, 38), 0);
  EXPECT_EQ(S16(b, 40), 3);
  // End offsets are in bytes and include each terminator: (2 + 1) x 2 = 6, then 2 for the empty
  // string, then 4.
  EXPECT_EQ((std::vector<int>{U16(b, 42), U16(b, 44), U16(b, 46)}), (std::vector<int>{6, 8, 12}));
  EXPECT_EQ((std::vector<int>{U16(b, 48), U16(b, 50), U16(b, 52), U16(b, 54), U16(b, 56), U16(b, 58)}),
            (std::vector<int>{'a', 'b', 0, 0, 0x20AC, 0}));
  // The text of pack 1 runs from 48 to 60. Pack 2 is only its count of 0, two bytes, so pack 3
  // starts at 62.
  EXPECT_EQ(content::StringsPackOffset(f, 2), 60u);
  EXPECT_EQ(S16(b, 60), 0);
  EXPECT_EQ(S16(b, 62), 1);
  EXPECT_EQ(b.size(), 62u + 2 + 2 + 4);
  EXPECT_EQ(content::Utf8ToUtf16("\xc3\xa9\xe2\x82\xac!"), u"\u00e9\u20ac!");
}

TEST(SpriteFileWriter, RecordsFromTheLayout) {
  content::SpriteFile s;
  s.modules = {{-1, 2, 300, 4}};
  s.AddFrame({{0, -5, 6, 1}, {513, 7, -8, content::kSpriteNested}});
  s.AddAnim({{258, 9, -1, 2, 3}});
  const auto b = content::WriteSpriteFile(s);
  EXPECT_EQ(S16(b, 6), 1);
  EXPECT_EQ((std::vector<int>{S16(b, 8), S16(b, 10), U16(b, 12), U16(b, 14)}), (std::vector<int>{-1, 2, 300, 4}));
  EXPECT_EQ(S16(b, 16), 2);
  // Frame module: index low byte, x, y, flags with the index's bits 8-9 in bits 6-7.
  EXPECT_EQ((std::vector<int>{b[18], S16(b, 19), S16(b, 21), b[23]}), (std::vector<int>{0, -5, 6, 1}));
  // Index 513 is 512 + 1: the low byte holds 1 and bit 9 moves to 0x80 in the flags.
  EXPECT_EQ((std::vector<int>{b[24], S16(b, 25), S16(b, 27), b[29]}), (std::vector<int>{1, 7, -8, 0x10 | 0x80}));
  EXPECT_EQ(S16(b, 30), 1);
  EXPECT_EQ((std::vector<int>{b[32], b[33], U16(b, 34)}), (std::vector<int>{2, 0, 0}));
  // 4 unused bytes per frame, then one animation frame of 7 bytes.
  EXPECT_EQ(S16(b, 40), 1);
  // Index 258 is 256 + 2, so bit 8 shows up as 0x40 beside the flags 3.
  EXPECT_EQ((std::vector<int>{b[42], b[43], S16(b, 44), S16(b, 46), b[48]}), (std::vector<int>{2, 9, -1, 2, 0x40 | 3}));
  EXPECT_EQ(S16(b, 49), 1);
  EXPECT_EQ((std::vector<int>{S16(b, 51), U16(b, 53)}), (std::vector<int>{1, 0}));
  EXPECT_EQ(b.size(), 55u);
  // Lib 7: count 2 (one sprite and the closing offset), offsets from the table's end.
  const auto lib = content::WriteSpriteLib({b});
  EXPECT_EQ(S16(lib, 0), 2);
  EXPECT_EQ(U32(lib, 2), 0u);
  // The closing offset is the size of the one sprite, so a sprite's length is the next offset less
  // its own.
  EXPECT_EQ(U32(lib, 6), 55u);
}

TEST(SpriteFileWriter, TextureSlotRule) {
  auto ids = [](std::vector<int> list) {
    std::vector<content::TextureTableEntry> out;
    for (int id : list) out.push_back({static_cast<uint16_t>(id), {}});
    return out;
  };
  // Ids 1 to the sprite count must all be there, in any order, and higher ids may follow. An id of
  // 0 fails the table even when 1 and 2 are present.
  struct Case {
    std::vector<int> ids;
    int sprites;
    bool ok;
  } cases[] = {
      {{1, 2, 3}, 3, true},        {{3, 1, 2, 500}, 3, true}, {{1, 2, 3}, 0, true}, {{0, 1, 2}, 2, false},
      {{1, 3, 4}, 3, false},       {{1, 2}, 3, false},        {{2, 3, 4}, 1, false},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_EQ(content::CheckSpriteTextureSlots(ids(c.ids), c.sprites, &error), c.ok) << c.sprites;
    EXPECT_EQ(error.empty(), c.ok);
  }
}

TEST(SpriteSheetBuilder, PacksPicturesApartIntoAPowerOfTwoPage) {
  content::SpriteSheetBuilder sheet;
  std::vector<content::Canvas> pictures;
  for (int k = 0; k < 12; ++k) {
    content::Canvas c(5 + 7 * k % 40, 3 + 11 * k % 30, 0xFF000000u | static_cast<uint32_t>(k * 20) << 8);
    // A corner pixel unique to each picture shows whether a module points at its own picture or at
    // another of the twelve.
    c.Set(0, 0, 0xFFFF0000u | static_cast<uint32_t>(k));
    pictures.push_back(c);
    EXPECT_EQ(sheet.AddPicture(c), k);
  }
  ASSERT_TRUE(sheet.Pack());
  const content::Canvas& page = sheet.Page();
  EXPECT_EQ(page.width() & (page.width() - 1), 0);
  EXPECT_EQ(page.height() & (page.height() - 1), 0);
  std::set<std::pair<int, int>> used;
  for (int k = 0; k < 12; ++k) {
    const content::SpriteModule m = sheet.Modules()[k];
    EXPECT_EQ(m.w, pictures[k].width());
    EXPECT_EQ(m.h, pictures[k].height());
    EXPECT_LE(m.x + m.w, page.width());
    EXPECT_LE(m.y + m.h, page.height());
    EXPECT_EQ(page.At(m.x, m.y), pictures[k].At(0, 0));
    // Each texel is claimed once; insert reports false when an earlier module already covers it,
    // which means an overlap.
    for (int y = m.y; y < m.y + m.h; ++y)
      for (int x = m.x; x < m.x + m.w; ++x) EXPECT_TRUE(used.insert({x, y}).second) << k;
  }
  // The stream's rows run bottom first: the page's top row is the last one.
  const auto stream = sheet.TextureStream();
  EXPECT_EQ(U16(stream, 0), page.width());
  EXPECT_EQ(U16(stream, 2), page.height());
  EXPECT_EQ(U16(stream, 4), content::kTexRGBA8);
  const auto rows = content::RowsBottomFirst(page);
  // Byte offset of the last stored row, at 4 bytes a texel.
  const size_t last = static_cast<size_t>(page.height() - 1) * page.width() * 4;
  EXPECT_EQ(rows[last], page.rgba()[0]);
  // Too large for the page limit.
  content::SpriteSheetBuilder big;
  // A width of 300 cannot fit a page limited to 256, so Pack must fail and say why.
  big.AddPicture(content::Canvas(300, 10));
  std::string error;
  EXPECT_FALSE(big.Pack(&error, 256));
  EXPECT_FALSE(error.empty());
}
