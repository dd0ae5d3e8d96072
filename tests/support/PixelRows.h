// Counting rows of a screenshot that hold light pixels: where text or a band was drawn.
#pragma once
#include <cstdint>
#include <vector>

#include "support/GLFixture.h"

namespace kvtest {

// Rows y0 to y1 - 1 with a pixel between x0 and x1 - 1 whose red, green and blue all
// exceed `level`.
inline int LightRows(const std::vector<uint8_t>& screen, int x0, int x1, int y0, int y1, int level = 200) {
  int rows = 0;
  for (int y = y0; y < y1; ++y) {
    bool light = false;
    for (int x = x0; x < x1 && !light; ++x) {
      const uint32_t p = PixelAt(screen, x, y);
      light = static_cast<int>(p >> 24) > level && static_cast<int>(p >> 16 & 255) > level &&
              static_cast<int>(p >> 8 & 255) > level;
    }
    rows += light;
  }
  return rows;
}

}  // namespace kvtest
