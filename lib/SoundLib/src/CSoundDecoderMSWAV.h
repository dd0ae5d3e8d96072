// A WAV container: reads the RIFF and format headers and owns the decoder of its format
// (PCM or IMA ADPCM). Without a decoder (missing file, unknown format, a header that does
// not hold) every operation answers 0.
#pragma once

#include "ISoundDecoder.h"

class CSoundDecoderMSWAV : public ISoundDecoder {
 public:
  static constexpr int kCachePiece = 4096;
  static constexpr int kCacheLimit = 4194304;

  explicit CSoundDecoderMSWAV(const char* name);
  // Over a file already open, which it then owns (null: none).
  explicit CSoundDecoderMSWAV(ISoundFile* file);
  CSoundDecoderMSWAV(int, int) {}
  ~CSoundDecoderMSWAV() override;
  CSoundDecoderMSWAV(const CSoundDecoderMSWAV&) = delete;
  CSoundDecoderMSWAV& operator=(const CSoundDecoderMSWAV&) = delete;

  int Decode(short* out, int samples, bool loop) override;
  int GoTo(int sample) override;
  int GetNumSamplesPerDecode(int n) override;
  int GetSamplingRate() override;
  int GetChannel() override;
  int GetPCMSize() override;
  int GetNbEffectiveSamples() override;
  int GetTotalSamples() override;
  int GetBitsNo() override;
  // Reads the file through in 4096-byte pieces, stopping at its end or once more than
  // 4,194,304 bytes have been read; the reading position is kept.
  void CacheFile() override;

  ISoundDecoder* Inner() const { return m_decoder; }
  int CachedBytes() const { return m_cachedBytes; }
  const WavFormat& Format() const { return m_format; }

 private:
  void Open();

  ISoundFile* m_file = nullptr;
  ISoundDecoder* m_decoder = nullptr;
  WavFormat m_format = {};
  int m_cachedBytes = 0;
};
