// Package fixtures built with the content writers.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "content/ByteWriter.h"
#include "content/GeneralPackage.h"
#include "content/PackageArchive.h"

namespace pkgtest {

constexpr uint32_t kMiB = 1u << 20;
constexpr uint32_t kMainIndex = 2 + 17 * 4;

// Lib i starts with the tag 0x4C1B0000 + i, then bytes that follow from i.
inline std::vector<uint8_t> TaggedLib(int i, uint32_t size) {
  content::ByteWriter w;
  w.u32(0x4C1B0000u + static_cast<uint32_t>(i));
  for (uint32_t k = 4; k < size; ++k) w.u8(static_cast<uint8_t>(k * 13 + i));
  return w.data();
}

inline std::vector<uint8_t> TextureFile(int e) {
  content::ByteWriter w;
  w.str("TEX");
  w.u8(static_cast<uint8_t>('0' + e));
  w.zeros(96);
  return w.data();
}

inline std::vector<uint8_t> StringsFile(int language) {
  content::ByteWriter w;
  w.i32(9);
  w.i32(100 + language);
  return w.data();
}

// A general package whose lib 8 (the textures archive) begins 10 bytes before the end of
// chunk 2, so its index straddles chunks 2 and 3.
struct GeneralFixture {
  content::GeneralPackageContent content;
  std::vector<uint8_t> archive;
  uint32_t libStart[16] = {};
  uint32_t libSize[16] = {};

  GeneralFixture() {
    uint32_t small = 0;
    for (int i = 0; i < 16; ++i) {
      if (i == 3 || i == 8 || i == 15) continue;
      content.libs[i] = TaggedLib(i, 16 + i);
      if (i < 8) small += 16 + i;
    }
    content.libs[3] = TaggedLib(3, 2 * kMiB - 10 - kMainIndex - small);
    for (int e = 0; e < 3; ++e) content.textures.push_back({TextureFile(e), static_cast<uint16_t>(500 + e)});
    for (int l = 0; l < 6; ++l) content.strings.push_back(StringsFile(l));
    archive = content::BuildGeneralArchive(content);
    // Where each lib lands, from the layout: right after the index, in order.
    uint32_t pos = kMainIndex;
    for (int i = 0; i < 16; ++i) {
      libStart[i] = pos;
      libSize[i] = static_cast<uint32_t>(LibBytes(i).size());
      pos += libSize[i];
    }
  }

  std::vector<uint8_t> LibBytes(int i) const {
    if (i == 8) {
      content::ArchiveOptions wide;
      wide.wide = true;
      return content::WriteArchive(content.textures, wide);
    }
    if (i == 15) {
      std::vector<content::ArchiveLib> strings;
      for (const auto& s : content.strings) strings.push_back({s, 0});
      return content::WriteArchive(strings);
    }
    return content.libs[i];
  }
};

}  // namespace pkgtest
