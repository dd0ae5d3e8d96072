// The credits' version line: the fuzzed file is the UTF-16 format text of string 1453 (the
// string packs are outside data). Only its first "%s" takes the version; whatever else it
// holds, conversions included, is copied as text, and the line stays inside its buffer.
#include <string>
#include <vector>

#include "Menu/GS_AboutMenu.h"
#include "support/FuzzTarget.h"

namespace {

using kvfuzz::Fail;

int FuzzOne(const uint8_t* data, size_t size) {
  kvfuzz::Input in(data, size);
  std::vector<unsigned short> format(in.FileSize() / 2 + 1, 0);
  for (size_t i = 0; i + 1 < in.FileSize(); i += 2) format[i / 2] = static_cast<unsigned short>(in.File()[i] | in.File()[i + 1] << 8);
  const int capacity = in.Exhausted() ? 1024 : in.Range(1, 1100);
  // One unit past the capacity, set, to see that the line never writes there.
  std::vector<unsigned short> out(static_cast<size_t>(capacity) + 1, 0xBEEF);
  GS_AboutMenu::FormatVersionLine(format.data(), "3.3.3", out.data(), capacity);
  if (out[static_cast<size_t>(capacity)] != 0xBEEF) Fail("written past the buffer of %d", capacity);
  size_t n = 0;
  while (n < static_cast<size_t>(capacity) && out[n]) ++n;
  if (n >= static_cast<size_t>(capacity)) Fail("no end within %d units", capacity);
  // The format's length, less the two units of a "%s", plus the version's five at most.
  size_t length = 0;
  while (format[length]) ++length;
  if (n > length + 3) Fail("%zu units from a format of %zu", n, length);
  return 0;
}

std::vector<uint8_t> Utf16(const std::string& s) {
  std::vector<uint8_t> b;
  for (char c : s) {
    b.push_back(static_cast<uint8_t>(c));
    b.push_back(0);
  }
  return b;
}

void Seeds(std::vector<kvfuzz::Seed>& out) {
  out.push_back({"version", kvfuzz::MakeInput(Utf16("VERSION %s"), {0, 200})});
  out.push_back({"conversions", kvfuzz::MakeInput(Utf16("%d %n %s %s %x%"), {0, 12})});
  out.push_back({"short_buffer", kvfuzz::MakeInput(Utf16("V %s OF THE ENGINE"), {0, 3})});
  out.push_back({"no_format", kvfuzz::MakeInput(Utf16("KALVERO 5"), {})});
}

}  // namespace

KV_FUZZ_TARGET("version_line", FuzzOne, Seeds);
