/*
 * Builds a sprite's flat lists and writes them in the file's fixed order. A frame or animation
 * holds no parts itself: it is a count and a first index into a shared list, which AddFrame and
 * AddAnim extend at the end, so indices handed out earlier stay valid. Finished files are then
 * joined into a lib by position, and that position is what ties a sprite to its texture id in the
 * slot check.
 */
#include "content/SpriteFile.h"

#include <algorithm>

#include "content/ByteWriter.h"
#include "content/OffsetTable.h"

namespace content {

int SpriteFile::AddFrame(const std::vector<SpriteFModule>& parts) {
  // Taken before the insert, because the old length of the list is where the new parts begin.
  const uint16_t first = static_cast<uint16_t>(fmodules.size());
  fmodules.insert(fmodules.end(), parts.begin(), parts.end());
  return AddFrameOver(first, static_cast<uint8_t>(parts.size()));
}

int SpriteFile::AddFrameOver(uint16_t first, uint8_t count) {
  frames.push_back({count, first});
  return static_cast<int>(frames.size()) - 1;
}

int SpriteFile::AddAnim(const std::vector<SpriteAFrame>& list) {
  const uint16_t first = static_cast<uint16_t>(aframes.size());
  aframes.insert(aframes.end(), list.begin(), list.end());
  anims.push_back({static_cast<int16_t>(list.size()), first});
  return static_cast<int>(anims.size()) - 1;
}

namespace {

// The index's low byte is written apart, so bits 8 and 9 travel in the top of the flags. Index 677
// (0x2A5) with flag 1 is stored as byte 0xA5 and flags 0x81; the mask keeps stray high flag bits
// from changing the index.
uint8_t FlagsWithIndex(uint8_t flags, uint16_t index) {
  return static_cast<uint8_t>((flags & 0x3F) | ((index >> 8) & 3) << 6);
}

}  // namespace

std::vector<uint8_t> WriteSpriteFile(const SpriteFile& s) {
  ByteWriter w;
  w.i16(0);
  w.i32(0);
  w.i16(static_cast<int16_t>(s.modules.size()));
  for (const SpriteModule& m : s.modules) {
    w.i16(m.x);
    w.i16(m.y);
    w.u16(m.w);
    w.u16(m.h);
  }
  w.i16(static_cast<int16_t>(s.fmodules.size()));
  for (const SpriteFModule& f : s.fmodules) {
    w.u8(static_cast<uint8_t>(f.index & 0xFF));
    w.i16(f.dx);
    w.i16(f.dy);
    w.u8(FlagsWithIndex(f.flags, f.index));
  }
  w.i16(static_cast<int16_t>(s.frames.size()));
  for (const SpriteFrame& f : s.frames) {
    w.u8(f.count);
    w.u8(0);
    w.u16(f.first);
  }
  // One block after the whole frame list, not four bytes after each frame.
  w.zeros(4 * s.frames.size());
  w.i16(static_cast<int16_t>(s.aframes.size()));
  for (const SpriteAFrame& a : s.aframes) {
    w.u8(static_cast<uint8_t>(a.frame & 0xFF));
    w.u8(a.duration);
    w.i16(a.dx);
    w.i16(a.dy);
    w.u8(FlagsWithIndex(a.flags, a.frame));
  }
  w.i16(static_cast<int16_t>(s.anims.size()));
  for (const SpriteAnim& a : s.anims) {
    w.i16(a.count);
    w.u16(a.first);
  }
  return w.data();
}

std::vector<uint8_t> WriteSpriteLib(const std::vector<std::vector<uint8_t>>& spriteFiles) {
  return WriteOffsetTable(spriteFiles);
}

bool CheckSpriteTextureSlots(const std::vector<TextureTableEntry>& textures, int spriteCount, std::string* error) {
  std::vector<uint16_t> ids;
  for (const TextureTableEntry& t : textures) ids.push_back(t.id);
  std::sort(ids.begin(), ids.end());
  auto fail = [&](const std::string& message) {
    if (error) *error = message;
    return false;
  };
  if (!ids.empty() && ids.front() == 0) return fail("texture id 0 is taken; sprite n uses id n + 1");
  if (static_cast<int>(ids.size()) < spriteCount)
    return fail(std::to_string(spriteCount) + " sprites but only " + std::to_string(ids.size()) + " textures");
  // Sorted ids stand in slot order, so {1, 2, 4} with three sprites fails at slot 2, and a
  // repeated id fails as well: {1, 1, 2} stops at slot 1. Ids past spriteCount may have gaps.
  for (int n = 0; n < spriteCount; ++n)
    if (ids[n] != n + 1)
      return fail("slot " + std::to_string(n) + " holds texture id " + std::to_string(ids[n]) + ", sprite " +
                  std::to_string(n) + " needs id " + std::to_string(n + 1));
  return true;
}

}  // namespace content
