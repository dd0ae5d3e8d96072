// Section tracking on a 100-section loop with a shortcut from 10 to 20: a car driven
// along the shortcut, the player's visited sections and the AI shortcut policy.
#include <gtest/gtest.h>

#include "Game.h"
#include "Physics/CCar.h"
#include "Physics/CTrafficCar.h"
#include "Physics/CollideCar.h"
#include "Physics/Map.h"
#include "RoadFixture.h"
#include "Scene/Scene.h"
#include "support/EngineGlobals.h"
#include "support/LogCapture.h"

namespace {

class Tracking : public ::testing::Test {
 protected:
  void SetUp() override {
    m_game = new Game(const_cast<char*>("Droid"), 854, 480, 0, 0);
    g_pMainGameClass = m_game;
    m_game->m_scene = new Scene;
    m_loop = roadtest::Loop(100, 10, 20, 12);
    CMap* map = new CMap;
    const std::vector<uint8_t> entry = roadtest::Entry(m_loop.road);
    ASSERT_EQ(map->InitFromData(entry.data(), static_cast<uint32_t>(entry.size()), 2, 0), 0);
    scene()->SetRoadMap(map);
    scene()->m_cars[0] = &m_player;
  }
  void TearDown() override {
    scene()->m_cars[0] = nullptr;  // the test's own car
    delete m_game->m_scene;
    m_game->m_scene = nullptr;
    delete m_game;
  }
  Scene* scene() { return m_game->m_scene; }
  const RoadStruct& road() { return scene()->m_map->m_roadData; }

  // Drives the car along the shortcut's centre line and on along the main loop; the
  // sections it was tracked on, in order.
  std::vector<int> DriveShortcut(CCarBase& car) {
    car.m_section = 8;
    car.m_prevSection = 7;
    car.m_nextSection = 9;
    std::vector<Vector4s> path;
    auto at = [](const content::CentrePoint& c) {
      return Vector4s(static_cast<int>(c.x), static_cast<int>(c.y), static_cast<int>(c.z));
    };
    path.push_back((at(m_loop.main[8]) + at(m_loop.main[9])) / 2);
    for (size_t i = 0; i + 1 < m_loop.cut.size(); ++i) {
      path.push_back((at(m_loop.cut[i]) * 3 + at(m_loop.cut[i + 1])) / 4);
      path.push_back((at(m_loop.cut[i]) + at(m_loop.cut[i + 1]) * 3) / 4);
    }
    for (int i = 20; i < 24; ++i) path.push_back((at(m_loop.main[i]) + at(m_loop.main[i + 1])) / 2);
    std::vector<int> seen;
    for (const Vector4s& p : path) {
      int out = -7;
      CCollideCar::UpdateSection(car, road(), p, out, true);
      seen.push_back(car.m_section);
      EXPECT_EQ(car.m_nextSection, road().GetNextSectionIndex(car.m_section, 1));
    }
    return seen;
  }
  static bool TookShortcut(const std::vector<int>& seen) {
    for (int s : seen)
      if (s >= 100) return true;
    return false;
  }

  kvtest::EngineGlobals m_globals;  // first: put back last
  Game* m_game = nullptr;
  roadtest::LoopWithShortcut m_loop;
  CCar m_player;
};

}  // namespace

TEST_F(Tracking, PlayerTakesTheShortcutAndMarksItsSections) {
  const std::vector<int> seen = DriveShortcut(m_player);
  ASSERT_TRUE(TookShortcut(seen));

  // Back on the main loop after the rejoin, in order.
  EXPECT_GE(seen.back(), 21);
  EXPECT_LT(seen.back(), 30);
  // The switch lands one section in (the junction's own section is the main loop's).
  EXPECT_EQ(seen[1], 101);
  for (int s = 101; s <= 111; ++s) EXPECT_TRUE(scene()->IsSectionVisitedByPlayer(s)) << s;
  EXPECT_FALSE(scene()->IsSectionVisitedByPlayer(60));
}

TEST_F(Tracking, ShortcutPolicyOfOtherCars) {
  CCar ai;
  CTrafficCar traffic;
  struct Case {
    int mode, laps, lapsDone;
    bool visited, racer, takes;
  };
  const Case cases[] = {
      {0, 0, 0, true, true, false}, {3, 0, 0, true, true, false},  {1, 0, 0, false, true, false},
      {1, 0, 0, true, true, true},  {2, 2, 1, true, true, false},  {2, 2, 2, true, true, true},
      {2, 9, 0, true, false, true}, {5, 0, 0, false, true, true},  {-1, 0, 0, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " laps " << c.lapsDone << " racer " << c.racer);
    scene()->m_aiShortcutMode = c.mode;
    scene()->m_aiShortcutLaps = c.laps;
    for (int s = 0; s < scene()->m_playerVisitedCount; ++s) scene()->m_playerVisited[s] = c.visited;
    ai.m_lapsDone = c.lapsDone;
    const std::vector<int> seen = DriveShortcut(c.racer ? static_cast<CCarBase&>(ai) : traffic);
    EXPECT_EQ(TookShortcut(seen), c.takes);
    if (!c.takes) {
      for (size_t i = 1; i < seen.size(); ++i) EXPECT_GE(seen[i], seen[i - 1]) << "main sections in order";
    }
  }
}

TEST_F(Tracking, QueriesLeaveTheCarAsItWas) {
  CCar car;
  car.m_section = 40;
  car.m_prevSection = 39;
  car.m_nextSection = 41;
  const Vector4s ahead = road().m_sections[46].Centre();
  int out = -1;
  CCollideCar::UpdateSection(car, road(), ahead, out, false);
  EXPECT_EQ(out, 46);
  EXPECT_EQ(car.m_section, 40);
  EXPECT_EQ(car.m_nextSection, 41);
  const Vector4s behind = road().m_sections[33].Centre();
  CCollideCar::UpdateSection(car, road(), behind, out, false);
  EXPECT_EQ(out, 33);
  // From scratch: the section whose border point 7 is nearest, then the walk.
  CCollideCar::RecomputeSection(car, road(), (road().m_sections[70].Centre() + road().m_sections[71].Centre()) / 2, out,
                                true);
  EXPECT_EQ(car.m_section, 71);
  EXPECT_EQ(car.m_prevSection, 70);
}

TEST_F(Tracking, PointOnNoSectionStopsAfterEverySection) {
  // Five sections on one line: a point ahead of it is ahead of every section.
  content::TrackRoad same;
  same.main = content::SectionsAlong(std::vector<content::CentrePoint>(5), roadtest::Profile(), false);
  CMap map;
  const std::vector<uint8_t> entry = roadtest::Entry(same);
  ASSERT_EQ(map.InitFromData(entry.data(), static_cast<uint32_t>(entry.size()), 1, 0), 0);
  EXPECT_EQ(map.m_roadData.m_sections[2].m_length, 0);
  EXPECT_EQ(map.m_roadData.m_sections[2].m_turn, 0);
  CCar car;
  car.m_section = 2;
  car.m_prevSection = 1;
  car.m_nextSection = 3;
  kvtest::LogCapture log;
  int out = 5;
  CCollideCar::UpdateSection(car, map.m_roadData, Vector4s(0, 0, 5000), out, true);
  EXPECT_EQ(car.m_section, 2);
  EXPECT_EQ(car.m_prevSection, 1);
  EXPECT_EQ(car.m_nextSection, 3);
  EXPECT_EQ(out, 5);
  EXPECT_EQ(log.Count("CCollideCar", "UpdateSection"), 1);
}
