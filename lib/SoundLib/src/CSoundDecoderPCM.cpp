/*
 * Copies the PCM frames of a data chunk straight from the file into the caller's buffer. The
 * constructor checks the format, finds the chunk and sets m_valid last; Decode and GoTo do nothing
 * without it. m_read follows the file position within the chunk, so the two must move together.
 */
#include "CSoundDecoderPCM.h"

#include <cstdio>
#include <cstring>

#include "Assert.h"
#include "Sound/SoundFile.h"

CSoundDecoderPCM::CSoundDecoderPCM(ISoundFile* file, const WavFormat& format) : m_file(file), m_format(format) {
  if (!m_file) {
    SoundAssertFailed("m_file", 24, __FILE__);
    return;
  }
  const uint16_t ch = format.channels, bits = format.bitsPerSample;
  // The header decides every size and division below: refuse what does not describe PCM.
  if (ch < 1 || ch > 2 || (bits != 8 && bits != 16) || format.blockAlign != ch * bits / 8 ||
      format.samplingRate == 0 || format.samplingRate > 192000) {
    SoundAssertFailed("PCM format", __LINE__, __FILE__);
    return;
  }
  if (format.chunkSize > 16 && !wav::SkipBytes(m_file, format.chunkSize - 16)) {
    SoundAssertFailed("PCM format", __LINE__, __FILE__);
    return;
  }
  uint32_t size = 0;
  if (!wav::DataChunk(m_file, m_dataStart, size)) {
    SoundAssertFailed("data chunk", __LINE__, __FILE__);
    return;
  }
  // Drops a trailing partial frame: with 4-byte frames, 1003 bytes become 1000.
  m_dataSize = size - size % format.blockAlign;
  m_valid = true;
}

// Counts in frames, one sample for each channel, and returns how many were written.
int CSoundDecoderPCM::Decode(short* out, int samples, bool loop) {
  if (!m_valid || !out || samples <= 0) return 0;
  const uint32_t frame = m_format.blockAlign;
  int done = 0;
  while (done < samples) {
    const uint32_t leftFrames = (m_dataSize - m_read) / frame;
    if (leftFrames == 0) {
      // An empty chunk must end the loop here, or rewinding would go on forever.
      if (!loop || m_dataSize == 0) break;
      GoTo(0);
      continue;
    }
    const uint32_t want = static_cast<uint32_t>(samples - done) < leftFrames ? samples - done : leftFrames;
    uint8_t* dest = reinterpret_cast<uint8_t*>(out) + static_cast<size_t>(done) * frame;
    const int got = m_file->read(dest, static_cast<int>(want * frame));
    const int frames = got > 0 ? got / static_cast<int>(frame) : 0;
    m_read += static_cast<uint32_t>(frames) * frame;
    done += frames;
    if (frames < static_cast<int>(want)) break;  // the file ended before its chunk did
  }
  return done;
}

int CSoundDecoderPCM::GoTo(int sample) {
  // Rewinding to the start is the only move supported.
  if (sample != 0) {
    SoundAssertFailed("sample == 0", 118, __FILE__);
    return 0;
  }
  if (!m_valid) return 0;
  m_file->seek(m_dataStart, SEEK_SET);
  m_read = 0;
  return 0;
}
