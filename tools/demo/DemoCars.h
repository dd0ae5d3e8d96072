// The demo's car records in lib 2 of the general package, by record index: the player
// cars of the car table (from kDemoFirstCarModel), the three police types and the three
// traffic models.
#pragma once

#include <cmath>
#include <cstring>
#include <vector>

#include "DemoCarCamera.h"
#include "DemoCareer.h"
#include "content/CarRecord.h"

namespace demo {

// The car table's motorbike (type 0) is its row 6.
constexpr int kDemoBikeRow = 6;
constexpr int kDemoPoliceRecords[3] = {40, 42, 44};
constexpr int kDemoFirstTrafficRecord = 50;
constexpr int kDemoTrafficRecords = 3;
constexpr int kDemoCarRecords = kDemoFirstTrafficRecord + kDemoTrafficRecords;

// The first colour's hue of the row's first paint preset, spread round the circle; the
// stripes take the opposite hue.
inline float DemoCarHue(int row) { return static_cast<float>((row * 53 + 10) % 360); }

// The garage's side of a player car's record: four display stats (speed, braking, handling,
// acceleration) as the sixteen kept bytes, six paint presets after the car's own, and the flags for painting
// the parts one by one and for decals (the motorbike has neither).
inline void SetDemoGarageValues(content::CarRecord& r, int row, bool bike) {
  const float stats[4] = {30.0f + 1.5f * static_cast<float>(row), 25.0f + static_cast<float>((row * 7) % 30),
                          bike ? 20.0f : 35.0f + static_cast<float>((row * 11) % 25),
                          28.0f + static_cast<float>((row * 5) % 35)};
  for (int k = 0; k < 4; ++k) std::memcpy(r.kept + 4 * k, &stats[k], 4);
  r.presetExtra[0] = bike ? 0 : 1;
  r.presetExtra[1] = bike ? 0 : 1;
  const float hue = DemoCarHue(row);
  // The first preset is the car's own paint; the others spread round the colour circle with
  // lighter and darker, paler and deeper bodies.
  static const float kShift[6][3] = {{60, 0.0f, 1.0f},   {120, -0.3f, 1.0f}, {180, 0.0f, 0.6f},
                                     {240, 0.0f, 1.0f},  {300, -0.6f, 0.9f}, {30, 0.0f, 0.3f}};
  for (int p = 0; p < 6; ++p) {
    const float h = std::fmod(hue + kShift[p][0], 360.0f);
    r.presets.push_back({h, kShift[p][1], kShift[p][2], std::fmod(h + 180.0f, 360.0f), 0.0f, 1.0f, 300.0f, 0.0f, 1.0f,
                         100.0f, 0.0f, 1.0f});
  }
}

// A record for every index up to the last traffic model. The player cars have 4 to 6 gears
// by row (the bike of class 0 with 4), the police cars 6 and heavier, the traffic cars 4 and
// heavier still; the other indices hold a plain five-gear car so that every index reads.
inline std::vector<content::CarRecord> DemoCarRecords() {
  std::vector<content::CarRecord> records(kDemoCarRecords, content::SampleCarRecord(5, 2, 1300));
  for (int row = 0; row < kDemoBaseCars; ++row) {
    const bool bike = row == kDemoBikeRow;
    const uint8_t cls = bike ? 0 : (row < 10 ? 1 : 2);
    content::CarRecord r = content::SampleCarRecord(bike ? 4 : 4 + row % 3, cls, bike ? 280 : 1100 + 20 * row);
    if (bike) r.mesh = content::BoxMesh(40, 90, 110, 100);
    // A little spread between the cars: faster top gears on the later rows.
    r.gears.back().topSpeedKmh = static_cast<uint16_t>(r.gears.back().topSpeedKmh + 2 * row);
    // Its own paint: the hue shifts of the four colours at full value (the garage's presets,
    // which the opponents' grid picks among, follow).
    const float hue = DemoCarHue(row);
    r.presets[0] = {hue, 0.0f, 1.0f, std::fmod(hue + 180.0f, 360.0f), 0.0f, 1.0f, 300.0f, 0.0f, 1.0f, 100.0f, 0.0f, 1.0f};
    r.presets.resize(1);
    SetDemoGarageValues(r, row, bike);
    records[kDemoFirstCarModel + row] = r;
  }
  for (int record : kDemoPoliceRecords) records[record] = content::SampleCarRecord(6, 2, 1700);
  for (int t = 0; t < kDemoTrafficRecords; ++t) {
    content::CarRecord r = content::SampleCarRecord(4, t == 2 ? 3 : 2, 1500 + 500 * t);
    // Paint the traffic draws in: red kept as 0-255, green and blue stored over 100.
    const float paints[3][3] = {{235.0f, 2.2f, 2.1f}, {60.0f, 1.2f, 1.9f}, {200.0f, 0.5f, 0.4f}};
    r.presets.resize(static_cast<size_t>(3 - t));  // 3, 2 and 1 presets
    for (size_t p = 0; p < r.presets.size(); ++p) {
      r.presets[p] = {};
      for (int c = 0; c < 3; ++c) r.presets[p][c] = paints[(t + p) % 3][c];
    }
    r.mesh = content::BoxMesh(100, 100 + 20 * t, 160 + 40 * t, 150 + 40 * t);
    records[kDemoFirstTrafficRecord + t] = r;
  }
  for (content::CarRecord& r : records) SetDemoCameraValues(r);
  return records;
}

}  // namespace demo
