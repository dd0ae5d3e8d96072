// Little-endian byte writer: the building block of every content writer.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace content {

class ByteWriter {
 public:
  void u8(uint8_t v) { m_data.push_back(v); }
  void i8(int8_t v) { u8(static_cast<uint8_t>(v)); }
  void u16(uint16_t v) { u8(v & 0xff); u8(v >> 8); }
  void i16(int16_t v) { u16(static_cast<uint16_t>(v)); }
  void u32(uint32_t v) { u16(v & 0xffff); u16(v >> 16); }
  void i32(int32_t v) { u32(static_cast<uint32_t>(v)); }
  void f32(float v);
  void bytes(const void* p, size_t n);
  void bytes(const std::vector<uint8_t>& v) { bytes(v.data(), v.size()); }
  // Raw characters, no terminator.
  void str(const std::string& s) { bytes(s.data(), s.size()); }
  void zeros(size_t n) { m_data.insert(m_data.end(), n, 0); }
  void padTo(size_t size) { if (m_data.size() < size) zeros(size - m_data.size()); }

  // Overwrite an already written field (for offsets known only later).
  void patchU16(size_t at, uint16_t v);
  void patchU32(size_t at, uint32_t v);

  size_t size() const { return m_data.size(); }
  const std::vector<uint8_t>& data() const { return m_data; }
  std::vector<uint8_t>& data() { return m_data; }

 private:
  std::vector<uint8_t> m_data;
};

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);
bool ReadFile(const std::string& path, std::vector<uint8_t>& out);
// mkdir -p
bool MakeDirs(const std::string& path);

}  // namespace content
