// The replay header goes to and comes from the file in pieces of 4 KB, so the recorder's
// memory stays its stream buffer and runs whatever the header's size.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>

#include "IO/LittleEndian.h"

class ReplayChunkWriter {
 public:
  explicit ReplayChunkWriter(std::function<void(const void*, int)> sink) : m_sink(std::move(sink)) {}
  ~ReplayChunkWriter() { Flush(); }
  void U8(uint8_t v) {
    if (m_used == kChunk) Flush();
    m_chunk[m_used++] = v;
  }
  void I32(int32_t v) {
    uint8_t b[4];
    LittleEndian::PutU32(b, static_cast<uint32_t>(v));
    Bytes(b, 4);
  }
  void F32(float v) {
    uint8_t b[4];
    LittleEndian::PutF32(b, v);
    Bytes(b, 4);
  }
  void Bytes(const void* data, int n) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    for (int i = 0; i < n; ++i) U8(p[i]);
  }
  void Flush() {
    if (m_used > 0) m_sink(m_chunk, m_used);
    m_used = 0;
  }

 private:
  static constexpr int kChunk = 4096;
  std::function<void(const void*, int)> m_sink;
  uint8_t m_chunk[kChunk];
  int m_used = 0;
};

// Reads exactly what is asked, 4 KB at most at a time; past the end every value is 0 and
// Short() is true.
class ReplayChunkReader {
 public:
  explicit ReplayChunkReader(std::function<int(void*, int)> source) : m_source(std::move(source)) {}
  uint8_t U8() {
    uint8_t b = 0;
    Bytes(&b, 1);
    return b;
  }
  int32_t I32() {
    uint8_t b[4] = {};
    Bytes(b, 4);
    return LittleEndian::S32(b);
  }
  float F32() {
    uint8_t b[4] = {};
    Bytes(b, 4);
    return LittleEndian::F32(b);
  }
  // n values of 32 bits into out (the first `keep` of them; the rest are read and dropped).
  void I32Array(int* out, int n, int keep) {
    uint8_t chunk[4096];
    int done = 0;
    while (done < n && !m_short) {
      const int take = n - done < 1024 ? n - done : 1024;
      Bytes(chunk, 4 * take);
      for (int k = 0; k < take; ++k)
        if (done + k < keep && out) out[done + k] = LittleEndian::S32(chunk + 4 * k);
      done += take;
    }
  }
  void Bytes(void* out, int n) {
    if (m_short || m_source(out, n) != n) {
      m_short = true;
      std::memset(out, 0, static_cast<size_t>(n));
    }
  }
  bool Short() const { return m_short; }

 private:
  std::function<int(void*, int)> m_source;
  bool m_short = false;
};
