// Reads of a region of a package's shared reader (the configuration of lib 0, the
// configuration files read whole): little-endian values from the reader's position, never
// past `end`; past it a value reads as 0 and the reader stays where it was. The item
// readers of the models use ItemReader (IO/ItemReader.h), which fails for good instead.
#pragma once
#include <cstdint>

#include "IO/File_CNT.h"
#include "IO/LittleEndian.h"

// Little-endian values from a reader, never past `end`. Past it a value reads as 0.
class BoundedReader {
 public:
  BoundedReader(IFileReadI* file, uint32_t end) : m_file(file) {
    const uint32_t size = file && file->fileSize() > 0 ? static_cast<uint32_t>(file->fileSize()) : 0;
    m_end = end < size ? end : size;
  }

  uint32_t Pos() const { return m_file ? m_file->FTell() : 0; }
  uint32_t Left() const { return Pos() < m_end ? m_end - Pos() : 0; }
  bool Has(uint64_t n) const { return n <= Left(); }
  void Seek(uint32_t pos) { m_file->FSeek(pos, 0); }
  // Nothing more is read: what follows a cut record would be misread.
  void Exhaust() {
    if (m_file && Pos() < m_end) Seek(m_end);
  }

  uint8_t U8() {
    uint8_t b[1];
    return Fetch(b, 1) ? b[0] : 0;
  }
  uint16_t U16() {
    uint8_t b[2];
    return Fetch(b, 2) ? LittleEndian::U16(b) : 0;
  }
  int16_t I16() { return static_cast<int16_t>(U16()); }
  int32_t I32() {
    uint8_t b[4];
    return Fetch(b, 4) ? LittleEndian::S32(b) : 0;
  }

 private:
  bool Fetch(uint8_t* out, uint32_t n) {
    if (!m_file || !Has(n)) return false;
    return m_file->Read(out, n) == n;
  }

  IFileReadI* m_file;
  uint32_t m_end;
};
