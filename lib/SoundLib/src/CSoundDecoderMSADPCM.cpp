/*
 * Turns the 4-bit IMA ADPCM codes of a WAV file into 16-bit samples. The constructor checks the
 * format and walks the chunks up to the sample data; only if all of it holds does the decoder
 * become valid. Decode then copies from a one-block buffer that DecodeBlock refills, running each
 * code through DecodeNibble. Positions and lengths are counted in frames, one sample per channel,
 * and the file must not be moved by others between calls because blocks are read in sequence.
 */
#include "CSoundDecoderMSADPCM.h"

#include <cstdio>

#include "Assert.h"
#include "Sound/SoundFile.h"

const int CSoundDecoderMSADPCM::kStepTable[89] = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,    28,
    31,    34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,   118,
    130,   143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,   494,
    544,   598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,
    2272,  2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,
    9493,  10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};

// Codes 0 to 3 shrink the step slightly and 4 to 7 enlarge it quickly. The second half repeats the
// first because bit 8 is only the sign.
const int CSoundDecoderMSADPCM::kIndexTable[16] = {-1, -1, -1, -1, 2, 4, 6, 8, -1, -1, -1, -1, 2, 4, 6, 8};

namespace {
int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
}  // namespace

CSoundDecoderMSADPCM::CSoundDecoderMSADPCM(ISoundFile* file, const WavFormat& format)
    : m_file(file), m_format(format) {
  if (!m_file) {
    SoundAssertFailed("m_file", 42, __FILE__);
    return;
  }
  const int ch = format.channels, align = format.blockAlign;
  // These limits protect the fixed buffers: a block must fit m_block and hold at least one data
  // byte, and stereo data must consist of whole 8-byte runs.
  if (ch < 1 || ch > kMaxChannels || align <= 4 * ch || align > kBlockBuffer || format.samplingRate == 0 ||
      format.samplingRate > 192000 || (ch == 2 && (align - 8) % 8 != 0)) {
    SoundAssertFailed("IMA ADPCM format", __LINE__, __FILE__);
    return;
  }
  // The extra 1 is the sample stored in the block header. Mono blocks of 256 bytes give 252 * 2 +
  // 1 = 505 frames; stereo blocks of 512 give 504 + 1 = 505.
  m_samplesPerBlock = ch == 1 ? (align - 4 * ch) * 2 + 1 : (align - 4 * ch) + 1;
  if (m_samplesPerBlock <= 0 || format.chunkSize > 1024 ||
      (format.chunkSize > 16 && !wav::SkipBytes(m_file, format.chunkSize - 16))) {
    SoundAssertFailed("IMA ADPCM format", __LINE__, __FILE__);
    return;
  }
  uint32_t id = 0, size = 0;
  uint8_t fact[4];
  if (!wav::ChunkHeader(m_file, id, size) || id != wav::kFact || size < 4 || m_file->read(fact, 4) != 4 ||
      (size > 4 && !wav::SkipBytes(m_file, size - 4))) {
    SoundAssertFailed("fact chunk", __LINE__, __FILE__);
    return;
  }
  m_effective = wav::U32(fact);
  if (!wav::DataChunk(m_file, m_dataStart, size)) {
    SoundAssertFailed("data chunk", __LINE__, __FILE__);
    return;
  }
  m_dataSize = size;
  m_valid = true;
}

int CSoundDecoderMSADPCM::GetTotalSamples() {
  return m_valid ? static_cast<int>(m_dataSize / m_format.blockAlign) * m_samplesPerBlock : 0;
}

int CSoundDecoderMSADPCM::GetNumSamplesPerDecode(int n) {
  if (!m_valid || n <= 0) return 0;
  // Rounds up to whole blocks: with 505 frames a block, a request for 1000 gives 1010.
  return (n + m_samplesPerBlock - 1) / m_samplesPerBlock * m_samplesPerBlock;
}

// Computes the change from shifted steps instead of a multiplication. From predictor 0 and index 0
// the step is 7, so code 7 adds 0 + 1 + 3 + 7 = 11 and moves the index to 8; code 15 gives -11.
int CSoundDecoderMSADPCM::DecodeNibble(AdpcmState& state, int code) {
  state.index = Clamp(state.index, 0, 88);
  const int step = kStepTable[state.index];
  int diff = step >> 3;
  if (code & 1) diff += step >> 2;
  if (code & 2) diff += step >> 1;
  if (code & 4) diff += step;
  state.predictor = Clamp(code & 8 ? state.predictor - diff : state.predictor + diff, -32768, 32767);
  state.index = Clamp(state.index + kIndexTable[code & 15], 0, 88);
  return state.predictor;
}

bool CSoundDecoderMSADPCM::DecodeBlock() {
  const int ch = m_format.channels, align = m_format.blockAlign;
  const uint32_t blocks = m_dataSize / static_cast<uint32_t>(align);
  if (m_blocksRead >= blocks) return false;
  if (m_file->read(m_block, align) != align) return false;
  ++m_blocksRead;
  for (int c = 0; c < ch; ++c) {
    const uint8_t* h = m_block + 4 * c;
    // Each header restarts its channel, so no state carries over between blocks and GoTo need not
    // reset any. The header's predictor is also the block's first output sample.
    m_state[c].predictor = static_cast<int16_t>(wav::U16(h));
    m_state[c].index = Clamp(h[2], 0, 88);
    m_decoded[c] = static_cast<short>(m_state[c].predictor);
  }
  const uint8_t* data = m_block + 4 * ch;
  const int bytes = align - 4 * ch;
  if (ch == 1) {
    for (int i = 0; i < bytes; ++i) {
      // The low four bits come first in time.
      m_decoded[1 + 2 * i] = static_cast<short>(DecodeNibble(m_state[0], data[i] & 15));
      m_decoded[2 + 2 * i] = static_cast<short>(DecodeNibble(m_state[0], data[i] >> 4));
    }
  } else {
    // Stereo: runs of 4 bytes (8 samples) per channel, alternating.
    for (int run = 0; run < bytes / 8; ++run)
      for (int c = 0; c < 2; ++c) {
        const uint8_t* p = data + run * 8 + c * 4;
        for (int k = 0; k < 4; ++k) {
          // For run 1, channel 1, first byte, the frame is 9 and the sample lands at index 2 * 9 +
          // 1 = 19 of the interleaved buffer.
          const int frame = 1 + run * 8 + 2 * k;
          m_decoded[2 * frame + c] = static_cast<short>(DecodeNibble(m_state[c], p[k] & 15));
          m_decoded[2 * (frame + 1) + c] = static_cast<short>(DecodeNibble(m_state[c], p[k] >> 4));
        }
      }
  }
  m_decodedFrames = m_samplesPerBlock;
  m_decodedPos = 0;
  return true;
}

int CSoundDecoderMSADPCM::Decode(short* out, int samples, bool loop) {
  if (!m_valid || !out || samples <= 0) return 0;
  const int ch = m_format.channels;
  // The last block is padded: the fact chunk says how many samples are real.
  const uint32_t total = static_cast<uint32_t>(GetTotalSamples());
  const uint32_t limit = m_effective > 0 && m_effective < total ? m_effective : total;
  int done = 0;
  bool restarted = false;
  while (done < samples) {
    if (m_samplesOut >= limit || (m_decodedPos >= m_decodedFrames && !DecodeBlock())) {
      // A restart that yields no data ends the call; without this test, looping over an unreadable
      // file would never finish.
      if (!loop || limit == 0 || restarted) break;
      GoTo(0);
      restarted = true;
      continue;
    }
    restarted = false;
    int n = m_decodedFrames - m_decodedPos;
    if (n > samples - done) n = samples - done;
    // Cuts the padding: with 1000 real frames in blocks of 505, the second block gives only 495.
    if (static_cast<uint32_t>(n) > limit - m_samplesOut) n = static_cast<int>(limit - m_samplesOut);
    for (int i = 0; i < n * ch; ++i) out[done * ch + i] = m_decoded[m_decodedPos * ch + i];
    m_decodedPos += n;
    m_samplesOut += static_cast<uint32_t>(n);
    done += n;
  }
  return done;
}

// Rewinding to the start is the only seek supported. Emptying the decoded buffer makes the next
// Decode read the first block again.
int CSoundDecoderMSADPCM::GoTo(int sample) {
  if (sample != 0) {
    SoundAssertFailed("sample == 0", 468, __FILE__);
    return 0;
  }
  if (!m_valid) return 0;
  m_file->seek(m_dataStart, SEEK_SET);
  m_blocksRead = 0;
  m_samplesOut = 0;
  m_decodedFrames = m_decodedPos = 0;
  return 0;
}
