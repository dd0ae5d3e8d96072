// The textures of the demo's general package (lib 8), by id. Steps with an order below 89
// add theirs; step 89 writes the texture table. The texture of sprite n is id n + 1.
#pragma once
#include <string>
#include <vector>

#include "content/TextureTable.h"

namespace demo {

std::vector<content::TextureTableEntry>& GeneralTextures();

// The pictures the builder draws itself (their ids sit between the sprites' and the
// streams', sprite 0 having a page of its own).
enum GeneralTextureId {
  kTexLogo = 90,        // 256 x 64 RGBA8: the badge with the engine's name, transparent corners
  kTexBackground = 91,  // 256 x 256 JPEG 2000: sky, hills and a road to the horizon
  kTexFontPage = 92,    // 256 x 128 4444: a placeholder font page, 16 x 16 cells from ' '
  // The streams of every format (DemoTextureStreams), in their order, above the ids of the
  // sprites' textures (sprite n uses id n + 1).
  kTexFormatsFirst = 100,
  // The power-ups' pictures (step 46), inside the range their spawn refreshes: the fronts
  // of models 500-506 from this id on, then the common back and rims.
  kTexPowerupFronts = 21100,
  kTexPowerupBack = 21110,
  kTexPowerupRim = 21111,
};

// Font page cells: character c (from ' ' to 127) sits at column (c - 32) % 16, row
// (c - 32) / 16; each glyph fills kGlyphW x kGlyphH pixels from the cell's top left + 3, 1.
constexpr int kFontCell = 16;
constexpr int kFontColumns = 16;
constexpr int kGlyphW = 10;
constexpr int kGlyphH = 14;

// Ids whose slots bound the texture ranges the garage and the race loader refresh and
// clean: each must be in the table, or the range reads as a missing texture.
constexpr int kTextureRangeBounds[10] = {1000, 20000, 20999, 22000, 22090, 22110, 22999, 23000, 30000, 50999};
// False with a message when one of them is not among the textures.
bool CheckTextureRangeBounds(const std::vector<content::TextureTableEntry>& textures, std::string* error);

}  // namespace demo
