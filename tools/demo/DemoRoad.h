// The demo's roads (general package, lib 12). The city loop, every scene's road but the night
// levels': a rounded rectangle of 1100 m by 600 m (320 sections, about 3,260 m round) with two
// crests, walls, four lane lines, shoulders of materials 1, 3 and 4, a few lane-block
// tags, a 12-section shortcut across the first corner closed by two gate boxes, and a
// few boxes beside the road, one out of every contact test. The night loop (scenes 2 and 5):
// the same start straight, then a long right-hand side, a top side that bends down through an
// S into a notch and a short left side; two crests and a few boxes, no shortcut.
// (Header-only: the tests and benchmarks build the same road.)
#pragma once
#include <cmath>
#include <initializer_list>

#include "content/RoadGenerator.h"
#include "content/TrackWriter.h"

namespace demo {

// Entries 1 to 12: every scene number lib 0 can give a scene of the general package.
constexpr int kDemoRoadEntries = 12;
constexpr int kCityLoopSections = 320;
constexpr int kCityShortcutSections = 12;
constexpr int kNightLoopSections = 320;

struct CityLoopLayout {
  int leave;   // main section where the shortcut leaves
  int rejoin;  // main section where it rejoins
};

inline content::CrossProfile CityProfile(float scale) {
  const float m = content::kUnitsPerMetre * scale;
  content::CrossProfile p = {{-8.5f * m, -7.5f * m, -5.5f * m, -2.0f * m, 0, 2.0f * m, 5.5f * m, 7.5f * m, 8.5f * m},
                             {1.5f * content::kUnitsPerMetre, 0, 0, 0, 0, 0, 0, 0, 1.5f * content::kUnitsPerMetre}};
  return p;
}

inline CityLoopLayout CityLayout() {
  // The bottom side starts at its middle; the shortcut leaves 60 m before the first
  // corner and rejoins 60 m after it (section spacing is the perimeter / 320).
  const float pi = 3.14159265358979f;
  const float perimeter = 2 * (1100 + 600) - 8 * 80 + 2 * pi * 80;
  const float spacing = perimeter / kCityLoopSections;
  return {static_cast<int>(std::lround(410 / spacing)),
          static_cast<int>(std::lround((470 + pi / 2 * 80 + 60) / spacing))};
}

// Kiosks outside the right-hand wall at the given main sections, of kinds 1-3 in turn.
inline void AddKiosks(content::TrackRoad& road, std::initializer_list<int> sections) {
  const float m = content::kUnitsPerMetre;
  for (int i : sections) {
    const content::TrackSection& s = road.main[static_cast<size_t>(i) % road.main.size()];
    const content::TrackPoint& edge = s.points[8];
    float ux = static_cast<float>(edge.x - s.points[4].x), uz = static_cast<float>(edge.z - s.points[4].z);
    const float len = std::hypot(ux, uz);
    ux /= len, uz /= len;
    content::CentrePoint c;
    c.x = static_cast<float>(edge.x) + ux * 4 * m;
    c.z = static_cast<float>(edge.z) + uz * 4 * m;
    c.y = static_cast<float>(s.points[4].y);
    content::TrackBox box = content::BoxAt(c, -uz, ux, 3 * m, 2 * m);
    box.kind = static_cast<uint8_t>(1 + (i % 3));
    road.boxes.push_back(box);
  }
}

inline content::TrackRoad CityLoop() {
  const float m = content::kUnitsPerMetre;
  std::vector<content::CentrePoint> line = content::RoundedRectangle(1100 * m, 600 * m, 80 * m, kCityLoopSections);
  // Two crests: on the top side's middle and on the bottom side left of the start.
  AddCrest(line, kCityLoopSections / 2, 70 * m, 6 * m, true);
  AddCrest(line, kCityLoopSections - 25, 60 * m, 4 * m, true);

  content::TrackRoad road;
  road.version = 7;
  road.main = content::SectionsAlong(line, CityProfile(1.0f), true);
  // Shoulders of materials 1, 3 and 4, and lane-block tags on a few sections.
  for (int i = 20; i < 40; ++i) road.main[i].surfaceHigh = road.main[i].surfaceLow = 1;
  for (int i = 100; i < 115; ++i) road.main[i].surfaceHigh = 3;
  for (int i = 200; i < 230; ++i) road.main[i].surfaceLow = 4;
  road.main[60].tag = 0x1;
  road.main[61].tag = 0x2;
  road.main[140].tag = 0x4;
  road.main[141].tag = 0x3;

  const CityLoopLayout layout = CityLayout();
  const content::CentrePoint a = line[layout.leave], b = line[layout.rejoin];
  // The control point pulled 30 m from the chord's middle toward the loop's centre.
  content::CentrePoint control;
  control.x = (a.x + b.x) / 2 - 30 * m * 0.70710678f;
  control.z = (a.z + b.z) / 2 + 30 * m * 0.70710678f;
  std::vector<content::CentrePoint> cut = content::CurveBetween(a, control, b, kCityShortcutSections);
  road.shortcuts.push_back(content::SectionsAlong(cut, CityProfile(0.7f), false));
  // Its ends sit exactly on the main loop's centres, so they link to them.
  road.shortcuts[0].front().points[4] = road.main[layout.leave].points[4];
  road.shortcuts[0].back().points[4] = road.main[layout.rejoin].points[4];

  // Gate boxes: thin dividers from each junction along the bisector of the two roads,
  // 25 to 65 m out.
  auto unit = [](float x, float z, float& ux, float& uz) {
    const float len = std::hypot(x, z);
    ux = x / len;
    uz = z / len;
  };
  auto divider = [&](const content::CentrePoint& at, float mx, float mz, float sx, float sz) {
    return content::DividerBox(at, mx, mz, sx, sz, 25 * m, 65 * m, 0.5f * m);
  };
  float mx, mz, sx, sz;
  unit(line[layout.leave + 1].x - a.x, line[layout.leave + 1].z - a.z, mx, mz);
  unit(cut[1].x - a.x, cut[1].z - a.z, sx, sz);
  road.boxes.push_back(divider(a, mx, mz, sx, sz));
  unit(line[layout.rejoin - 1].x - b.x, line[layout.rejoin - 1].z - b.z, mx, mz);
  unit(cut[kCityShortcutSections - 2].x - b.x, cut[kCityShortcutSections - 2].z - b.z, sx, sz);
  road.boxes.push_back(divider(b, mx, mz, sx, sz));
  road.gates.push_back({2, 1});

  // Kiosks outside the walls of the straights; the last one is out of every test.
  AddKiosks(road, {10, 90, 180, 270});
  road.boxes.back().zeroRadius = true;
  return road;
}

inline content::TrackRoad NightLoop() {
  const float m = content::kUnitsPerMetre;
  // Corners in metres, in the direction of travel from the start straight's left end; the
  // corner at (-250, 80) turns the other way.
  const float corners[][2] = {{-550, -300}, {550, -300}, {550, 300}, {-100, 300}, {-250, 80}, {-550, 80}};
  std::vector<content::CentrePoint> polygon;
  for (const auto& c : corners) polygon.push_back({c[0] * m, 0, c[1] * m});
  std::vector<content::CentrePoint> line = content::RoundedPolygon(polygon, 80 * m, kNightLoopSections);
  // Crests on the right-hand side and on the left side.
  AddCrest(line, 85, 60 * m, 5 * m, true);
  AddCrest(line, 248, 45 * m, 3 * m, true);

  content::TrackRoad road;
  road.version = 7;
  road.main = content::SectionsAlong(line, CityProfile(1.0f), true);
  for (int i = 120; i < 150; ++i) road.main[i].surfaceHigh = road.main[i].surfaceLow = 1;
  for (int i = 180; i < 200; ++i) road.main[i].surfaceLow = 3;
  for (int i = 225; i < 240; ++i) road.main[i].surfaceHigh = 4;
  road.main[90].tag = 0x1;
  road.main[91].tag = 0x2;
  road.main[150].tag = 0x4;
  road.main[151].tag = 0x3;
  AddKiosks(road, {20, 110, 165, 285});
  return road;
}

// The road of a demo scene: the night loop for the night levels (scenes 2 and 5), else the
// city loop.
inline content::TrackRoad SceneRoad(int scene) { return scene == 2 || scene == 5 ? NightLoop() : CityLoop(); }

}  // namespace demo
