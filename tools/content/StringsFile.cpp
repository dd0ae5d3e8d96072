/*
 * Serializes one language's strings in two passes over the packs: the first works out where each
 * text block will lie and writes the header, the second writes the packs themselves. The size
 * helpers must match the second pass byte for byte, since the header and StringsPackOffset both
 * rely on them.
 */
#include "content/StringsFile.h"

#include "content/ByteWriter.h"

namespace content {

namespace {

constexpr uint32_t kFileHeader = 2 + 4 + 8 * kStringPacks;

uint32_t TextBytes(const std::vector<std::u16string>& pack) {
  uint32_t n = 0;
  for (const auto& s : pack) n += 2 * static_cast<uint32_t>(s.size() + 1);
  return n;
}

uint32_t PackBytes(const std::vector<std::u16string>& pack) {
  return 2 + 2 * static_cast<uint32_t>(pack.size()) + TextBytes(pack);
}

}  // namespace

std::vector<uint8_t> WriteStringsFile(const StringsFile& file) {
  ByteWriter w;
  w.i16(file.version);
  w.u32(file.headerWord);
  // a is where the pack's text block lies in the file, b where it ends.
  uint32_t pos = kFileHeader;
  // With the strings "ab" and "c" first, the pack starts at byte 38, its text runs from 44 to 54,
  // and the next pack starts at 54.
  for (const auto& pack : file.packs) {
    const uint32_t textStart = pos + 2 + 2 * static_cast<uint32_t>(pack.size());
    w.u32(textStart);
    w.u32(textStart + TextBytes(pack));
    pos += PackBytes(pack);
  }
  for (const auto& pack : file.packs) {
    w.i16(static_cast<int16_t>(pack.size()));
    // Counts bytes, zero units included, and restarts for each pack: "ab" and "c" give 6 and 10.
    uint32_t end = 0;
    for (const auto& s : pack) {
      end += 2 * static_cast<uint32_t>(s.size() + 1);
      w.u16(static_cast<uint16_t>(end));
    }
    for (const auto& s : pack) {
      for (char16_t c : s) w.u16(static_cast<uint16_t>(c));
      w.u16(0);
    }
  }
  return w.data();
}

size_t StringsPackOffset(const StringsFile& file, int pack) {
  size_t pos = kFileHeader;
  for (int j = 0; j < pack && j < kStringPacks; ++j) pos += PackBytes(file.packs[j]);
  return pos;
}

std::u16string Utf8ToUtf16(const std::string& text) {
  std::u16string out;
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = p + text.size();
  while (p < end) {
    unsigned c = *p++;
    int more = 0;
    if (c >= 0xF0) {
      c &= 0x07;
      more = 3;
    } else if (c >= 0xE0) {
      c &= 0x0F;
      more = 2;
    } else if (c >= 0xC0) {
      c &= 0x1F;
      more = 1;
    }
    // The lead byte sets how many bytes follow, each adding six bits: C3 A9 becomes 3 << 6 | 0x29
    // = 0xE9. The end test stops a sequence cut short from reading past the text.
    for (; more > 0 && p < end; --more) c = c << 6 | (*p++ & 0x3F);
    out.push_back(c > 0xFFFF ? u'\uFFFD' : static_cast<char16_t>(c));
  }
  return out;
}

}  // namespace content
