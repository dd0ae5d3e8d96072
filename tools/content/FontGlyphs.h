// Glyph order of the font sprites. An ordinary font's glyph g is reached from 8-bit
// character codes through the engine's 256-entry character map; a wide font's glyph g shows
// the g-th code unit of its 656-unit list. The builder renders the glyphs in this order.
#pragma once
#include <cstdint>
#include <vector>

namespace content {

constexpr int kOrdinaryGlyphCount = 186;  // glyphs 0-185
constexpr int kWideGlyphCount = 656;

// 8-bit code -> glyph (256 entries): codes 33-122 are glyphs 1-90, then the braces and bar,
// the western Latin-1 letters and a few signs; every other code is glyph 0.
std::vector<uint16_t> OrdinaryCharMap();
// For each glyph 0-185 the Unicode character drawn for it, 0 for a glyph no code reaches
// (and for glyph 0, the space). A glyph shared by several codes shows the first printable
// Latin-1 one; a glyph reached only from 128-159 shows that code's Windows-1252 character.
std::vector<uint16_t> OrdinaryGlyphCodes();
// The 656 code units of a wide font, in glyph order.
std::vector<uint16_t> WideGlyphCodes();

}  // namespace content
