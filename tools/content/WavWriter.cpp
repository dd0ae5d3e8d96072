/*
 * Builds whole WAV files in memory, either plain PCM or IMA ADPCM. Both PCM functions hand their
 * bytes to Wav for the headers. The ADPCM side has one encoder, EncodeIma: ImaAdpcmWav wraps its
 * blocks in chunks, while ImaAdpcmRoundTrip discards them and keeps the samples the encoder
 * rebuilt on the way. Both therefore describe the same coding decisions, and no state outlives a
 * call.
 */
#include "WavWriter.h"

#include "ByteWriter.h"

namespace content {

namespace {
std::vector<uint8_t> Wav(int rate, int channels, int bits, const void* data, size_t bytes) {
  ByteWriter w;
  w.str("RIFF");
  // The 36 covers "WAVE" (4), the format chunk (8 + 16) and the data chunk's header (8). The pad
  // byte counts here but not in the data chunk's own size: 3 bytes of data give 40 here and 3
  // there.
  w.u32(static_cast<uint32_t>(36 + bytes + (bytes & 1u)));
  w.str("WAVE");
  w.str("fmt ");
  w.u32(16);
  w.u16(1);  // PCM
  w.u16(static_cast<uint16_t>(channels));
  w.u32(static_cast<uint32_t>(rate));
  // Bytes per second: 44100 Hz, 2 channels and 16 bits give 176400.
  w.u32(static_cast<uint32_t>(rate * channels * bits / 8));
  w.u16(static_cast<uint16_t>(channels * bits / 8));
  w.u16(static_cast<uint16_t>(bits));
  w.str("data");
  w.u32(static_cast<uint32_t>(bytes));
  w.bytes(data, bytes);
  if (bytes & 1u) w.u8(0);  // chunks are padded to even sizes
  return w.data();
}
}  // namespace

std::vector<uint8_t> PcmWav16(int rate, int channels, const std::vector<int16_t>& samples) {
  ByteWriter pcm;
  for (int16_t s : samples) pcm.i16(s);
  return Wav(rate, channels, 16, pcm.data().data(), pcm.size());
}

std::vector<uint8_t> PcmWav8(int rate, int channels, const std::vector<uint8_t>& samples) {
  return Wav(rate, channels, 8, samples.data(), samples.size());
}

}  // namespace content

namespace content {

namespace {

// The standard IMA step sizes. Decoders hold the same table, so a changed entry would make them
// drift from the encoder.
const int kImaSteps[89] = {7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,
                           25,    28,    31,    34,    37,    41,    45,    50,    55,    60,    66,    73,    80,
                           88,    97,    107,   118,   130,   143,   157,   173,   190,   209,   230,   253,   279,
                           307,   337,   371,   408,   449,   494,   544,   598,   658,   724,   796,   876,   963,
                           1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,  2272,  2499,  2749,  3024,  3327,
                           3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,  9493,  10442, 11487,
                           12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};
// Indexed by the code without its sign bit: small magnitudes (0 to 3) shrink the step slowly,
// large ones grow it fast.
const int kImaIndexShift[8] = {-1, -1, -1, -1, 2, 4, 6, 8};

// The running state of one channel. Samples must be encoded in time order, since each code depends
// on the state left by the one before.
struct ImaChannel {
  int predictor = 0;
  int index = 0;

  // The 4-bit code nearest to the sample; the state follows what a decoder rebuilds.
  int Encode(int sample) {
    // Bits 4, 2 and 1 stand for a whole, a half and a quarter step, taken greedily; 8 is the sign.
    // From predictor 0 and index 0 (step 7), sample 10 takes 7, then 3, giving code 6; the
    // predictor becomes 10 and the index 6.
    const int step = kImaSteps[index];
    int diff = sample - predictor;
    int code = 0;
    if (diff < 0) {
      code = 8;
      diff = -diff;
    }
    if (diff >= step) {
      code |= 4;
      diff -= step;
    }
    if (diff >= step >> 1) {
      code |= 2;
      diff -= step >> 1;
    }
    if (diff >= step >> 2) code |= 1;
    // Each shift truncates separately, as in a decoder. One combined product would differ: for
    // step 7 and code 6, 13 * 7 / 8 is 11, not 10.
    int delta = step >> 3;
    if (code & 4) delta += step;
    if (code & 2) delta += step >> 1;
    if (code & 1) delta += step >> 2;
    predictor += (code & 8) ? -delta : delta;
    if (predictor > 32767) predictor = 32767;
    if (predictor < -32768) predictor = -32768;
    index += kImaIndexShift[code & 7];
    // Keeps the index within the 89 steps for the next call.
    if (index < 0) index = 0;
    if (index > 88) index = 88;
    return code;
  }
};

// The header supplies one sample and each code byte two more, shared among the channels. With
// 256-byte blocks that is 505 for mono and 249 for stereo.
int SamplesPerBlock(int channels, int blockAlign) { return (blockAlign - 4 * channels) * 2 / channels + 1; }

// Encodes every block; `decoded` receives what a decoder gets back, frame by frame.
std::vector<uint8_t> EncodeIma(int channels, const std::vector<int16_t>& samples, int blockAlign,
                               std::vector<int16_t>* decoded) {
  // Takes 1 or 2 channels. A block needs 4 header bytes per channel, and in stereo the remaining
  // bytes must be a multiple of 8 to fill whole runs.
  const int spb = SamplesPerBlock(channels, blockAlign);
  const size_t frames = samples.size() / static_cast<size_t>(channels);
  const size_t blocks = (frames + spb - 1) / spb;
  ImaChannel state[2];
  std::vector<uint8_t> out;
  auto at = [&](size_t frame, int c) {
    if (frames == 0) return static_cast<int16_t>(0);
    // Past the end the last frame repeats, which fills up the final block.
    const size_t f = frame < frames ? frame : frames - 1;
    return samples[f * channels + c];
  };
  for (size_t b = 0; b < blocks; ++b) {
    const size_t first = b * spb;
    std::vector<uint8_t> block(static_cast<size_t>(blockAlign), 0);
    std::vector<int16_t> rebuilt(static_cast<size_t>(spb) * channels, 0);
    for (int c = 0; c < channels; ++c) {
      // Each block restarts from an exact sample, so coding error doesn't build up across blocks.
      // The step index carries over and is stored in the header, letting a block be decoded by
      // itself.
      state[c].predictor = at(first, c);
      const uint16_t p = static_cast<uint16_t>(state[c].predictor);
      block[4 * c] = static_cast<uint8_t>(p & 0xff);
      block[4 * c + 1] = static_cast<uint8_t>(p >> 8);
      block[4 * c + 2] = static_cast<uint8_t>(state[c].index);
      rebuilt[c] = static_cast<int16_t>(state[c].predictor);
    }
    uint8_t* data = block.data() + 4 * channels;
    const int bytes = blockAlign - 4 * channels;
    if (channels == 1) {
      for (int i = 0; i < bytes; ++i) {
        // Frame 0 of the block is already in the header, so the codes start at first + 1. The low
        // nibble must be encoded before the high one, being the earlier sample.
        const int lo = state[0].Encode(at(first + 1 + 2 * i, 0));
        rebuilt[1 + 2 * i] = static_cast<int16_t>(state[0].predictor);
        const int hi = state[0].Encode(at(first + 2 + 2 * i, 0));
        rebuilt[2 + 2 * i] = static_cast<int16_t>(state[0].predictor);
        data[i] = static_cast<uint8_t>(lo | hi << 4);
      }
    } else {
      for (int run = 0; run < bytes / 8; ++run)
        for (int c = 0; c < 2; ++c)
          for (int k = 0; k < 4; ++k) {
            // Run 1, right channel, k = 2 codes frames first + 13 and first + 14 into byte 14.
            const size_t f = first + 1 + static_cast<size_t>(run) * 8 + 2 * k;
            const int lo = state[c].Encode(at(f, c));
            rebuilt[(f - first) * 2 + c] = static_cast<int16_t>(state[c].predictor);
            const int hi = state[c].Encode(at(f + 1, c));
            rebuilt[(f + 1 - first) * 2 + c] = static_cast<int16_t>(state[c].predictor);
            data[run * 8 + c * 4 + k] = static_cast<uint8_t>(lo | hi << 4);
          }
    }
    out.insert(out.end(), block.begin(), block.end());
    if (decoded) {
      // Drops the padding: 600 mono frames at 505 a block leave 95 real ones in the second.
      const size_t real = frames - first < static_cast<size_t>(spb) ? frames - first : static_cast<size_t>(spb);
      decoded->insert(decoded->end(), rebuilt.begin(), rebuilt.begin() + static_cast<long>(real * channels));
    }
  }
  return out;
}

}  // namespace

std::vector<uint8_t> ImaAdpcmWav(int rate, int channels, const std::vector<int16_t>& samples, int blockAlign) {
  const std::vector<uint8_t> data = EncodeIma(channels, samples, blockAlign, nullptr);
  const int spb = SamplesPerBlock(channels, blockAlign);
  ByteWriter w;
  w.str("RIFF");
  // "WAVE" (4), the format chunk (8 + 20), the fact chunk (8 + 4) and the data header (8), then
  // the blocks.
  w.u32(static_cast<uint32_t>(4 + 28 + 12 + 8 + data.size()));
  w.str("WAVE");
  w.str("fmt ");
  w.u32(20);
  w.u16(17);  // IMA ADPCM
  w.u16(static_cast<uint16_t>(channels));
  w.u32(static_cast<uint32_t>(rate));
  // Widened because rate times block size can exceed 32 bits. For 22050 Hz, 256 bytes and 505
  // samples it gives 11177.
  w.u32(static_cast<uint32_t>(static_cast<long long>(rate) * blockAlign / spb));
  w.u16(static_cast<uint16_t>(blockAlign));
  w.u16(4);
  w.u16(2);  // extra bytes: the samples per block
  w.u16(static_cast<uint16_t>(spb));
  w.str("fact");
  w.u32(4);
  // Frames per channel before padding, which tells a reader where the real sound ends.
  w.u32(static_cast<uint32_t>(samples.size() / static_cast<size_t>(channels)));
  w.str("data");
  w.u32(static_cast<uint32_t>(data.size()));
  w.bytes(data);
  return w.data();
}

std::vector<int16_t> ImaAdpcmRoundTrip(int channels, const std::vector<int16_t>& samples, int blockAlign) {
  std::vector<int16_t> decoded;
  EncodeIma(channels, samples, blockAlign, &decoded);
  return decoded;
}

}  // namespace content
