// What the demo's sheets share (menus and race interface): their colours, the frame-module
// record of a picture placed at an offset and the rounded box of their panels and buttons.
#pragma once
#include <cstdint>

#include "content/PixelCanvas.h"
#include "content/SpriteFile.h"

namespace demo {

constexpr content::Argb kNavy = 0xFF101828;
constexpr content::Argb kNavyLight = 0xFF24344F;
constexpr content::Argb kOrange = 0xFFFF8A00;
constexpr content::Argb kWhite = 0xFFFFFFFF;
constexpr content::Argb kGrey = 0xFF8894A8;

inline content::SpriteFModule FModuleAt(int module, int dx, int dy, uint8_t flags = 0) {
  return {static_cast<uint16_t>(module), static_cast<int16_t>(dx), static_cast<int16_t>(dy), flags};
}

// A w x h box with corners of radius r and a two-pixel edge.
inline content::Canvas RoundedBox(int w, int h, int r, content::Argb fill, content::Argb edge) {
  content::Canvas c(w, h, 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int cx = x < r ? r - x : (x >= w - r ? x - (w - r - 1) : 0);
      const int cy = y < r ? r - y : (y >= h - r ? y - (h - r - 1) : 0);
      const int d2 = cx * cx + cy * cy;
      if (d2 > r * r) continue;
      const bool border = x < 2 || y < 2 || x >= w - 2 || y >= h - 2 || d2 > (r - 2) * (r - 2);
      c.Set(x, y, border ? edge : fill);
    }
  return c;
}

}  // namespace demo
