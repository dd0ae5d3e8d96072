// Bitmap fonts from TrueType faces (FreeType): every glyph of the font's glyph order is
// rendered into one texture page, white with the coverage as alpha (an outline, when asked,
// dark around it, so the text colour tints only the letters). The result is a sprite:
// module 0 is an empty cell as wide as a space and as high as a line; each glyph is a module
// of the same height (its baseline at the face's ascent) and a frame module of frame 0 at
// x offset 0, so a glyph's advance is its module's width.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace content {

struct FontSpec {
  // Faces tried in order for each character; the first that has it draws it.
  std::vector<std::string> faces;
  int pixelSize = 16;        // em size in pixels
  bool wide = false;         // glyph order of the wide fonts, else that of the 8-bit map
  int outline = 0;           // pixels of dark outline around the letters
  int extraAdvance = 0;      // pixels added to every glyph's cell
  int maxTextureSide = 2048;
};

struct FontModule {
  int x = 0, y = 0, w = 0, h = 0;  // texture pixels, y from the top
};

struct BuiltFont {
  int texWidth = 0, texHeight = 0;
  std::vector<uint8_t> rgba;         // texWidth x texHeight x 4, top row first
  std::vector<FontModule> modules;   // module 0 the space cell
  std::vector<int> glyphModule;      // glyph -> module
  std::vector<int> glyphX;           // glyph -> frame module x offset (empty: all 0)
  int lineHeight = 0, spaceWidth = 0;
  int missing = 0;                   // characters no face has (drawn as the first face's box)
};

// False with a message when no face opens or the glyphs do not fit the largest page.
bool BuildFont(const FontSpec& spec, BuiltFont& out, std::string* error = nullptr);

// The sprite file of a built font: one frame of one frame module per glyph, no animations.
std::vector<uint8_t> FontSpriteFile(const BuiltFont& font);

// The texture stream of the page (RGBA8, rows bottom first as OpenGL takes them).
std::vector<uint8_t> FontTextureStream(const BuiltFont& font);

}  // namespace content
