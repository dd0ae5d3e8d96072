/*
 * Writes the whole entry table before any item bytes, working the offsets out from the item sizes
 * alone.
 */
#include "content/IndexedSubFile.h"

#include "content/ByteWriter.h"

namespace content {

std::vector<uint8_t> WriteIndexedSubFile(const std::vector<IndexedItem>& items, bool closingEntry,
                                         uint16_t closingValue) {
  ByteWriter w;
  const size_t count = items.size() + (closingEntry ? 1 : 0);
  w.i16(static_cast<int16_t>(count));
  uint32_t offset = 0;
  for (const IndexedItem& item : items) {
    // Items of 10 and 4 bytes get offsets 0 and 10; a closing entry then holds 14.
    w.u32(offset);
    w.u16(item.value);
    offset += static_cast<uint32_t>(item.data.size());
  }
  if (closingEntry) {
    w.u32(offset);
    w.u16(closingValue);
  }
  for (const IndexedItem& item : items) w.bytes(item.data);
  return w.data();
}

}  // namespace content
