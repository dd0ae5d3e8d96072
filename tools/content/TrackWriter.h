// Track road data: one entry of a track package's lib 12 (versions 0 to 7) and the lib
// itself, an indexed sub-file whose entry k is the road of the scene numbered k in the
// package (entry 0 is never read).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace content {

// World units; every coordinate of a section point is stored divided by 8, so it must be
// a multiple of 8 within 16 bits after the division.
struct TrackPoint {
  int32_t x = 0, y = 0, z = 0;
};

struct TrackSection {
  TrackPoint points[9];  // across the road, 4 the centre, 1 and 7 the walls
  uint8_t surfaceHigh = 0;  // version 5 and up
  uint8_t surfaceLow = 0;   // version 5 and up
  int8_t tag = 0;           // version 5 and up
  uint8_t kind = 0;         // version 7 and up
};

struct TrackBox {
  TrackPoint corners[4];  // c0 shares one edge with c1 and another with c2; y from version 2
  uint8_t kind = 0;       // 0..127, version 3 and up
  bool zeroRadius = false;  // bit 7 of the kind byte, version 6 and up
};

// 1-based box indices of a shortcut's two gates (0 or negative: none); version 4 and up.
struct TrackGate {
  int32_t a = 0, b = 0;
};

struct TrackRoad {
  int version = 7;
  std::vector<TrackSection> main;
  std::vector<std::vector<TrackSection>> shortcuts;
  std::vector<TrackBox> boxes;
  // One per shortcut, or none (zeros are written).
  std::vector<TrackGate> gates;
  // Without shortcuts, write the count block (B = 0) even when the main loop could be
  // given as B itself.
  bool countBlock = false;
};

// The entry's bytes; false (and a reason) when the format cannot hold the road.
bool WriteTrackEntry(const TrackRoad& road, std::vector<uint8_t>& out, std::string* error);
// Lib 12 with entries[k - 1] as entry k and an empty entry 0.
std::vector<uint8_t> WriteTrackLib(const std::vector<std::vector<uint8_t>>& entries);

}  // namespace content
