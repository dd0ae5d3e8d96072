// An RGBA picture the content builder draws itself (rows top first), with the few
// primitives the demo's interface pictures need and a 5 x 7 pixel font.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace content {

// 0xAARRGGBB
using Argb = uint32_t;

class Canvas {
 public:
  Canvas() = default;
  Canvas(int w, int h, Argb fill = 0);

  int width() const { return m_w; }
  int height() const { return m_h; }
  // R, G, B, A bytes, rows top first.
  const std::vector<uint8_t>& rgba() const { return m_rgba; }
  Argb At(int x, int y) const;

  // Writes the pixel as given (no blending); outside the canvas nothing happens.
  void Set(int x, int y, Argb c);
  // Source-over blend.
  void Blend(int x, int y, Argb c);
  void Fill(int x, int y, int w, int h, Argb c);
  // A vertical gradient from top to bottom colour.
  void Gradient(int x, int y, int w, int h, Argb top, Argb bottom);
  void Outline(int x, int y, int w, int h, int thickness, Argb c);
  void Disc(int cx, int cy, int r, Argb c);
  void Ring(int cx, int cy, int r, int thickness, Argb c);
  // Copies the other canvas (blended) with its top-left at (x, y).
  void Draw(const Canvas& src, int x, int y);
  // The pixel font, each font pixel a scale x scale block, 6 x scale per character.
  void Text(int x, int y, const std::string& text, int scale, Argb c);
  static int TextWidth(const std::string& text, int scale);

 private:
  int m_w = 0, m_h = 0;
  std::vector<uint8_t> m_rgba;
};

// Rows of the 5 x 7 glyph (bit 4 the leftmost column), or null for a character the font
// lacks. Lower-case letters use the capitals.
const uint8_t* PixelGlyph(char c);

// The canvas with its rows bottom first, as a texture's rows reach OpenGL.
std::vector<uint8_t> RowsBottomFirst(const Canvas& canvas);

}  // namespace content
