// Texture streams: width, height, format code, a reserved word (all u16), then the payload
// (u32 size and that many bytes) of the format. Codes: 4 JPEG 2000 codestream, 5 and 6
// PVRTC in its container, 8 RGBA8, 1024 RGBA8 turned into 4444 on load, 0x8C92 and 0x8C93
// ATC levels (each u32 size then its bytes), 512 empty (header only).
#pragma once
#include <cstdint>
#include <vector>

#include "J2kEncoder.h"

namespace content {

enum TextureCode : uint16_t {
  kTexJpeg2000 = 4,
  kTexPvrtc2 = 5,
  kTexPvrtc4 = 6,
  kTexRGBA8 = 8,
  kTexEmpty = 512,
  kTexRGBA4444 = 1024,
  kTexAtcRGB = 0x8C92,
  kTexAtcRGBA = 0x8C93,
};

// Header then u32 payload size then payload.
std::vector<uint8_t> TextureStream(uint16_t width, uint16_t height, uint16_t code, const std::vector<uint8_t>& payload);
// Header only.
std::vector<uint8_t> TextureStreamEmpty(uint16_t width, uint16_t height);
// rgba: width x height x 4 bytes R, G, B, A, rows in the order OpenGL takes them.
std::vector<uint8_t> TextureStreamRGBA8(uint16_t width, uint16_t height, const std::vector<uint8_t>& rgba);
std::vector<uint8_t> TextureStreamRGBA4444(uint16_t width, uint16_t height, const std::vector<uint8_t>& rgba);
// Empty when the encoder fails.
std::vector<uint8_t> TextureStreamJpeg2000(const J2kImage& image);
// A PVR container (see PvrtcEncoder.h) under code 5 or 6; the header takes its sides.
std::vector<uint8_t> TextureStreamPvrtc(const std::vector<uint8_t>& container, uint16_t code = kTexPvrtc4);
std::vector<uint8_t> TextureStreamPvrtcFromRGBA(const std::vector<uint8_t>& rgba, int width, int height,
                                                bool twoBit, bool mipmaps);
// ATC: the levels as given, largest first (the engine reads as many as a full chain has).
std::vector<uint8_t> TextureStreamAtc(uint16_t width, uint16_t height, uint16_t code,
                                      const std::vector<std::vector<uint8_t>>& levels);
// Bytes of one ATC level: 8 (RGB) or 16 (explicit alpha) per 4 x 4 block.
uint32_t AtcLevelSize(uint16_t code, int width, int height);

// The forms read by the engine's direct loaders (the header's code is carried as given).
// rows: width x height texels of `bytes` each, row by row; out: tileW x tileH tiles, the
// tiles of each band of rows left to right, each tile row by row; empty unless the sides
// are whole tiles and rows holds them.
std::vector<uint8_t> TileTexels(const std::vector<uint8_t>& rows, int width, int height, int tileW, int tileH,
                                int bytes);
// width x height luminance bytes, row by row.
std::vector<uint8_t> TextureStreamI8(uint16_t width, uint16_t height, const std::vector<uint8_t>& luminance,
                                     uint16_t code = 0);
// Palette size byte (256 written as 0), frame count byte, each frame's palette of
// `entries` u16 colours, then the row-by-row indices laid out here in 8 x 4 tiles.
std::vector<uint8_t> TextureStreamIndexed(uint16_t width, uint16_t height, int entries,
                                          const std::vector<std::vector<uint16_t>>& palettes,
                                          const std::vector<uint8_t>& indices, uint16_t code = 0);
// texels: L, A byte pairs row by row, laid out here in 4 x 4 tiles; code 3 = luminance-alpha.
std::vector<uint8_t> TextureStreamRGB16(uint16_t width, uint16_t height, const std::vector<uint8_t>& texels,
                                        uint16_t code = 3);
// Palette colours from 8-bit channels: RGB565; RGB555 with the top bit set when a is 255,
// else 3-bit alpha and 4-bit colour.
uint16_t PackRGB565(uint8_t r, uint8_t g, uint8_t b);
uint16_t PackRGB5A3(uint8_t r, uint8_t g, uint8_t b, uint8_t a);
// A full chain's level count down to 1 x 1.
int FullMipCount(int width, int height);

}  // namespace content
