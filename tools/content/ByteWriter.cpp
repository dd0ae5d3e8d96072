/*
 * Collects values in a growing byte vector, low byte first, and moves whole files between disk and
 * memory. Patches split a value the same way as appends, so both agree on byte order.
 */
#include "content/ByteWriter.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace content {

void ByteWriter::f32(float v) {
  uint32_t bits;
  memcpy(&bits, &v, 4);
  u32(bits);
}

void ByteWriter::bytes(const void* p, size_t n) {
  const uint8_t* b = static_cast<const uint8_t*>(p);
  m_data.insert(m_data.end(), b, b + n);
}

// at() throws past the end, so a patch can't grow the buffer.
void ByteWriter::patchU16(size_t at, uint16_t v) {
  m_data.at(at) = v & 0xff;
  m_data.at(at + 1) = v >> 8;
}

void ByteWriter::patchU32(size_t at, uint32_t v) {
  patchU16(at, v & 0xffff);
  patchU16(at + 2, v >> 16);
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  FILE* f = fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = bytes.empty() || fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // Closing comes first so the handle is released even after a short write, and a failed final
  // flush counts too.
  return fclose(f) == 0 && ok;
}

bool ReadFile(const std::string& path, std::vector<uint8_t>& out) {
  FILE* f = fopen(path.c_str(), "rb");
  if (!f) return false;
  out.clear();
  uint8_t buf[65536];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, f)) > 0) out.insert(out.end(), buf, buf + n);
  fclose(f);
  return true;
}

bool MakeDirs(const std::string& path) {
  // Starting at 1 keeps a leading slash from yielding an empty part.
  for (size_t i = 1; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == '/') {
      std::string part = path.substr(0, i);
      if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
  }
  return true;
}

}  // namespace content
