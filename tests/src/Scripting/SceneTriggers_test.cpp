// Waypoints as the race meets them: the area test, the trigger rule step by step, the
// start-up script, the spawn, tunnel and zone lists, the checkpoints and the delayed
// scripts.
#include <gtest/gtest.h>

#include "src/Scripting/ScriptFixture.h"

namespace {

using kvtest::Script;
using kvtest::ScriptTest;
using kvtest::Wp;

// ScriptTest builds a new Game, scene and player's car for each test, so what a trigger remembers
// between steps does not carry over from one test to the next.
class SceneTriggers : public ScriptTest {};

// The circle compares squared distances with a strict less-than. For (60, 80) the sum is 3600 +
// 6400 = 10000, which equals 100 squared and is outside; (60, 79) gives 9841 and is inside. A
// radius of 100.5 squares to 10100.25, so (60, 80) comes inside, which a radius cut to 100 would
// not allow.
TEST_F(SceneTriggers, AreasTruncateTheRectangleButNotTheRadius) {
  WAYPOINT circle = {};
  circle.shape = 1;
  circle.size0 = 100.0f;
  EXPECT_EQ(scene->IsInsideWaypointArea(60, 80, &circle), 0) << "100 squared is not below 100 squared";
  EXPECT_EQ(scene->IsInsideWaypointArea(60, 79, &circle), 1);
  circle.size0 = 100.5f;
  EXPECT_EQ(scene->IsInsideWaypointArea(60, 80, &circle), 1) << "the radius is not truncated";
  WAYPOINT rect = {};
  rect.shape = 2;
  rect.position[0] = 0.9f;  // truncated to 0 as well
  rect.size0 = 10.9f;
  rect.size1 = 5.5f;
  // The sizes act as half extents, cut to 10 and 5, and the edges themselves are outside: x = 9 is
  // in, x = 10 is out. Without the truncation x = 10 would lie within 10.9 of the centre and count
  // as inside.
  const struct {
    int x, y, inside;
  } points[] = {{9, 4, 1}, {-9, -4, 1}, {10, 0, 0}, {0, 5, 0}, {-10, 0, 0}, {0, -5, 0}};
  for (const auto& p : points) EXPECT_EQ(scene->IsInsideWaypointArea(p.x, p.y, &rect), p.inside) << p.x << "," << p.y;
  // The copy keeps the circle's radius of 100.5, so its own centre is refused for the shape number
  // alone.
  WAYPOINT none = circle;
  none.shape = 3;
  EXPECT_EQ(scene->IsInsideWaypointArea(0, 0, &none), 0);
  EXPECT_EQ(scene->IsInsideWaypointArea(0, 0, nullptr), 0);
}

TEST_F(SceneTriggers, OnEnteringFiresOncePerEntry) {
  ASSERT_EQ(LoadScripts({Script({})}), 0);
  // In, in, out, in, out, out, in.
  const int xs[] = {0, 50, 500, 20, 500, 600, 0};
  // The circle's radius is 100, so x = 50 is still the first entry and stays silent. One step
  // outside, at 500, is enough to arm the trigger again for the entry at 20.
  const int expect[] = {1, 0, 0, 1, 0, 0, 1};
  for (size_t i = 0; i < std::size(xs); ++i) {
    PlaceAt(xs[i], 0);
    EXPECT_EQ(scene->CheckTrigger(0), expect[i]) << "step " << i;
  }
}

TEST_F(SceneTriggers, WhileOutsideFiresEverySecondStep) {
  content::MissionResource r;
  // Flag 8 takes the place of the default 4 and turns the rule round: the trigger answers to the
  // car being outside the circle.
  r.waypoints = {Wp(0, 0, 2, 0, 8)};
  r.scripts = {Script({})};
  ASSERT_EQ(Load(r), 0);
  PlaceAt(5000, 0);
  std::vector<int> fired;
  for (int step = 1; step <= 6; ++step) fired.push_back(scene->CheckTrigger(0));
  EXPECT_EQ(fired, (std::vector<int>{1, 0, 1, 0, 1, 0}));
  // Inside arms nothing; the first step out re-arms, the second fires.
  PlaceAt(0, 0);
  EXPECT_EQ(scene->CheckTrigger(0), 0);
  EXPECT_EQ(scene->CheckTrigger(0), 0);
  PlaceAt(5000, 0);
  // The sixth step outside had made the trigger ready again, yet this step answers 0, so the time
  // spent inside must take that readiness away.
  EXPECT_EQ(scene->CheckTrigger(0), 0);
  EXPECT_EQ(scene->CheckTrigger(0), 1);
}

TEST_F(SceneTriggers, HeightAndSpeedLimitsNeedSixParameters) {
  const struct {
    // Read by position: the third and fifth values bound the height, the fourth is the lowest
    // speed and the sixth the highest, both in km/h. Two zero heights, a lowest speed of -1 and a
    // highest speed of 0 each switch their test off. A speed equal to the highest still fires, as
    // the case with 90 shows.
    std::vector<int16_t> params;
    int height, speed;  // physics y, units per step (25 steps a second: 64 is 90 km/h)
    int fires;
  } cases[] = {
      {{0, 0, 0, -1, 0, 0}, 5000, 200, 1},       // no height test, no speed limits
      {{0, 0, 100, -1, 200, 0}, 150, 0, 1},      // between 100 and 200
      {{0, 0, 100, -1, 200, 0}, 201, 0, 0},
      {{0, 0, 0, 80, 0, 0}, 0, 64, 1},           // 90 km/h: not below 80
      {{0, 0, 0, 91, 0, 0}, 0, 64, 0},
      {{0, 0, 0, -1, 0, 89}, 0, -64, 0},         // above 89 km/h, backwards too
      {{0, 0, 0, -1, 0, 90}, 0, 64, 1},
      {{0, 0, 100, 91, 200}, 5000, 0, 1},        // five parameters: nothing is tested
  };
  for (const auto& c : cases) {
    // Loading anew for each case also arms the trigger again. The car stands in the circle every
    // time, so with the old waypoint a case following one that fired would answer 0 whatever its
    // limits.
    content::MissionResource r;
    r.waypoints = {Wp(0, 0)};
    r.waypoints[0].params = c.params;
    r.scripts = {Script({})};
    ASSERT_EQ(Load(r), 0);
    PlaceAt(0, 0);
    player->m_pos.y = c.height;
    player->m_speed = c.speed;
    EXPECT_EQ(scene->CheckTrigger(0), c.fires) << c.params.size() << " params, y " << c.height << ", speed " << c.speed;
  }
}

TEST_F(SceneTriggers, OnlyTriggersAndZonesFireAndNotWhileCrashedOrOff) {
  content::MissionResource r;
  // In order: a trigger, a zone, a checkpoint, and a trigger whose flags 5 are the usual 4 plus
  // the off bit 1. Index 4 is therefore the first one past the end.
  r.waypoints = {Wp(0, 0, 2), Wp(0, 0, 8), Wp(0, 0, 5), Wp(0, 0, 2, -1, 5)};
  r.scripts = {Script({})};
  ASSERT_EQ(Load(r), 0);
  PlaceAt(0, 0);
  player->m_crashFrame = 3;
  EXPECT_EQ(scene->CheckTrigger(0), 0) << "crashing";
  player->m_crashFrame = -1;
  player->m_flags |= CarFlag::kCrashed;
  EXPECT_EQ(scene->CheckTrigger(0), 0) << "crashed";
  player->m_flags &= ~CarFlag::kCrashed;
  // The car has been inside since before the crash checks, so this firing also shows that a
  // refused step does not use up the entry.
  EXPECT_EQ(scene->CheckTrigger(0), 1);
  EXPECT_EQ(scene->CheckTrigger(1), 1);
  EXPECT_EQ(scene->CheckTrigger(2), 0) << "a checkpoint never fires";
  EXPECT_EQ(scene->CheckTrigger(3), 0) << "flag 1: off";
  EXPECT_EQ(scene->CheckTrigger(4), 0);
  EXPECT_EQ(m_log.Count("ASSERT", "GetWp: 132"), 1);
  // This answers 1 although waypoint 0 has already fired and the car has not left, where
  // CheckTrigger would wait for a new entry.
  EXPECT_EQ(scene->CheckMissionTrigger(0), 1);
  EXPECT_EQ(scene->CheckMissionTrigger(4), 0);
  EXPECT_EQ(m_log.Count("ASSERT", "GetWp: 132"), 1) << "no assertion at or past the count";
  // A negative index is not caught by the check against the count; it reaches GetWp, which
  // asserts.
  EXPECT_EQ(scene->CheckMissionTrigger(-1), 0);
  EXPECT_EQ(m_log.Count("ASSERT", "GetWp: 132"), 2);
}

TEST_F(SceneTriggers, AScriptThatSwitchesALaterTriggerOffStopsItInTheSamePass) {
  content::MissionResource r;
  r.waypoints = {Wp(0, 0, 2, 0), Wp(0, 0, 2, 1)};
  // Command 300 with {1, 0} switches waypoint 1 off. The car stands in both circles, so if the
  // pass had settled which waypoints fire before running script 0, script 1 would still set sky
  // box 77.
  r.scripts = {Script({{300, {1, 0}}}), Script({{205, {77}}})};
  ASSERT_EQ(Load(r), 0);
  PlaceAt(0, 0);
  EXPECT_EQ(scene->UpdateTriggers(), 0);
  EXPECT_EQ(W(1)->flags & 1, 1);
  EXPECT_EQ(scene->m_skyBoxModel, Scene::kDefaultSkyBox);
  EXPECT_EQ(m_log.Count("Script", "waypoint 0 fires"), 1);
}

class SceneStartup : public ScriptTest {};

TEST_F(SceneStartup, TheFirstStartUpWaypointWithAScript) {
  content::MissionResource r;
  r.waypoints = {Wp(0, 0, 4, -1), Wp(0, 0, 4, 2), Wp(0, 0, 2), Wp(0, 0, 4, 1)};
  r.scripts = {Script({}), Script({}), Script({{205, {5}}})};
  ASSERT_EQ(Load(r), 0);
  // The result is the script's number, not the waypoint's: the waypoint chosen is number 1 and its
  // script is 2. The later type-4 waypoint with script 1 loses because the first match wins.
  EXPECT_EQ(scene->FindStartUpScript(), 2) << "a type-4 waypoint without a script is skipped";
  m_game->m_nextCareerRace = 1;
  // Values left as if by an earlier race. Running the start-up script must clear them, and the
  // first finish value goes to -1 while the others checked go to 0.
  scene->m_finishValues[0] = 7;
  scene->m_finishValues[1] = 1;
  scene->m_finishValues[Scene::kFinishTargetReached] = 1;
  scene->m_resultText[0] = 'X';
  scene->m_totalSkillPoints = 4200;  // a points race restarted
  EXPECT_EQ(scene->RunStartupSceneScript(), 0);
  EXPECT_EQ(scene->m_skyBoxModel, 5);
  EXPECT_EQ(scene->m_finishValues[0], -1);
  EXPECT_EQ(scene->m_finishValues[1], 0);
  EXPECT_EQ(scene->m_finishValues[Scene::kFinishTargetReached], 0);
  EXPECT_EQ(scene->m_resultText[0], 0);
  EXPECT_EQ(scene->m_totalSkillPoints, 0);
  EXPECT_EQ(m_game->m_nextCareerRace, 0);
  EXPECT_EQ(scene->Calls("ResetRaceDisplayState"), 1);
  m_game->m_nextCareerRace = 1;
  m_game->m_isReplay = 1;
  EXPECT_EQ(scene->RunStartupSceneScript(), 0);
  EXPECT_EQ(m_game->m_nextCareerRace, 1) << "a replay keeps the flag";
  m_game->m_isReplay = 0;
}

TEST_F(SceneStartup, NoStartUpScriptRunsNothing) {
  content::MissionResource r;
  r.waypoints = {Wp(0, 0, 4, -1), Wp(0, 0, 2, 0)};
  r.scripts = {Script({})};
  ASSERT_EQ(Load(r), 0);
  EXPECT_EQ(scene->FindStartUpScript(), -1);
  // The missing script gives -2 here, distinct from the -1 of FindStartUpScript, and the script on
  // the type-2 waypoint is not used in its place.
  EXPECT_EQ(scene->RunStartupSceneScript(), -2);
  EXPECT_EQ(m_log.Count("ASSERT", "src/Scripting/Scene_Script: RunStartupSceneScript: 81"), 1);
}

TEST_F(SceneStartup, SpawnTunnelAndZoneListsFromTheWaypoints) {
  content::MissionResource r;
  // The slots come in reverse order, so slot n must be found on waypoint 5 - n; a list filled in
  // waypoint order would fail.
  for (int16_t slot : {5, 4, 3, 2, 1, 0, 6, -1}) {
    r.waypoints.push_back(Wp(0, 0, 0));
    r.waypoints.back().params = {slot};
  }
  r.waypoints.push_back(Wp(0, 0, 0));  // no parameter
  for (int k = 0; k < 22; ++k) r.waypoints.push_back(Wp(0, 0, 7));
  r.waypoints.back().size0 = 0;
  r.scripts = {Script({})};
  ASSERT_EQ(Load(r), 0);
  scene->InitSpawnPositions();
  EXPECT_EQ(scene->m_spawnWaypointCount, 6);
  for (int slot = 0; slot < 6; ++slot) EXPECT_EQ(scene->m_spawnWaypoints[slot], W(5 - slot)) << slot;
  EXPECT_EQ(m_log.Count("ASSERT", "InitSpawnPositions: 1214"), 3) << "slots 6 and -1 and none are skipped";
  EXPECT_EQ(m_log.Count("ASSERT", "InitSpawnPositions: 1218"), 0);
  scene->InitTunnelWaypoints();
  EXPECT_EQ(scene->m_tunnelCount, Scene::kMaxTunnels);
  // The type-7 waypoints start at index 9, after the eight with a slot number and the one without
  // a parameter.
  EXPECT_EQ(scene->m_tunnelWaypoints[0], W(9));
  EXPECT_EQ(m_log.Count("Script", "tunnel waypoint"), 2);
  EXPECT_EQ(m_log.Count("ASSERT", "InitTunnelWaypoints: 1235"), 1);
}

// The messages of n zones must use each number from 0 to n - 1 once, in any order. A repeat (0, 1,
// 1), a gap (1, 2) or a zone without a script switches off all the zones, not just the odd one:
// their flags go from 4 to 1.
TEST_F(SceneStartup, ZoneMessagesMustBeNumberedOnce) {
  const struct {
    std::vector<int> numbers;  // the first parameter of each zone's 360; -1: no script
    bool on;
  } cases[] = {{{0, 1, 2}, true}, {{2, 0, 1}, true}, {{0, 1, 1}, false}, {{1, 2}, false}, {{0, -1}, false}};
  for (const auto& c : cases) {
    content::MissionResource r;
    for (size_t z = 0; z < c.numbers.size(); ++z) {
      r.waypoints.push_back(Wp(0, 0, 8, c.numbers[z] < 0 ? -1 : static_cast<int16_t>(z), 4));
      // A script is added even for a zone that does not refer to one, which keeps script z in step
      // with zone z.
      r.scripts.push_back(Script({{360, {static_cast<int16_t>(c.numbers[z]), 40}}}));
    }
    ASSERT_EQ(Load(r), 0);
    scene->InitZoneMessageWaypoints();
    ASSERT_EQ(scene->m_zoneMessageCount, static_cast<int>(c.numbers.size()));
    for (int z = 0; z < scene->m_zoneMessageCount; ++z)
      EXPECT_EQ(scene->m_zoneMessageWaypoints[z]->flags, c.on ? 4 : 1) << c.numbers.size() << " zones, zone " << z;
  }
}

TEST_F(SceneStartup, LoadingFromTheLevelNeedsAStartUpScript) {
  // Without a package the resource cannot load.
  EXPECT_EQ(scene->LoadSceneScripts(1), -1);
}

class SceneCheckpoints : public ScriptTest {};

TEST_F(SceneCheckpoints, TheStartLineThenEveryCheckpointWaypoint) {
  content::MissionResource r;
  // The start line takes an entry of its own, so these nine waypoints ask for ten in all, and the
  // count must end at kMaxCheckpoints.
  for (int k = 0; k < 9; ++k) r.waypoints.push_back(Wp(0, 0, 5));
  r.scripts = {Script({})};
  ASSERT_EQ(Load(r), 0);
  EXPECT_EQ(scene->InitCheckPoints(), 0);
  EXPECT_EQ(scene->m_checkpointCount, Scene::kMaxCheckpoints);
  EXPECT_EQ(m_log.Count("Script", "checkpoint waypoint"), 2);
}

TEST_F(SceneCheckpoints, PassingTimesAndTheBestAboveThreeSeconds) {
  content::MissionResource r;
  r.scripts = {Script({})};
  ASSERT_EQ(Load(r), 0);
  scene->InitCheckPoints();
  scene->m_checkpoints[0].section = 50;
  // The fixture's map has no road, so the lap length is set by hand; the distance across the lap's
  // end depends on it.
  scene->m_map->m_roadData.m_mainSectionCount = 100;
  player->m_prevLapQuarter = -1;
  player->m_section = 50;
  // A frame is 40 ms at 25 steps a second: 50 frames are 2000 ms, and the 100 set further down are
  // 4000 ms.
  player->m_lapTime.frames = 50;  // 2000 ms
  EXPECT_EQ(scene->UpdateCheckPoints(), 0);
  EXPECT_EQ(scene->m_checkpointCounter, 0) << "not before the start line";
  player->m_prevLapQuarter = 0;
  player->m_section = 40;  // 10 sections before it: approached
  scene->UpdateCheckPoints();
  // The counter serves as the state: 0 is idle, 120 is set on the approach and 105 on the pass,
  // when the time is taken.
  EXPECT_EQ(scene->m_checkpointCounter, 120);
  player->m_section = 50;
  scene->UpdateCheckPoints();
  EXPECT_EQ(scene->m_checkpointCounter, 105);
  EXPECT_EQ(scene->m_checkpoints[0].lastTime, 2000);
  EXPECT_EQ(scene->m_checkpoints[0].bestTime, 0) << "2000 ms is not a best";
  // The counter stays at 105: a later pass records nothing.
  player->m_lapTime.frames = 100;
  scene->UpdateCheckPoints();
  EXPECT_EQ(scene->m_checkpoints[0].lastTime, 2000);
  // Anew, above 3 s.
  scene->InitCheckPoints();
  // InitCheckPoints puts the counter back so that a pass can record again, but it also sets up the
  // entry anew, so the section has to be given after it. From section 95 to section 2 is 2 + 100 -
  // 95 = 7.
  scene->m_checkpoints[0].section = 2;
  player->m_section = 95;  // 7 sections ahead across the lap's end
  scene->UpdateCheckPoints();
  EXPECT_EQ(scene->m_checkpointCounter, 120);
  player->m_section = 2;
  scene->UpdateCheckPoints();
  EXPECT_EQ(scene->m_checkpoints[0].bestTime, 4000);
  EXPECT_EQ(scene->m_lastCheckpoint, 0);
}

class SceneDelayed : public ScriptTest {};

TEST_F(SceneDelayed, CountsDownAndRunsAtZero) {
  ASSERT_EQ(LoadScripts({Script({}), Script({{205, {11}}}), Script({{205, {22}}})}), 0);
  // The first argument is the delay in steps, the second the script. Two steps mean that the first
  // update leaves 1 and the second reaches 0 and runs script 1, which sets sky box 11.
  scene->AddDelayedScript(2, 1);
  scene->AddDelayedScript(0, 2);   // never runs
  scene->AddDelayedScript(-3, 2);  // never runs, keeps its entry
  scene->AddDelayedScript(1, -1);  // only holds its entry
  scene->UpdateDelayedScripts();
  EXPECT_EQ(scene->m_skyBoxModel, Scene::kDefaultSkyBox);
  scene->UpdateDelayedScripts();
  EXPECT_EQ(scene->m_skyBoxModel, 11);
  // Script 2 would set 22, so these further updates show that neither the zero nor the negative
  // delay ever comes due.
  for (int i = 0; i < 5; ++i) scene->UpdateDelayedScripts();
  EXPECT_EQ(scene->m_skyBoxModel, 11);
  // The -3 stands at index 1, right after the first call's entry, so the call with a delay of 0
  // did not hold a place. The value is also unchanged after seven updates: negative delays are not
  // counted.
  EXPECT_EQ(scene->m_delayedScripts[1].steps, -3);
  EXPECT_EQ(m_log.Count("ASSERT"), 0);
}

}  // namespace
