// A fuzz target is one function, FuzzOne(data, size), run by libFuzzer in the fuzzing
// build and by the regression test of the normal suite on every committed input. A target
// file registers it with KV_FUZZ_TARGET, together with the writer of its seed inputs.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kvfuzz {

using FuzzFn = int (*)(const uint8_t* data, size_t size);

struct Seed {
  std::string name;
  std::vector<uint8_t> bytes;
};
using SeedFn = void (*)(std::vector<Seed>& out);

struct Target {
  const char* name;
  FuzzFn fuzz;
  SeedFn seeds;
};

// Every target linked into this executable, in link order.
std::vector<Target>& Targets();
const Target* FindTarget(const std::string& name);

struct Registration {
  Registration(const char* name, FuzzFn fuzz, SeedFn seeds) { Targets().push_back({name, fuzz, seeds}); }
};

// A check of the target failed: abort under libFuzzer (which saves the input); the
// regression test installs a handler that records a test failure instead.
using FailureHandler = void (*)(const char* target, const char* message);
void SetFailureHandler(FailureHandler handler);
void Fail(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The target whose input runs now (named in failure messages).
void SetCurrentTarget(const char* name);

// Splits an input into the file the reader reads and the control bytes that choose the
// calls made on it. Layout: file bytes, control bytes, then the control length as a
// little-endian u16 (capped to what precedes it). Control values past the end read as 0.
class Input {
 public:
  Input(const uint8_t* data, size_t size);

  const uint8_t* File() const { return m_file; }
  size_t FileSize() const { return m_fileSize; }
  bool Exhausted() const { return m_at >= m_controlSize; }

  uint8_t U8();
  uint16_t U16();
  uint32_t U32();
  int32_t I32() { return static_cast<int32_t>(U32()); }
  bool Bool() { return U8() & 1; }
  // lo .. hi inclusive.
  int32_t Range(int32_t lo, int32_t hi);
  // A position or length: mostly small, sometimes near a 1 MiB boundary or the given end,
  // sometimes anything.
  uint32_t Position(uint32_t end);
  // The length an item reader over the file is bounded to: the whole file, or a drawn
  // position in it (shorter, or past its end).
  int64_t ItemBytes() {
    return Bool() ? static_cast<int64_t>(m_fileSize) : Position(static_cast<uint32_t>(m_fileSize));
  }

 private:
  const uint8_t* m_file;
  size_t m_fileSize;
  const uint8_t* m_control;
  size_t m_controlSize;
  size_t m_at = 0;
};

// Builds an input from its parts (for seeds).
std::vector<uint8_t> MakeInput(const std::vector<uint8_t>& file, const std::vector<uint8_t>& control);

}  // namespace kvfuzz

#define KV_FUZZ_CONCAT2(a, b) a##b
#define KV_FUZZ_CONCAT(a, b) KV_FUZZ_CONCAT2(a, b)
// Registers the file's FuzzOne and Seeds under the target's name (its folder in fuzz/).
#define KV_FUZZ_TARGET(name, fuzz, seeds) \
  static const ::kvfuzz::Registration KV_FUZZ_CONCAT(kv_fuzz_registration_, __LINE__)(name, fuzz, seeds)
