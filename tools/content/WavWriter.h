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

namespace content {

// IMA (DVI) ADPCM WAV, format 17: the RIFF header, a 20-byte format chunk (with the
// samples per block), a "fact" chunk of the real sample count and the data chunk of
// blocks of blockAlign bytes (the last padded with its final sample). Each block starts
// with every channel's predictor (s16, the block's first sample) and step index (u8, and
// a zero byte); then mono blocks hold two codes a byte, low nibble first, and stereo
// blocks alternate runs of 4 bytes (8 codes) of the left and right channels. Samples per
// block: (blockAlign - 4 x channels) x 2 / channels + 1.
std::vector<uint8_t> ImaAdpcmWav(int rate, int channels, const std::vector<int16_t>& samples, int blockAlign);

// What the encoder's decoder side reconstructs for these samples (the codec's own loss),
// for tests comparing a decoder against the writer.
std::vector<int16_t> ImaAdpcmRoundTrip(int channels, const std::vector<int16_t>& samples, int blockAlign);

}  // namespace content
