// Uncompressed 8- or 16-bit PCM samples of a WAV file's data chunk, copied as they are.
#pragma once

#include "ISoundDecoder.h"

class CSoundDecoderPCM : public ISoundDecoder {
 public:
  // The file stands after the format header; the decoder reads the data chunk's header.
  // Valid() is false when the format or the data chunk does not hold.
  CSoundDecoderPCM(ISoundFile* file, const WavFormat& format);

  bool Valid() const { return m_valid; }
  int Decode(short* out, int samples, bool loop) override;
  int GoTo(int sample) override;
  int GetNumSamplesPerDecode(int n) override { return n; }
  int GetSamplingRate() override { return static_cast<int>(m_format.samplingRate); }
  int GetChannel() override { return m_format.channels; }
  int GetPCMSize() override { return static_cast<int>(m_dataSize); }
  int GetNbEffectiveSamples() override { return GetTotalSamples(); }
  int GetTotalSamples() override { return m_valid ? static_cast<int>(m_dataSize / m_format.blockAlign) : 0; }
  int GetBitsNo() override { return m_format.bitsPerSample; }

 private:
  ISoundFile* m_file;
  WavFormat m_format;
  bool m_valid = false;
  long m_dataStart = 0;
  uint32_t m_dataSize = 0;
  uint32_t m_read = 0;  // bytes of the data chunk read so far
};
