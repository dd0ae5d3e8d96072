// The strings file of one language (one entry of a package's lib 15): version (s16), a
// header word (u32), four pairs of u32 (a, b) with b - a the byte size of each pack's text
// block, then the four packs, each a count n (s16), n end offsets (u16: the byte in the
// text block just after each string's zero unit) and the text block, UTF-16LE strings
// with their zero units back to back.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace content {

constexpr int kStringPacks = 4;
constexpr int kStringsPerPack = 1024;
constexpr int16_t kStringsVersion = 9;

struct StringsFile {
  int16_t version = kStringsVersion;
  uint32_t headerWord = 0;
  std::vector<std::u16string> packs[kStringPacks];
};

std::vector<uint8_t> WriteStringsFile(const StringsFile& file);

// UTF-8 source text to UTF-16 (code points above U+FFFF are not used by the game's text
// and become U+FFFD).
std::u16string Utf8ToUtf16(const std::string& text);

// Offset in the file of pack j's count, from the layout (for tests that damage a pack).
size_t StringsPackOffset(const StringsFile& file, int pack);

}  // namespace content
