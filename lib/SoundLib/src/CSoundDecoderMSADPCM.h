// IMA (DVI) ADPCM in a WAV file (format 17): 4-bit codes per sample in blocks, each block
// starting with every channel's predictor and step index.
#pragma once

#include "ISoundDecoder.h"

struct AdpcmState {
  int predictor;
  int index;
};

class CSoundDecoderMSADPCM : public ISoundDecoder {
 public:
  static constexpr int kBlockBuffer = 4096;
  static constexpr int kMaxChannels = 2;
  static const int kStepTable[89];
  static const int kIndexTable[16];

  // The file stands after the first 16 bytes of the format chunk. Valid() is false when
  // the format, the fact chunk or the data chunk does not hold.
  CSoundDecoderMSADPCM(ISoundFile* file, const WavFormat& format);

  bool Valid() const { return m_valid; }
  int Decode(short* out, int samples, bool loop) override;
  int GoTo(int sample) override;
  int GetNumSamplesPerDecode(int n) override;
  int GetSamplingRate() override { return static_cast<int>(m_format.samplingRate); }
  int GetChannel() override { return m_format.channels; }
  int GetPCMSize() override { return 4 * GetTotalSamples(); }
  int GetNbEffectiveSamples() override { return static_cast<int>(m_effective); }
  int GetTotalSamples() override;
  int GetBitsNo() override { return m_format.bitsPerSample; }
  int GetSamplesPerBlock() const { return m_samplesPerBlock; }

  // One 4-bit code through the state: the new sample.
  static int DecodeNibble(AdpcmState& state, int code);

 private:
  bool DecodeBlock();

  ISoundFile* m_file;
  WavFormat m_format;
  bool m_valid = false;
  int m_samplesPerBlock = 0;
  uint32_t m_effective = 0;
  long m_dataStart = 0;
  uint32_t m_dataSize = 0;
  uint32_t m_blocksRead = 0;
  uint32_t m_samplesOut = 0;  // sample frames handed out since the start
  AdpcmState m_state[kMaxChannels] = {};
  uint8_t m_block[kBlockBuffer] = {};
  // The decoded block (frames x channels) and how far it has been handed out.
  static constexpr int kMaxDecoded = (kBlockBuffer - 4) * 2 + 1;  // mono; stereo needs less
  short m_decoded[kMaxDecoded];
  int m_decodedFrames = 0;
  int m_decodedPos = 0;
};
