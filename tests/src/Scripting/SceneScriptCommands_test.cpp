// The interpreter and its commands on a scene double: what each command changes or asks of
// the later parts of the race, table by table, and what a script with bad data does.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "Lib3D/GameCameras/CGameCamera.h"
#include "Scene/CGameObjectAnim.h"
#include "Scripting/ScriptValues.h"
#include "src/Scripting/ScriptFixture.h"

namespace {

using kvtest::Script;
using kvtest::ScriptTest;
using kvtest::Wp;

// Commands that act on the scene itself. RunCommand makes the command script 0 of the resource,
// which is why some tests can repeat it with RunScript(0).
class ScriptCommands : public ScriptTest {};

TEST_F(ScriptCommands, InvalidOpcodesAreLoggedAndTheScriptGoesOn) {
  ASSERT_EQ(LoadScripts({Script({{100, {0, 3, 75}}, {205, {7}}, {150, {1}}, {101, {}}})}), 0);
  // The unknown 150 sits between good commands: it logs one assert, and 101 after it still runs.
  // An unknown opcode therefore costs its own command and not the rest of the script.
  scene->RunScript(0);
  EXPECT_EQ(scene->log, (std::vector<std::string>{"Message_Set(0,3,75)", "Message_Disable()"}));
  EXPECT_EQ(scene->m_skyBoxModel, 7);
  EXPECT_EQ(m_log.Count("ASSERT", "src/Scripting/Scene_Script: RunScript: 1193"), 1);
  // Each gap of the opcode range is invalid, and 265 too.
  m_log.Clear();
  for (int16_t op : {99, 102, 199, 206, 211, 221, 265, 299, 301, 521}) {
    // Twelve parameters are as many as the longest command used here takes, so each opcode is
    // refused for its number and not for a short list.
    ASSERT_EQ(LoadScripts({Script({{op, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}}})}), 0);
    scene->RunScript(0);
  }
  EXPECT_EQ(m_log.Count("ASSERT", "RunScript: 1193"), 10);
}

TEST_F(ScriptCommands, ScriptsOutsideTheResourceAndShortCommandsRunNothing) {
  ASSERT_EQ(LoadScripts({Script({{205, {}}, {363, {5}}})}), 0);
  // The resource has one script, so -1 and 1 are the nearest numbers outside it; each call logs
  // once and runs nothing.
  for (int id : {-1, 1, 32767}) scene->RunScript(id);
  EXPECT_EQ(m_log.Count("ASSERT", "RunScript: 154"), 3);
  scene->m_trafficCount = 20;
  // The script's first command lacks its parameter and is skipped with a log line; the second must
  // still bring the traffic from 20 down to 5.
  scene->RunScript(0);
  EXPECT_EQ(scene->m_skyBoxModel, Scene::kDefaultSkyBox) << "205 without its parameter is skipped";
  EXPECT_EQ(scene->m_trafficCount, 5);
  EXPECT_EQ(m_log.Count("Script", "0 parameters, 1 read: skipped"), 1);
}

TEST_F(ScriptCommands, ScriptsRunByScriptsStopAtTheirDepth) {
  // The camera on waypoint 0 runs waypoint 0's script, which re-arms it and goes there again.
  content::MissionResource r;
  r.waypoints = {Wp(0, 0, 2, 0)};
  // The 300 has to come before the 437: it arms waypoint 0 again, so that moving the camera there
  // starts this same script once more. That would recurse without end if the depth were not
  // limited.
  r.scripts = {Script({{300, {0, 1}}, {437, {0, -1, -1, 0}}})};
  ASSERT_EQ(Load(r), 0);
  scene->RunScript(0);
  // The innermost call alone is refused and logged; the outer ones then finish normally.
  EXPECT_EQ(m_log.Count("Script", "nested"), 1);
  // Each level has to give back its count on the way out, or later scripts would start with less
  // depth than allowed.
  EXPECT_EQ(scene->m_scriptDepth, 0);
}

// One command with its expected effect. The before step may be null, and check gets both the scene
// and the game because some commands change the game's own switches.
struct Case {
  const char* name;
  int16_t opcode;
  std::vector<int16_t> params;
  std::function<void(kvtest::ScriptScene&)> before;
  std::function<void(kvtest::ScriptScene&, Game&)> check;
};

TEST_F(ScriptCommands, RulesAndSurroundings) {
  // The cases share one scene and run in order, so state carries over: gravity is set to 2.5 by
  // 250 hundredths, put back to 9.81, and the airborne case then expects that 9.81 to stay. Note
  // also that 300 is cut to its low byte, 44, that zero steps become 1, and that a traffic of 20
  // is ignored while 19 is taken.
  const Case cases[] = {
      {"full fog", 202, {1, 2, 300}, nullptr,
       [](auto& s, auto&) { EXPECT_EQ(s.m_fogColorFull[2], 300 & 0xFF); }},
      {"fog", 203, {180, 190, 200}, nullptr, [](auto& s, auto&) { EXPECT_EQ(s.m_fogColor[1], 190); }},
      {"density", 204, {3}, nullptr, [](auto& s, auto&) { EXPECT_EQ(s.m_fogDensity, 3.0f); }},
      {"fog on", 210, {40}, nullptr, [](auto& s, auto&) { EXPECT_EQ(s.log.back(), "StartFOG(40)"); }},
      {"fog off", 220, {9}, nullptr, [](auto& s, auto&) { EXPECT_EQ(s.log.back(), "StopFOG(9)"); }},
      {"slow motion", 320, {4, 10}, nullptr,
       [](auto& s, auto&) { EXPECT_EQ(s.log.back(), "ChangeLogicalFPS(4,10)"); }},
      {"slow motion in one step", 320, {4, 0}, nullptr,
       [](auto& s, auto&) { EXPECT_EQ(s.log.back(), "ChangeLogicalFPS(4,1)"); }},
      {"no slow motion in a replay", 320, {4, 10}, [](auto& s) { s.m_game->m_isReplay = 1; },
       [](auto& s, auto& g) {
         EXPECT_EQ(s.Calls("ChangeLogicalFPS"), 0);
         // Put back because the following cases use the same game and would otherwise run as a
         // replay.
         g.m_isReplay = 0;
       }},
      {"shortcuts", 350, {2, 3}, nullptr,
       [](auto& s, auto&) {
         EXPECT_EQ(s.m_aiShortcutMode, 2);
         EXPECT_EQ(s.m_aiShortcutLaps, 3);
       }},
      {"traffic 20 unchanged", 363, {20}, [](auto& s) { s.m_trafficCount = 7; },
       [](auto& s, auto&) { EXPECT_EQ(s.m_trafficCount, 7); }},
      {"traffic 19", 363, {19}, nullptr, [](auto& s, auto&) { EXPECT_EQ(s.m_trafficCount, 19); }},
      {"traffic full", 364, {}, nullptr, [](auto& s, auto&) { EXPECT_EQ(s.m_trafficCount, 20); }},
      {"driving off", 365, {0}, nullptr, [](auto&, auto& g) { EXPECT_EQ(g.m_drivingSwitch, 0); }},
      {"minimum speed", 366, {1, 50}, nullptr, [](auto& s, auto&) { EXPECT_EQ(s.m_crashBelowSpeed, 50); }},
      {"no minimum speed", 366, {0, 50}, [](auto& s) { s.m_crashBelowSpeed = 9; },
       [](auto& s, auto&) { EXPECT_EQ(s.m_crashBelowSpeed, -1); }},
      {"gravity", 361, {250}, nullptr, [](auto& s, auto&) { EXPECT_EQ(s.m_cars[0]->m_gravity, 2.5f); }},
      {"earth's gravity", 362, {}, nullptr, [](auto& s, auto&) { EXPECT_EQ(s.m_cars[0]->m_gravity, 9.81f); }},
      {"no gravity change in the air", 361, {250}, [](auto& s) { s.m_cars[0]->m_flags |= CarFlag::kAirborne; },
       [](auto& s, auto&) { EXPECT_EQ(s.m_cars[0]->m_gravity, 9.81f); }},
      {"countdown", 450, {}, nullptr, [](auto& s, auto&) { EXPECT_EQ(s.m_startCountdown, 1); }},
      {"weather off", 201, {30}, nullptr,
       [](auto& s, auto&) { EXPECT_EQ(static_cast<kvtest::FakeWeather*>(s.m_weather)->disabled.back(), 30); }},
      {"texture animation", 370, {500, 502, 100}, nullptr,
       [](auto& s, auto&) { EXPECT_EQ(s.m_texAnim.GetCount(), 1); }},
      {"nothing", 480, {}, nullptr, [](auto& s, auto&) { EXPECT_TRUE(s.log.empty()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Emptied for each case, so log.back() and the call counts speak of this command alone, and
    // the case named \"nothing\" can expect an empty log.
    scene->log.clear();
    if (c.before) c.before(*scene);
    RunCommand(c.opcode, c.params);
    c.check(*scene, *m_game);
  }
}

TEST_F(ScriptCommands, WeatherComesByChanceAndNotWhileWeatherRuns) {
  // The command draws at random, so each half is repeated 30 times. A chance of 100 must succeed
  // in each round and a chance of 1 in none.
  for (int i = 0; i < 30; ++i) {
    weather->active = false;
    RunCommand(200, {1, 10, 100, 1, 2, 2});
    ASSERT_TRUE(weather->active) << "every draw from 1 to 99 is below 100";
    const auto [duration, delay] = weather->enables.back();
    // Times are multiplied by 25: the duration 10 becomes 250, and the delay is drawn between 1 *
    // 25 and 2 * 25.
    EXPECT_EQ(duration, 250);
    EXPECT_GE(delay, 25);
    EXPECT_LE(delay, 50);
    // Bit 0 of the flags means switched off, so a set bit is the expected result here.
    EXPECT_EQ(W(2)->flags & 1, 1) << "waypoint p5 switched off";
    EXPECT_EQ(weather->m_type, 1);
  }
  weather->enables.clear();
  for (int i = 0; i < 30; ++i) {
    weather->active = false;
    RunCommand(200, {1, 10, 1, 1, 2, 2});
  }
  EXPECT_TRUE(weather->enables.empty()) << "no draw is below 1";
  weather->active = true;
  // The chance is again the certain one, so what stops the command is the weather already running;
  // it must then leave the waypoint alone as well.
  RunCommand(200, {1, 10, 100, 1, 2, 2});
  EXPECT_TRUE(weather->enables.empty());
  EXPECT_EQ(W(2)->flags & 1, 0) << "waypoint p5 stays on";
  // A waypoint past the count: logged, nothing switched.
  weather->active = false;
  RunCommand(200, {1, 10, 100, 1, 2, 9});
  EXPECT_EQ(m_log.Count("ASSERT", "RunScript: 331"), 1);
}

TEST_F(ScriptCommands, SwitchingAWaypointOnReArmsIt) {
  ASSERT_EQ(LoadScripts({Script({{300, {0, 0}}}), Script({{300, {0, 1}}})}), 0);
  PlaceAt(0, 0);
  // The first check fires the trigger and the second, with the car still in place, does not. This
  // is the state that switching the waypoint on has to undo.
  EXPECT_EQ(scene->CheckTrigger(0), 1);
  EXPECT_EQ(scene->CheckTrigger(0), 0);
  scene->RunScript(0);
  EXPECT_EQ(W(0)->flags & 1, 1);
  scene->RunScript(1);
  EXPECT_EQ(W(0)->flags & 1, 0);
  // Clearing the off bit is not enough: the state must go back to 0 too, or the car standing
  // inside would not fire it again.
  EXPECT_EQ(W(0)->state, 0);
  EXPECT_EQ(scene->CheckTrigger(0), 1) << "fires again while the car stays inside";
}

TEST_F(ScriptCommands, DelayedScriptsOfTheCommands) {
  ASSERT_EQ(LoadScripts({Script({{421, {1}}, {423, {0, 1}}, {423, {3, 2}}}), Script({{205, {11}}}),
                         Script({{205, {22}}})}),
            0);
  scene->RunScript(0);
  // Delays are counted in calls of UpdateDelayedScripts. The 423 with delay 3 has to stay quiet
  // for two updates and set the model to 22 on the third.
  scene->UpdateDelayedScripts();
  EXPECT_EQ(scene->m_skyBoxModel, 11) << "421 runs at the next update";
  scene->UpdateDelayedScripts();
  EXPECT_EQ(scene->m_skyBoxModel, 11);
  scene->UpdateDelayedScripts();
  EXPECT_EQ(scene->m_skyBoxModel, 22);
  // 422 draws between its two numbers.
  ASSERT_EQ(LoadScripts({Script({{422, {1, 1}}}), Script({{205, {33}}})}), 0);
  scene->RunScript(0);
  scene->UpdateDelayedScripts();
  EXPECT_EQ(scene->m_skyBoxModel, 33);
  // A hundred pending, the next dropped.
  scene->ResetDelayedScripts();
  // The delay of 5 keeps the requests waiting, as no update is called in the loop. The table was
  // reset just before, so exactly the last of the 101 requests finds it full.
  ASSERT_EQ(LoadScripts({Script({{423, {5, 1}}}), Script({})}), 0);
  for (int i = 0; i < 101; ++i) scene->RunScript(0);
  EXPECT_EQ(m_log.Count("Script", "dropped"), 1);
}

TEST_F(ScriptCommands, ThePostProcessingRecordInThousandths) {
  // The first three parameters go to bytes 0, 2 and 4, the next three to 1, 3 and 5. Thousandths
  // are scaled to 255 and cut, not rounded: 500 gives 127.5 and so 127, 999 gives 254.7 and so
  // 254.
  RunCommand(520, {1000, 500, 0, 250, 999, -1000, 100, 200, 300, 1500, 77, -250});
  const uint8_t* r = scene->m_postProcessRecord;
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r[0], 255);
  EXPECT_EQ(r[2], 127);
  EXPECT_EQ(r[4], 0);
  EXPECT_EQ(r[1], 63);
  EXPECT_EQ(r[3], 254);
  // -1000 scales to -255, which wraps to 1 when stored in a byte.
  EXPECT_EQ(r[5], static_cast<uint8_t>(-255));
  float f8, f16;
  int32_t i12;
  // The record is a plain byte array, so the wider fields are copied out with memcpy instead of
  // being read through a cast pointer.
  memcpy(&f8, r + 8, 4);
  memcpy(&i12, r + 12, 4);
  memcpy(&f16, r + 16, 4);
  EXPECT_EQ(f8, 1.5f);
  // This parameter is stored as the whole number it is, while its neighbours 1500 and -250 are
  // divided by 1000 into 1.5 and -0.25.
  EXPECT_EQ(i12, 77);
  EXPECT_EQ(f16, -0.25f);
  EXPECT_EQ(r[20], 25);
  EXPECT_EQ(r[21], 51);
  EXPECT_EQ(r[22], 76);
  EXPECT_EQ(r[23], 1);
  EXPECT_EQ(r[24], 1);
  EXPECT_EQ(r[32], 1);
  // A second record replaces the first (which is freed; the scene frees the last).
  scene->RunScript(0);
  EXPECT_NE(scene->m_postProcessRecord, nullptr);
}

TEST_F(ScriptCommands, ZoneMessagesAgainstTheRoadShowThePreviousZone) {
  content::MissionResource r;
  r.waypoints = {Wp(0, 0, 8, 0), Wp(0, 0, 8, 1)};
  // Each command names its zone and then its message: zone 0 has 40, zone 1 has 41.
  r.scripts = {Script({{360, {0, 40}}}), Script({{360, {1, 41}}})};
  ASSERT_EQ(Load(r), 0);
  // Has to follow the load, since it works on the waypoints of the resource just read, and precede
  // the scripts whose zones are looked up.
  scene->InitZoneMessageWaypoints();
  scene->RunScript(1);
  EXPECT_EQ(scene->m_zoneMessage[0], 41);
  EXPECT_EQ(scene->m_zoneMessage[1], 0);
  EXPECT_EQ(scene->m_zoneMessage[2], -1);
  EXPECT_EQ(scene->m_zoneMessage[3], 0);
  // From here the same scripts give the neighbour's message: zone 1 shows 40, and zone 0, having
  // none before it, shows 41.
  player->m_flags |= CarFlag::kAgainstRoad;
  scene->RunScript(1);
  EXPECT_EQ(scene->m_zoneMessage[0], 40);
  scene->RunScript(0);
  EXPECT_EQ(scene->m_zoneMessage[0], 41) << "zone 0 wraps to the last zone";
  EXPECT_EQ(m_log.Count("ASSERT"), 0);
}

class ObjectCommands : public ScriptTest {};

TEST_F(ObjectCommands, TheCameraAsAnObject) {
  CGameCamera* cam = scene->m_camera;
  ASSERT_NE(cam, nullptr);
  RunCommand(436, {0});
  // A parameter of 0 gives a look-at speed of 1, not a standstill; the object and car commands
  // further down behave alike.
  EXPECT_EQ(cam->GetLookAtSpeed(), 1.0f);
  RunCommand(433, {3});
  // The camera's speed is scaled by 100, so 3 becomes 300. Spawned objects and cars take their
  // number unscaled.
  EXPECT_EQ(cam->GetMoveSpeed(), 300.0f);
  RunCommand(431, {2});
  // The fixture's waypoints stand 1000 apart along x, so a position of 2000 identifies waypoint 2.
  // The other position checks read the same way.
  EXPECT_EQ(cam->GetPosition()->x, 2000.0f);
  RunCommand(432, {3});
  EXPECT_EQ(cam->GetNextWaypoint(), W(3));
  EXPECT_EQ(cam->GetTargetPosition()->x, 3000.0f);
  RunCommand(437, {-1, -1, 90, 0});
  EXPECT_NEAR(cam->GetYaw(), 0.0f, 1e-6f);
  RunCommand(438, {-1, -1, 90, 0, 0, 0, 0});
  // 437 sets the present yaw and 438 the target yaw, and the same 90 degrees come out half a turn
  // apart: 0 for the first, pi for the second.
  EXPECT_NEAR(cam->GetTargetYaw(), 3.14159265f, 1e-6f);
  // 437 with neither a look-at waypoint nor an angle keeps where the camera looks.
  RunCommand(434, {1});
  // Copied by value, because a pointer would follow the camera and the comparison after the next
  // command would always agree.
  const Vector3d look = *cam->GetLookAt();
  RunCommand(437, {2, -1, -1, 0});
  EXPECT_EQ(cam->GetPosition()->x, 2000.0f);
  EXPECT_EQ(cam->GetLookAt()->x, look.x);
  RunCommand(438, {-1, -1, -1, 4, 0, 0, 10});
  EXPECT_EQ(cam->m_speedStepsLeft, 10) << "a ramp over p6 updates";
}

TEST_F(ObjectCommands, CameraModesFieldOfViewAndPitchFollow) {
  CGameCamera* cam = scene->m_camera;
  RunCommand(340, {1, -1, 1});
  EXPECT_EQ(scene->m_cameraFollowsPlayerView, 0);
  EXPECT_EQ(cam->m_view, 3);
  EXPECT_EQ(cam->m_fixedPosWaypoint, W(1));
  // The -1 in the second parameter means no waypoint and becomes a null pointer, not an index.
  EXPECT_EQ(cam->m_fixedTargetWaypoint, nullptr);
  EXPECT_TRUE(scene->m_fixedViewZoom);
  RunCommand(330, {90, 0, 10, 100});
  EXPECT_EQ(scene->m_cameraFollowsPlayerView, 1);
  // Going back to the player's view has to release the fixed position as well, or the camera would
  // still hold on to waypoint 1.
  EXPECT_EQ(cam->m_fixedPosWaypoint, nullptr);
  RunCommand(330, {0, 0, 0, 100});
  EXPECT_EQ(m_log.Count("ASSERT", "RunScript: 467"), 1);
  RunCommand(355, {60, 1, 0});
  EXPECT_EQ(scene->m_fovOverride, 60.0f);
  EXPECT_TRUE(scene->m_fovOverrideAdds);
  // Zero steps are raised to 1, so the change takes place in a single update.
  EXPECT_EQ(scene->m_fovOverrideSteps, 1);
  RunCommand(372, {1});
  EXPECT_EQ(scene->m_cameraFollowsRoadBank, 1);
  // A full turn is 2048 units: 90 * 2048 / 360 = 512, and negative angles keep their sign.
  EXPECT_EQ(ScriptValues::DegreesToUnits(90), 512);
  EXPECT_EQ(ScriptValues::DegreesToUnits(-45), -256);
}

TEST_F(ObjectCommands, CutScenesByVehicleAndTheCrashReplacement) {
  // The condition is the fourth parameter: 1 plays for cars, 2 for bikes, 0 for both. Each one is
  // tried with both kinds of vehicle.
  const struct {
    int condition;
    bool bike;
    bool plays;
  } cases[] = {{1, false, true}, {1, true, false}, {2, false, false}, {2, true, true}, {0, false, true}, {0, true, true}};
  for (const auto& c : cases) {
    scene->log.clear();
    // Overwrites the whole flag word, so nothing but the bike bit can differ between the cases.
    player->m_flags = c.bike ? CarFlag::kBike : 0;
    RunCommand(502, {4, 0, 1, static_cast<int16_t>(c.condition)});
    EXPECT_EQ(scene->Calls("PlayCamAnim(4,1)"), c.plays ? 1 : 0) << c.condition << (c.bike ? " bike" : " car");
  }
  RunCommand(501, {3});
  EXPECT_NE(scene->FindCamAnim(3), nullptr);
  RunCommand(503, {});
  EXPECT_EQ(scene->log.back(), "StopCamAnim()");
  // While a cut-scene plays short of its end, 515 changes nothing.
  CGameObjectAnim playing;
  playing.m_frameCount = 10;
  // Frame 4 of 10 counts as still playing, so the request is ignored. Once the current frame
  // reaches the frame count, the same command is accepted.
  playing.m_crtFrame = 4;
  scene->m_cutscene = &playing;
  RunCommand(515, {6, 1, 2, 1, 3});
  EXPECT_EQ(scene->m_pendingFallCutscene, -1);
  playing.m_crtFrame = 10;
  RunCommand(515, {6, 1, 2, 1, 3});
  // The animation is a local object, so the scene must let go of it before the test ends.
  scene->m_cutscene = nullptr;
  EXPECT_EQ(scene->m_pendingFallCutscene, 6);
  EXPECT_EQ(scene->m_pendingFallValues[1], 2);
  EXPECT_TRUE(scene->m_pendingFallFlag);
  EXPECT_EQ(scene->m_pendingFallScript, 3);
}

TEST_F(ObjectCommands, SpawnedObjectsFollowTheirWaypoint) {
  RunCommand(375, {1, 77});
  ASSERT_EQ(scene->objects.size(), 1u);
  // The scene keeps ownership; this pointer is good for as long as the object stays in its list.
  StaticSceneObject* o = scene->objects[0].get();
  EXPECT_EQ(o->GetSpawnWaypoint(), W(1));
  EXPECT_EQ(o->GetPosition()->x, 1000.0f);
  // The first parameter names the object by the waypoint it was spawned on and not by an index, so
  // it is 1 throughout. The last case just marks the object for removal, so it can still be
  // examined.
  const struct {
    int16_t opcode;
    std::vector<int16_t> params;
    std::function<void(StaticSceneObject&)> check;
  } cases[] = {
      {376, {1, 3}, [](auto& o) { EXPECT_EQ(o.GetPosition()->x, 3000.0f); }},
      {378, {1, 40}, [](auto& o) { EXPECT_EQ(o.GetMoveSpeed(), 40.0f); }},
      {377, {1, 2}, [](auto& o) { EXPECT_EQ(o.GetTargetPosition()->x, 2000.0f); }},
      {381, {1, 0}, [](auto& o) { EXPECT_EQ(o.GetLookAtSpeed(), 1.0f); }},
      {379, {1, 0}, [](auto& o) { EXPECT_EQ(o.GetLookAt()->x, 0.0f); }},
      {383, {1, 5}, [](auto& o) { EXPECT_EQ(o.m_collisionScript, 5); }},
      {382, {1}, [](auto& o) { EXPECT_TRUE(o.m_pendingRemoval); }},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(LoadScripts({Script({{c.opcode, c.params}})}), 0);
    // LoadScripts replaces the waypoint records, so the object's spawn waypoint must be pointed at
    // the new record. Without this the command would not find its object.
    o->SetSpawnWaypoint(W(1));
    scene->RunScript(0);
    c.check(*o);
  }
  // No object on waypoint 2: each command logs its line and does nothing.
  for (auto [opcode, line] : {std::pair{376, 538}, {382, 523}, {383, 651}, {315, 443}}) {
    RunCommand(static_cast<int16_t>(opcode), {2, 0, 0, 0});
    EXPECT_EQ(m_log.Count("ASSERT", "RunScript: " + std::to_string(line)), 1) << opcode;
  }
  // A failed spawn: logged, nothing placed.
  scene->spawnFails = true;
  // The command must cope with a spawn that returns nothing: it logs and skips the placing.
  RunCommand(375, {2, 77});
  EXPECT_EQ(m_log.Count("ASSERT", "RunScript: 509"), 1);
  // 310 on a level object that does not exist.
  RunCommand(310, {4, 1, 100, 1});
  EXPECT_EQ(m_log.Count("ASSERT", "RunScript: 420"), 1);
}

TEST_F(ObjectCommands, ScriptDrivenCarsMoveWithTheirObject) {
  CarSceneObject* object = new CarSceneObject(0, 0);
  scene->m_racerObjects[0] = object;
  // All five scripts are loaded at once because the car is found through a pointer to its start
  // waypoint, which another load would make stale.
  ASSERT_EQ(LoadScripts({Script({{460, {1, 1}}, {465, {1, 3}}}), Script({{460, {1, 0}}}),
                         Script({{470, {1, 0}}, {471, {1, 1}}, {466, {1, 2}}, {467, {1, 30}}}), Script({{465, {2, 3}}}),
                         Script({{510, {}}})}),
            0);
  // Set after the load, when the waypoint records exist. This is what ties the car to the number 1
  // in the commands.
  player->m_startWaypoint = W(1);
  scene->RunScript(0);
  EXPECT_EQ(player->m_scriptDriven, 1);
  EXPECT_EQ(object->GetPosition()->x, 3000.0f) << "the display";
  EXPECT_EQ(object->GetTargetPosition()->x, 3000.0f);
  // The physics has x with the opposite sign, so display 3000 is physics -3000. Both must move
  // together, or the car would be drawn away from where it collides.
  EXPECT_EQ(player->m_pos.x, -3000) << "and the physics";
  scene->RunScript(1);
  EXPECT_EQ(player->m_scriptDriven, 0);
  scene->RunScript(2);
  EXPECT_EQ(object->GetLookAtSpeed(), 1.0f);
  EXPECT_TRUE(object->GetFollowGroundRotation());
  EXPECT_EQ(object->GetNextWaypoint(), W(2));
  EXPECT_EQ(object->GetMoveSpeed(), 30.0f);
  // No car object on waypoint 2.
  scene->RunScript(3);
  // Waypoint 2 is valid but no car starts there, so the command logs its assert and moves nothing.
  EXPECT_EQ(m_log.Count("ASSERT", "RunScript: 1006"), 1);
  scene->RunScript(4);
  EXPECT_EQ(object->m_forcedDriverState, 6);
}

TEST_F(ObjectCommands, CarsBySlotAndByArea) {
  RunCommand(368, {0, 55});
  EXPECT_EQ(player->m_brakeDistancePct, 5.0f);
  RunCommand(369, {0, 9});
  EXPECT_EQ(player->m_scriptValue, 9);
  // Slots 8 and -1 lie outside the car table; each command checks the slot itself and logs under
  // its own number.
  RunCommand(368, {8, 55});
  RunCommand(369, {-1, 9});
  EXPECT_EQ(m_log.Count("ASSERT", "RunScript: 269"), 1);
  EXPECT_EQ(m_log.Count("ASSERT", "RunScript: 278"), 1);
  // 455: the cars inside waypoint 1's area crash; empty slots are skipped.
  CCar* other = new CCar(1);
  scene->m_cars[1] = other;
  PlaceAt(1000, 50);
  // Physics x is negated, so -5000 is 5000 in waypoint terms, well away from waypoint 1 at 1000
  // where the player stands.
  other->m_pos.x = -5000;
  RunCommand(455, {1});
  EXPECT_TRUE(player->m_flags & CarFlag::kCrashed);
  EXPECT_FALSE(other->m_flags & CarFlag::kCrashed);
  // 367 outside a replay: the crash slow motion ends and the crash is finished next step.
  scene->log.clear();
  RunCommand(367, {0, 1});
  EXPECT_EQ(scene->log.back(), "ChangeLogicalFPS(0,1)");
  // The end of the crash is left as a request for the next step, while the car's position has
  // already changed when the command returns.
  EXPECT_NE(scene->m_finishCrashRequest, -1);
  EXPECT_EQ(player->m_pos.x, 0);
}

TEST_F(ObjectCommands, CarLightsAndColours) {
  RunCommand(490, {1});
  RunCommand(491, {1, 255, 0, 51});
  RunCommand(492, {16384, 0, 255, 255, 0});
  RunCommand(493, {10, 20, 30, 40});
  // Comparing the whole log checks the order and that nothing else was called. Colours of 491 and
  // 492 are divided by 255, so 51 becomes 0.2, while the first two numbers of 492 and the four of
  // 493 pass unchanged.
  EXPECT_EQ(scene->log, (std::vector<std::string>{"EnableCarLights(1)", "SetCarMaterial(1,1,0,0.2)",
                                                  "SetCarLight(16384,0,1,1,0)", "SetShadowColor(10,20,30,40)"}));
}

}  // namespace
