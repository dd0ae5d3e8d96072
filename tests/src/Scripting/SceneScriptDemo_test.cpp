// The demo race's scripts: the race loading's step 33 loads scene 1's mission resource,
// the level's steps follow (the cars by a double until they exist), the start-up script
// runs at step 55, and the player's car driven round the loop section by section fires the
// trigger after the start once. The log shows the start-up script's commands and the
// trigger, and no assertion. Scene 2, the night race, has the same grid and its own fog, no
// rain, and a camera script that cuts to the roadside before the ramp, shakes the camera on
// the ramp and brings the chase view back, on the first lap only; the later cities race on
// those levels again.
#include <gtest/gtest.h>

#include "Game.h"
#include "Lib3D/GameCameras/CGameCamera.h"
#include "Lib3D/TexturesLibrary.h"
#include "Physics/CCar.h"
#include "Physics/Map.h"
#include "Scene/Scene.h"
#include "demo/RaceHudSheets.h"
#include "support/DemoLevelRace.h"
#include "support/LogCapture.h"

namespace {

class SceneScriptDemo : public kvtest::DemoGameTest {};

TEST_F(SceneScriptDemo, TheDemoRaceRunsItsScripts) {
  kvtest::LogCapture log;
  // Step 33 on the Game's own scene loads the mission resource; the rest of the level with
  // the cars answered by a double (which loads the scripts again).
  kvtest::CarsDoubleScene* scene = kvtest::LoadDemoLevel(game, 34);
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(log.Count("Script", "scene 1: 21 waypoints, 3 scripts, start-up script 0, 6 spawn places, 1 tunnels, 0 zones"), 2);

  // The start-up script: fog colour, shortcut rule, traffic limit.
  EXPECT_EQ(scene->m_fogColor[0], 180);
  EXPECT_EQ(scene->m_fogColor[2], 200);
  EXPECT_EQ(scene->m_aiShortcutMode, 1);
  EXPECT_EQ(scene->m_trafficCount, 12);
  EXPECT_EQ(log.Count("Script", "script 0 command 0: 203 180 190 200"), 1);
  EXPECT_EQ(log.Count("Script", "script 0 command 2: 363 12"), 1);
  // The waypoints' lists and the power-ups of a race outside the career (no type 12).
  ASSERT_NE(scene->m_startupWaypoint, nullptr);
  EXPECT_EQ(scene->m_startupWaypoint, scene->m_missionResource.GetWp(0));
  for (int slot = 0; slot < Scene::kSpawnSlots; ++slot)
    EXPECT_EQ(scene->m_spawnWaypoints[slot], scene->m_missionResource.GetWp(1 + slot)) << slot;
  EXPECT_EQ(scene->m_tunnelCount, 1);
  EXPECT_EQ(scene->m_powerupCount, 3);
  const RoadStruct& road = scene->m_map->m_roadData;
  const int sections = road.m_mainSectionCount;
  ASSERT_EQ(scene->m_checkpointCount, 3);
  EXPECT_NEAR(scene->m_checkpoints[1].section, sections / 3, 1);
  EXPECT_NEAR(scene->m_checkpoints[2].section, 2 * sections / 3, 1);

  // A lap of the player's car from the start line, section by section.
  CCar* player = new CCar(0);
  scene->m_cars[0] = player;
  scene->SetCarList(1, 0);
  player->m_flags |= CarFlag::kHuman;
  player->m_prevLapQuarter = 0;
  int firedAt = -1;
  for (int s = 0; s < sections; ++s) {
    player->m_section = s;
    player->m_pos = road.m_sections[s].m_points[4];
    player->m_lapTime.frames = 4 * s;
    log.Clear();
    scene->UpdateTriggers();
    scene->UpdateDelayedScripts();
    scene->UpdateCheckPoints();
    if (log.Count("Script", "waypoint 7 fires: script 1") == 1) {
      EXPECT_EQ(firedAt, -1) << "the trigger switched itself off";
      firedAt = s;
      EXPECT_EQ(log.Count("Script", "script 1 command 1: 200 1 20 100 0 2 7"), 1);
      // Its message is the HUD sheet's rain warning, not a frame the race's controls draw.
      EXPECT_TRUE(scene->m_messageShown);
      EXPECT_EQ(scene->m_messageFrame, demo::kHudMessageFrame);
    }
    ASSERT_EQ(log.Count("ASSERT"), 0) << "section " << s;
  }
  EXPECT_NEAR(firedAt, 30, 1);
  EXPECT_EQ(scene->m_missionResource.GetWp(7)->flags & 1, 1);
  // Only the first checkpoint reached (the start line, at 0 ms) records a time.
  EXPECT_EQ(scene->m_checkpointCounter, 105);
  EXPECT_EQ(scene->m_checkpoints[1].lastTime, 0);
}

TEST_F(SceneScriptDemo, TheNightRaceCutsToTheRoadsideForTheJumpOnTheFirstLap) {
  kvtest::LogCapture log;
  kvtest::CarsDoubleScene* scene = kvtest::LoadDemoLevel(game, 34, nullptr, false, 2);
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(log.Count("Script", "scene 2: 24 waypoints, 7 scripts, start-up script 0, 6 spawn places, 1 tunnels, 0 zones"), 2);
  EXPECT_EQ(log.Count("ASSERT"), 0);
  EXPECT_EQ(scene->m_fogColor[0], 24);
  EXPECT_EQ(scene->m_fogColor[2], 52);
  EXPECT_EQ(scene->m_fogColorFull[2], 26);
  CGameCamera* cam = scene->m_camera;
  ASSERT_NE(cam, nullptr);
  WAYPOINT* eye = scene->m_missionResource.GetWp(21);
  ASSERT_NE(eye, nullptr);

  CCar* player = new CCar(0);
  scene->m_cars[0] = player;
  scene->SetCarList(1, 0);
  player->m_flags |= CarFlag::kHuman;
  const RoadStruct& road = scene->m_map->m_roadData;
  const int sections = road.m_mainSectionCount;
  // Two laps, a step a section; -1 until seen.
  int cutAt = -1, shakeAt = -1, backAt = -1, cuts = 0;
  for (int step = 0; step < 2 * sections; ++step) {
    const int s = step % sections;
    player->m_section = s;
    player->m_pos = road.m_sections[s].m_points[4];
    log.Clear();
    scene->UpdateTriggers();
    scene->UpdateDelayedScripts();
    if (log.Count("Script", "waypoint 22 fires: script 5") == 1) {
      ++cuts;
      cutAt = step;
      EXPECT_EQ(scene->m_cameraFollowsPlayerView, 0);
      EXPECT_EQ(cam->m_fixedPosWaypoint, eye);
      EXPECT_EQ(cam->m_fixedTargetWaypoint, nullptr) << "it watches the player's car";
    }
    if (log.Count("Script", "waypoint 23 fires: script 6") == 1) {
      shakeAt = step;
      EXPECT_EQ(cam->m_shakeAmp, 24.0f);
    }
    if (backAt < 0 && cutAt >= 0 && scene->m_cameraFollowsPlayerView == 1) {
      backAt = step;
      EXPECT_EQ(cam->m_fixedPosWaypoint, nullptr);
      EXPECT_EQ(cam->m_moveZoom[CGameCamera::kMoveTarget], 100.0f) << "the chase camera's whole distance, not inside the car";
    }
    EXPECT_EQ(log.Count("Script", "command 1: 200"), 0) << "no rain at night";
    ASSERT_EQ(log.Count("ASSERT"), 0) << "step " << step;
  }
  EXPECT_EQ(cuts, 1) << "the first lap only";
  EXPECT_NEAR(cutAt, 32, 1);
  EXPECT_NEAR(shakeAt, 40, 1);
  EXPECT_EQ(backAt, shakeAt + 99) << "the delay of 100 counts down from the step that set it";
  // The roadside camera stands off the road beside the ramp, above it.
  const Vector4s& ramp = road.m_sections[40].m_points[4];
  const float dx = eye->position[0] + ramp.x, dy = eye->position[1] - ramp.z;
  EXPECT_GT(dx * dx + dy * dy, (12 * 64.0f) * (12 * 64.0f));
  EXPECT_GT(eye->position[2], ramp.y + 3 * 64.0f);
}

// Every city's events race on a level of their own: scenes 3 to 6 load with their grid.
TEST_F(SceneScriptDemo, EveryCityHasALevelWithItsGrid) {
  for (int sceneNumber = 3; sceneNumber <= 6; ++sceneNumber) {
    SCOPED_TRACE(sceneNumber);
    kvtest::LogCapture log;
    kvtest::CarsDoubleScene* scene = kvtest::LoadDemoLevel(game, 34, nullptr, false, sceneNumber);
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->m_spawnWaypointCount, Scene::kSpawnSlots);
    EXPECT_EQ(log.Count("ASSERT"), 0);
  }
}

}  // namespace
