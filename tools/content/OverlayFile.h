// Overlay records (lib 3 of a package, an indexed sub-file without a closing entry): each
// item is three signed 16-bit counts, then the 10-byte decal records (x, y, width, height
// in quarter units, signed 16-bit; a u16 number), the 6-byte point records (x, y, value)
// and the 4-byte link records (two record numbers).
#pragma once
#include <cstdint>
#include <vector>

namespace content {

struct OverlayDecalRecord {
  int16_t x = 0, y = 0, w = 0, h = 0;
  uint16_t number = 0;
};
struct OverlayPointRecord {
  int16_t x = 0, y = 0, value = 0;
};
struct OverlayLinkRecord {
  int16_t a = 0, b = 0;
};

struct OverlayItem {
  std::vector<OverlayDecalRecord> decals;
  std::vector<OverlayPointRecord> points;
  std::vector<OverlayLinkRecord> links;
};

std::vector<uint8_t> WriteOverlayItem(const OverlayItem& item);
// The whole lib 3.
std::vector<uint8_t> WriteOverlayLib(const std::vector<OverlayItem>& items);

}  // namespace content
