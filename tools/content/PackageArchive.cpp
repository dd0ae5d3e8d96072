/*
 * Writes an archive's count, index and lib data, in narrow or wide form.
 */
#include "content/PackageArchive.h"

#include "content/ByteWriter.h"

namespace content {

std::vector<uint8_t> WriteArchive(const std::vector<ArchiveLib>& libs, const ArchiveOptions& options) {
  ByteWriter w;
  const size_t entries = libs.size() + (options.closingEntry ? 1 : 0);
  w.i16(static_cast<int16_t>(entries));
  // With a first offset of 100, libs of 10 and 20 bytes get 100 and 110, and the closing entry, if
  // wanted, 130.
  uint32_t offset = options.firstOffset;
  for (const ArchiveLib& lib : libs) {
    w.u32(offset);
    if (options.wide) w.u16(lib.value);
    offset += static_cast<uint32_t>(lib.data.size());
  }
  if (options.closingEntry) {
    w.u32(offset);
    if (options.wide) w.u16(options.closingValue);
  }
  for (const ArchiveLib& lib : libs) w.bytes(lib.data);
  return w.data();
}

}  // namespace content
