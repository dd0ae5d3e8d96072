/*
 * Checks the glyph lists, the rasterised font page and the sprite file made from it. Build turns a
 * face into a BuiltFont, whose glyphModule leads from a glyph number to a rectangle in modules,
 * and that rectangle frames the glyph's pixels in rgba. FontSpriteFile then packs the same modules
 * and links, and the tests walk its bytes with a running offset. Glyph order ties the stages
 * together: position g in the code list, in glyphModule and in the file's frame modules means the
 * same glyph.
 */
#include <gtest/gtest.h>

#include <set>

#include "content/FontBuilder.h"
#include "content/FontGlyphs.h"

namespace {

// Build needs this font installed at this path; without it, the tests that call Build fail.
const char kFace[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The cast to int16_t restores the sign, which the zero-extended bytes lose.
int I16(const std::vector<uint8_t>& b, size_t at) { return static_cast<int16_t>(b[at] | b[at + 1] << 8); }

// Looks only at alpha, the fourth byte of each RGBA pixel. A module of zero width or height has no
// pixels and gives false.
bool HasInk(const content::BuiltFont& f, const content::FontModule& m) {
  for (int y = m.y; y < m.y + m.h; ++y)
    for (int x = m.x; x < m.x + m.w; ++x)
      if (f.rgba[(static_cast<size_t>(y) * f.texWidth + x) * 4 + 3]) return true;
  return false;
}

// Uses EXPECT because gtest's ASSERT macros need a void function; after a failed build the caller
// still receives f.
content::BuiltFont Build(bool wide, int outline = 0) {
  content::FontSpec spec;
  spec.faces = {kFace};
  spec.pixelSize = 14;
  spec.wide = wide;
  spec.outline = outline;
  content::BuiltFont f;
  std::string error;
  EXPECT_TRUE(content::BuildFont(spec, f, &error)) << error;
  return f;
}

}  // namespace

TEST(FontGlyphs, OrdinaryGlyphsCoverEveryGlyphTheMapReaches) {
  const auto map = content::OrdinaryCharMap();
  const auto codes = content::OrdinaryGlyphCodes();
  ASSERT_EQ(map.size(), 256u);
  ASSERT_EQ(codes.size(), static_cast<size_t>(content::kOrdinaryGlyphCount));
  for (int c = 33; c < 256; ++c) {
    // Zero means glyph 0, whose code is 0, so such entries are skipped.
    if (map[c]) {
      EXPECT_NE(codes[map[c]], 0) << "code " << c;
    }
  }
  // Shared glyphs show one printable Latin-1 character; 130 has only its Windows-1252 one.
  EXPECT_EQ(codes[map['A']], 'A');
  EXPECT_EQ(codes[185], 163);  // £ (also reached from 131)
  EXPECT_EQ(codes[154], 176);  // ° (also º and ¼)
  EXPECT_EQ(codes[184], 0x201A);
  EXPECT_EQ(codes[0], 0);
  EXPECT_EQ(codes[93], 0);  // no code reaches 91-95
}

TEST(FontGlyphs, WideListHas656DistinctUnitsInItsGroups) {
  const auto w = content::WideGlyphCodes();
  ASSERT_EQ(w.size(), static_cast<size_t>(content::kWideGlyphCount));
  EXPECT_EQ(std::set<uint16_t>(w.begin(), w.end()).size(), w.size());
  // The list is not plain ASCII order without gaps: 35 is left out.
  EXPECT_EQ((std::vector<uint16_t>(w.begin(), w.begin() + 6)), (std::vector<uint16_t>{32, 33, 34, 36, 37, 38}));
  int ascii = 0, kana = 0, kanji = 0, full = 0;
  for (uint16_t c : w) {
    // Each comparison adds 0 or 1. The four ranges do not overlap and total 600; units outside
    // them go uncounted.
    ascii += c < 127;
    kana += c >= 0x3000 && c <= 0x30FF;
    kanji += c >= 0x4E00 && c <= 0x9FFF;
    full += c >= 0xFF00;
  }
  EXPECT_EQ(ascii, 90);
  EXPECT_EQ(kana, 142);
  EXPECT_EQ(kanji, 350);
  EXPECT_EQ(full, 18);
}

TEST(FontBuilder, OrdinaryFontSpriteFollowsTheGlyphOrder) {
  const content::BuiltFont f = Build(false);
  ASSERT_EQ(f.glyphModule.size(), static_cast<size_t>(content::kOrdinaryGlyphCount));
  // Module 0: the empty space cell, a line high.
  EXPECT_EQ(f.modules[0].w, f.spaceWidth);
  EXPECT_EQ(f.modules[0].h, f.lineHeight);
  EXPECT_FALSE(HasInk(f, f.modules[0]));
  EXPECT_EQ(f.glyphModule[0], 0);
  const auto codes = content::OrdinaryGlyphCodes();
  for (size_t g = 1; g < codes.size(); ++g) {
    const content::FontModule& m = f.modules[f.glyphModule[g]];
    // These bounds must hold before HasInk runs, because it indexes rgba without checking.
    ASSERT_LE(m.x + m.w, f.texWidth);
    ASSERT_LE(m.y + m.h, f.texHeight);
    if (codes[g] == 0) {
      // A glyph with no character still owns a module, but one of zero area.
      EXPECT_EQ(m.w * m.h, 0) << "glyph " << g;
      continue;
    }
    {
      EXPECT_EQ(m.h, f.lineHeight);
      EXPECT_TRUE(HasInk(f, m)) << "glyph " << g;
    }
  }
  // 'i' is narrower than 'W'.
  EXPECT_LT(f.modules[f.glyphModule['i' - 32]].w, f.modules[f.glyphModule['W' - 32]].w);
  // Modules never overlap on the page.
  for (size_t a = 1; a < f.modules.size(); ++a)
    for (size_t b = a + 1; b < f.modules.size(); ++b) {
      const auto &p = f.modules[a], &q = f.modules[b];
      if (!p.w || !q.w) continue;
      // Two rectangles are apart when one ends at or before the other's start on either axis;
      // touching edges are allowed.
      ASSERT_TRUE(p.x + p.w <= q.x || q.x + q.w <= p.x || p.y + p.h <= q.y || q.y + q.h <= p.y) << a << " " << b;
    }

  // The sprite file: header, modules, one frame module per glyph naming its module, frame 0.
  const std::vector<uint8_t> file = content::FontSpriteFile(f);
  const int nm = I16(file, 6);
  ASSERT_EQ(nm, static_cast<int>(f.modules.size()));
  size_t at = 8;
  // Module records take 8 bytes with the width at +4, so module 5's width is at 8 + 40 + 4 = 52.
  EXPECT_EQ(I16(file, at + 8 * 5 + 4), f.modules[5].w);
  at += 8 * nm;
  const int nf = I16(file, at);
  ASSERT_EQ(nf, content::kOrdinaryGlyphCount);
  at += 2;
  for (int g = 0; g < nf; ++g) {
    // The module index has 10 bits: the low 8 in byte 0 and the top 2 in the upper bits of byte 5.
    // Module 300 would be 0x2C with 1 in those bits.
    const int module = file[at + 6 * g] | (file[at + 6 * g + 5] >> 6) << 8;
    EXPECT_EQ(module, f.glyphModule[g]);
    EXPECT_EQ(I16(file, at + 6 * g + 1), 0);
  }
  at += 6 * nf;
  EXPECT_EQ(I16(file, at), 1);
  EXPECT_EQ(file[at + 2], nf);
  EXPECT_EQ(I16(file, at + 4), 0);
  at += 2 + 8;
  EXPECT_EQ(I16(file, at), 0);
  EXPECT_EQ(I16(file, at + 2), 0);
  EXPECT_EQ(file.size(), at + 4);
}

TEST(FontBuilder, WideFontIndexesModulesPast255) {
  const content::BuiltFont f = Build(true);
  ASSERT_EQ(f.glyphModule.size(), static_cast<size_t>(content::kWideGlyphCount));
  // Makes sure the last glyph needs the two extra index bits checked below.
  EXPECT_GT(f.glyphModule.back(), 255);
  const std::vector<uint8_t> file = content::FontSpriteFile(f);
  // Skips the 8-byte header, the modules and the 2-byte frame module count.
  const size_t fm = 8 + 8 * f.modules.size() + 2;
  const size_t last = fm + 6 * (content::kWideGlyphCount - 1);
  EXPECT_EQ(file[last] | (file[last + 5] >> 6) << 8, f.glyphModule.back());
  // Frame 0's count byte saturates; glyphs are indexed directly.
  EXPECT_EQ(file[fm + 6 * content::kWideGlyphCount + 2], 255);
}

TEST(FontBuilder, OutlineDarkensAroundTheLetters) {
  const content::BuiltFont plain = Build(false), outlined = Build(false, 1);
  // An outline of 1 adds a pixel above and below, hence 2.
  EXPECT_EQ(outlined.lineHeight, plain.lineHeight + 2);
  const content::FontModule& m = outlined.modules[outlined.glyphModule['H' - 32]];
  int dark = 0, white = 0;
  for (int y = m.y; y < m.y + m.h; ++y)
    for (int x = m.x; x < m.x + m.w; ++x) {
      const uint8_t* p = &outlined.rgba[(static_cast<size_t>(y) * outlined.texWidth + x) * 4];
      // High alpha leaves out faint edge pixels; red alone then tells dark outline from white
      // letter.
      if (p[3] > 200 && p[0] < 64) ++dark;
      if (p[3] > 200 && p[0] > 192) ++white;
    }
  EXPECT_GT(dark, 0);
  EXPECT_GT(white, 0);
}

TEST(FontBuilder, FailsWithoutAFace) {
  content::FontSpec spec;
  spec.faces = {"/nonexistent.ttf"};
  content::BuiltFont f;
  std::string error;
  EXPECT_FALSE(content::BuildFont(spec, f, &error));
  EXPECT_FALSE(error.empty());
}
