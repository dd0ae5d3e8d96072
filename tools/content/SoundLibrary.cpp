/*
 * Lays sounds out as an offset table and finds a sound's place from the sizes alone; three sounds
 * need four offsets, so sound 0 starts at byte 18.
 */
#include "SoundLibrary.h"

#include "OffsetTable.h"

namespace content {

std::vector<uint8_t> WriteSoundLibrary(const std::vector<std::vector<uint8_t>>& sounds) {
  return WriteOffsetTable(sounds);
}

uint32_t SoundLibraryOffset(const std::vector<std::vector<uint8_t>>& sounds, int i) {
  uint32_t at = 2 + 4 * static_cast<uint32_t>(sounds.size() + 1);
  for (int k = 0; k < i && k < static_cast<int>(sounds.size()); ++k) at += static_cast<uint32_t>(sounds[k].size());
  return at;
}

}  // namespace content
