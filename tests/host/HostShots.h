// The host's PNG screenshots read back, and the loading bar's fill along its middle row.
#pragma once
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace kvtest {

// RGB rows of an 8-bit PNG, or empty.
struct Shot {
  int w = 0, h = 0;
  std::vector<uint8_t> rgb;
  uint32_t At(int x, int y) const {
    const uint8_t* p = &rgb[(static_cast<size_t>(y) * w + x) * 3];
    return static_cast<uint32_t>(p[0]) << 16 | p[1] << 8 | p[2];
  }
};

inline Shot ReadShot(const std::string& path) {
  Shot s;
  FILE* f = fopen(path.c_str(), "rb");
  if (!f) return s;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (png && info && !setjmp(png_jmpbuf(png))) {
    png_init_io(png, f);
    png_read_info(png, info);
    if (png_get_color_type(png, info) == PNG_COLOR_TYPE_RGB && png_get_bit_depth(png, info) == 8) {
      s.w = static_cast<int>(png_get_image_width(png, info));
      s.h = static_cast<int>(png_get_image_height(png, info));
      s.rgb.resize(static_cast<size_t>(s.w) * s.h * 3);
      std::vector<png_bytep> rows(static_cast<size_t>(s.h));
      for (int y = 0; y < s.h; ++y) rows[static_cast<size_t>(y)] = &s.rgb[static_cast<size_t>(y) * s.w * 3];
      png_read_image(png, rows.data());
    }
  }
  png_destroy_read_struct(&png, &info, nullptr);
  fclose(f);
  return s;
}

inline bool Orange(uint32_t c) { return (c >> 16) > 200 && (c >> 8 & 255) > 90 && (c >> 8 & 255) < 200 && (c & 255) < 90; }

// Orange pixels along the bar's middle row, from its left end.
inline int BarFill(const Shot& s) {
  int n = 0;
  for (int x = 854 / 4; x < 854; ++x) n += Orange(s.At(x, 416));
  return n;
}

inline std::string Shots(const std::string& dir, int frame) {
  char name[32];
  std::snprintf(name, sizeof name, "/frame_%05d.png", frame);
  return dir + name;
}

}  // namespace kvtest
