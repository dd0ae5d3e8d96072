/*
 * Builds square byte masks with their chain of halved levels and packs two lists of them into one
 * indexed sub-file, the first list ahead of the second.
 */
#include "content/ColourMaskFile.h"

#include "content/ByteWriter.h"
#include "content/IndexedSubFile.h"

namespace content {

ColourMask MaskWithMips(int side, const std::vector<uint8_t>& level0) {
  ColourMask m;
  m.side = side;
  m.bytes = level0;
  // A short level 0 is padded with zeros and a long one is cut.
  m.bytes.resize(static_cast<size_t>(side) * side);
  std::vector<uint8_t> level = m.bytes;
  // For side 4 the loop appends 4 bytes and then 1 to the first 16, 21 in all; side 1 adds
  // nothing.
  for (int s = side / 2; s >= 1; s /= 2) {
    std::vector<uint8_t> next(static_cast<size_t>(s) * s);
    for (int y = 0; y < s; ++y)
      for (int x = 0; x < s; ++x) next[static_cast<size_t>(y) * s + x] = level[static_cast<size_t>(2 * y) * (2 * s) + 2 * x];
    m.bytes.insert(m.bytes.end(), next.begin(), next.end());
    level = next;
  }
  return m;
}

std::vector<uint8_t> WriteColourMaskFile(const std::vector<ColourMask>& race, const std::vector<ColourMask>& garage) {
  std::vector<IndexedItem> items;
  for (const auto* list : {&race, &garage})
    for (const ColourMask& m : *list) {
      ByteWriter w;
      w.i32(m.side);
      w.i32(m.countOverride >= 0 ? m.countOverride : static_cast<int32_t>(m.bytes.size()));
      w.bytes(m.bytes);
      items.push_back({0, w.data()});
    }
  return WriteIndexedSubFile(items, true);
}

}  // namespace content
