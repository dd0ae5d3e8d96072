// Digests of the road: every derived value of the demo city loop, and the section tracking
// of a car driven round it three times (through the shortcut every second lap). Built at
// -O0 and -O2 with the road's sources; both must give the digests below.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "Physics/CCar.h"
#include "Physics/CollideCar.h"
#include "Physics/CollisionBody.h"
#include "Physics/Map.h"
#include "content/TrackWriter.h"
#include "demo/DemoRoad.h"
#include "RepeatDigest.h"

namespace {

// Writes the demo loop's track entry to memory and loads the map from those bytes. InitFromData
// reports success as 0, turned into true here; a failed write returns false before the map is
// touched.
bool LoadDemo(CMap& map) {
  std::vector<uint8_t> entry;
  if (!content::WriteTrackEntry(demo::CityLoop(), entry, nullptr)) return false;
  return map.InitFromData(entry.data(), static_cast<uint32_t>(entry.size()), 8, 0) == 0;
}

}  // namespace

// Each byte is folded into a running hash, so adding, dropping or reordering a field here changes
// the digest even for an unchanged road.
TEST(RoadRepeat, DemoTrackDerivedValues) {
  CMap map;
  ASSERT_TRUE(LoadDemo(map));
  const RoadStruct& r = map.m_roadData;
  Digest d;
  for (int i = 0; i < r.m_sectionCount; ++i) {
    const RoadSection& s = r.m_sections[i];
    for (const Vector4s& p : s.m_points) d.Add(p);
    d.Add(s.m_turn);
    d.Add(s.m_climb);
    d.Add(s.m_heading);
    d.Add(s.m_length);
    d.Add(s.m_radius);
    d.Add(s.m_crossing);
    d.Add(s.m_shortcutFirst);
    d.Add(s.m_shortcutLast);
    for (const auto& plane : s.m_planes)
      for (int v : plane) d.Add(v);
    for (float m : s.m_slopeMatrix.m) d.Add(m);
  }
  for (int s = 0; s < r.m_shortcutCount; ++s) {
    const ShortcutGate& g = r.m_shortcutGates[s];
    for (int v : {g.m_entryBody, g.m_exitBody, g.m_entryInside, g.m_exitInside, g.m_entryBorderSide,
                  g.m_exitBorderSide, g.m_entryOneSided, g.m_exitOneSided})
      d.Add(v);
    for (const Vector4s* v : {&g.m_entryA, &g.m_entryB, &g.m_exitA, &g.m_exitB}) d.Add(*v);
  }
  for (int i = 0; i < map.m_bgBodyCount; ++i) {
    const CCollisionBody& b = *map.m_bgBodies[i];
    for (const Vector4s* v : {&b.m_centre, &b.m_axis1, &b.m_axis2}) d.Add(*v);
    for (int v : {b.m_extent1, b.m_extent2, b.m_radius, static_cast<int>(map.m_bgBodyKinds[i])}) d.Add(v);
  }
  EXPECT_TRUE(Matches(d, 0xb038a9f076b3557bull));
}

TEST(RoadRepeat, TrackingRoundTheLoop) {
  CMap map;
  ASSERT_TRUE(LoadDemo(map));
  const RoadStruct& r = map.m_roadData;
  const int M = r.m_mainSectionCount;
  CCar car;
  car.m_section = 1;
  car.m_prevSection = 0;
  car.m_nextSection = 2;
  Digest d;
  bool tookShortcut = false;
  // Along the lanes' centre lines, four points a section, changing lane now and then; the
  // shortcut's sections are driven on the laps that take it.
  const int first = map.GetShortcutStartSectionIdx(0), last = map.GetShortcutEndSectionIdx(0);
  const int leave = r.m_sections[first].m_crossing, rejoin = r.m_sections[last].m_crossing;
  for (int lap = 0; lap < 3; ++lap) {
    std::vector<int> route;
    for (int i = 1; i <= M; ++i) {
      // Counting from 1, the car's starting section, and wrapping with % M ends the lap on section
      // 0, so the drive crosses the loop's seam.
      const int s = i % M;
      // With leave 10 and rejoin 20, lap 1 drops main sections 11 to 20 and, at 11, lists the
      // shortcut's first + 1 to last instead; section 21 follows.
      if (lap == 1 && s > leave && s <= rejoin) {
        if (s == leave + 1)
          for (int k = first + 1; k <= last; ++k) route.push_back(k);
        continue;
      }
      route.push_back(s);
    }
    for (size_t n = 0; n < route.size(); ++n) {
      const RoadSection& s = r.m_sections[route[n]];
      const RoadSection& prev = r.GetPrevSection(route[n], 1);
      // k runs from 2 to 6, one step per seven route entries and shifted by one per lap: entry 0
      // of lap 0 gives 2, entry 7 gives 3, entry 35 gives 2 again.
      const int k = 2 + static_cast<int>((n / 7 + lap) % 5);
      for (int q = 0; q < 4; ++q) {
        const Vector4s a = (prev.m_points[k] + prev.m_points[k + 1]) / 2;
        const Vector4s b = (s.m_points[k] + s.m_points[k + 1]) / 2;
        // The fractions are 1/8, 3/8, 5/8 and 7/8, which keeps the points between the two edges.
        // Multiplying before dividing by 8 loses less to truncation.
        const Vector4s p = a + (b - a) * (2 * q + 1) / 8;
        int out = -1;
        CCollideCar::UpdateSection(car, r, p, out, true);
        d.Add(car.m_section);
        // Sections from M up belong to the shortcut. The digest alone would not say whether
        // tracking had entered it.
        tookShortcut |= car.m_section >= M;
        d.Add(car.m_prevSection);
        d.Add(car.m_nextSection);
        d.Add(out);
        // Lane and height use the sections that tracking settled on, not the route's, so a
        // tracking change reaches these values too.
        const RoadSection& cs = r.GetSection(car.m_section);
        const RoadSection& cp = r.GetSection(car.m_prevSection);
        const int lane = CCollideCar::ComputeLaneForPosition(p, cs, cp);
        d.Add(lane);
        d.Add(CCollideCar::GetGroundY(p.x, p.z, cs, cp, lane, q % 2 == 1));
      }
    }
  }
  EXPECT_TRUE(tookShortcut);
  EXPECT_TRUE(Matches(d, 0x11b876f657b7e59full));
}
