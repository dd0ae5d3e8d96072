// PCM WAV files: the RIFF header, a 16-byte format chunk and the data chunk.
#pragma once
#include <cstdint>
#include <vector>

namespace content {

// 16-bit PCM of interleaved samples.
std::vector<uint8_t> PcmWav16(int rate, int channels, const std::vector<int16_t>& samples);
// 8-bit PCM (unsigned, 128 = silence).
std::vector<uint8_t> PcmWav8(int rate, int channels, const std::vector<uint8_t>& samples);

}  // namespace content
