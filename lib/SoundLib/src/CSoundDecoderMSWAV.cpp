/*
 * Opens a WAV container, checks its RIFF, WAVE and format fields, and hands the samples to a
 * decoder chosen by the format tag. Reading goes strictly forward: Open consumes the fixed header,
 * and the decoder's constructor continues from that very position, so nothing may move the file
 * between the two. Container and decoder share one file pointer. The playback calls are plain
 * forwards to the decoder.
 */
#include "CSoundDecoderMSWAV.h"

#include <cstdio>
#include <new>

#include "Assert.h"
#include "CSoundDecoderMSADPCM.h"
#include "CSoundDecoderPCM.h"
#include "Sound/SoundFile.h"

namespace wav {

// Puts the little-endian bytes together by hand, so neither the host's byte order nor the
// alignment of p matters: 44 AC 00 00 gives 44100. Widening before the shift keeps a high top byte
// out of a sign bit.
uint32_t U32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

bool ChunkHeader(ISoundFile* file, uint32_t& id, uint32_t& size) {
  uint8_t b[8];
  if (!file || file->read(b, 8) != 8) return false;
  id = U32(b);
  size = U32(b + 4);
  return true;
}

// Skips by reading, so a file that ends early is reported as a failure. For n = 600 the pieces are
// 256, 256 and 88; n = 0 succeeds without a read.
bool SkipBytes(ISoundFile* file, uint32_t n) {
  uint8_t scratch[256];
  while (n > 0) {
    const int piece = n > sizeof scratch ? static_cast<int>(sizeof scratch) : static_cast<int>(n);
    if (file->read(scratch, piece) != piece) return false;
    n -= static_cast<uint32_t>(piece);
  }
  return true;
}

// The very next chunk must be the data chunk; another one in between is refused. On success the
// file stands at start, the first sample byte.
bool DataChunk(ISoundFile* file, long& start, uint32_t& size) {
  uint32_t id = 0;
  if (!ChunkHeader(file, id, size) || id != kData) return false;
  start = file->ftell();
  const CSoundFile* sized = dynamic_cast<const CSoundFile*>(file);
  // Only a CSoundFile can tell its length; for other files the declared size stands in for what is
  // left.
  const long left = sized ? sized->Size() - start : static_cast<long>(size);
  return left >= 0 && size <= static_cast<uint32_t>(left);
}

}  // namespace wav

CSoundDecoderMSWAV::CSoundDecoderMSWAV(const char* name) {
  CSoundFile* file = CreateSoundFile(name, false);
  // A file that did not open is dropped here, so Open has only null to test for.
  if (file && !file->IsOpen()) {
    delete file;
    file = nullptr;
  }
  m_file = file;
  Open();
}

CSoundDecoderMSWAV::CSoundDecoderMSWAV(ISoundFile* file) : m_file(file) { Open(); }

CSoundDecoderMSWAV::~CSoundDecoderMSWAV() {
  // The decoder was built over m_file, so it goes first.
  delete m_decoder;
  delete m_file;
}

void CSoundDecoderMSWAV::Open() {
  if (!m_file) {
    SoundAssertFailed("m_file", 54, __FILE__);
    return;
  }
  uint8_t riff[wav::kRiffHeaderBytes], fmt[wav::kFormatBytes];
  // The fields below end at byte 23 of fmt, which takes a format chunk of at least 16 bytes.
  if (m_file->read(riff, sizeof riff) != static_cast<int>(sizeof riff) ||
      m_file->read(fmt, sizeof fmt) != static_cast<int>(sizeof fmt) || wav::U32(riff) != wav::kRiff ||
      wav::U32(riff + 8) != wav::kWave || wav::U32(fmt) != wav::kFmt || wav::U32(fmt + 4) < 16) {
    SoundAssertFailed("RIFF WAVE header", __LINE__, __FILE__);
    return;
  }
  m_format.chunkId = wav::U32(fmt);
  m_format.chunkSize = wav::U32(fmt + 4);
  m_format.formatTag = wav::U16(fmt + 8);
  m_format.channels = wav::U16(fmt + 10);
  m_format.samplingRate = wav::U32(fmt + 12);
  m_format.byteRate = wav::U32(fmt + 16);
  m_format.blockAlign = wav::U16(fmt + 20);
  m_format.bitsPerSample = wav::U16(fmt + 22);
  if (m_format.formatTag == 1) {
    CSoundDecoderPCM* pcm = new (std::nothrow) CSoundDecoderPCM(m_file, m_format);
    if (pcm && pcm->Valid()) m_decoder = pcm;
    else delete pcm;
  } else if (m_format.formatTag == 17) {
    // Tag 17 is IMA ADPCM, whatever the class name suggests.
    CSoundDecoderMSADPCM* adpcm = new (std::nothrow) CSoundDecoderMSADPCM(m_file, m_format);
    if (adpcm && adpcm->Valid()) m_decoder = adpcm;
    else delete adpcm;
  } else {
    printf("CSoundDecoderMSWAV::CSoundDecoderMSWAV: asked to decompess unknown format: %i\n", m_format.formatTag);
    fflush(stdout);
  }
}

int CSoundDecoderMSWAV::Decode(short* out, int samples, bool loop) {
  return m_decoder ? m_decoder->Decode(out, samples, loop) : 0;
}
int CSoundDecoderMSWAV::GoTo(int sample) { return m_decoder ? m_decoder->GoTo(sample) : 0; }
int CSoundDecoderMSWAV::GetNumSamplesPerDecode(int n) { return m_decoder ? m_decoder->GetNumSamplesPerDecode(n) : 0; }
int CSoundDecoderMSWAV::GetSamplingRate() { return m_decoder ? m_decoder->GetSamplingRate() : 0; }
int CSoundDecoderMSWAV::GetChannel() { return m_decoder ? m_decoder->GetChannel() : 0; }
int CSoundDecoderMSWAV::GetPCMSize() { return m_decoder ? m_decoder->GetPCMSize() : 0; }
int CSoundDecoderMSWAV::GetNbEffectiveSamples() { return m_decoder ? m_decoder->GetNbEffectiveSamples() : 0; }
int CSoundDecoderMSWAV::GetTotalSamples() { return m_decoder ? m_decoder->GetTotalSamples() : 0; }
int CSoundDecoderMSWAV::GetBitsNo() { return m_decoder ? m_decoder->GetBitsNo() : 0; }

void CSoundDecoderMSWAV::CacheFile() {
  if (!m_file) return;
  const long at = m_file->ftell();
  m_file->seek(0, SEEK_SET);
  uint8_t piece[kCachePiece];
  m_cachedBytes = 0;
  // The pieces overwrite one another and only their count is kept. The limit is tested before each
  // read, so a long file can reach 4194304 + 4096 = 4198400 bytes.
  while (m_cachedBytes <= kCacheLimit) {
    const int n = m_file->read(piece, kCachePiece);
    if (n <= 0) break;
    m_cachedBytes += n;
    if (n < kCachePiece) break;
  }
  // The decoder reads on from wherever the file stands, so its place must be restored.
  m_file->seek(at, SEEK_SET);
}
