// Sprite files and the sprites lib (lib 7) that holds them.
//
// A sprite file, little-endian: s16 and s32 unused; s16 module count and the modules
// (s16 x, s16 y, u16 w, u16 h: a rectangle of the sprite's texture in pixels, y from the
// top); s16 frame-module count and the 6-byte frame modules (index low byte, s16 x offset,
// s16 y offset, flags); s16 frame count, the 4-byte frames (u8 frame-module count, an
// unused byte, u16 first frame module) and 4 more unused bytes per frame; s16
// animation-frame count and the 7-byte animation frames (frame index low byte, u8
// duration, s16 x offset, s16 y offset, flags); s16 animation count and the animations
// (s16 animation-frame count, u16 first animation frame).
//
// Flags: bit 0 mirror left-right, bit 1 mirror top-bottom, bit 2 quarter turn clockwise,
// bit 3 carried along, bit 4 (frame modules only) the index names a frame, bits 6-7 bits
// 8 and 9 of the index (so indices run to 1023).
//
// Lib 7 is an offset table of the sprite files (see OffsetTable.h): sprite n of the
// package uses texture id n + 1 of the same package, so the texture table (lib 8) holds
// ids 1 to N in its first N slots.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "content/TextureTable.h"

namespace content {

enum SpriteFlags : uint8_t {
  kSpriteMirrorX = 1,
  kSpriteMirrorY = 2,
  kSpriteTurn = 4,
  kSpriteNested = 0x10,
};

struct SpriteModule {
  int16_t x = 0, y = 0;
  uint16_t w = 0, h = 0;
};

struct SpriteFModule {
  uint16_t index = 0;  // a module, or with kSpriteNested a frame (0 to 1023)
  int16_t dx = 0, dy = 0;
  uint8_t flags = 0;  // bits 0-4; the writer adds the index's high bits
};

struct SpriteFrame {
  uint8_t count = 0;
  uint16_t first = 0;
};

struct SpriteAFrame {
  uint16_t frame = 0;
  uint8_t duration = 1;
  int16_t dx = 0, dy = 0;
  uint8_t flags = 0;
};

struct SpriteAnim {
  int16_t count = 0;
  uint16_t first = 0;
};

struct SpriteFile {
  std::vector<SpriteModule> modules;
  std::vector<SpriteFModule> fmodules;
  std::vector<SpriteFrame> frames;
  std::vector<SpriteAFrame> aframes;
  std::vector<SpriteAnim> anims;

  // Appends the frame modules as a new frame; returns its index.
  int AddFrame(const std::vector<SpriteFModule>& parts);
  // A frame made of an existing run of frame modules.
  int AddFrameOver(uint16_t first, uint8_t count);
  // Appends the animation frames as a new animation; returns its index.
  int AddAnim(const std::vector<SpriteAFrame>& frames);
};

std::vector<uint8_t> WriteSpriteFile(const SpriteFile& sprite);

// Lib 7: the offset table of the sprite files in order.
std::vector<uint8_t> WriteSpriteLib(const std::vector<std::vector<uint8_t>>& spriteFiles);

// The texture rule of the sprites: with the texture table's entries in slot order (as
// TextureTableLibs writes them), slot n holds texture id n + 1 for every sprite n below
// spriteCount (no texture id 0, ids 1 to N contiguous). False with a message otherwise.
bool CheckSpriteTextureSlots(const std::vector<TextureTableEntry>& textures, int spriteCount,
                             std::string* error = nullptr);

}  // namespace content
