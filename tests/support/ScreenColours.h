// Colour tests of screens' pixels (the loading and resume screens' white text and orange
// bars, the menus' pictures): channels, white, orange, and counts over a box.
#pragma once
#include <cstdint>
#include <vector>

#include "support/GLFixture.h"

namespace kvtest {

inline int Red(uint32_t p) { return static_cast<int>(p >> 24); }
inline int Green(uint32_t p) { return static_cast<int>(p >> 16 & 255); }
inline int Blue(uint32_t p) { return static_cast<int>(p >> 8 & 255); }
inline bool White(uint32_t p) { return Red(p) > 200 && Green(p) > 200 && Blue(p) > 200; }
inline bool Orange(uint32_t p) { return Red(p) > 200 && Green(p) > 90 && Green(p) < 200 && Blue(p) < 90; }

// Pixels in [x0, x1) x [y0, y1) of a screen read by ReadScreen that pass the test.
template <class Pred>
int CountIn(const std::vector<uint8_t>& s, int x0, int x1, int y0, int y1, Pred pred) {
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) n += pred(PixelAt(s, x, y)) ? 1 : 0;
  return n;
}

// White pixels in [x0, x1) x [y0, y1) of a screen read by ReadScreen.
inline int WhiteIn(const std::vector<uint8_t>& s, int x0, int y0, int x1, int y1) {
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) n += White(PixelAt(s, x, y));
  return n;
}

}  // namespace kvtest
