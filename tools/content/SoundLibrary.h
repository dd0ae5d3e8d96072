// A package's sound library (lib 1): the offset table of the sprites lib's form (a signed
// 16-bit count c, c signed 32-bit offsets counted from the end of the table, the last one
// closing the last sound), then the sound files back to back.
#pragma once
#include <cstdint>
#include <vector>

namespace content {

std::vector<uint8_t> WriteSoundLibrary(const std::vector<std::vector<uint8_t>>& sounds);
// Where sound i starts, counted from the lib's first byte.
uint32_t SoundLibraryOffset(const std::vector<std::vector<uint8_t>>& sounds, int i);

}  // namespace content
