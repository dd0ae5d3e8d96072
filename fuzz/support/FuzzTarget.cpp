/*
 * Keeps the list of registered targets, reports failed checks and turns the control bytes of an
 * input into values. Registrations fill the list during static initialization, and a runner then
 * names the current target before running it. Input reads its control bytes front to back, so the
 * order of a target's draws is part of the meaning of its saved inputs.
 */
#include "support/FuzzTarget.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace kvfuzz {

namespace {
FailureHandler g_handler = nullptr;
const char* g_current = "";
}  // namespace

std::vector<Target>& Targets() {
  // A local static is built on first use, so registrations in other source files can run in any
  // order.
  static std::vector<Target> targets;
  return targets;
}

const Target* FindTarget(const std::string& name) {
  for (const Target& target : Targets())
    if (name == target.name) return &target;
  return nullptr;
}

void SetFailureHandler(FailureHandler handler) { g_handler = handler; }
void SetCurrentTarget(const char* name) { g_current = name ? name : ""; }

void Fail(const char* format, ...) {
  char message[512];
  va_list ap;
  va_start(ap, format);
  vsnprintf(message, sizeof message, format, ap);
  va_end(ap);
  // With a handler installed this returns, and the caller carries on after the failed check.
  if (g_handler) {
    g_handler(g_current, message);
    return;
  }
  fprintf(stderr, "fuzz target %s: check failed: %s\n", g_current, message);
  abort();
}

Input::Input(const uint8_t* data, size_t size) : m_file(data), m_fileSize(0), m_control(nullptr), m_controlSize(0) {
  // Too short for a length field, so whatever is there is all file.
  if (!data || size < 2) {
    m_fileSize = data ? size : 0;
    return;
  }
  size_t control = static_cast<size_t>(data[size - 2]) | static_cast<size_t>(data[size - 1]) << 8;
  const size_t before = size - 2;
  // For 10 bytes ending in 03 00, the file is the first 5 bytes and control the next 3. A larger
  // length than fits leaves an empty file.
  if (control > before) control = before;
  m_fileSize = before - control;
  m_control = data + m_fileSize;
  m_controlSize = control;
}

uint8_t Input::U8() { return m_at < m_controlSize ? m_control[m_at++] : 0; }

uint16_t Input::U16() {
  const uint16_t lo = U8();
  return static_cast<uint16_t>(lo | U8() << 8);
}

uint32_t Input::U32() {
  const uint32_t lo = U16();
  return lo | static_cast<uint32_t>(U16()) << 16;
}

int32_t Input::Range(int32_t lo, int32_t hi) {
  if (hi <= lo) return lo;
  // Widened because the full int32 range has 2^32 values, one more than 32 bits hold.
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo) + 1;
  // As few control bytes as the span needs, so inputs stay easy to write by hand.
  const uint64_t value = span <= 0x100 ? U8() : span <= 0x10000 ? U16() : U32();
  // Range(-2, 5) has span 8, so a control byte of 13 gives 5 and the result is 3.
  return static_cast<int32_t>(lo + static_cast<int64_t>(value % span));
}

uint32_t Input::Position(uint32_t end) {
  const uint8_t kind = U8();
  switch (kind & 3) {
    case 0:  // small
      return U8();
    case 1: {  // around a chunk boundary
      const uint32_t chunk = U8() % 90;
      return chunk * (1u << 20) + static_cast<uint32_t>(static_cast<int8_t>(U8()));
    }
    case 2:  // around the end
      // The signed offset relies on unsigned wraparound: end 100 with 0xFFFF gives 99.
      return end + static_cast<uint32_t>(static_cast<int16_t>(U16()));
    default:
      return (kind & 4) ? U16() : U32();
  }
}

std::vector<uint8_t> MakeInput(const std::vector<uint8_t>& file, const std::vector<uint8_t>& control) {
  std::vector<uint8_t> out(file);
  out.insert(out.end(), control.begin(), control.end());
  out.push_back(static_cast<uint8_t>(control.size() & 0xff));
  // The length field has 16 bits, so control must not exceed 65535 bytes.
  out.push_back(static_cast<uint8_t>(control.size() >> 8));
  return out;
}

}  // namespace kvfuzz
