// The race grid: start places from the six spawn waypoints or the road's sections, the
// headings, the race types without opponents or police, the personalities' quotas, the
// in-race stream's draws of the car models, the colour presets kept apart, and the police
// cars called behind the player.
#include <gtest/gtest.h>

#include <cstdlib>

#include "Lib3D/AlterHSV.h"
#include "Physics/FixedMath.h"
#include "Scripting/ScriptValues.h"
#include "src/Scene/GridFixture.h"

namespace {

using kvtest::GridRace;

// The car faces from its section's centre toward the next section's.
void ExpectFacesNextSection(const CCar& car, const RoadStruct& road, int section) {
  const int next = section + 1 == road.m_sectionCount ? 0 : section + 1;
  const Vector4s d = road.GetSection(next).Centre() - road.GetSection(section).Centre();
  const Vector4s f = car.m_forward;
  const int64_t along = static_cast<int64_t>(f.x) * d.x + static_cast<int64_t>(f.z) * d.z;
  const int64_t across = static_cast<int64_t>(f.x) * d.z - static_cast<int64_t>(f.z) * d.x;
  EXPECT_GT(along, 0) << "slot " << car.m_slot;
  EXPECT_LT(std::llabs(across), along / 20) << "slot " << car.m_slot;
}

TEST(SceneGrid, SixSpawnWaypointsPlaceRacersAndRaceType4PutsEveryoneOnTheLast) {
  for (int raceType : {1, 4}) {
    GridRace grid;
    ASSERT_TRUE(grid.race.Ready());
    grid.game()->m_raceType = raceType;
    grid.SetSpawnWaypoints({300, 298, 296, 294, 292, 290});
    ASSERT_EQ(grid.Build(), 1);
    Scene* s = grid.scene();
    for (int i = 0; i < 8; ++i) {
      CCar* car = s->m_cars[i];
      ASSERT_NE(car, nullptr) << i;
      if (i >= 6) {
        // Slots 6 and 7 have no waypoint of their own: their sections.
        EXPECT_EQ(car->m_startSection, i) << raceType;
        EXPECT_EQ(car->m_startWaypoint, nullptr);
        continue;
      }
      const int w = raceType == 4 ? 5 : i;
      const Vector4s at = ScriptValues::PhysicsPosition(grid.waypoints[w]);
      EXPECT_EQ(car->m_startWaypoint, &grid.waypoints[w]) << i;
      // On the waypoint (its height the ground's).
      EXPECT_EQ(car->m_pos.x, at.x) << i;
      EXPECT_EQ(car->m_pos.z, at.z) << i;
      EXPECT_EQ(car->m_startSection, grid.race.map()->GetRoadSectionForPosition(at, -1, true));
    }
  }
}

TEST(SceneGrid, WithoutSpawnWaypointsRacersStandOnTheirSectionsFacingTheNext) {
  GridRace grid;
  ASSERT_TRUE(grid.race.Ready());
  grid.SetSpawnWaypoints({300, 298, 296});  // not six: the sections count
  ASSERT_EQ(grid.Build(), 1);
  Scene* s = grid.scene();
  for (int i = 0; i < 8; ++i) {
    CCar* car = s->m_cars[i];
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(car->m_startSection, i);
    EXPECT_EQ(car->m_pos.x, grid.road().GetSection(i).Centre().x);
    EXPECT_EQ(car->m_pos.z, grid.road().GetSection(i).Centre().z);
    EXPECT_EQ(car->m_startWaypoint, nullptr);
    ExpectFacesNextSection(*car, grid.road(), i);
    EXPECT_EQ(car->m_rank, i == 0 ? -1 : 8 - i);
  }
  // The player's car is human and tuned; the others are AI waiting for the player, in
  // groups by slot, and the strategy's start that ends the set-up puts the Game's opponents
  // (slots up to its opponent count) into the race's beginning.
  EXPECT_TRUE(s->m_cars[0]->m_flags & CarFlag::kHuman);
  const int opponents = grid.game()->m_opponentCount;
  ASSERT_GE(opponents, 1);
  ASSERT_LT(opponents, 7);
  for (int i = 1; i < 8; ++i) {
    EXPECT_EQ(s->m_cars[i]->m_aiState, i <= opponents ? CCar::AI_STATE_RACE_BEGINING : CCar::AI_STATE_WAIT_FOR_PLAYER) << i;
    EXPECT_EQ(s->m_cars[i]->m_perkGroup, i % 5);
    EXPECT_EQ(s->m_cars[i]->m_aiSpeedBonus, 0);
  }
  EXPECT_EQ(s->m_cars[1]->m_personality, 0);
  EXPECT_EQ(s->m_cars[2]->m_personality, 1);
  EXPECT_EQ(s->m_cars[3]->m_personality, 2);
  // Police: disabled at section 0, of types 1, 2, 3 in turn, in the list after the racers.
  for (int k = 0; k < 7; ++k) {
    CCar* cop = s->m_cars[8 + k];
    ASSERT_NE(cop, nullptr);
    EXPECT_TRUE(cop->m_isPolice);
    EXPECT_EQ(cop->m_copType, k % 3 + 1);
    EXPECT_TRUE(cop->m_flags & CarFlag::kDisabled);
    EXPECT_EQ(cop->m_pos.x, grid.road().GetSection(0).Centre().x);
    EXPECT_EQ(cop->m_pos.z, grid.road().GetSection(0).Centre().z);
    EXPECT_EQ(s->m_carList[8 + k], cop);
  }
  EXPECT_EQ(s->m_carList.Count(), 15);
  EXPECT_EQ(s->Scene::GetActiveCopsByType(1), 0);
}

TEST(SceneGrid, RaceTypesWithoutOpponentsOrPolice) {
  struct Case {
    bool noOpponents, noPolice;
    int policeRows;
    int racers, listCount;
  } cases[] = {
      {true, false, 3, 1, 15},   // types 8, 9 and 12: only the player's car
      {false, true, 3, 8, 8},    // type 7: no police part
      {false, false, 0, 8, 8},   // an empty police table: as without police
  };
  for (const Case& c : cases) {
    GridRace grid;
    ASSERT_TRUE(grid.race.Ready());
    grid.game()->m_noOpponents = c.noOpponents;
    grid.game()->m_noPolice = c.noPolice;
    grid.SetPolice(c.policeRows);
    ASSERT_EQ(grid.Build(), 1);
    Scene* s = grid.scene();
    int racers = 0;
    for (int i = 0; i < 8; ++i) racers += s->m_cars[i] != nullptr;
    EXPECT_EQ(racers, c.racers);
    EXPECT_NE(s->m_cars[0], nullptr);
    EXPECT_EQ(s->m_carList.Count(), c.listCount);
    EXPECT_EQ(s->m_carList.FirstCount(), 8);
  }
}

TEST(SceneGrid, NoMapNoGrid) {
  GridRace grid;
  ASSERT_TRUE(grid.race.Ready());
  CMap* map = grid.scene()->m_map;
  grid.scene()->m_map = nullptr;
  EXPECT_EQ(grid.scene()->InitCarPhysiscs(), 0);
  grid.scene()->m_map = map;
  for (CCar* c : grid.scene()->m_cars) EXPECT_EQ(c, nullptr);
}

TEST(SceneGrid, PersonalitiesOfSlotsFourToSevenKeepTheirQuotas) {
  GridRace grid;
  ASSERT_TRUE(grid.race.Ready());
  for (unsigned seed = 1; seed <= 60; ++seed) {
    setRandInGame(seed * 7919u);
    ASSERT_EQ(grid.scene()->InitCarPhysiscs(), 1);
    int counts[3] = {};
    for (int i = 4; i < 8; ++i) {
      const int p = grid.scene()->m_cars[i]->m_personality;
      ASSERT_GE(p, 0);
      ASSERT_LE(p, 2);
      ++counts[p];
    }
    EXPECT_LE(counts[0], 2) << seed;
    EXPECT_LE(counts[1], 3) << seed;
    EXPECT_LE(counts[2], 4) << seed;
    for (int p = 0; p < 3; ++p) EXPECT_EQ(grid.scene()->m_personalityCounts[p], counts[p]);
  }
}

TEST(SceneGrid, CarModelsDrawTwoInRaceValuesPerDrawedSlot) {
  GridRace grid;
  ASSERT_TRUE(grid.race.Ready());
  Game* g = grid.game();
  // Class 2 holds rows 0, 2 and 3: the player's car is preset 0, slots 1-7 are drawn.
  setRandInGame(12345);
  grid.scene()->InitCarModels();
  const unsigned after = g_nRandomSeedInGame;
  setRandInGame(12345);
  const int candidates[3] = {0, 2, 3};
  EXPECT_EQ(g->m_racerCarIds[0], 0);
  for (int k = 1; k < 8; ++k) {
    getRandInGame();
    const int v = getRandInGame();
    EXPECT_EQ(g->m_racerCarIds[k], candidates[v % 3]) << k;
  }
  EXPECT_EQ(g_nRandomSeedInGame, after);
  // Two presets: slot 1 takes preset 1, and only six draws are made.
  g->m_paintKeepingRacers = 2;
  g->m_presetCarIds[0] = 1;
  setRandInGame(99);
  grid.scene()->InitCarModels();
  EXPECT_EQ(g->m_racerCarIds[1], 1);
  const unsigned sixDraws = g_nRandomSeedInGame;
  setRandInGame(99);
  for (int k = 0; k < 12; ++k) getRandInGame();
  EXPECT_EQ(sixDraws, g_nRandomSeedInGame);
}

TEST(SceneGrid, AFirstPresetOutsideTheCarTableGivesEverySlotThePlayersCar) {
  GridRace grid;
  ASSERT_TRUE(grid.race.Ready());
  grid.game()->m_currentCar = 9;  // the table has 4 rows
  setRandInGame(5);
  grid.scene()->InitCarModels();
  EXPECT_EQ(g_nRandomSeedInGame, 5u);
  for (unsigned char id : grid.game()->m_racerCarIds) EXPECT_EQ(id, 9);
  // The grid then has no car to build.
  EXPECT_EQ(grid.scene()->InitCarPhysiscs(), 1);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(grid.scene()->m_cars[i], nullptr);
}

// The green channel of hue h at full saturation and value, as the comparison makes it.
int Green(float hue) {
  THsv hsv = {hue, 1.0f, 1.0f};
  TRgba rgb = {};
  CAlterHSV::HSVtoRGBA(&hsv, &rgb);
  return rgb.g;
}

// The smallest hue (in steps of 1/1000 degree) whose green channel reaches g.
float HueForGreen(int g) {
  for (int k = 0; k < 60000; ++k)
    if (Green(static_cast<float>(k) / 1000.0f) >= g) return static_cast<float>(k) / 1000.0f;
  return 0.0f;
}

TEST(SceneGrid, AColourPresetCloserThanFiftyToAnEarlierRacerIsRefused) {
  // Presets 0 and 1: the same red as the earlier racer, and a red 49 or 50 greener.
  for (int distance : {49, 50}) {
    const float hue = HueForGreen(distance);
    ASSERT_EQ(Green(hue), distance);
    GridRace grid({{0, 0, 1}, {hue, 0, 1}});
    ASSERT_TRUE(grid.race.Ready());
    ASSERT_EQ(grid.Build(), 1);
    Game* g = grid.game();
    g->m_raceAspects[0].m_groups[0][0] = 0;
    g->m_raceAspects[0].m_groups[0][1] = 0;
    g->m_raceAspects[0].m_groups[0][2] = 1;
    int took[2] = {};
    for (int n = 0; n < 40; ++n) ++took[grid.scene()->GetAvailableUnusedColor(1)];
    if (distance == 49) {
      // Neither is free: any of the two.
      EXPECT_GT(took[0], 0);
      EXPECT_GT(took[1], 0);
    } else {
      EXPECT_EQ(took[0], 0);
      EXPECT_EQ(took[1], 40);
    }
  }
}

TEST(SceneGrid, InitCarColorsPaintsTheOpponentsApart) {
  GridRace grid;
  ASSERT_TRUE(grid.race.Ready());
  ASSERT_EQ(grid.Build(), 1);
  Game* g = grid.game();
  g->m_raceAspects[0].LoadFrom(grid.scene()->m_cars[0]->m_presets[0]);
  grid.scene()->InitCarColors();
  // Three presets a third of the circle apart: slots 1 and 2 take the two the player has not.
  const float h1 = g->m_raceAspects[1].m_groups[0][0], h2 = g->m_raceAspects[2].m_groups[0][0];
  EXPECT_NE(h1, 0.0f);
  EXPECT_NE(h2, 0.0f);
  EXPECT_NE(h1, h2);
  EXPECT_EQ(g->m_raceAspects[1].m_decal, -1);
}

// (The harness scene records the police calls of the cars: these call the scene's own.)
class SceneGridPolice : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(grid.race.Ready());
    ASSERT_EQ(grid.Build(), 1);
    player = grid.scene()->m_cars[0];
    player->m_crimeLevel = 1;
  }
  CCar* Cop(int k) { return grid.scene()->m_cars[8 + k]; }
  GridRace grid;
  CCar* player = nullptr;
};

TEST_F(SceneGridPolice, ASuvRequestWithoutAFreeSuvTakesTheLastFreeNormalCar) {
  Scene* s = grid.scene();
  // Police slots 1 and 4 are the SUVs: both busy.
  Cop(1)->m_flags &= ~CarFlag::kDisabled;
  Cop(4)->m_flags &= ~CarFlag::kDisabled;
  EXPECT_EQ(s->Scene::GetActiveCopsByType(2), 2);
  EXPECT_EQ(s->Scene::SpawnCopBehind(player, 1, 2048, CCar::POLICE_SUV), 1);
  // Normal cars are slots 0, 3 and 6: the last one is called.
  CCar* called = Cop(6);
  EXPECT_FALSE(called->m_flags & CarFlag::kDisabled);
  EXPECT_EQ(called->m_aiState, CCar::AI_STATE_COP_CHASE);
  EXPECT_EQ(called->m_copChaseState, CCar::COP_CHASE_START);
  EXPECT_EQ(called->m_copTarget, player);
  EXPECT_EQ(called->m_strobes[0].m_delay, 0);
  EXPECT_EQ(called->m_strobes[1].m_delay, 160);
  EXPECT_EQ(called->m_strobes[1].m_pause, 800);
  EXPECT_EQ(s->Scene::GetActiveCopsByType(1), 1);
  // The request of a free type takes the last of that type.
  EXPECT_EQ(s->Scene::SpawnCopBehind(player, 1, 2048, CCar::POLICE_HATCH), 1);
  EXPECT_FALSE(Cop(5)->m_flags & CarFlag::kDisabled);
}

TEST_F(SceneGridPolice, NoFreeCarOrABustedOrCrashingPlayerGetsNone) {
  Scene* s = grid.scene();
  for (int k = 0; k < 7; ++k)
    if (Cop(k)->m_copType != CCar::POLICE_HATCH) Cop(k)->m_flags &= ~CarFlag::kDisabled;
  // A crashing car is not free either.
  Cop(2)->m_crashFrame = 3;
  Cop(5)->m_crashHold = 1;
  EXPECT_EQ(s->Scene::SpawnCopBehind(player, 1, 2048, CCar::POLICE_HATCH), 0);
  Cop(2)->m_crashFrame = -1;
  Cop(5)->m_crashHold = 0;

  player->m_flags |= CarFlag::kBusted;
  EXPECT_EQ(s->Scene::SpawnCopBehind(player, 1, 2048, CCar::POLICE_HATCH), 0);
  player->m_flags &= ~CarFlag::kBusted;
  player->m_crashFrame = 0;
  EXPECT_EQ(s->Scene::SpawnCopBehind(player, 1, 2048, CCar::POLICE_HATCH), 0);
  player->m_crashFrame = -1;
  // An AI car never calls one.
  EXPECT_EQ(s->Scene::SpawnCopBehind(s->m_cars[1], 1, 2048, CCar::POLICE_HATCH), 0);
  EXPECT_TRUE(Cop(2)->m_flags & CarFlag::kDisabled);
  EXPECT_EQ(s->Scene::SpawnCopBehind(player, 1, 2048, CCar::POLICE_HATCH), 1);
}

}  // namespace
