/*
 * Builds an object table: sorts the entries by id, refuses duplicates and oversized lists, then
 * writes the index and the data in that same order.
 */
#include "content/ObjectTable.h"

#include <algorithm>

#include "content/ByteWriter.h"

namespace content {

std::vector<uint8_t> EmptyObjectItem() { return {'X'}; }

std::vector<uint8_t> WriteObjectTable(std::vector<ObjectTableEntry> entries, std::string* error, uint16_t closingId) {
  std::stable_sort(entries.begin(), entries.end(),
                   [](const ObjectTableEntry& a, const ObjectTableEntry& b) { return a.id < b.id; });
  // Sorting has made equal ids neighbours, so one pass finds them.
  for (size_t i = 1; i < entries.size(); ++i) {
    if (entries[i].id == entries[i - 1].id) {
      if (error) *error = "two objects of id " + std::to_string(entries[i].id);
      return {};
    }
  }
  // The closing entry takes one place of the count.
  if (entries.size() + 1 > 32767) {
    if (error) *error = "too many objects for a 16-bit count";
    return {};
  }
  ByteWriter w;
  w.i16(static_cast<int16_t>(entries.size() + 1));
  // Items of 10 and 4 bytes get offsets 0 and 10, and the closing entry 14.
  uint32_t offset = 0;
  for (const ObjectTableEntry& e : entries) {
    w.u32(offset);
    w.u16(e.id);
    offset += static_cast<uint32_t>(e.data.size());
  }
  w.u32(offset);
  w.u16(closingId);
  for (const ObjectTableEntry& e : entries) w.bytes(e.data);
  return w.data();
}

}  // namespace content
