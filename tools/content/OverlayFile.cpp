/*
 * Writes overlay items as three counts and three runs of fixed-size records, and packs a list of
 * items into an indexed sub-file.
 */
#include "content/OverlayFile.h"

#include "content/ByteWriter.h"
#include "content/IndexedSubFile.h"

namespace content {

std::vector<uint8_t> WriteOverlayItem(const OverlayItem& item) {
  ByteWriter w;
  // The counts come first because they locate the runs: with 2 decals and 3 points the links start
  // at 6 + 20 + 18 = 44.
  w.i16(static_cast<int16_t>(item.decals.size()));
  w.i16(static_cast<int16_t>(item.points.size()));
  w.i16(static_cast<int16_t>(item.links.size()));
  for (const OverlayDecalRecord& d : item.decals) {
    w.i16(d.x);
    w.i16(d.y);
    w.i16(d.w);
    w.i16(d.h);
    w.u16(d.number);
  }
  for (const OverlayPointRecord& p : item.points) {
    w.i16(p.x);
    w.i16(p.y);
    w.i16(p.value);
  }
  for (const OverlayLinkRecord& l : item.links) {
    w.i16(l.a);
    w.i16(l.b);
  }
  return w.data();
}

std::vector<uint8_t> WriteOverlayLib(const std::vector<OverlayItem>& items) {
  std::vector<IndexedItem> entries;
  for (const OverlayItem& item : items) entries.push_back({0, WriteOverlayItem(item)});
  return WriteIndexedSubFile(entries);
}

}  // namespace content
