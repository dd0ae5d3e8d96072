// Road queries on a 100-section loop with a shortcut from section 10 to section 20.
#include <gtest/gtest.h>

#include "Lib3D/Vector.h"
#include "Physics/CollideCar.h"
#include "Physics/Map.h"
#include "RoadFixture.h"
#include "support/LogCapture.h"

namespace {

// Answers road questions on one map that is loaded once for the suite and then only queried, so
// the tests share it in any order. The loop takes indices 0 to 99 and the shortcut's 12 sections
// follow as 100 to 111, linked to the loop at 10 and 20. Tests that need another road, or an
// unloaded one, build their own CMap and leave the shared one alone.
class RoadQueries : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    s_loop = new roadtest::LoopWithShortcut(roadtest::Loop(100, 10, 20, 12));
    s_map = new CMap;
    const std::vector<uint8_t> entry = roadtest::Entry(s_loop->road);
    ASSERT_EQ(s_map->InitFromData(entry.data(), static_cast<uint32_t>(entry.size()), 1, 0), 0);
  }
  static void TearDownTestSuite() {
    delete s_map;
    delete s_loop;
  }
  const RoadStruct& road() const { return s_map->m_roadData; }
  // First and last section of the shortcut: 100 main sections, then 100 + 12 - 1.
  static constexpr int F = 100, E = 111;

  static roadtest::LoopWithShortcut* s_loop;
  static CMap* s_map;
};
roadtest::LoopWithShortcut* RoadQueries::s_loop = nullptr;
CMap* RoadQueries::s_map = nullptr;

Vector4s At(const content::CentrePoint& c) {
  return Vector4s(static_cast<int>(c.x), static_cast<int>(c.y), static_cast<int>(c.z));
}

}  // namespace

TEST_F(RoadQueries, StepsWrapAndPassThroughTheShortcut) {
  const RoadStruct& r = road();
  ASSERT_EQ(r.m_sections[F].m_crossing, 10);
  ASSERT_EQ(r.m_sections[E].m_crossing, 20);
  EXPECT_EQ(r.GetNextSectionIndex(99, 1), 0);
  EXPECT_EQ(r.GetPrevSectionIndex(0, 1), 99);
  EXPECT_EQ(r.GetNextSectionIndex(95, 10), 5);
  // The shortcut's last section stands for the loop section it joins, 20, so one step gives 21 and
  // even a step of zero gives 20 instead of 111.
  EXPECT_EQ(r.GetNextSectionIndex(E, 1), 21);
  EXPECT_EQ(r.GetNextSectionIndex(E, 0), 20);
  EXPECT_EQ(r.GetNextSectionIndex(F + 3, 2), F + 5);
  // One step reaches 111, which counts as 20, and the three left lead to 23.
  EXPECT_EQ(r.GetNextSectionIndex(F + 10, 4), 23);
  // Backward the first section stands for 10, so one step gives 9. A walk that ends exactly on it,
  // as in the next line, still answers 100.
  EXPECT_EQ(r.GetPrevSectionIndex(F, 1), 9);
  EXPECT_EQ(r.GetPrevSectionIndex(F + 2, 2), F);
  EXPECT_EQ(r.GetPrevSectionIndex(F + 1, 3), 8);
  // For differences the first shortcut section counts as 11, one past its crossing, so F + 4
  // counts as 15. ConvertIndexToMainTrack2 below counts from the crossing itself and gives 14 for
  // the same section.
  EXPECT_EQ(r.GetSectionDiff(F, 10), 1);
  EXPECT_EQ(r.GetSectionDiff(30, F + 4), 30 - 15);
  // The shorter way round the loop is taken: 90 and 5 are 85 apart one way and 15 across the line.
  EXPECT_EQ(r.GetSectionDiffEx(90, 5), 15);
  EXPECT_EQ(r.GetSectionDiffEx(20, 5), 15);
  EXPECT_EQ(r.ConvertIndexToMainTrack2(F + 4), 14);
  EXPECT_EQ(r.ConvertIndexToMainTrack2(7), 7);
  // As far before the rejoin (20) as the shortcut section is from it.
  const int main = r.ConvertIndexToMainTrack(F + 8);
  EXPECT_GT(main, 10);
  EXPECT_LT(main, 20);
  EXPECT_EQ(r.ConvertIndexToMainTrack(E), 20);
}

// The walk back from the rejoin wraps from section 0 to M - 1 (not to M - 2): the walk
// stays on the loop's neighbouring sections, one step at a time.
TEST(RoadQueriesNearTheLine, MainTrackIndexWalksBackPastSectionZero) {
  // With the rejoin at section 2 the walk back has only 1 and 0 before it crosses the line, so the
  // answer 99 depends on the wrap.
  const roadtest::LoopWithShortcut loop = roadtest::Loop(100, 1, 2, 12);
  CMap map;
  const std::vector<uint8_t> entry = roadtest::Entry(loop.road);
  ASSERT_EQ(map.InitFromData(entry.data(), static_cast<uint32_t>(entry.size()), 1, 0), 0);
  const RoadStruct& r = map.m_roadData;
  ASSERT_EQ(r.m_mainSectionCount, 100);
  // The shortcut's middle bulges about 3,000 units inside the loop: farther from the rejoin
  // (section 2) than section 0 is, nearer than section 99.
  EXPECT_EQ(r.ConvertIndexToMainTrack(100 + 6), 99);
}

TEST_F(RoadQueries, LapsCountAtTheLine) {
  const RoadStruct& r = road();
  struct Case {
    int i, n, index, laps;
  };
  // Section 0 still belongs to the lap before: 99 plus 1 lands on it without a new lap, 99 plus 2
  // passes it and adds one, and stepping back from 1 onto it takes one off. A step of zero on
  // section 0 also takes one off.
  const Case cases[] = {{99, 2, 1, 1}, {99, 1, 0, 0}, {50, 10, 60, 0}, {1, -1, 0, -1}, {1, -3, 98, -1}, {0, 0, 0, -1}};
  for (const Case& c : cases) {
    // The lap is passed by reference and adjusted, so starting from 0 leaves just the change.
    int lap = 0;
    EXPECT_EQ(r.GetSectionIndexAndLap(c.i, lap, c.n), c.index) << c.i << " " << c.n;
    EXPECT_EQ(lap, c.laps) << c.i << " " << c.n;
  }
  // On the shortcut the index moves on without touching the lap.
  int lap = 2;
  EXPECT_EQ(r.GetSectionIndexAndLap(F + 2, lap, 3), F + 5);
  EXPECT_EQ(lap, 2);
}

TEST_F(RoadQueries, AccessorsLogAndStayInRange) {
  kvtest::LogCapture log;
  const RoadStruct& r = road();
  // Sections run from 0 to 111, so 112 is the first index out of range. Each accessor logs its own
  // message and falls back to section 0, so callers get a valid reference.
  EXPECT_EQ(&r.GetSection(112), &r.m_sections[0]);
  EXPECT_EQ(&r.GetSection(-1), &r.m_sections[0]);
  EXPECT_EQ(&s_map->GetRoadSection(500), &r.m_sections[0]);
  EXPECT_EQ(&r.GetNextSection(112, 1), &r.m_sections[0]);
  EXPECT_EQ(&r.GetPrevSection(112, 1), &r.m_sections[0]);
  EXPECT_EQ(r.SearchCrossingSectionIndex(112), -1);
  // Exactly two, from the calls with 112 and -1: the next and previous accessors report a bad
  // index under their own names, not through GetSection.
  EXPECT_EQ(log.Count("ASSERT", "src/Physics/Map: GetSection: 1499"), 2);
  EXPECT_EQ(log.Count("ASSERT", "src/Physics/Map: GetRoadSection: 58"), 1);
  EXPECT_EQ(log.Count("ASSERT", "src/Physics/Map: GetNextSection: 1505"), 1);
  EXPECT_EQ(log.Count("ASSERT", "src/Physics/Map: GetPrevSection: 1511"), 1);
  EXPECT_EQ(log.Count("ASSERT", "src/Physics/Map: SearchCrossingSectionIndex: 1653"), 1);
  // A main section is a valid question with the answer -1 and no message; 300 gives the same
  // answer but is logged.
  EXPECT_EQ(s_map->GetShortcutForSection(50), -1);
  EXPECT_EQ(s_map->GetShortcutForSection(F + 3), 0);
  EXPECT_EQ(s_map->GetShortcutForSection(300), -1);
  EXPECT_EQ(log.Count("ASSERT", "src/Physics/Map: GetShortcutForSection: 866"), 1);
  // A map that was never loaded still has to return some section, one without a crossing.
  CMap empty;
  EXPECT_EQ(empty.m_roadData.GetSection(0).m_crossing, -1);
}

TEST_F(RoadQueries, SearchesAndSections) {
  const RoadStruct& r = road();
  const Vector4s c = r.m_sections[42].Centre();
  EXPECT_EQ(r.SearchNearestSection(c.x + 30, c.z, c.y, 0, 99, 100), 42);
  // A range whose end lies before its start holds no section. The next search shows that the range
  // is binding: the nearest section within 50 to 60 wins although 42 is nearer.
  EXPECT_EQ(r.SearchNearestSection(c.x, c.z, c.y, 50, 40, 100), -1);
  EXPECT_EQ(r.SearchNearestSection(c.x, c.z, c.y, 50, 60, 100), 50);
  // Half-way between 42 and 43 belongs to 43 (its line lies ahead of the point).
  const Vector4s mid = (r.m_sections[42].Centre() + r.m_sections[43].Centre()) / 2;
  EXPECT_TRUE(s_map->IsPointInRoadSection(mid, 42, true));
  EXPECT_FALSE(s_map->IsPointInRoadSection(mid, 43, false));
  // The second argument is a hint: none at all (-1), the right section and one 12 sections away
  // must lead to the same answer.
  EXPECT_EQ(s_map->GetRoadSectionForPosition(mid, -1, true), 42);
  EXPECT_EQ(s_map->GetRoadSectionForPosition(mid, 42, true), 42);
  EXPECT_EQ(s_map->GetRoadSectionForPosition(mid, 30, true), 42);
  EXPECT_EQ(s_map->GetRoadSectionForPositionMainTrack(mid, 0, true), 42);
  // Off the road: the centre of the circle is on no section.
  const Vector4s off(0, 0, 0);
  // When nothing is found the hint comes back, or 0 if there was none, so the result alone does
  // not tell that the point is off the road.
  EXPECT_EQ(s_map->GetRoadSectionForPosition(off, -1, true), 0);
  EXPECT_EQ(s_map->GetRoadSectionForPosition(off, 57, true), 57);
  // Drawing-space queries.
  const Vector2d q(-static_cast<float>(mid.x), static_cast<float>(mid.z));
  EXPECT_EQ(s_map->GetCarRoadSectionForPosition(q, 30, 0), 43);
  // Section 43 is 13 sections on from 30, beyond a limit of 5; with 0 it is found.
  EXPECT_EQ(s_map->GetCarRoadSectionForPosition(q, 30, 5), -1);
  // The mean of the lane's four corners, points 3 and 4 on both lines, lies well inside lane 3.
  const Vector4s inLane3 = (r.m_sections[43].m_points[3] + r.m_sections[43].m_points[4] +
                            r.m_sections[42].m_points[3] + r.m_sections[42].m_points[4]) / 4;
  EXPECT_EQ(s_map->GetRoadLaneForPosition(Vector3d(-static_cast<float>(inLane3.x), static_cast<float>(inLane3.z), 0), 43),
            3);
  EXPECT_EQ(s_map->GetRoadLaneForPosition(Vector3d(0, 0, 0), 43), -1);
  Vector3d lane;
  s_map->GetLanePosition(lane, 43, 3);
  const RoadSection& s = r.m_sections[43];
  EXPECT_FLOAT_EQ(lane.x, -(s.m_points[3].x + s.m_points[4].x) / 2.0f);
  EXPECT_FLOAT_EQ(lane.y, (s.m_points[3].z + s.m_points[4].z) / 2.0f);
  // Nine points bound lanes 0 to 7, so lane 9 does not exist and the position of lane 3 is given
  // in its place.
  Vector3d fallback;
  s_map->GetLanePosition(fallback, 43, 9);
  EXPECT_EQ(fallback, lane);
}

TEST(RoadHelpers, InterpolationModuloAndPolygons) {
  // Both values are changed in place. When they are more than half the modulus apart the larger is
  // lowered by it: 5 and 95 become 5 and -5, 10 apart instead of 90. The pair 40 and 60 is left
  // alone.
  int a = 5, b = 95;
  EXPECT_EQ(CMap::InterpolationModulo(a, b, 100), 5);
  EXPECT_EQ(a, 5);
  EXPECT_EQ(b, -5);
  a = 95;
  b = 5;
  CMap::InterpolationModulo(a, b, 100);
  EXPECT_EQ(a, -5);
  EXPECT_EQ(b, 5);
  a = 40;
  b = 60;
  CMap::InterpolationModulo(a, b, 100);
  EXPECT_EQ(a, 40);
  EXPECT_EQ(b, 60);
  const int xs[] = {0, 10, 10, 0}, ys[] = {0, 0, 10, 10};
  EXPECT_TRUE(CMap::PointInPoly(5, 5, xs, ys, 4));
  EXPECT_FALSE(CMap::PointInPoly(15, 5, xs, ys, 4));
  // The arrays still hold the square around the point; the count of zero decides.
  EXPECT_FALSE(CMap::PointInPoly(5, 5, xs, ys, 0));
}

TEST(RoadHelpers, SidesOfLines) {
  // Looking from a to b up the y axis, 0 is the side of positive x, 1 the other side and 2 on the
  // line. The point at y 300 shows that the line runs on past b.
  const Vector2s a(0, 0), b(0, 100);
  EXPECT_EQ(CCollideCar::CheckPoint2DPosition(Vector2s(10, 50), a, b), 0);
  EXPECT_EQ(CCollideCar::CheckPoint2DPosition(Vector2s(-10, 50), a, b), 1);
  EXPECT_EQ(CCollideCar::CheckPoint2DPosition(Vector2s(0, 300), a, b), 2);
  // Shifted differences: small offsets vanish, shift 0 stays exact.
  EXPECT_EQ(CCollideCar::CheckPoint2DPositionEx(Vector2s(3, 50), a, Vector2s(0, 160), 3), 2);
  // Shifted by 3, the offset of 3 became 0 and put the point on the line; unshifted it counts.
  EXPECT_EQ(CCollideCar::CheckPoint2DPositionEx(Vector2s(3, 50), a, Vector2s(0, 160), 0), 0);
  // A shift above 31 is 31: every difference becomes 0 or -1.
  EXPECT_EQ(CCollideCar::CheckPoint2DPositionEx(Vector2s(-9, 50), a, Vector2s(0, 160), 40), 1);
  // Far points keep their side.
  EXPECT_EQ(CCollideCar::CheckPoint2DPosition(Vector2s(200000, 0), Vector2s(0, -200000), Vector2s(0, 200000)), 0);
}

TEST_F(RoadQueries, LanesAndGround) {
  const RoadSection& s = road().m_sections[30];
  const RoadSection& p = road().m_sections[29];
  // Centre of the strip between points k and k2, averaged over both section lines.
  auto between = [&](int k, int k2) {
    Vector4s q = (s.m_points[k] + s.m_points[k2] + p.m_points[k] + p.m_points[k2]) / 4;
    return q;
  };
  // These lane numbers run from 1 to 6 and are not point indices: the outermost strips, 0-1 and
  // 7-8, give 1 and 6, and only the strips from 2-3 to 5-6 carry the number of their first point.
  EXPECT_EQ(CCollideCar::ComputeLaneForPosition(between(0, 1), s, p), 1);
  EXPECT_EQ(CCollideCar::ComputeLaneForPosition(between(2, 3), s, p), 2);
  EXPECT_EQ(CCollideCar::ComputeLaneForPosition(between(3, 4), s, p), 3);
  EXPECT_EQ(CCollideCar::ComputeLaneForPosition(between(4, 5), s, p), 4);
  EXPECT_EQ(CCollideCar::ComputeLaneForPosition(between(5, 6), s, p), 5);
  EXPECT_EQ(CCollideCar::ComputeLaneForPosition(between(7, 8), s, p), 6);
  const Vector4s q = between(3, 4);
  EXPECT_NEAR(CCollideCar::GetGroundY(q.x, q.z, s, p, 3, false), 0, 1);
  EXPECT_NEAR(CCollideCar::GetGroundY(q.x, q.z, s, p, 3, true), 0, 1);
  (void)At;
}

// The shortcut switch on a map loaded again with the shortcut elsewhere answers as on a map
// that only ever held the second road: what it found near the first road's shortcut is
// not kept.
TEST(RoadShortcutSwitch, AMapLoadedAgainIsLookedAtAnew) {
  const roadtest::LoopWithShortcut first = roadtest::Loop(100, 10, 20, 12);
  const roadtest::LoopWithShortcut second = roadtest::Loop(100, 40, 50, 12);
  const std::vector<uint8_t> a = roadtest::Entry(first.road), b = roadtest::Entry(second.road);
  CMap reused, fresh;
  ASSERT_EQ(reused.InitFromData(a.data(), static_cast<uint32_t>(a.size()), 1, 0), 0);
  // Asks at each section of the first road, so that anything the map remembers from such calls is
  // in place before it is loaded again.
  for (int i = 0; i < reused.m_roadData.m_sectionCount; ++i)
    reused.m_roadData.CheckShortcutSwitch(reused.m_roadData.GetSection(i).Centre(), i);
  ASSERT_EQ(reused.InitFromData(b.data(), static_cast<uint32_t>(b.size()), 1, 0), 0);
  ASSERT_EQ(fresh.InitFromData(b.data(), static_cast<uint32_t>(b.size()), 1, 0), 0);
  const RoadStruct& r = fresh.m_roadData;
  int switches = 0;
  for (int i = 0; i < r.m_sectionCount; ++i) {
    // The points of the shortcut's sections and the section's own centre.
    for (int q = r.m_mainSectionCount - 1; q < r.m_sectionCount; ++q) {
      // The round with q one below the first shortcut section stands for the section's own centre;
      // the others take the 12 shortcut centres.
      const Vector4s p = r.GetSection(q == r.m_mainSectionCount - 1 ? i : q).Centre();
      const int expected = r.CheckShortcutSwitch(p, i);
      EXPECT_EQ(reused.m_roadData.CheckShortcutSwitch(p, i), expected) << i << " " << q;
      // The call returns i itself when there is no switch. Without at least one real switch the
      // two maps could agree by never switching.
      switches += expected != i;
    }
  }
  EXPECT_GT(switches, 0);
}
