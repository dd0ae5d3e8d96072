#include "content/TgaImage.h"

#include "content/ByteWriter.h"

namespace content {

std::vector<uint8_t> WriteTga(int width, int height, int bitsPerPixel, const std::vector<uint8_t>& pixels) {
  ByteWriter w;
  w.u8(0);  // id length
  w.u8(0);  // no colour map
  w.u8(2);  // uncompressed true colour
  w.zeros(5);  // colour map fields, unused
  w.u16(0);  // x origin
  w.u16(0);  // y origin
  w.u16(static_cast<uint16_t>(width));
  w.u16(static_cast<uint16_t>(height));
  w.u8(static_cast<uint8_t>(bitsPerPixel));
  w.u8(bitsPerPixel == 32 ? 8 : 0);  // alpha bits
  const size_t step = bitsPerPixel / 8;
  for (size_t i = 0; step >= 3 && i + step <= pixels.size(); i += step) {
    w.u8(pixels[i + 2]);
    w.u8(pixels[i + 1]);
    w.u8(pixels[i]);
    if (step == 4) w.u8(pixels[i + 3]);
  }
  return w.data();
}

}  // namespace content
