// Expected bytes of a writer's output, put down by hand in a layout's order
// (little-endian), for comparing the writer against the layout rather than a reader.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace kvtest {

class HandBytes {
 public:
  HandBytes& u8(int v) {
    b.push_back(static_cast<uint8_t>(v));
    return *this;
  }
  HandBytes& i16(int v) { return u8(v & 0xFF).u8((v >> 8) & 0xFF); }
  HandBytes& i32(int32_t v) { return i16(v & 0xFFFF).i16((v >> 16) & 0xFFFF); }
  HandBytes& f32(float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return i32(static_cast<int32_t>(u));
  }
  // The older particle module's animation parms: enabled, mode, loop limit.
  HandBytes& parms(int enabled, int mode, int limit) { return u8(enabled).u8(mode).i16(limit); }
  // A one-byte length L, then L + 1 bytes with the terminating zero (none when empty).
  HandBytes& name(const std::string& s) {
    u8(static_cast<int>(s.size()));
    if (s.empty()) return *this;
    for (char c : s) u8(c);
    return u8(0);
  }
  // An animation of one constant channel of one value: frames, the pool's count and
  // values, the channel count, the type bytes, then the constant's degree, dimension and
  // (unused) count of 1.
  HandBytes& clip(int frames, float value) { return i16(frames).i32(1).f32(value).i16(1).u8(1).u8(0).u8(1).i16(1); }
  std::vector<uint8_t> b;
};

}  // namespace kvtest
