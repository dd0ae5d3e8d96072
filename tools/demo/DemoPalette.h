// What the demo's sheets share (menus and race interface): their colours and the rounded
// box of their panels and buttons.
#pragma once
#include "content/PixelCanvas.h"

namespace demo {

constexpr content::Argb kNavy = 0xFF101828;
constexpr content::Argb kNavyLight = 0xFF24344F;
constexpr content::Argb kOrange = 0xFFFF8A00;
constexpr content::Argb kAmber = 0xFFFFB040;
constexpr content::Argb kWhite = 0xFFFFFFFF;
constexpr content::Argb kPale = 0xFFD8DEE8;
constexpr content::Argb kGrey = 0xFF8894A8;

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
