// The indexed sub-file: a signed 16-bit entry count c, c entries of 6 bytes (32-bit offset,
// 16-bit value), then the items; item i starts at 2 + 6c + offset[i].
#pragma once
#include <cstdint>
#include <vector>

namespace content {

struct IndexedItem {
  uint16_t value = 0;  // the item's id in the object and texture tables; skipped elsewhere
  std::vector<uint8_t> data;
};

// Writes the items in order. With closingEntry, one more entry marks the end of the last
// item (c entries then describe c - 1 items).
std::vector<uint8_t> WriteIndexedSubFile(const std::vector<IndexedItem>& items, bool closingEntry = false,
                                         uint16_t closingValue = 0);

}  // namespace content
