// The track road data reader and what Init derives from it, on entries from the writer.
#include <gtest/gtest.h>

#include "Game.h"
#include "Physics/CollisionBody.h"
#include "Physics/FixedMath.h"
#include "Physics/Map.h"
#include "RoadFixture.h"
#include "content/ByteWriter.h"
#include "support/EngineGlobals.h"
#include "support/LogCapture.h"

using roadtest::RoadPackage;

namespace {

// Runs one track lib through the loader the way the tests below need it: the lib is registered as
// package 0 for the length of the call, and entry k, counted from 1, is read from it. The 3 is the
// car count, which shows up in m_carCount. The loader's status is returned unchecked, so callers
// compare it with 0 for success or with the error they expect, then look at the map or, after a
// failure, pass it to Empty.
int Load(CMap& map, const std::vector<uint8_t>& lib, int k = 1) {
  RoadPackage package(lib);
  EXPECT_TRUE(package.Registered());
  return map.InitFromEntry(0, k, 3, 0);
}

// What a failed load must leave behind: no arrays and zero counts, including those of a road
// loaded earlier into the same map.
bool Empty(const CMap& map) {
  return map.m_roadData.m_sections == nullptr && map.m_roadData.m_sectionCount == 0 && map.m_bgBodies == nullptr &&
         map.m_bgBodyCount == 0 && map.m_roadData.m_shortcutGates == nullptr;
}

}  // namespace

TEST(MapInit, LegacyEntryOf900PointsIsVersionZero) {
  // First u16 900: 100 sections, their points, 100 skipped bytes, no boxes.
  content::ByteWriter w;
  // The first number is the point total itself, nine for each section; there is no version field
  // before it.
  w.u16(900);
  for (int s = 0; s < 100; ++s)
    for (int k = 0; k < 9; ++k) {
      w.i16(static_cast<int16_t>(s * 10));
      w.i16(static_cast<int16_t>(k));
      w.i16(static_cast<int16_t>(-s));
    }
  // One byte per section, filled with a value other than zero so that reading it as surface data
  // would show in the surface check below.
  for (int s = 0; s < 100; ++s) w.u8(0xEE);
  CMap map;
  ASSERT_EQ(Load(map, content::WriteTrackLib({w.data()})), 0);
  const RoadStruct& road = map.m_roadData;
  EXPECT_EQ(road.m_sectionCount, 100);
  EXPECT_EQ(road.m_mainSectionCount, 100);
  EXPECT_EQ(road.m_shortcutCount, 0);
  EXPECT_EQ(map.m_bgBodyCount, 0);
  // Coordinates are stored in eighths: section 7, point 3 was written as (70, 3, -7) and comes out
  // multiplied by 8.
  EXPECT_EQ(road.m_sections[7].m_points[3], Vector4s(560, 24, -56));
  EXPECT_EQ(road.m_sections[7].m_surfaceHigh, 0);
  // The entry holds none of the values from here on: the slowdowns, laps and race type are
  // defaults, and the car count and entry number come from the call.
  EXPECT_EQ(road.m_slowdownWall, 64);
  EXPECT_EQ(road.m_slowdownShoulder, 12);
  EXPECT_EQ(road.m_slowdownEdge, 4);
  EXPECT_EQ(map.m_lapCount, 5);
  EXPECT_EQ(map.m_raceType, 1);
  EXPECT_EQ(map.m_carCount, 3);
  EXPECT_EQ(map.m_roadEntry, 1);
}

// Section 3 and the first box carry the unusual values, and each expectation falls back to zero
// where the version has no field for them. That pins the version at which each field begins:
// heights with 2, box kinds with 3, surfaces and tags with 5.
TEST(MapInit, VersionsReadTheirExtrasAndBoxes) {
  struct Case {
    int version;
    int8_t tag;
    int wantTag;
    uint8_t kind;
    uint8_t boxKind;
    bool zeroRadius;
  };
  const Case cases[] = {
      {7, -3, -3, 2, 5, true},   // kinds, sign-extended tags, bit 7
      {6, -100, -100, 0, 9, true},
      {5, -1, -1, 0, 4, false},  // tag sign-extended from 8 bits
      {3, 0, 0, 0, 6, false},    // box kinds without extras
      {2, 0, 0, 0, 0, false},    // box heights
      {1, 0, 0, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    auto loop = roadtest::Loop(12);
    loop.road.version = c.version;
    if (c.version >= 5) {
      loop.road.main[3].surfaceHigh = 4;
      loop.road.main[3].surfaceLow = 3;
      loop.road.main[3].tag = c.tag;
    }
    loop.road.main[3].kind = c.kind;
    // Version 1 stores no box height, so the box is placed at 0 there to match what can be read
    // back.
    content::TrackBox box = content::BoxAt({1000, c.version >= 2 ? 64.0f : 0.0f, 2000}, 1, 0, 400, 200);
    box.kind = c.boxKind;
    box.zeroRadius = c.zeroRadius;
    loop.road.boxes = {box, content::BoxAt({-1000, 0, 0}, 0, 1, 100, 100)};
    CMap map;
    ASSERT_EQ(Load(map, roadtest::Lib(loop.road)), 0);
    const RoadSection& s = map.m_roadData.m_sections[3];
    EXPECT_EQ(s.m_tag, c.wantTag);
    EXPECT_EQ(s.m_surfaceHigh, c.version >= 5 ? 4 : 0);
    EXPECT_EQ(s.m_surfaceLow, c.version >= 5 ? 3 : 0);
    EXPECT_EQ(s.m_kind, c.kind);
    ASSERT_EQ(map.m_bgBodyCount, 2);
    EXPECT_EQ(map.m_trackBodyCount, 2);
    EXPECT_EQ(map.m_bgBodyKinds[0], c.boxKind);
    const CCollisionBody& b = *map.m_bgBodies[0];
    EXPECT_EQ(b.m_centre, Vector4s(1000, c.version >= 2 ? 64 : 0, 2000));
    // Each extent comes out 8 below the 400 and 200 given to the writer.
    EXPECT_EQ(b.m_extent1, 392);
    EXPECT_EQ(b.m_extent2, 192);
    // Computed with the engine's own root, as an exact square root could differ from it in the
    // last digit. The second box, without the flag, must keep its radius.
    EXPECT_EQ(b.m_radius, c.zeroRadius ? 0 : Lib3D_NameSpace::ISqrt(392 * 392 + 192 * 192));
    EXPECT_NE(map.m_bgBodies[1]->m_radius, 0);
  }
}

TEST(MapInit, TwoShortcutsEachAfterItsCount) {
  auto loop = roadtest::Loop(60, 10, 20, 12);
  // Loop builds one shortcut at a time, so the second is borrowed from another loop of the same 60
  // sections, where its ends fit this road.
  auto second = roadtest::Loop(60, 35, 45, 9);
  loop.road.shortcuts.push_back(second.road.shortcuts[0]);
  loop.road.boxes.push_back(second.road.boxes[0]);
  loop.road.boxes.push_back(second.road.boxes[1]);
  // Gates name boxes by numbers counted from 1; the two boxes just added are the third and fourth.
  loop.road.gates.push_back({3, 4});
  CMap map;
  ASSERT_EQ(Load(map, roadtest::Lib(loop.road)), 0);
  const RoadStruct& road = map.m_roadData;
  ASSERT_EQ(road.m_shortcutCount, 2);
  EXPECT_EQ(road.m_sectionCount, 60 + 12 + 9);
  // Shortcuts follow the main loop in order: the first takes 60 to 71, the second 72 to 80, and
  // its centre is (72 + 80) / 2 = 76.
  EXPECT_EQ(road.m_shortcutFirstSections[0], 60);
  EXPECT_EQ(road.m_shortcutSectionCounts[1], 9);
  EXPECT_EQ(map.GetShortcutStartSectionIdx(1), 72);
  EXPECT_EQ(map.GetShortcutEndSectionIdx(1), 80);
  EXPECT_EQ(map.GetShortcutCenterSection(1), 76);
  // Links both ways at both ends.
  EXPECT_EQ(road.m_sections[72].m_crossing, 35);
  EXPECT_EQ(road.m_sections[35].m_crossing, 72);
  EXPECT_EQ(road.m_sections[80].m_crossing, 45);
  EXPECT_EQ(road.m_sections[45].m_crossing, 80);
  // Each section of a shortcut knows its whole range. On the main loop the range is -1, and so is
  // the crossing wherever no shortcut joins.
  EXPECT_EQ(road.m_sections[76].m_shortcutFirst, 72);
  EXPECT_EQ(road.m_sections[76].m_shortcutLast, 80);
  EXPECT_EQ(road.m_sections[30].m_shortcutFirst, -1);
  EXPECT_EQ(road.m_sections[36].m_crossing, -1);
  // The nearer gate to the first section is the entry, whatever order the file gives.
  EXPECT_EQ(road.m_shortcutGates[0].m_entryBody, 1);
  EXPECT_EQ(road.m_shortcutGates[0].m_exitBody, 2);
  EXPECT_EQ(road.m_shortcutGates[1].m_entryBody, 3);
}

TEST(MapInit, GatesGiveLinesAndSides) {
  auto loop = roadtest::Loop(100, 10, 20, 12);
  // Written exit first, so the loader has to put the pair in order.
  loop.road.gates = {{2, 1}};
  CMap map;
  ASSERT_EQ(Load(map, roadtest::Lib(loop.road)), 0);
  const ShortcutGate& g = map.m_roadData.m_shortcutGates[0];
  EXPECT_EQ(g.m_entryBody, 1);
  EXPECT_EQ(g.m_exitBody, 2);
  // The entry line runs through the entry box along its long axis.
  const CCollisionBody& box = *map.m_bgBodies[0];
  // The two ends add up to twice the centre, which holds only if the line is centred on the box.
  EXPECT_EQ(g.m_entryA.x + g.m_entryB.x, 2 * box.m_centre.x);
  EXPECT_EQ(g.m_entryA.z + g.m_entryB.z, 2 * box.m_centre.z);
  const int halfLength = static_cast<int>(std::hypot(g.m_entryA.x - g.m_entryB.x, g.m_entryA.z - g.m_entryB.z) / 2);
  // A few units of slack for the rounding of the end points.
  EXPECT_NEAR(halfLength, box.m_extent1, 3);
  // The line cuts the first shortcut section; the shortcut side and the border side differ
  // from no side.
  EXPECT_EQ(g.m_entryOneSided, 0);
  EXPECT_EQ(g.m_exitOneSided, 0);
  EXPECT_NE(g.m_entryInside, 2);
  EXPECT_NE(g.m_exitInside, 2);
  EXPECT_NE(g.m_entryBorderSide, 2);

  // With two boxes the valid numbers are 1 and 2. One number outside them, here 0, -1 or 9, clears
  // the whole gate even though its partner is valid, and the load still succeeds.
  for (auto gates : {std::vector<content::TrackGate>{{0, 2}}, {{-1, 1}}, {{1, 9}}}) {
    loop.road.gates = gates;
    CMap none;
    ASSERT_EQ(Load(none, roadtest::Lib(loop.road)), 0);
    const ShortcutGate& z = none.m_roadData.m_shortcutGates[0];
    EXPECT_EQ(z.m_entryBody, 0);
    EXPECT_EQ(z.m_exitBody, 0);
    EXPECT_EQ(z.m_entryA, Vector4s());
    EXPECT_EQ(z.m_exitB, Vector4s());
    EXPECT_EQ(z.m_entryInside, 0);
    EXPECT_EQ(z.m_exitOneSided, 0);
  }
}

TEST(MapInit, GatesAreReadWithoutBoxes) {
  auto loop = roadtest::Loop(40, 5, 12, 6);
  loop.road.boxes.clear();
  // The numbers have no box to refer to, so the gate is read and then left at zero.
  loop.road.gates = {{1, 2}};
  std::vector<uint8_t> entry = roadtest::Entry(loop.road);
  CMap map;
  ASSERT_EQ(Load(map, content::WriteTrackLib({entry})), 0);
  EXPECT_EQ(map.m_bgBodyCount, 0);
  EXPECT_EQ(map.m_roadData.m_shortcutGates[0].m_entryBody, 0);
  // Without the eight gate bytes the entry is short.
  entry.resize(entry.size() - 1);
  CMap cut;
  EXPECT_EQ(Load(cut, content::WriteTrackLib({entry})), CMap::kMalformed);
  EXPECT_TRUE(Empty(cut));
}

TEST(MapInit, OneSectionLoop) {
  content::TrackRoad road;
  road.version = 7;
  // The only section is its own neighbour on both sides, so every direction and distance between
  // neighbours is zero; length and turn must then come out as 0 and not from a division by zero.
  road.main = content::SectionsAlong({{0, 0, 0}}, roadtest::Profile(), true);
  CMap map;
  ASSERT_EQ(Load(map, roadtest::Lib(road)), 0);
  const RoadStruct& r = map.m_roadData;
  EXPECT_EQ(r.m_sectionCount, 1);
  EXPECT_EQ(r.GetNextSectionIndex(0, 1), 0);
  EXPECT_EQ(r.GetPrevSectionIndex(0, 1), 0);
  EXPECT_EQ(r.m_sections[0].m_length, 0);
  EXPECT_EQ(r.m_sections[0].m_turn, 0);
}

TEST(MapInit, TurnLengthHeadingAndClimb) {
  // Straight along x, then a right angle toward +z, then on along +z.
  std::vector<content::CentrePoint> line = {{0, 0, 0}, {800, 0, 0}, {1600, 80, 0}, {1600, 80, 800}, {1600, 80, 1600}};
  content::TrackRoad road;
  road.main = content::SectionsAlong(line, roadtest::Profile(), true);
  CMap map;
  ASSERT_EQ(Load(map, roadtest::Lib(road)), 0);
  const RoadSection* s = map.m_roadData.m_sections;
  // Heights are left out of the turn: the road climbs 80 from point 1 to point 2, yet the result
  // is the full 4096 of a straight road.
  EXPECT_EQ(s[0].m_turn, 4096);  // 0 -> 1 -> 2 straight on along x
  EXPECT_EQ(s[1].m_turn, 0);     // 1 -> 2 -> 3: a right angle
  EXPECT_EQ(s[2].m_turn, 4096);
  EXPECT_EQ(s[0].m_length, Lib3D_NameSpace::ISqrt(800 * 800));  // the table root
  // Headings are taken from the section before. The x axis lies a quarter turn from the z axis, so
  // 512 makes a full circle 2048.
  EXPECT_EQ(s[1].m_heading, 512);  // from section 0 along +x
  EXPECT_EQ(s[3].m_heading, 0);    // from section 2 along +z
  EXPECT_GT(s[2].m_climb, 0);      // 10 units up over 100
  EXPECT_LT(s[2].m_climb, 284);
  // The other way round the right angle has the other sign.
  std::vector<content::CentrePoint> left = {{0, 0, 0}, {800, 0, 0}, {1600, 0, 0}, {1600, 0, -800}, {1600, 0, -1600}};
  road.main = content::SectionsAlong(left, roadtest::Profile(), true);
  CMap other;
  ASSERT_EQ(Load(other, roadtest::Lib(road)), 0);
  EXPECT_EQ(other.m_roadData.m_sections[1].m_turn, 0);
  // A right angle gives 0 whichever way it goes, so the sign can only be seen on gentler bends.
  // These two mirror each other in z and must differ in nothing but the sign.
  std::vector<content::CentrePoint> bend = {{0, 0, 0}, {800, 0, 0}, {1600, 0, 400}, {1600, 0, 1600}};
  road.main = content::SectionsAlong(bend, roadtest::Profile(), true);
  CMap one;
  ASSERT_EQ(Load(one, roadtest::Lib(road)), 0);
  std::vector<content::CentrePoint> bend2 = {{0, 0, 0}, {800, 0, 0}, {1600, 0, -400}, {1600, 0, -1600}};
  road.main = content::SectionsAlong(bend2, roadtest::Profile(), true);
  CMap two;
  ASSERT_EQ(Load(two, roadtest::Lib(road)), 0);
  const int a = one.m_roadData.m_sections[0].m_turn, b = two.m_roadData.m_sections[0].m_turn;
  EXPECT_EQ(a, -b);
  EXPECT_NE(a, 0);
}

TEST(MapInit, LanePlanesGiveTheRoadHeight) {
  auto loop = roadtest::Loop(40);
  for (auto& s : loop.road.main)
    for (auto& p : s.points) p.y = 800;
  CMap map;
  ASSERT_EQ(Load(map, roadtest::Lib(loop.road)), 0);
  const RoadSection& s = map.m_roadData.m_sections[5];
  for (int lane = 0; lane < 8; ++lane) {
    // The road height comes from dividing by this coefficient, so it must not be zero in any lane.
    EXPECT_NE(s.m_planes[RoadSection::kB1][lane], 0);
    const Vector4s& p = s.m_points[lane];
    // Solves the lane's plane a x + b y + c z + d = 0 for y at a point of the lane; integer
    // division explains the tolerance of one unit.
    const int y = (-(p.x * s.m_planes[RoadSection::kA1][lane]) - p.z * s.m_planes[RoadSection::kC1][lane] -
                   s.m_planes[RoadSection::kD1][lane]) /
                  s.m_planes[RoadSection::kB1][lane];
    EXPECT_NEAR(y, 800, 1) << lane;
  }
  // The right side works out to kHalfWidth: the radius has to reach past the road's edge.
  EXPECT_GT(s.m_radius, 2 * static_cast<int>(roadtest::kHalfWidth) / 2);
}

TEST(MapInit, MalformedEntriesFailWithNothingLeft) {
  auto loop = roadtest::Loop(30, 4, 10, 6);
  const std::vector<uint8_t> good = roadtest::Entry(loop.road);
  // Overwrites a few bytes of a sound entry and keeps its length, so the changed field alone must
  // cause the failure.
  auto patched = [&](size_t at, std::vector<uint8_t> bytes) {
    std::vector<uint8_t> e = good;
    for (size_t i = 0; i < bytes.size(); ++i) e[at + i] = bytes[i];
    return content::WriteTrackLib({e});
  };
  // Layout: u16 7, u16 1, i32 total, u16 main, ...
  struct Case {
    const char* what;
    std::vector<uint8_t> lib;
  };
  // The bytes are little-endian: {1, 1, 0, 0} is 257, five more than a multiple of 9, and {10, 1}
  // is 266, likewise. The negative total is -9, a multiple of 9 that only a check of the sign can
  // reject.
  const Case cases[] = {
      {"total not a multiple of 9", patched(4, {1, 1, 0, 0})},
      {"negative total", patched(4, {0xF7, 0xFF, 0xFF, 0xFF})},
      {"total above what the entry holds", patched(4, {0x00, 0x00, 0x01, 0x00})},
      {"main not a multiple of 9", patched(8, {10, 1})},
      {"empty main loop", patched(8, {0, 0})},
      {"main above the total", patched(8, {0xFF, 0xFF})},
      {"51 shortcuts at most 50", patched(2, {50, 0})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CMap map;
    EXPECT_EQ(Load(map, c.lib), CMap::kMalformed);
    EXPECT_TRUE(Empty(map));
  }
  // A shortcut's count that does not add up to the total, both ways.
  auto shortcutCount = [&](int points) {
    std::vector<uint8_t> e = good;
    // Skips the 10 header bytes and 30 main sections of 54 point bytes (9 points, 3 coordinates, 2
    // bytes each) and 4 extra bytes, which leads to the shortcut's own point count.
    const size_t at = 10 + 30 * (54 + 4);
    e[at] = static_cast<uint8_t>(points);
    e[at + 1] = static_cast<uint8_t>(points >> 8);
    return content::WriteTrackLib({e});
  };
  // The right count is 54 for six sections: 45 is a section short, 63 one too many, and 55 is not
  // a multiple of 9.
  for (int points : {45, 63, 55}) {
    CMap map;
    EXPECT_EQ(Load(map, shortcutCount(points)), CMap::kMalformed) << points;
    EXPECT_TRUE(Empty(map));
  }
  // Truncation anywhere fails.
  for (size_t cut = 0; cut < good.size(); cut += (cut < 16 ? 1 : 97)) {
    std::vector<uint8_t> e(good.begin(), good.begin() + static_cast<long>(cut));
    CMap map;
    EXPECT_EQ(Load(map, content::WriteTrackLib({e})), CMap::kMalformed) << cut;
    EXPECT_TRUE(Empty(map));
  }
}

TEST(MapInit, EntriesOutsideTheTableAndMissingRoads) {
  const std::vector<uint8_t> lib = roadtest::Lib(roadtest::Loop(20).road);
  // The lib has a single entry and counting starts at 1, so each of these misses the table.
  for (int k : {0, 2, -1}) {
    CMap map;
    EXPECT_EQ(Load(map, lib, k), CMap::kMalformed) << k;
    EXPECT_TRUE(Empty(map));
  }
  // An offset past the lib.
  std::vector<uint8_t> far = lib;
  // Raises the entry's offset far beyond the end of a lib of only 20 sections.
  far[8] = 0xFF;
  far[9] = 0xFF;
  CMap map;
  EXPECT_EQ(Load(map, far), CMap::kMalformed);
  {
    kvtest::LogCapture log;
    CMap none;
    // A registered but empty lib counts as no road and is logged, unlike a damaged one, which is
    // malformed.
    EXPECT_EQ(Load(none, {}), CMap::kNoRoad);
    EXPECT_EQ(log.Count("ASSERT", "src/Physics/Map: Init: 214"), 1);
  }
  CMap nopackage;
  // No package is registered at this point, so the load stops before any entry is looked up.
  EXPECT_EQ(nopackage.InitFromEntry(3, 1, 1, 0), CMap::kNoRoad);
}

TEST(MapInit, SceneNumbersComeFromTheSceneTable) {
  kvtest::EngineGlobals globals;
  Game game(const_cast<char*>("Droid"), 854, 480, 0, 0);
  g_pMainGameClass = &game;
  SceneInfo scenes[2] = {};
  // The two scenes name the roads in reverse order, so a loader that took the scene number for the
  // entry number would get the wrong section count.
  scenes[0].package = 0;
  scenes[0].numberInPackage = 2;
  scenes[1].package = 0;
  scenes[1].numberInPackage = 1;
  game.m_scenes = scenes;
  game.m_sceneCount = 2;
  {
    RoadPackage package(content::WriteTrackLib({roadtest::Entry(roadtest::Loop(20).road),
                                                roadtest::Entry(roadtest::Loop(30).road)}));
    CMap map;
    // Scene numbers count from 1: scene 1 is element 0, which names entry 2, the road of 30
    // sections. The same map then loads scene 2, and the new road replaces the old.
    EXPECT_EQ(map.Init(1, nullptr, 4, 0, 0, nullptr), 0);
    EXPECT_EQ(map.m_roadData.m_sectionCount, 30);
    EXPECT_EQ(map.m_roadEntry, 2);
    EXPECT_EQ(map.Init(2, nullptr, 4, 0, 0, nullptr), 0);
    EXPECT_EQ(map.m_roadData.m_sectionCount, 20);
    // Just below, just above and far outside the two scenes. The map still holds a road at the
    // first of these, so the failure also has to clear what was loaded.
    for (int n : {0, 3, -5}) {
      EXPECT_EQ(map.Init(n, nullptr, 4, 0, 0, nullptr), CMap::kBadScene) << n;
      EXPECT_TRUE(Empty(map));
    }
    // The last argument does not include one car: 5 gives 6 in both counts.
    map.SetupRace(4, 3, 5);
    EXPECT_EQ(map.m_raceType, 4);
    EXPECT_EQ(map.m_lapCount, 3);
    EXPECT_EQ(map.m_raceCarCount, 6);
    EXPECT_EQ(map.m_carCount, 6);
  }
  // The scene table is a local array declared after the game, so it is gone before the game is
  // destroyed; the links to both are cut while they still exist.
  game.m_scenes = nullptr;
  game.m_sceneCount = 0;
  g_pMainGameClass = nullptr;
}

TEST(MapInit, WoodenObjects) {
  for (int id : {1540, 1546, 1554, 1758, 1857, 1859, 1998, 2431, 2448}) EXPECT_TRUE(CMap::IsWoodenObject(id)) << id;
  // 1542 and 1547 lie between or next to accepted ids, so the ids form a list and not one range,
  // and -1540 shows that the sign counts.
  for (int id : {1542, 1547, 2680, 0, -1540}) EXPECT_FALSE(CMap::IsWoodenObject(id)) << id;
}
