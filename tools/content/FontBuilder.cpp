/*
 * Rasterises a fixed list of characters with FreeType, packs the cells into one RGBA page and
 * turns the result into a sprite and a texture stream. BuildFont opens the faces, takes the line
 * metrics from the first, renders the cells, tries page widths until the packing fits and then
 * blends the cells into pixels. A cell's index is also its module's index, so glyphModule can be
 * filled before any position is known. FontSpriteFile and FontTextureStream only read the finished
 * BuiltFont and may run in either order.
 */
#include "content/FontBuilder.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>

#include "content/FontGlyphs.h"
#include "content/SpriteFile.h"
#include "content/TextureStream.h"

namespace content {

namespace {

struct Cell {
  int w = 0, h = 0;
  std::vector<uint8_t> alpha;  // w x h coverage
  std::vector<uint8_t> core;   // w x h coverage of the letter itself (outline excluded)
};

struct Faces {
  FT_Library lib = nullptr;
  std::vector<FT_Face> faces;
  // Faces go first, because FT_Done_FreeType also destroys the faces still open and would leave
  // the loop with dead handles.
  ~Faces() {
    for (FT_Face f : faces) FT_Done_Face(f);
    if (lib) FT_Done_FreeType(lib);
  }
};

// FreeType metrics count 1/64 pixels: 650 rounds up to 11 here and down to 10 in Floor26.
int Ceil26(long v) { return static_cast<int>((v + 63) >> 6); }
int Floor26(long v) { return static_cast<int>(v >> 6); }

// Renders one character into a cell of the line's height; the cell starts at the pen
// (widened to the left for a letter that overhangs it) and ends at the advance or the
// letter's right edge, whichever is further.
bool RenderCell(Faces& fx, uint32_t code, int ascent, int lineHeight, const FontSpec& spec, Cell& cell,
                bool* missing) {
  FT_Face face = nullptr;
  FT_UInt index = 0;
  for (FT_Face f : fx.faces) {
    index = FT_Get_Char_Index(f, code);
    if (index) {
      face = f;
      break;
    }
  }
  *missing = !face;
  // The search failed, so index is 0, which fonts reserve for the missing glyph.
  if (!face) face = fx.faces[0];  // its box glyph
  if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT)) return false;
  const FT_GlyphSlot g = face->glyph;
  const FT_Bitmap& bm = g->bitmap;
  const int advance = Ceil26(g->advance.x);
  const int left = std::min(0, g->bitmap_left);
  const int right = std::max(advance, g->bitmap_left + static_cast<int>(bm.width));
  const int o = spec.outline;
  // With bitmap_left -2, a bitmap 9 wide and an advance of 8, left is -2 and right is 8, so the
  // cell is 10 wide before outline and extra advance.
  cell.w = right - left + 2 * o + spec.extraAdvance;
  cell.h = lineHeight + 2 * o;
  cell.core.assign(static_cast<size_t>(cell.w) * cell.h, 0);
  const int ox = o + g->bitmap_left - left;
  // bitmap_top counts up from the baseline while rows count down: a top of 10 under an ascent of
  // 13 starts at row 3 plus the outline.
  const int oy = o + ascent - g->bitmap_top;
  for (unsigned r = 0; r < bm.rows; ++r)
    for (unsigned c = 0; c < bm.width; ++c) {
      const int x = ox + static_cast<int>(c), y = oy + static_cast<int>(r);
      // The cell height comes from the first face, so ink of another face that reaches beyond the
      // line is cut off here.
      if (x < 0 || y < 0 || x >= cell.w || y >= cell.h) continue;
      cell.core[static_cast<size_t>(y) * cell.w + x] = bm.buffer[r * bm.pitch + c];
    }
  cell.alpha = cell.core;
  if (o > 0) {
    // Each pixel takes the highest core value in the square of 2 * o + 1 pixels around it, which
    // grows the letter by o on all sides. Reading core while writing alpha keeps the growth from
    // feeding on itself.
    for (int y = 0; y < cell.h; ++y)
      for (int x = 0; x < cell.w; ++x) {
        int a = 0;
        for (int dy = -o; dy <= o; ++dy)
          for (int dx = -o; dx <= o; ++dx) {
            const int sx = x + dx, sy = y + dy;
            if (sx < 0 || sy < 0 || sx >= cell.w || sy >= cell.h) continue;
            a = std::max<int>(a, cell.core[static_cast<size_t>(sy) * cell.w + sx]);
          }
        cell.alpha[static_cast<size_t>(y) * cell.w + x] = static_cast<uint8_t>(a);
      }
  }
  return true;
}

// Shelf packing with a gap of 2 texels so filtering never reaches a neighbour.
bool Pack(std::vector<Cell>& cells, int side, int maxSide, std::vector<FontModule>& at, int& height) {
  constexpr int kGap = 2;
  at.assign(cells.size(), {});
  int x = kGap, y = kGap, shelf = 0;
  for (size_t i = 0; i < cells.size(); ++i) {
    const Cell& c = cells[i];
    // Empty cells take no room but keep their zeroed entry, so at still matches cells index by
    // index.
    if (c.w == 0 || c.h == 0) continue;
    if (c.w + 2 * kGap > side) return false;
    // At side 64, with x at 52 and a cell 12 wide, 52 + 12 + 2 = 66 is too much, so the cell opens
    // a new shelf below the tallest one of the last.
    if (x + c.w + kGap > side) {
      x = kGap;
      y += shelf + kGap;
      shelf = 0;
    }
    at[i] = {x, y, c.w, c.h};
    x += c.w + kGap;
    shelf = std::max(shelf, c.h);
  }
  const int needed = y + shelf + kGap;
  // Rounds up to a power of two: 70 needed rows give a height of 128.
  height = 1;
  while (height < needed) height <<= 1;
  return height <= maxSide;
}

}  // namespace

bool BuildFont(const FontSpec& spec, BuiltFont& out, std::string* error) {
  auto fail = [&](const std::string& m) {
    if (error) *error = m;
    return false;
  };
  Faces fx;
  if (FT_Init_FreeType(&fx.lib)) return fail("FreeType does not start");
  for (const std::string& path : spec.faces) {
    FT_Face f = nullptr;
    // A face that does not open is skipped; the build fails only when none is left.
    if (FT_New_Face(fx.lib, path.c_str(), 0, &f)) continue;
    FT_Set_Pixel_Sizes(f, 0, static_cast<FT_UInt>(spec.pixelSize));
    fx.faces.push_back(f);
  }
  if (fx.faces.empty()) return fail("no typeface opens");
  const FT_Size_Metrics& m = fx.faces[0]->size->metrics;
  const int ascent = Ceil26(m.ascender);
  // The descender is normally negative, so flooring moves it away from the baseline: -200 gives
  // -4, and an ascent of 13 makes a line of 17.
  const int lineHeight = ascent - Floor26(m.descender);

  const std::vector<uint16_t> glyphs = spec.wide ? WideGlyphCodes() : OrdinaryGlyphCodes();
  out = BuiltFont{};
  out.lineHeight = lineHeight + 2 * spec.outline;

  // Cells: [0] the space cell, then one per drawn glyph.
  std::vector<Cell> cells(1);  // the space cell stays transparent
  {
    FT_UInt idx = FT_Get_Char_Index(fx.faces[0], ' ');
    int space = spec.pixelSize / 3;
    // FT_Load_Glyph returns 0 on success; otherwise the space stays a third of the pixel size.
    if (!FT_Load_Glyph(fx.faces[0], idx, FT_LOAD_DEFAULT)) space = Ceil26(fx.faces[0]->glyph->advance.x);
    out.spaceWidth = space + spec.extraAdvance;
    cells[0].w = out.spaceWidth;
    cells[0].h = out.lineHeight;
    cells[0].alpha.assign(static_cast<size_t>(cells[0].w) * cells[0].h, 0);
    cells[0].core = cells[0].alpha;
  }
  out.glyphModule.assign(glyphs.size(), 0);
  int emptyModule = -1;  // for glyphs no code reaches
  for (size_t g = 1; g < glyphs.size(); ++g) {
    const uint16_t code = glyphs[g];
    if (code == 0) {
      // These glyphs share one empty module, made on first need, and keep their slot so that later
      // glyph numbers do not shift.
      if (emptyModule < 0) {
        emptyModule = static_cast<int>(cells.size());
        cells.push_back(Cell{});
      }
      out.glyphModule[g] = emptyModule;
      continue;
    }
    if (code == ' ' || code == 0xA0) {  // spaces draw the space cell
      out.glyphModule[g] = 0;
      continue;
    }
    Cell c;
    bool missing = false;
    if (!RenderCell(fx, code, ascent, lineHeight, spec, c, &missing)) return fail("a glyph does not render");
    if (missing) ++out.missing;
    out.glyphModule[g] = static_cast<int>(cells.size());
    cells.push_back(std::move(c));
  }
  if (cells.size() > 1024) return fail("more than 1024 modules");

  std::vector<FontModule> at;
  // The narrowest page that holds the glyphs at most as high as wide.
  int side = 64, height = 0;
  for (;; side <<= 1) {
    if (side > spec.maxTextureSide) return fail("glyphs do not fit the largest texture page");
    // A page higher than wide is accepted only at the largest side: 128 rows at side 64 lead to
    // another try at 128.
    if (Pack(cells, side, spec.maxTextureSide, at, height) && (height <= side || side == spec.maxTextureSide)) break;
  }
  out.texWidth = side;
  out.texHeight = height;
  out.rgba.assign(static_cast<size_t>(side) * height * 4, 0);
  for (size_t i = 0; i < cells.size(); ++i) {
    const Cell& c = cells[i];
    FontModule mod = at[i];
    mod.w = c.w;
    mod.h = c.h;
    out.modules.push_back(mod);
    if (c.alpha.empty()) continue;
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.w; ++x) {
        const size_t s = static_cast<size_t>(y) * c.w + x;
        const int a = c.alpha[s];
        // Zero cover leaves the pixel transparent and must not reach the division below. As core
        // never exceeds alpha, v stays within 255.
        if (!a) continue;
        // Letter white, outline black, blended by how much of the cover is the letter.
        const int v = c.core[s] * 255 / a;
        uint8_t* p = &out.rgba[(static_cast<size_t>(mod.y + y) * side + mod.x + x) * 4];
        p[0] = p[1] = p[2] = static_cast<uint8_t>(v);
        p[3] = static_cast<uint8_t>(a);
      }
  }
  return true;
}

std::vector<uint8_t> FontSpriteFile(const BuiltFont& font) {
  SpriteFile sprite;
  for (const FontModule& m : font.modules)
    sprite.modules.push_back({static_cast<int16_t>(m.x), static_cast<int16_t>(m.y), static_cast<uint16_t>(m.w),
                              static_cast<uint16_t>(m.h)});
  const int n = static_cast<int>(font.glyphModule.size());
  for (int g = 0; g < n; ++g) {
    // Glyphs past the end of glyphX get offset 0.
    const int x = g < static_cast<int>(font.glyphX.size()) ? font.glyphX[g] : 0;
    sprite.fmodules.push_back({static_cast<uint16_t>(font.glyphModule[g]), static_cast<int16_t>(x), 0, 0});
  }
  // Frame 0 names every glyph (its count byte holds at most 255; fonts index glyphs directly).
  sprite.AddFrameOver(0, static_cast<uint8_t>(std::min(n, 255)));
  return WriteSpriteFile(sprite);
}

std::vector<uint8_t> FontTextureStream(const BuiltFont& font) {
  std::vector<uint8_t> flipped(font.rgba.size());
  const size_t row = static_cast<size_t>(font.texWidth) * 4;
  // Row 0 of a page 128 high lands in row 127.
  for (int y = 0; y < font.texHeight; ++y)
    std::copy_n(&font.rgba[static_cast<size_t>(y) * row], row,
                &flipped[static_cast<size_t>(font.texHeight - 1 - y) * row]);
  return TextureStreamRGBA8(static_cast<uint16_t>(font.texWidth), static_cast<uint16_t>(font.texHeight), flipped);
}

}  // namespace content
