// Reads of one item of a package: a cursor over the file that never asks it for a byte past
// the item's size. A read that does not fit (or that the file cuts short) reads nothing,
// gives 0 and leaves the cursor failed, so every later read fails too: a loader may read a
// whole record and test ok() once, and nothing after the item is ever touched.
#pragma once
#include <cstdint>

#include "IO/File_CNT.h"
#include "IO/LittleEndian.h"

class ItemReader {
 public:
  ItemReader(LZMAFile* f, int64_t size) : m_f(f), m_left(size > 0 && f ? size : 0) {}

  bool ok() const { return m_ok; }
  // The file at the cursor, for a reader of its own (then Took).
  LZMAFile* File() const { return m_f; }
  int64_t Left() const { return m_ok ? m_left : 0; }
  // Whether n more bytes lie inside the item (never for a negative n or a failed cursor).
  bool Fits(int64_t n) const { return m_ok && n >= 0 && n <= m_left; }
  // Marks the item as bad: the loader found something it refuses.
  bool Fail() { return m_ok = false; }

  bool Read(void* dst, int64_t n) {
    if (!Fits(n)) return Fail();
    if (n > 0 && m_f->read(dst, static_cast<uint32_t>(n)) != static_cast<uint32_t>(n)) return Fail();
    m_left -= n;
    return true;
  }
  // n bytes that a reader of its own took from the file at the cursor (checked first
  // with Fits).
  bool Took(int64_t n) {
    if (!Fits(n)) return Fail();
    m_left -= n;
    return true;
  }
  bool Skip(int64_t n) {
    if (!Fits(n)) return Fail();
    if (n > 0) m_f->skip(static_cast<int32_t>(n));
    m_left -= n;
    return true;
  }
  uint8_t U8() {
    uint8_t b = 0;
    Read(&b, 1);
    return b;
  }
  int8_t S8() { return static_cast<int8_t>(U8()); }
  uint16_t U16() {
    uint8_t b[2] = {};
    Read(b, 2);
    return LittleEndian::U16(b);
  }
  int16_t S16() { return static_cast<int16_t>(U16()); }
  int32_t S32() {
    uint8_t b[4] = {};
    Read(b, 4);
    return LittleEndian::S32(b);
  }
  float F32() {
    uint8_t b[4] = {};
    Read(b, 4);
    return LittleEndian::F32(b);
  }
  // n little-endian floats.
  bool Floats(float* dst, int64_t n) {
    if (n < 0 || !Read(dst, n * 4)) return Fail();
    for (int64_t i = 0; i < n; ++i) dst[i] = LittleEndian::F32(dst + i);
    return true;
  }

 private:
  LZMAFile* m_f;
  int64_t m_left;
  bool m_ok = true;
};
