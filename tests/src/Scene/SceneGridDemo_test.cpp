// The grid, the standings and the collisions on the demo content, in process: each demo
// level's grid drawn from above (scenes 1 and 2 from their six spawn places, the last two
// racers on their road sections ahead of them; the grid without spawn places has a fixture of
// its own in SceneGrid_test), the night level on its own road, then a one-lap race of type 1 on scene 1 through the scene's own collision
// pass, ranks and finish rule, with the ranks logged every 10 seconds, a police car called
// behind the player at crime level 1 and the crates on the road smashed by the player.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "Lib3D/UnicodeUtils.h"
#include "Scene/StaticSceneObject.h"
#include "src/Scene/GridDemoFixture.h"
#include "support/GLFixture.h"
#include "support/LogCapture.h"

namespace {

using kvtest::GridDemoTest;

// The number of pixels of the screen in the colour (RGB, 8 bits each).
int CountColour(const std::vector<uint8_t>& screen, uint32_t rgb) {
  int n = 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 854; ++x) n += (kvtest::PixelAt(screen, x, y) >> 8) == rgb;
  return n;
}

std::string Narrow(const unsigned short* text) {
  std::string out;
  for (; text && *text; ++text) out += static_cast<char>(*text < 128 ? *text : '?');
  return out;
}

TEST_F(GridDemoTest, EachLevelsGridFromAbove) {
  for (int sceneNumber : {1, 2}) {
    SCOPED_TRACE(sceneNumber);
    LoadWithGrid(sceneNumber);
    if (HasFatalFailure()) return;
    Scene* s = grid;
    EXPECT_EQ(s->m_spawnWaypointCount, 6);
    EXPECT_EQ(s->m_carList.Count(), 15);
    for (int i = 0; i < 8; ++i) {
      const CCar* car = s->m_cars[i];
      ASSERT_NE(car, nullptr) << i;
      if (i < 6)
        EXPECT_EQ(car->m_startWaypoint, s->m_spawnWaypoints[i]);
      else
        EXPECT_EQ(car->m_startSection, i);
      printf("scene %d racer %d: car %d on section %d at (%d, %d)\n", sceneNumber, i, game->m_racerCarIds[i],
             car->m_section, car->m_pos.x, car->m_pos.z);
    }
    // The opponents wear presets apart from the racers before them where the car allows.
    // Wide enough for slots 6 and 7 on their sections ahead of the spawn places.
    auto* view = new kvtest::GridFromAbove(s, 5800.0f);
    game->PushState(view);
    demo.Frame();
    const std::vector<uint8_t> screen = kvtest::ReadScreen();
    kvtest::SaveScreen(sceneNumber == 1 ? "race_grid_spawn_places" : "race_grid_night_spawn_places");
    EXPECT_GT(CountColour(screen, 0xFF0000), 100);
    EXPECT_GT(CountColour(screen, 0x004CFF) + CountColour(screen, 0x004DFF), 700);
    game->PopState(false);
    grid->DeleteCars();
    grid = nullptr;
  }
}

// The night level stands on a road of its own: its own road mesh, 320 sections and no
// shortcut, every block off the road, the ramp on its section 40, the grid's cars on it.
TEST_F(GridDemoTest, TheNightLevelStandsOnARoadOfItsOwn) {
  LoadWithGrid(2);
  if (HasFatalFailure()) return;
  Scene* s = grid;
  const RoadStruct& road = s->m_map->m_roadData;
  EXPECT_EQ(road.m_mainSectionCount, 320);
  EXPECT_EQ(road.m_sectionCount, road.m_mainSectionCount) << "no shortcut";
  EXPECT_NE(s->GetObjectByType(1110), nullptr) << "the night loop's mesh";
  EXPECT_EQ(s->GetObjectByType(1100), nullptr) << "not the city loop's";
  // Distance on the ground from an object (drawing coordinates) to the nearest section centre.
  auto nearest = [&](const StaticSceneObject* o, int* section) {
    Vector3d at;
    o->m_transform.GetTranslation(at);
    float best = 1e30f;
    for (int i = 0; i < road.m_mainSectionCount; ++i) {
      const Vector4s& c = road.m_sections[i].Centre();
      const float dx = -at.x - c.x, dz = at.y - c.z, d = std::sqrt(dx * dx + dz * dz);
      if (d < best) best = d, *section = i;
    }
    return best;
  };
  int blocks = 0;
  for (int i = 0; i < s->m_staticObjectCount; ++i) {
    const StaticSceneObject* o = s->m_staticObjects[i];
    const int model = o ? static_cast<int>(o->m_ids & 0xFFFF) : 0;
    if (model != 1101 && model != 1102) continue;
    ++blocks;
    int section = -1;
    // Half the road (8.5 m) and half a block's diagonal (at most 8.5 m) apart.
    EXPECT_GT(nearest(o, &section), 17 * 64.0f) << "block " << i << " by section " << section;
  }
  EXPECT_GE(blocks, 40) << "streets of buildings round the loop";
  const StaticSceneObject* ramp = s->GetObjectByType(1106);
  ASSERT_NE(ramp, nullptr);
  int rampSection = -1;
  EXPECT_LT(nearest(ramp, &rampSection), 64.0f);
  EXPECT_EQ(rampSection, 40);
  for (int i = 0; i < 8; ++i) {
    const CCar* car = s->m_cars[i];
    ASSERT_NE(car, nullptr) << i;
    EXPECT_GE(s->m_map->GetRoadSectionForPosition(car->m_pos, car->m_section, true), 0) << "racer " << i;
  }
  grid->DeleteCars();
  grid = nullptr;
}

TEST_F(GridDemoTest, AOneLapRaceWithRanksPoliceASmashAndTheFinish) {
  kvtest::LogCapture log;
  LoadWithGrid(1);
  if (HasFatalFailure()) return;
  Scene* s = grid;
  game->m_lapCount = 1;
  s->m_startPhase = 6;
  s->m_startCountdown = 0;
  s->m_trafficEnabled = 0;
  // The opponents race from the start (the race step that runs the strategy is not here).
  for (int i = 0; i < 8; ++i) s->m_cars[i]->m_aiState = CCar::AI_STATE_NEUTRAL;
  CCar* player = s->GetPlayerCar();
  ASSERT_NE(player, nullptr);
  player->m_crimeLevel = 1;
  for (int& t : game->m_completionThresholds) t = 0;  // a career well under way: the police chase
  // The crates: put the player's car on them once on the way.
  StaticSceneObject* crates = s->GetObjectByType(201);
  ASSERT_NE(crates, nullptr);
  Vector3d cratesAt;
  crates->m_transform.GetTranslation(cratesAt);
  const RoadStruct* road = &s->m_map->m_roadData;
  bool finished = false, won = false, smashed = false;
  int result = 0, step = 0;
  for (; step < 25 * 240 && !finished; ++step) {
    CMultiArray<CCar*>& cars = s->m_carList;
    for (int i = 0; i < cars.Count(); ++i)
      if (CCar* c = cars[i]; c && !(c->m_flags & CarFlag::kDisabled)) c->UpdateAIBeforeCollisions(road, cars);
    if (step == 100) {
      player->m_pos = Vector4s(static_cast<int>(-cratesAt.x), player->m_pos.y, static_cast<int>(cratesAt.y));
      player->m_section = player->m_prevSection = 16;
    }
    s->UpdateCarCollisions();
    smashed = smashed || crates->GetCrtAnim() == 1;
    for (int i = 0; i < cars.Count(); ++i)
      if (CCar* c = cars[i]; c && !(c->m_flags & CarFlag::kDisabled)) {
        c->UpdateSkillPoints();
        c->UpdateAfterCollisions(road, cars);
        c->ApplySkillPoints();
      }
    player->UpdateCrimeLevel();
    s->UpdatePlayerSkillPoints();
    s->ComputeRanks();
    s->isGameFinished(finished, won, result);
    ++game->m_stepCount;
    if (step % 250 == 249) {
      printf("second %3d ranks:", (step + 1) / 25);
      for (int k = 0; k < 8; ++k) printf(" %d", s->m_racerRanks[k]);
      printf("  player lap %d rank %d, crime level %d, %d police in play\n", player->m_lapsDone, player->m_rank,
             player->m_crimeLevel, s->GetActiveCopsByType(1) + s->GetActiveCopsByType(2) + s->GetActiveCopsByType(3));
    }
  }
  printf("race type 1 after %d s: %s, %s, result %d%s%s\n", step / 25, finished ? "finished" : "not finished",
         won ? "won" : "lost", result, won ? "" : ": ", won ? "" : Narrow(s->m_resultText).c_str());
  // The engine's own lines of the police call and the smash.
  for (const kvtest::LogLine& line : log.Lines())
    if ((line.tag == "Grid" && line.text.find("called behind") != std::string::npos) || line.tag == "Collisions")
      printf("%s: %s\n", line.tag.c_str(), line.text.c_str());
  EXPECT_TRUE(finished);
  EXPECT_EQ(result, player->m_rank);
  EXPECT_EQ(won, player->m_rank <= 3);
  if (!won) {
    EXPECT_EQ(Narrow(s->m_resultText), "YOU FINISHED OUT OF THE TOP THREE.");
  }
  EXPECT_TRUE(smashed);
  EXPECT_GE(log.Count("Grid", "called behind the player at crime level 1"), 1);
  EXPECT_GE(log.Count("Collisions", "smashed"), 1);
  // Every car has a rank of its own.
  bool seen[9] = {};
  for (int i = 0; i < 8; ++i) {
    const int r = s->m_cars[i]->m_rank;
    ASSERT_GE(r, 1);
    ASSERT_LE(r, 8);
    EXPECT_FALSE(seen[r]);
    seen[r] = true;
  }
}

}  // namespace
