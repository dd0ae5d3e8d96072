/*
 * Copies the pixels of the current GL framebuffer into memory, turns them the right way up and
 * writes them out with libpng. It must run on the thread whose GL context is current, and before
 * the frame's contents are lost to a buffer swap.
 */
#include "Screenshot.h"

#include <GLES/gl.h>
#include <png.h>

#include <algorithm>
#include <cstdio>

namespace host {

std::vector<uint8_t> ReadFramebuffer(int width, int height) {
  std::vector<uint8_t> bottomUp(static_cast<size_t>(width) * height * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  std::vector<uint8_t> topDown(bottomUp.size());
  const size_t row = static_cast<size_t>(width) * 4;
  // OpenGL returns the bottom row first. With a height of 3, output row 0 is taken from row 2 and
  // row 2 from row 0.
  for (int y = 0; y < height; ++y)
    std::copy_n(&bottomUp[(height - 1 - y) * row], row, &topDown[y * row]);
  return topDown;
}

bool WritePNG(const std::string& path, const uint8_t* rgba, int width, int height) {
  FILE* f = fopen(path.c_str(), "wb");
  if (!f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // libpng reports later errors by jumping back to this setjmp, so a failed write also ends in
  // this cleanup.
  if (!png || !info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_set_filler(png, 0, PNG_FILLER_AFTER);  // rows stay RGBA in memory; the filler byte is dropped
  for (int y = 0; y < height; ++y) png_write_row(png, const_cast<uint8_t*>(rgba + static_cast<size_t>(y) * width * 4));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Closing flushes buffered data, so a full disk may show only here.
  return fclose(f) == 0;
}

bool SaveScreenshot(const std::string& path, int width, int height) {
  std::vector<uint8_t> pixels = ReadFramebuffer(width, height);
  return WritePNG(path, pixels.data(), width, height);
}

}  // namespace host
