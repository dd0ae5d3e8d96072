/*
 * Writes an offset table followed by its items. Items of 3 and 5 bytes give the count 3 and
 * offsets 0, 3 and 8.
 */
#include "content/OffsetTable.h"

#include "content/ByteWriter.h"

namespace content {

std::vector<uint8_t> WriteOffsetTable(const std::vector<std::vector<uint8_t>>& items) {
  ByteWriter w;
  w.i16(static_cast<int16_t>(items.size() + 1));
  int32_t offset = 0;
  for (const auto& item : items) {
    w.i32(offset);
    offset += static_cast<int32_t>(item.size());
  }
  w.i32(offset);
  for (const auto& item : items) w.bytes(item);
  return w.data();
}

}  // namespace content
