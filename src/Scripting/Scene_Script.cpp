// The level's scripts as the race meets them: the mission resource loaded with its
// start-up script, spawn places, tunnels and zone messages; the trigger areas the player's
// car fires; the checkpoints it passes; and the scripts postponed by a number of steps.
#include <android/log.h>

#include <cstdlib>

#include "Game.h"
#include "Physics/CCar.h"
#include "Physics/CarQueries.h"
#include "Physics/Map.h"
#include "Scene/Scene.h"
#include "Scripting/ScriptAssert.h"
#include "Scripting/ScriptValues.h"

namespace {

constexpr const char* kTag = "Script";

// Waypoint types.
enum { kSpawn = 0, kTrigger = 2, kStartUp = 4, kCheckpoint = 5, kTunnel = 7, kZoneMessage = 8 };
// Trigger flags.
constexpr int32_t kOff = 1, kOnEntering = 4, kWhileOutside = 8;
// Shapes.
enum { kCircle = 1, kRectangle = 2 };
// The zone message's command.
constexpr int kZoneMessageOpcode = 360;
// The checkpoint display counter: set when one is approached, lowered when it is passed.
constexpr int kCounterApproached = 120, kCounterPassed = 105;
// A lap time at or below this is never a checkpoint's best.
constexpr int kShortestBest = 3000;

bool Crashed(const CCar& car) { return CarQueries::InCrash(car) || (car.m_flags & CarFlag::kCrashed); }

}  // namespace

// Returns 0, -1 when the mission resource cannot be loaded, and -2 when it gives no usable
// start-up script. The spawn, tunnel and zone tables point into the resource's block, so they have
// to be rebuilt after each load. The start-up script is only looked up here; RunStartupSceneScript
// runs it.
int Scene::LoadSceneScripts(int scene) {
  // 1.
  ResetDelayedScripts();
  m_mapOffsets = m_game ? m_game->GetSceneMapOffsets(scene) : nullptr;
  // 2.
  m_missionResource.CleanUp();
  if (m_missionResource.Load(scene) < 0) return -1;
  // 3.
  m_startupWaypoint = nullptr;
  const int startup = FindStartUpScript();
  if (startup < 0) {
    SCRIPT_ASSERT_AT(false, "LoadSceneScripts", 58);
    return -2;
  }
  // 4. The waypoint whose index is the script's number.
  m_startupWaypoint = m_missionResource.GetWp(startup);
  if (!m_startupWaypoint) {
    __android_log_print(ANDROID_LOG_ERROR, kTag, "start-up script %d names no waypoint (%d waypoints)", startup,
                        m_missionResource.GetWpCount());
    return -2;
  }
  // 5.
  InitSpawnPositions();
  InitTunnelWaypoints();
  InitZoneMessageWaypoints();
  __android_log_print(ANDROID_LOG_INFO, kTag,
                      "scene %d: %d waypoints, %d scripts, start-up script %d, %d spawn places, %d tunnels, %d zones",
                      scene, m_missionResource.GetWpCount(), m_missionResource.GetScriptCount(), startup,
                      m_spawnWaypointCount, m_tunnelCount, m_zoneMessageCount);
  return 0;
}

// The first start-up waypoint in file order that names a script wins. The number is not checked
// against the scripts; RunScript does that.
int Scene::FindStartUpScript() {
  for (int i = 0; i < m_missionResource.GetWpCount(); ++i) {
    const WAYPOINT& w = m_missionResource.m_waypoints[i];
    if (w.type == kStartUp && w.script >= 0) return w.script;
  }
  return -1;
}

void Scene::InitSpawnPositions() {
  m_spawnWaypointCount = 0;
  for (WAYPOINT*& w : m_spawnWaypoints) w = nullptr;
  for (int i = 0; i < m_missionResource.GetWpCount(); ++i) {
    WAYPOINT* w = &m_missionResource.m_waypoints[i];
    if (w->type != kSpawn) continue;
    const int slot = w->paramCount > 0 ? w->params[0] : -1;
    const bool valid = slot >= 0 && slot < kSpawnSlots;
    SCRIPT_ASSERT_AT(valid, "InitSpawnPositions", 1214);
    if (!valid) {
      __android_log_print(ANDROID_LOG_ERROR, kTag, "spawn waypoint %d: slot %d skipped", i, slot);
      continue;
    }
    // The slot comes from the parameter, not from file order. Two waypoints naming slot 1 leave
    // the later one there but count as 2: accepted waypoints are counted, not filled slots.
    m_spawnWaypoints[slot] = w;
    ++m_spawnWaypointCount;
  }
  SCRIPT_ASSERT_AT(m_spawnWaypointCount == kSpawnSlots, "InitSpawnPositions", 1218);
}

void Scene::InitTunnelWaypoints() {
  m_tunnelCount = 0;
  for (int i = 0; i < m_missionResource.GetWpCount(); ++i) {
    WAYPOINT* w = &m_missionResource.m_waypoints[i];
    if (w->type != kTunnel) continue;
    SCRIPT_ASSERT_AT(w->size0 > 0.0f, "InitTunnelWaypoints", 1235);
    if (m_tunnelCount == kMaxTunnels) {
      __android_log_print(ANDROID_LOG_ERROR, kTag, "tunnel waypoint %d skipped: %d tunnels already", i, kMaxTunnels);
      continue;
    }
    m_tunnelWaypoints[m_tunnelCount++] = w;
  }
}

void Scene::InitZoneMessageWaypoints() {
  // 1.
  m_zoneMessageCount = 0;
  int found = 0;
  for (int i = 0; i < m_missionResource.GetWpCount(); ++i) {
    WAYPOINT* w = &m_missionResource.m_waypoints[i];
    if (w->type != kZoneMessage) continue;
    SCRIPT_ASSERT_AT(w->size0 > 0.0f, "InitZoneMessageWaypoints", 1254);
    // Counts the zones past the limit too; m_zoneMessageCount stops at the limit and could not
    // show that there were too many.
    ++found;
    if (m_zoneMessageCount == kMaxZoneMessages) {
      __android_log_print(ANDROID_LOG_ERROR, kTag, "zone waypoint %d skipped: %d zones already", i, kMaxZoneMessages);
      continue;
    }
    m_zoneMessageWaypoints[m_zoneMessageCount++] = w;
  }
  SCRIPT_ASSERT_AT(found <= kMaxZoneMessages, "InitZoneMessageWaypoints", 1258);
  // 2, 3. Zones numbered 0 to n - 1 by their script's first parameter, each number once;
  // a zone without a script or a first command counts as a numbering failure.
  const int n = m_zoneMessageCount;
  // With n zones, exactly one holder for each of the n numbers rules out gaps and doubles. Zones
  // numbered 0, 2, 2 pass for 0 and fail at 1, which nobody holds.
  for (int i = 0; i < n; ++i) {
    int holders = 0;
    bool broken = false;
    for (int z = 0; z < n; ++z) {
      const SCRIPT* script = m_missionResource.GetScript(m_zoneMessageWaypoints[z]->script);
      SCRIPT_ASSERT_AT(script, "InitZoneMessageWaypoints", 1268);
      if (!script) {
        broken = true;
        continue;
      }
      SCRIPT_ASSERT_AT(script->cmdCount == 1, "InitZoneMessageWaypoints", 1269);
      SCRIPT_ASSERT_AT(script->cmds, "InitZoneMessageWaypoints", 1271);
      if (script->cmdCount < 1 || !script->cmds) {
        broken = true;
        continue;
      }
      const CMD& first = script->cmds[0];
      SCRIPT_ASSERT_AT(first.opcode == kZoneMessageOpcode, "InitZoneMessageWaypoints", 1272);
      if (first.paramCount < 1) {
        broken = true;
        continue;
      }
      holders += first.params[0] == i;
    }
    if (broken || holders != 1) {
      __android_log_print(ANDROID_LOG_ERROR, kTag, "zone messages not numbered 0 to %d (number %d): zones off", n - 1, i);
      // The whole flags word is replaced, so the entering and outside bits go too. Command 300
      // clears just the off bit, which would leave 0 and fire nothing.
      for (int z = 0; z < n; ++z) m_zoneMessageWaypoints[z]->flags = kOff;
      return;
    }
  }
}

int Scene::RunStartupSceneScript() {
  // 1.
  const int startup = FindStartUpScript();
  if (startup < 0) {
    SCRIPT_ASSERT_AT(false, "RunStartupSceneScript", 81);
    return -2;
  }
  // 2.
  RunScript(startup);
  // 3. The interface's per-race display and the finish test's lap tracking, target and
  // loss text. The race's total skill points start again too: the scene outlives a
  // restart, and a points race would otherwise count the last attempt's points.
  ResetRaceDisplayState();
  m_finishValues[ScriptValues::kRememberedLap] = -1;
  m_finishValues[ScriptValues::kLapChanged] = 0;
  m_finishValues[kFinishTargetReached] = 0;
  m_resultText[0] = 0;
  m_totalSkillPoints = 0;
  // 4.
  if (m_game && !m_game->IsReplay()) m_game->m_nextCareerRace = 0;
  return 0;
}

// Both tests are strict, so a point on the border is outside: around x 100 with a half extent of
// 50, 149 is inside and 150 is not. A size of 0 contains nothing.
int Scene::IsInsideWaypointArea(int x, int y, WAYPOINT* wp) {
  if (!wp) return 0;
  // The circle squares these, and in an int that would overflow from a difference of 46341 on.
  const int64_t dx = static_cast<int64_t>(ScriptValues::Trunc(wp->position[0])) - x;
  const int64_t dy = static_cast<int64_t>(ScriptValues::Trunc(wp->position[1])) - y;
  if (wp->shape == kRectangle)
    return std::llabs(dx) < ScriptValues::Trunc(wp->size0) && std::llabs(dy) < ScriptValues::Trunc(wp->size1);
  if (wp->shape == kCircle) return static_cast<float>(dx * dx + dy * dy) < wp->size0 * wp->size0;
  return 0;
}

// Tells whether the waypoint fires now and leaves running its script to the caller. The state is
// the latch: 0 lets it fire, 1 holds it until the car is seen outside. The refusals of steps 1 to
// 3 return before the state changes.
int Scene::CheckTrigger(int index) {
  WAYPOINT* wp = m_missionResource.GetWp(index);
  if (!wp) return 0;
  // 1.
  CCar* car = GetPlayerCar();
  if (!car || Crashed(*car)) return 0;
  // 2.
  if (wp->type != kTrigger && wp->type != kZoneMessage) return 0;
  if (wp->flags & kOff) return 0;
  // 3. Height and speed limits: a trigger carries them in parameters 2 to 5.
  if (wp->type == kTrigger && wp->paramCount >= 6) {
    const int16_t* p = wp->params;
    if ((p[2] != 0 || p[4] != 0) && (car->m_pos.y < p[2] || car->m_pos.y > p[4])) return 0;
    const int rate = m_game ? m_game->m_stepsPerSecond : 25;
    // Speed times steps per second times 9 / 160, cut to a whole number: 64 at 25 steps gives
    // 14400 / 160 = 90. The absolute value makes reversing count like driving forward.
    const int kmh = std::abs(rate * 9 * car->GetSpeed() / 160);
    // No limit is -1 for the minimum but 0 for the maximum. A car turned away for its speed leaves
    // the area armed and can still fire it further inside.
    if (p[3] != -1 && kmh < p[3]) return 0;
    if (p[5] != 0 && kmh > p[5]) return 0;
  }
  // 4.
  const bool inside = IsInsideWaypointArea(-car->m_pos.x, car->m_pos.z, wp) != 0;
  // 5, 6.
  if ((wp->flags & kOnEntering) && inside && wp->state == 0) {
    wp->state = 1;
    return 1;
  }
  // The state is set even when the car is inside and nothing fires. For a car that stays outside,
  // state 0 fires and gives 1, then step 7 turns 1 back to 0 without firing, so it fires on every
  // second check.
  if ((wp->flags & kWhileOutside) && wp->state == 0) {
    wp->state = 1;
    return inside ? 0 : 1;
  }
  // 7.
  if (!inside) wp->state = 0;
  return 0;
}

int Scene::UpdateTriggers() {
  for (int i = 0; i < m_missionResource.GetWpCount(); ++i) {
    // Scripts run within the loop, so one that switches a later waypoint on or off takes effect in
    // this same pass, and for an earlier waypoint in the next.
    if (!CheckTrigger(i)) continue;
    const WAYPOINT& w = m_missionResource.m_waypoints[i];
    __android_log_print(ANDROID_LOG_INFO, kTag, "waypoint %d fires: script %d", i, w.script);
    RunScript(w.script);
  }
  return 0;
}

int Scene::CheckMissionTrigger(int index) {
  // An index past the end returns before GetWp can log it. Type, flags, state and crashes play no
  // part in the answer.
  if (index >= m_missionResource.GetWpCount()) return 0;
  WAYPOINT* wp = m_missionResource.GetWp(index);
  const CCar* car = GetPlayerCar();
  if (!wp || !car) return 0;
  return IsInsideWaypointArea(-car->m_pos.x, car->m_pos.z, wp);
}

int Scene::InitCheckPoints() {
  m_checkpoints[0] = {0, 0, 0};
  m_checkpointCount = 1;
  for (int i = 0; i < m_missionResource.GetWpCount(); ++i) {
    const WAYPOINT& w = m_missionResource.m_waypoints[i];
    if (w.type != kCheckpoint) continue;
    if (m_checkpointCount == kMaxCheckpoints) {
      __android_log_print(ANDROID_LOG_ERROR, kTag, "checkpoint waypoint %d skipped: %d checkpoints already", i,
                          kMaxCheckpoints - 1);
      continue;
    }
    const Vector4s at = ScriptValues::PhysicsPosition(w);
    const int section = m_map ? m_map->GetRoadSectionForPosition(at, -1, true) : 0;
    m_checkpoints[m_checkpointCount++] = {section, 0, 0};
  }
  m_lastCheckpoint = 0;
  m_checkpointReferenceTime = 0;
  m_checkpointCounter = 0;
  return 0;
}

int Scene::UpdateCheckPoints() {
  // 1.
  const CCar* car = GetPlayerCar();
  if (!car || car->m_prevLapQuarter == -1) return 0;
  const int mainSections = m_map ? m_map->m_roadData.m_mainSectionCount : 0;
  // 2.
  const int s = car->m_section;
  for (int i = 0; i < m_checkpointCount; ++i) {
    Checkpoint& cp = m_checkpoints[i];
    int d = cp.section - s;
    // Sections count round the main road, so the distance ahead wraps: with 200 sections, a car in
    // 195 and a checkpoint in 5 give -190 + 200 = 10.
    if (d < 0) d += mainSections;
    if (d <= kCheckpointReach) {
      if (m_checkpointCounter == 0) {
        m_checkpointReferenceTime = cp.bestTime;
        m_checkpointCounter = kCounterApproached;
      }
      m_lastCheckpoint = i;
    }
    // Lowering the counter to 105 makes the pass count once, although the car may spend several
    // steps in the section.
    if (s == cp.section && m_checkpointCounter > kCounterPassed) {
      const int t = car->m_lapTime.GetTimeInMilliSeconds();
      m_checkpointCounter = kCounterPassed;
      cp.lastTime = t;
      // A best of 0 means none yet. The reference takes the old best before it is replaced: with a
      // best of 41000, a time of 40500 leaves 41000 as the reference and 40500 as the best.
      if ((cp.bestTime == 0 || static_cast<unsigned>(t) < static_cast<unsigned>(cp.bestTime)) && t > kShortestBest) {
        m_checkpointReferenceTime = cp.bestTime;
        cp.bestTime = t;
      }
    }
  }
  return 0;
}

void Scene::AddDelayedScript(int steps, int script) {
  for (DelayedScript& d : m_delayedScripts) {
    // Steps of 0 mark a free slot, so a script has to be given at least 1 step to run.
    if (d.steps != 0) continue;
    d = {steps, script};
    return;
  }
  __android_log_print(ANDROID_LOG_ERROR, kTag, "delayed script %d dropped: %d pending", script, kMaxDelayedScripts);
}

int Scene::UpdateDelayedScripts() {
  for (DelayedScript& d : m_delayedScripts) {
    if (d.steps <= 0) continue;
    // The slot already reads as free when the script runs, so the first script it postpones lands
    // here or in an earlier slot and waits for the next pass. A second may land further on and be
    // counted down in this one.
    if (--d.steps == 0 && d.script >= 0) RunScript(d.script);
  }
  return 0;
}
