// Little-endian values from bytes: every reader of packaged data decodes through these, so
// the files read the same on any host.
//
// Raw reads straight into integers (a read() of 2 or 4 bytes into an int16_t or int32_t,
// records copied whole into structs) assume a little-endian host, like the phone; the
// assertion below makes a build for another host fail here instead of misreading the data.
#pragma once
#include <bit>
#include <cstdint>
#include <cstring>

static_assert(std::endian::native == std::endian::little,
              "raw integer reads of packaged data assume a little-endian host");

namespace LittleEndian {

inline uint16_t U16(const void* at) {
  const uint8_t* p = static_cast<const uint8_t*>(at);
  return static_cast<uint16_t>(p[0] | p[1] << 8);
}

inline int16_t S16(const void* at) { return static_cast<int16_t>(U16(at)); }

inline uint32_t U32(const void* at) {
  const uint8_t* p = static_cast<const uint8_t*>(at);
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

inline int32_t S32(const void* at) { return static_cast<int32_t>(U32(at)); }

inline float F32(const void* at) {
  const uint32_t bits = U32(at);
  float v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

inline void PutU16(void* at, uint16_t v) {
  uint8_t* p = static_cast<uint8_t*>(at);
  p[0] = static_cast<uint8_t>(v & 0xff);
  p[1] = static_cast<uint8_t>(v >> 8);
}

inline void PutU32(void* at, uint32_t v) {
  uint8_t* p = static_cast<uint8_t*>(at);
  PutU16(p, static_cast<uint16_t>(v & 0xffff));
  PutU16(p + 2, static_cast<uint16_t>(v >> 16));
}

inline void PutF32(void* at, float v) {
  uint32_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  PutU32(at, bits);
}

}  // namespace LittleEndian
