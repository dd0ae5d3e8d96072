/*
 * Wraps texel data of several formats in one common stream: an 8-byte header, then a sized
 * payload. The format functions prepare their payload by encoding, tiling or joining levels, and
 * pass it with a code to TextureStream; only the empty form skips that step and ends after the
 * header. Width, height and code are written as given and not checked against the payload, so
 * callers must keep them in agreement.
 */
#include "TextureStream.h"

#include <algorithm>

#include "ByteWriter.h"
#include "PvrtcEncoder.h"

namespace content {

namespace {

void Header(ByteWriter& w, uint16_t width, uint16_t height, uint16_t code) {
  w.u16(width);
  w.u16(height);
  w.u16(code);
  w.u16(0);  // reserved
}

// Assembles the value byte by byte, lowest first, so it does not depend on the host's byte order
// or alignment; the caller makes sure four bytes are there.
uint32_t ReadU32(const std::vector<uint8_t>& d, size_t at) {
  return uint32_t(d[at]) | uint32_t(d[at + 1]) << 8 | uint32_t(d[at + 2]) << 16 | uint32_t(d[at + 3]) << 24;
}

}  // namespace

std::vector<uint8_t> TextureStream(uint16_t width, uint16_t height, uint16_t code, const std::vector<uint8_t>& payload) {
  ByteWriter w;
  Header(w, width, height, code);
  w.u32(static_cast<uint32_t>(payload.size()));
  w.bytes(payload);
  return w.data();
}

std::vector<uint8_t> TextureStreamEmpty(uint16_t width, uint16_t height) {
  ByteWriter w;
  Header(w, width, height, kTexEmpty);
  return w.data();
}

std::vector<uint8_t> TextureStreamRGBA8(uint16_t width, uint16_t height, const std::vector<uint8_t>& rgba) {
  return TextureStream(width, height, kTexRGBA8, rgba);
}

// Takes the same four bytes per texel as the RGBA8 form; only the code differs, and no packing to
// 16 bits happens here.
std::vector<uint8_t> TextureStreamRGBA4444(uint16_t width, uint16_t height, const std::vector<uint8_t>& rgba) {
  return TextureStream(width, height, kTexRGBA4444, rgba);
}

std::vector<uint8_t> TextureStreamJpeg2000(const J2kImage& image) {
  std::vector<uint8_t> code = EncodeJ2k(image);
  // Returned without even a header, so a failed encode can be told from the 8-byte empty texture.
  if (code.empty()) return {};
  return TextureStream(static_cast<uint16_t>(image.width), static_cast<uint16_t>(image.height), kTexJpeg2000, code);
}

std::vector<uint8_t> TextureStreamPvrtc(const std::vector<uint8_t>& container, uint16_t code) {
  uint16_t w = 0, h = 0;
  // The container holds its height at byte 4 and its width at byte 8, height first. One shorter
  // than 12 bytes gets sides of 0 in the header and is still carried as the payload.
  if (container.size() >= 12) {
    h = static_cast<uint16_t>(ReadU32(container, 4));
    w = static_cast<uint16_t>(ReadU32(container, 8));
  }
  return TextureStream(w, h, code, container);
}

std::vector<uint8_t> TextureStreamPvrtcFromRGBA(const std::vector<uint8_t>& rgba, int width, int height,
                                                bool twoBit, bool mipmaps) {
  return TextureStreamPvrtc(PvrtcContainerFromRGBA(rgba, width, height, twoBit, mipmaps),
                            twoBit ? kTexPvrtc2 : kTexPvrtc4);
}

std::vector<uint8_t> TextureStreamAtc(uint16_t width, uint16_t height, uint16_t code,
                                      const std::vector<std::vector<uint8_t>>& levels) {
  ByteWriter payload;
  // Each level has its own size in front, inside the payload that TextureStream sizes as a whole.
  for (const auto& l : levels) {
    payload.u32(static_cast<uint32_t>(l.size()));
    payload.bytes(l);
  }
  return TextureStream(width, height, code, payload.data());
}

// Partial blocks count as whole ones: a 5 x 3 level is 2 x 1 blocks, 16 bytes in RGB and 32 with
// alpha. Sides below 1 count as 1, so the smallest levels still take a block.
uint32_t AtcLevelSize(uint16_t code, int width, int height) {
  const uint32_t blocks = uint32_t((std::max(width, 1) + 3) / 4) * uint32_t((std::max(height, 1) + 3) / 4);
  return blocks * (code == kTexAtcRGB ? 8u : 16u);
}

std::vector<uint8_t> TileTexels(const std::vector<uint8_t>& rows, int width, int height, int tileW, int tileH,
                                int bytes) {
  std::vector<uint8_t> out;
  // Sides and size are checked before the copy, which then cannot run past rows; the cast to
  // size_t comes first so that the product is not computed in int.
  if (width <= 0 || height <= 0 || width % tileW || height % tileH ||
      rows.size() != static_cast<size_t>(width) * height * bytes)
    return out;
  out.reserve(rows.size());
  for (int ty = 0; ty < height; ty += tileH)
    for (int tx = 0; tx < width; tx += tileW)
      for (int y = ty; y < ty + tileH; ++y) {
        // Start of one tile row in the source: in an 8-wide image of 2-byte texels, the tile at tx
        // = 4 begins its row y = 1 at byte (8 + 4) * 2 = 24.
        const size_t from = (static_cast<size_t>(y) * width + tx) * bytes;
        out.insert(out.end(), rows.begin() + from, rows.begin() + from + static_cast<size_t>(tileW) * bytes);
      }
  return out;
}

std::vector<uint8_t> TextureStreamI8(uint16_t width, uint16_t height, const std::vector<uint8_t>& luminance,
                                     uint16_t code) {
  return TextureStream(width, height, code, luminance);
}

std::vector<uint8_t> TextureStreamIndexed(uint16_t width, uint16_t height, int entries,
                                          const std::vector<std::vector<uint16_t>>& palettes,
                                          const std::vector<uint8_t>& indices, uint16_t code) {
  ByteWriter payload;
  payload.u8(static_cast<uint8_t>(entries & 0xff));
  payload.u8(static_cast<uint8_t>(palettes.size()));
  // Palettes are written at their own length, so each must hold exactly the number of colours that
  // entries announces, or the indices after them shift.
  for (const auto& p : palettes)
    for (uint16_t c : p) payload.u16(c);
  payload.bytes(TileTexels(indices, width, height, 8, 4, 1));
  return TextureStream(width, height, code, payload.data());
}

std::vector<uint8_t> TextureStreamRGB16(uint16_t width, uint16_t height, const std::vector<uint8_t>& texels,
                                        uint16_t code) {
  return TextureStream(width, height, code, TileTexels(texels, width, height, 4, 4, 2));
}

// Low bits are dropped, not rounded: (255, 128, 0) gives 0xFC00.
uint16_t PackRGB565(uint8_t r, uint8_t g, uint8_t b) {
  return static_cast<uint16_t>((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3));
}

uint16_t PackRGB5A3(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  // The top bit tells the two forms apart. Below 255 the alpha shifts down to at most 7, which
  // leaves that bit clear: (255, 128, 0) with alpha 128 gives 0x4F80.
  if (a == 255) return static_cast<uint16_t>(0x8000 | (r >> 3) << 10 | (g >> 3) << 5 | (b >> 3));
  return static_cast<uint16_t>((a >> 5) << 12 | (r >> 4) << 8 | (g >> 4) << 4 | (b >> 4));
}

int FullMipCount(int width, int height) {
  int n = 1;
  // Runs until both sides reach 1, the shorter one waiting there: 8 x 2, 4 x 1, 2 x 1, 1 x 1 makes
  // 4 levels.
  while (width > 1 || height > 1) {
    width = std::max(width / 2, 1);
    height = std::max(height / 2, 1);
    ++n;
  }
  return n;
}

}  // namespace content
