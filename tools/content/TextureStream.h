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
// A full chain's level count down to 1 x 1.
int FullMipCount(int width, int height);

}  // namespace content
