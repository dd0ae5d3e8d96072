#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "IO/File_CNT.h"
#include "Sprite.h"
#include "content/FontBuilder.h"
#include "content/FontGlyphs.h"
#include "src/Lib3D/Lib3DFixture.h"
#include "support/MemoryAssets.h"

namespace {

constexpr int kTexW = 2048, kTexH = 16;
constexpr int kH0 = 10, kSpace = 4, kGlyphW = 6, kDashW = 4, kQuestionW = 7;
constexpr int kWhite = 0xFFFFFF, kOrange = 0xFD6500;

// Glyph g is module g at texels (8g, 0) (3g for the wide font), so a painted quad's left
// texture edge tells its glyph. Module 0 is the space cell, 4 x 10.
int GlyphWidth(int g, bool wide) {
  if (wide) return kGlyphW;
  if (g == '-' - 32) return kDashW;
  if (g == '?' - 32) return kQuestionW;
  return kGlyphW;
}
int Pitch(bool wide) { return wide ? 3 : 8; }

std::vector<uint8_t> SyntheticFont(bool wide, int x0 = 0) {
  content::BuiltFont f;
  const int n = wide ? content::kWideGlyphCount : content::kOrdinaryGlyphCount;
  f.modules.push_back({0, 0, kSpace, kH0});
  f.glyphModule.push_back(0);
  f.glyphX.push_back(x0);
  for (int g = 1; g < n; ++g) {
    f.modules.push_back({g * Pitch(wide), 0, GlyphWidth(g, wide), kH0});
    f.glyphModule.push_back(g);
    f.glyphX.push_back(0);
  }
  return content::FontSpriteFile(f);
}

struct Quad {
  int x, y, w, h, glyph, rgb;
};

class FontTest : public kvtest::Lib3DTest {
 protected:
  std::unique_ptr<Sprite> Load(bool wide, int spriteIndex = 5, int x0 = 0) {
    kvtest::MemoryAssets assets;
    assets.Add("font.spr", SyntheticFont(wide, x0));
    LZMAFile* file = LZMAFile::Open("font.spr");
    EXPECT_NE(file, nullptr);
    auto s = std::make_unique<Sprite>();
    EXPECT_EQ(s->loadSprite(file, spriteIndex, kTexW, kTexH, 0), 0);
    LZMAFile::Close(file);
    s->_wideFont = wide;
    m_wide = wide;
    return s;
  }
  // The quads queued since the last call, then forgotten.
  std::vector<Quad> Quads() {
    std::vector<Quad> out;
    Lib3D& l = lib();
    for (int q = 0; q < l.m_numQuads; ++q) {
      const short* p = l.m_quadPos + q * 12;
      const float* uv = l.m_quadUV + q * 12;
      const unsigned char* c = l.m_quadClr + q * 24;
      const int texel = static_cast<int>(uv[0] * kTexW + 0.5f);
      out.push_back({p[0], p[1], p[2] - p[0], p[5] - p[1], texel / Pitch(m_wide), c[0] << 16 | c[1] << 8 | c[2]});
    }
    l.m_numQuads = 0;
    return out;
  }
  std::vector<int> Glyphs() {
    std::vector<int> g;
    for (const Quad& q : Quads()) g.push_back(q.glyph);
    return g;
  }
  bool m_wide = false;
};

std::vector<unsigned short> U(const char* s) {
  std::vector<unsigned short> out;
  for (; *s; ++s) out.push_back(static_cast<unsigned char>(*s));
  out.push_back(0);
  return out;
}

}  // namespace

TEST(FontMaps, EngineTablesMatchTheBuildersGlyphOrder) {
  const auto map = content::OrdinaryCharMap();
  for (int c = 0; c < 256; ++c) EXPECT_EQ(Sprite::_map_char[c], map[c]) << "code " << c;
  const auto wide = content::WideGlyphCodes();
  for (int g = 0; g < content::kWideGlyphCount; ++g) EXPECT_EQ(Sprite::_map_assian[g], wide[g]) << "glyph " << g;
}

TEST_F(FontTest, GlyphChoiceFoldsUpperCaseOnlyForUtf16) {
  auto font = Load(false);
  struct Case {
    int code, glyph;
  } cases[] = {{'a', 33}, {'A', 33}, {233 /* é */, 104}, {201 /* É */, 104}, {'~', 0}, {' ', 0},
               {0x141, 0} /* above the 8-bit map */, {0x1FF, 0}};
  for (const Case& c : cases) EXPECT_EQ(font->GetModuleByChar(c.code), c.glyph) << "code " << c.code;
  EXPECT_EQ(Sprite::GetMapChar('a'), 65);

  font->DrawString(U("aA\xe9").data(), 0, 0, 0, 0);
  EXPECT_EQ(Glyphs(), (std::vector<int>{33, 33, 104}));
  font->DrawString("aA", 0, 0, 0, 0);
  EXPECT_EQ(Glyphs(), (std::vector<int>{65, 33}));
  // Codes without a glyph of their own: '?' in 8-bit text, glyph 0 in UTF-16.
  font->DrawString("\x07\\", 0, 0, 0, 0);
  EXPECT_EQ(Glyphs(), (std::vector<int>{31, 31}));
  font->DrawString(U("\x07\\").data(), 0, 0, 0, 0);
  EXPECT_EQ(Glyphs(), (std::vector<int>{0, '\\' - 32}));
}

TEST_F(FontTest, WideFontSearchesItsListAndFallsBackToGlyph0) {
  auto font = Load(true);
  const int kanji = content::kWideGlyphCount - 18 - 1;  // the last kanji
  const unsigned short text[] = {'A', 0x30A2 /* ア */, 0x4E00 + 0x2000 /* not in the list */,
                                 Sprite::_map_assian[kanji], '#', '|', '~', 0};
  EXPECT_EQ(font->GetModuleByChar('A'), 31);  // 32-64 without '#' and '=' come first
  EXPECT_EQ(font->GetModuleByChar('#'), 0);
  font->DrawString(text, 0, 0, 0, 0);
  // '|' and '~' draw nothing in UTF-16 text of a wide font.
  const std::vector<int> g = Glyphs();
  ASSERT_EQ(g.size(), 5u) << testing::PrintToString(g);
  EXPECT_EQ(g[0], font->GetModuleByChar('A'));
  EXPECT_EQ(Sprite::_map_assian[g[1]], 0x30A2);
  EXPECT_EQ(g[2], 0);
  EXPECT_EQ(g[3], kanji);
  EXPECT_EQ(g[4], 0);
}

TEST_F(FontTest, MeasuresTheWidestLineLessX0) {
  auto font = Load(false, 5, 1);  // X(0) = 1: every advance grows by 1
  font->_lineSpacing = 3;
  int w = -1, h = -1;
  font->GetStringSize(U("A\nBC").data(), &w, &h);
  EXPECT_EQ(w, 2 * (kGlyphW + 1) - 1);
  EXPECT_EQ(h, kH0 + kH0 + 3);
  font->GetStringSize("", &w, &h);
  EXPECT_EQ(w, 0);
  EXPECT_EQ(h, kH0);
  // A range: first and last are clamped and last is included.
  font->GetStringSize("AB CD", &w, nullptr, 3, 99);
  EXPECT_EQ(w, 2 * (kGlyphW + 1) - 1);
  // Escapes take no width, but 5 pixels each in UTF-16 text of a wide font.
  font->GetStringSize(U("A\x02" "B\xff").data(), &w, nullptr);
  EXPECT_EQ(w, 2 * (kGlyphW + 1) - 1);
  auto wide = Load(true);
  wide->GetStringSize(U("A\x02" "B\xff").data(), &w, nullptr);
  EXPECT_EQ(w, 2 * kGlyphW + 10);
}

TEST_F(FontTest, AnchorsPlaceEachLineByItsOwnWidth) {
  auto font = Load(false);
  font->DrawString("ABC", 100, 50, 2, 0);
  std::vector<Quad> q = Quads();
  ASSERT_EQ(q.size(), 3u);
  EXPECT_EQ(q[2].x + q[2].w, 100);
  EXPECT_EQ(q[0].y, 50);

  font->DrawString("ABCD\nEF", 100, 50, 0x11, 0);
  q = Quads();
  ASSERT_EQ(q.size(), 6u);
  EXPECT_EQ(q[0].x, 100 - 4 * kGlyphW / 2);
  EXPECT_EQ(q[0].y, 50 - kH0 / 2);
  EXPECT_EQ(q[4].x, 100 - 2 * kGlyphW / 2);
  EXPECT_EQ(q[4].y, 50 - kH0 / 2 + kH0);
  // Bottom-aligned and right-aligned pages: every line ends at x, the last line's bottom at y.
  font->DrawPage("AB\nC", 100, 50, 0x22, 0);
  q = Quads();
  ASSERT_EQ(q.size(), 3u);
  EXPECT_EQ(q[1].x + q[1].w, 100);
  EXPECT_EQ(q[2].x + q[2].w, 100);
  EXPECT_EQ(q[2].y + q[2].h, 50);
  EXPECT_EQ(q[0].y, 50 - 2 * kH0);
}

TEST_F(FontTest, DrawStringColourCodes) {
  auto font = Load(false);
  font->_color = 0x00FF00;
  font->DrawString("AB\x02" "C\xff" "D", 0, 0, 0, 0);
  std::vector<Quad> q = Quads();
  ASSERT_EQ(q.size(), 4u);
  EXPECT_EQ(q[1].rgb, 0x00FF00);
  EXPECT_EQ(q[2].rgb, kOrange);
  EXPECT_EQ(q[3].rgb, 0x00FF00);
  EXPECT_EQ(font->_color, 0x00FF00);
  // The text left the colour that was in effect at its end as the previous colour.
  EXPECT_EQ(font->_prevColor, 0x00FF00);
  font->DrawString("A\x02" "B", 0, 0, 0, 0);
  Quads();
  EXPECT_EQ(font->_prevColor, kOrange);
  EXPECT_EQ(font->_color, 0x00FF00);

  // The general package's sprite 40 keeps its colour at code 2.
  auto font40 = Load(false, 40);
  font40->DrawString("A\x02" "B", 0, 0, 0, 0);
  q = Quads();
  ASSERT_EQ(q.size(), 2u);
  EXPECT_EQ(q[1].rgb, kWhite);
}

TEST_F(FontTest, DrawWrapColourCodesSelectTheFiveColours) {
  auto font = Load(false);
  // Units 0x100-0x105 are read as codes 0-5 outside language 5, so code 0 fits in a text.
  const unsigned short text[] = {0x101, 'A', 0x102, 'B', 0x103, 'C', 0x104, 'D', 0x100, 'E', 0x105, 'F', 0xff, 'G', 0};
  short table[9];
  ASSERT_EQ(font->WrapText(text, table, 1000), 1);
  font->DrawWrap(text, table, 0, 0, 0, -1, 0, 0);
  std::vector<int> rgb;
  for (const Quad& q : Quads()) rgb.push_back(q.rgb);
  // Code 5 has no colour and changes nothing; 255 goes back to the colour before E.
  EXPECT_EQ(rgb, (std::vector<int>{0xFF0000, kOrange, 0xA0A0A0, 0x7AD8FF, kWhite, kWhite, 0x7AD8FF}));
  EXPECT_EQ(font->_color, -1);
}

// Line k of a wrap table: {end, width}.
std::vector<std::pair<int, int>> Lines(const short* t) {
  std::vector<std::pair<int, int>> out;
  for (int k = 1; k <= t[0]; ++k) out.push_back({t[2 * k - 1], t[2 * k]});
  return out;
}

TEST_F(FontTest, WrapTextBreakRules) {
  auto font = Load(false);
  const int g = kGlyphW, sp = kSpace;
  struct Case {
    const char* text;
    int width;
    std::vector<std::pair<int, int>> lines;
  } cases[] = {
      // Two words and their space fit; the third word goes down.
      {"abc def ghi", 3 * g + sp + 3 * g, {{8, 6 * g + sp}, {11, 3 * g}}},
      // The space after the second word fits too: the line still ends after it.
      {"abc def ghi", 3 * g + sp + 3 * g + sp + 1, {{8, 6 * g + sp}, {11, 3 * g}}},
      // One word wider than the width stays one line.
      {"abcdefgh", 20, {{8, 8 * g}}},
      // An overflowing space ends the line; the run of spaces counts nowhere.
      {"abc    def", 3 * g + sp, {{7, 3 * g}, {10, 3 * g}}},
      // After a newline the break opportunity of the first line is gone.
      {"a b\nlongword", 20, {{3, 2 * g + sp}, {12, 8 * g}}},
      // '^' ends the line after it with a hyphen's width, whatever the width.
      {"abc^def", 1000, {{4, 3 * g + kDashW}, {7, 3 * g}}},
      {"abc^def", 1, {{4, 3 * g + kDashW}, {7, 3 * g}}},
      {"", 100, {}},
  };
  for (const Case& c : cases) {
    short table[32];
    const int n = font->WrapText(U(c.text).data(), table, c.width);
    EXPECT_EQ(n, static_cast<int>(c.lines.size())) << c.text;
    EXPECT_EQ(Lines(table), c.lines) << "'" << c.text << "' to " << c.width;
  }
}

TEST_F(FontTest, WrapTextStopsAtTheTablesCapacity) {
  auto font = Load(false);
  short table[8];
  for (short& v : table) v = 0x5555;
  // Room for two lines in five entries: the other two are not written.
  EXPECT_EQ(font->WrapText(U("a\nb\nc\nd").data(), table, 5, 1000), 2);
  EXPECT_EQ(Lines(table), (std::vector<std::pair<int, int>>{{1, kGlyphW}, {3, kGlyphW}}));
  EXPECT_EQ(table[5], 0x5555);
  // A long text fills exactly the array it is given.
  std::string words;
  for (int i = 0; i < 40; ++i) words += "ab ";
  short small[7];
  EXPECT_EQ(font->WrapText(U(words.c_str()).data(), small, 2 * kGlyphW), 3);
}

TEST_F(FontTest, WideFontKeepsAnOverflowingSpaceAndBreaksAtBars) {
  auto font = Load(true);
  const int g = kGlyphW, sp = kSpace;
  short table[16];
  // '|' is a break and a trim character; it draws nothing.
  font->WrapText(U("ab|cd|ef").data(), table, 4 * g + sp);
  EXPECT_EQ(Lines(table), (std::vector<std::pair<int, int>>{{6, 4 * g + sp}, {8, 2 * g}}));
  // A space that overflows stays in the line's width and begins the next line.
  font->WrapText(U("abcd ef").data(), table, 4 * g);
  EXPECT_EQ(Lines(table), (std::vector<std::pair<int, int>>{{4, 4 * g + sp}, {7, sp + 2 * g}}));
  // A width below one space still gets through the text.
  font->WrapText(U("a  b").data(), table, 2);
  EXPECT_EQ(table[2 * table[0] - 1], 4);
}

TEST_F(FontTest, DrawWrapPlacesLinesFromTheTable) {
  auto font = Load(false);
  font->_lineSpacing = 2;
  const auto text = U("abc def\nghij");
  short table[16];
  ASSERT_EQ(font->WrapText(text.data(), table, 3 * kGlyphW + kSpace), 3);
  font->DrawWrap(text.data(), table, 200, 100, 0, -1, 0x11, 0);
  std::vector<Quad> q = Quads();
  ASSERT_EQ(q.size(), 10u);
  const int lh = kH0 + 2;
  const int top = 100 - (3 * lh - 2) / 2;
  EXPECT_EQ(q[0].x, 200 - (3 * kGlyphW) / 2);  // "abc", its space is not drawn
  EXPECT_EQ(q[0].y, top);
  EXPECT_EQ(q[3].x, 200 - (3 * kGlyphW) / 2);  // "def"
  EXPECT_EQ(q[3].y, top + lh);
  EXPECT_EQ(q[6].x, 200 - (4 * kGlyphW) / 2);  // "ghij", after the newline
  EXPECT_EQ(q[6].y, top + 2 * lh);
  // From line 1, one line; past the last line nothing.
  font->DrawWrap(text.data(), table, 0, 0, 1, 1, 0, 0);
  EXPECT_EQ(Quads().size(), 3u);
  font->DrawWrap(text.data(), table, 0, 0, 3, -1, 0, 0);
  EXPECT_TRUE(Quads().empty());
  // '^' is drawn as a hyphen.
  const auto hy = U("ab^cd");
  font->WrapText(hy.data(), table, 1000);
  font->DrawWrap(hy.data(), table, 0, 0, 0, -1, 0, 0);
  EXPECT_EQ(Glyphs(), (std::vector<int>{'A' - 32, 'B' - 32, '-' - 32, 'C' - 32, 'D' - 32}));
}
