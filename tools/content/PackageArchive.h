// Package archives: a signed 16-bit entry count, one index entry per lib (4 bytes: the
// lib's offset, or 6 bytes: offset then a 16-bit value), then the libs' data. Lib n
// starts at the data area's start + offset[n] - offset[0].
#pragma once
#include <cstdint>
#include <vector>

namespace content {

struct ArchiveLib {
  std::vector<uint8_t> data;
  uint16_t value = 0;  // written in the wide form only
};

struct ArchiveOptions {
  bool wide = false;
  // offset[0]; every offset is counted from it.
  uint32_t firstOffset = 0;
  // One more entry marking the end of the last lib (so sizes are known for every lib).
  bool closingEntry = true;
  uint16_t closingValue = 0;
};

std::vector<uint8_t> WriteArchive(const std::vector<ArchiveLib>& libs, const ArchiveOptions& options = {});

// Size of the count and the index for the given number of entries.
inline uint32_t ArchiveIndexSize(uint32_t entries, bool wide) { return 2 + entries * (wide ? 6 : 4); }

}  // namespace content
