// Overlay records of a package (lib 3, an indexed sub-file): each item holds three signed
// 16-bit counts, then that many 10-byte decal records, 6-byte point records and 4-byte
// link records. FillDecal turns a decal record into a decal module. Nothing creates an
// overlay yet.
#pragma once
#include <cstdint>

// Decal record: x, y, width, height (signed 16-bit, quarter units), number (u16).
struct OverlayDecal {
  int16_t x, y, w, h;
  uint16_t number;
};
// Point record: x, y (quarter units), value.
struct OverlayPoint {
  int16_t x, y, value;
};
// Link record: two record numbers.
struct OverlayLink {
  int16_t a, b;
};

// A decal ready to draw: its texture id and its rectangle in whole units.
struct DecalModule {
  int texId;
  float x, y, w, h;
};

class COverlay {
 public:
  static constexpr int kOverlayLib = 3;
  static constexpr int kDecalTextureBase = 40999;
  static constexpr int kDecalSize = 10, kPointSize = 6, kLinkSize = 4;
  enum { ERR_NO_LIB = -1, ERR_ITEM = -2, ERR_COUNTS = -3, ERR_MEMORY = -4 };

  COverlay();
  ~COverlay();
  COverlay(const COverlay&) = delete;
  COverlay& operator=(const COverlay&) = delete;

  // Reads item `item` of the package's lib 3, replacing what was read before: 0, or
  // ERR_NO_LIB, ERR_ITEM (outside the index or the lib), ERR_COUNTS (a count below 0 or
  // records that do not fit the item), ERR_MEMORY. A failure leaves the overlay empty.
  int Load(int item, int package);
  // Decal record i as a module: 0, or -1 outside the records.
  int FillDecal(int i, DecalModule* out) const;
  void Clear();

  int m_numDecals, m_numPoints, m_numLinks;
  OverlayDecal* m_decals;
  OverlayPoint* m_points;
  OverlayLink* m_links;
};
