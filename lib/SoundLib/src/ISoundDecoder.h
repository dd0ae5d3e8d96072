// Native decoding of sound data into 16-bit samples. Nothing in the game creates a decoder:
// the host's media player decodes every sound it plays.
#pragma once

#include <cstdint>

class ISoundFile;

// The format chunk of a WAV file, as read (little-endian).
struct WavFormat {
  uint32_t chunkId;
  uint32_t chunkSize;
  uint16_t formatTag;
  uint16_t channels;
  uint32_t samplingRate;
  uint32_t byteRate;
  uint16_t blockAlign;
  uint16_t bitsPerSample;
};

class ISoundDecoder {
 public:
  virtual ~ISoundDecoder() {}
  // Decodes up to `samples` sample frames into out (samples x channels values); the number
  // decoded. With loop the sound starts again from its beginning to fill the request.
  virtual int Decode(short* out, int samples, bool loop) = 0;
  // Only the start (0) is supported.
  virtual int GoTo(int sample) = 0;
  virtual int GetNumSamplesPerDecode(int) { return 0; }
  virtual int GetSamplingRate() { return 0; }
  virtual int GetChannel() { return 0; }
  virtual int GetPCMSize() { return 0; }
  virtual int GetNbEffectiveSamples() { return 0; }
  virtual int GetTotalSamples() { return 0; }
  virtual int GetBitsNo() { return 0; }
  virtual void CacheFile() {}
};

namespace wav {

constexpr uint32_t Tag(char a, char b, char c, char d) {
  return static_cast<uint32_t>(static_cast<uint8_t>(a)) | static_cast<uint32_t>(static_cast<uint8_t>(b)) << 8 |
         static_cast<uint32_t>(static_cast<uint8_t>(c)) << 16 | static_cast<uint32_t>(static_cast<uint8_t>(d)) << 24;
}
constexpr uint32_t kRiff = Tag('R', 'I', 'F', 'F');
constexpr uint32_t kWave = Tag('W', 'A', 'V', 'E');
constexpr uint32_t kFmt = Tag('f', 'm', 't', ' ');
constexpr uint32_t kFact = Tag('f', 'a', 'c', 't');
constexpr uint32_t kData = Tag('d', 'a', 't', 'a');
constexpr int kRiffHeaderBytes = 12;
constexpr int kFormatBytes = 24;  // chunk id and size, then the 16 bytes every format has

uint32_t U32(const uint8_t* p);
uint16_t U16(const uint8_t* p);
// Reads an 8-byte chunk header: false when the file ends first.
bool ChunkHeader(ISoundFile* file, uint32_t& id, uint32_t& size);
// Skips n bytes by reading them: false when the file ends first.
bool SkipBytes(ISoundFile* file, uint32_t n);
// Reads the data chunk's header: its samples' start and size; false when the next chunk is
// not "data" or it runs past the end of the file.
bool DataChunk(ISoundFile* file, long& start, uint32_t& size);

}  // namespace wav
