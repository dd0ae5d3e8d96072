// The scene script interpreter: a script's commands run one after another, at once, and
// the commands on the race's rules, messages and surroundings. The commands on objects,
// cars, the camera and cut-scenes are in Scene_ScriptObjects.cpp.
#include <android/log.h>

#include <cstring>
#include <new>

#include "CFG.h"
#include "Game.h"
#include "Physics/CCar.h"
#include "Random.h"
#include "Scene/CWeatherManager.h"
#include "Scene/Scene.h"
#include "Scripting/ScriptAssert.h"
#include "Scripting/ScriptValues.h"

namespace {

constexpr const char* kTag = "Script";
constexpr int kTrafficCarMaxRow = 27;  // TRAFFIC_CAR_MAX
constexpr float kEarthGravity = 9.81f;

// Every opcode the interpreter knows with the parameters its row reads; -1 for the rest.
struct Arity {
  int16_t opcode;
  int8_t params;
};
// A command needs a row here as well as its code in RunRaceCommand or RunObjectCommand: without a
// row RunScript skips it. The count has to cover the highest parameter that code reads, since
// nothing checks it later; 438 reads p[6] and so has 7.
constexpr Arity kArity[] = {
    // messages, surroundings, rules and timing
    {100, 3}, {101, 0}, {200, 6}, {201, 1}, {202, 3}, {203, 3}, {204, 1}, {205, 1}, {210, 1}, {220, 1}, {300, 2},
    {320, 2}, {350, 2}, {360, 2}, {361, 1}, {362, 0}, {363, 1}, {364, 0}, {365, 1}, {366, 2}, {370, 3}, {421, 1},
    {422, 2}, {423, 2}, {450, 0}, {480, 0}, {520, 12},
    // scene objects and animated objects
    {310, 4}, {315, 4}, {375, 2}, {376, 2}, {377, 2}, {378, 2}, {379, 2}, {380, 2}, {381, 2}, {382, 1}, {383, 2},
    // cars
    {367, 2}, {368, 2}, {369, 2}, {455, 1}, {460, 2}, {465, 2}, {466, 2}, {467, 2}, {468, 2}, {469, 2}, {470, 2},
    {471, 2}, {490, 1}, {491, 4}, {492, 5}, {493, 4}, {510, 0},
    // race camera
    {330, 4}, {340, 3}, {355, 3}, {372, 1}, {431, 1}, {432, 1}, {433, 1}, {434, 1}, {435, 1}, {436, 1}, {437, 4},
    {438, 7}, {439, 2},
    // cut-scenes
    {501, 1}, {502, 4}, {503, 0}, {515, 5},
};

int ParamsRead(int opcode) {
  for (const Arity& a : kArity)
    if (a.opcode == opcode) return a.params;
  return -1;
}

// The post-processing colour of a parameter in thousandths.
uint8_t PostColour(int16_t v) { return static_cast<uint8_t>(static_cast<int>(v / 1000.0 * 255)); }

void Put32(uint8_t* at, const void* v) { std::memcpy(at, v, 4); }

// Parameters as the log shows them.
void LogCommand(int script, int i, const CMD& cmd) {
  char text[160];
  int n = snprintf(text, sizeof text, "script %d command %d: %d", script, i, cmd.opcode);
  // Goes on only with at least 9 bytes left; the longest parameter, -32768 with its space and the
  // ending zero, takes 8. A long list is therefore cut between numbers, never within one.
  for (int p = 0; p < cmd.paramCount && n > 0 && n < static_cast<int>(sizeof text) - 8; ++p)
    n += snprintf(text + n, sizeof text - static_cast<size_t>(n), " %d", cmd.params[p]);
  __android_log_print(ANDROID_LOG_INFO, kTag, "%s", text);
}

}  // namespace

// Runs the whole script before it returns. Should a command start another script, that one runs to
// its end inside this call, and the depth limit ends a circle of scripts starting each other. The
// loop must not return early, or the depth and the running script would not be restored.
void Scene::RunScript(int id) {
  // 1. -1, and any number that is not a script, runs nothing.
  SCRIPT* script = m_missionResource.GetScript(id);
  SCRIPT_ASSERT_AT(script, "RunScript", 154);
  if (!script) return;
  if (m_scriptDepth >= kMaxScriptDepth) {
    __android_log_print(ANDROID_LOG_ERROR, kTag, "script %d not run: scripts nested %d deep", id, m_scriptDepth);
    return;
  }
  // Command 360 looks up its own script through m_runningScript, so the outer number has to come
  // back when a nested script ends.
  const int outer = m_runningScript;
  m_runningScript = id;
  ++m_scriptDepth;
  // 2. The count is read again after every command.
  for (int i = 0; i < script->cmdCount; ++i) {
    const CMD& cmd = script->cmds[i];
    LogCommand(id, i, cmd);
    const int needed = ParamsRead(cmd.opcode);
    // 3.
    SCRIPT_ASSERT_AT(needed >= 0, "RunScript", 1193);
    if (needed < 0) continue;
    // Extra parameters are allowed and ignored. Too few skip just this command, and the script
    // goes on with the next.
    if (cmd.paramCount < needed) {
      __android_log_print(ANDROID_LOG_ERROR, kTag, "script %d command %d (%d): %d parameters, %d read: skipped", id, i,
                          cmd.opcode, cmd.paramCount, needed);
      continue;
    }
    // The race commands get the first try; false means that the opcode is none of theirs, not that
    // the command failed.
    if (!RunRaceCommand(cmd)) RunObjectCommand(cmd);
  }
  --m_scriptDepth;
  m_runningScript = outer;
}

bool Scene::RunRaceCommand(const CMD& cmd) {
  const int16_t* p = cmd.params;
  Game* game = m_game;
  const int rate = game ? game->m_stepsPerSecond : 25;
  switch (cmd.opcode) {
    case 100: Message_Set(p[0], p[1], p[2]); break;
    case 101: Message_Disable(); break;
    case 200: {
      // Random weather: a chance in percent, then a delay drawn between two bounds.
      if (getRandInGame(1, 99) >= p[2]) break;
      SCRIPT_ASSERT_AT(p[1] * rate >= 1 && p[3] * rate >= 0 && p[4] * rate >= 0, "RunScript", 314);
      if (!m_weather || m_weather->IsActive()) break;
      // The bounds are in seconds: 2 and 4 at 25 steps a second give a delay between 50 and 100
      // steps.
      const int delay = getRandInGame(p[3] * rate, p[4] * rate);
      m_weather->SetWeatherType(p[0]);
      m_weather->Enable(p[1] * rate, delay);
      // 0 means no waypoint, so waypoint 0 cannot be named. The one named is switched off and does
      // not fire until its off bit is cleared, as command 300 does.
      if (p[5] > 0) {
        SCRIPT_ASSERT_AT(p[5] < m_missionResource.GetWpCount(), "RunScript", 331);
        if (WAYPOINT* w = m_missionResource.GetWp(p[5])) w->flags |= 1;
      }
      break;
    }
    case 201:
      if (m_weather) m_weather->Disable(p[0]);
      break;
    case 202:
      for (int c = 0; c < 3; ++c) m_fogColorFull[c] = static_cast<uint8_t>(p[c]);
      break;
    case 203:
      for (int c = 0; c < 3; ++c) m_fogColor[c] = static_cast<uint8_t>(p[c]);
      break;
    case 204: m_fogDensity = static_cast<float>(p[0]); break;
    case 205: m_skyBoxModel = p[0]; break;
    case 210: StartFOG(p[0]); break;
    case 220: StopFOG(p[0]); break;
    case 300:
      if (WAYPOINT* w = m_missionResource.GetWp(p[0])) {
        if (p[1] == 0) {
          w->flags |= 1;
        } else {
          w->flags &= ~1;
          // Arms it again too, so a car already standing in the area can fire it on the next
          // check.
          w->state = 0;
        }
      }
      break;
    case 320:
      if (game && game->IsReplay()) break;
      SCRIPT_ASSERT_AT(p[1] != 0, "RunScript", 459);
      ChangeLogicalFPS(p[0], p[1] == 0 ? 1 : p[1]);
      break;
    case 350:
      m_aiShortcutMode = p[0];
      m_aiShortcutLaps = p[1];
      break;
    case 360: {
      // Driving against the road, the zone before this one says what the player sees.
      int value = p[1];
      CCar* car = GetPlayerCar();
      SCRIPT_ASSERT_AT(car, "RunScript", 222);
      if (car && (car->m_flags & CarFlag::kAgainstRoad) && m_zoneMessageCount > 0) {
        // The zones form a ring: with 4 zones, a p[0] of 0 gives -1 and then 3, the last one.
        int before = p[0] - 1;
        if (before < 0) before = m_zoneMessageCount - 1;
        const WAYPOINT* zone = before < m_zoneMessageCount ? m_zoneMessageWaypoints[before] : nullptr;
        const SCRIPT* running = m_missionResource.GetScript(m_runningScript);
        SCRIPT_ASSERT_AT(zone, "RunScript", 232);
        const SCRIPT* zoneScript = zone ? m_missionResource.GetScript(zone->script) : nullptr;
        SCRIPT_ASSERT_AT(zoneScript, "RunScript", 234);
        SCRIPT_ASSERT_AT(running && running->cmdCount == 1, "RunScript", 235);
        SCRIPT_ASSERT_AT(!zoneScript || zoneScript->cmds, "RunScript", 237);
        if (zoneScript && zoneScript->cmdCount > 0) {
          const CMD& first = zoneScript->cmds[0];
          SCRIPT_ASSERT_AT(first.opcode == 360, "RunScript", 238);
          // If the neighbour has no usable command, the zone's own value stays.
          if (first.paramCount > 1) value = first.params[1];
        }
      }
      m_zoneMessage[0] = value;
      m_zoneMessage[1] = 0;
      m_zoneMessage[2] = -1;
      m_zoneMessage[3] = 0;
      break;
    }
    case 361:
    case 362: {
      CCar* car = GetPlayerCar();
      SCRIPT_ASSERT_AT(car, "RunScript", cmd.opcode == 361 ? 200 : 210);
      // Neither command changes the gravity of a car in the air. The parameter is in hundredths,
      // so 981 gives 9.81.
      if (car && !(car->m_flags & CarFlag::kAirborne))
        car->m_gravity = cmd.opcode == 361 ? static_cast<float>(p[0]) / 100.0f : kEarthGravity;
      break;
    }
    case 363:
      // Takes effect only below the table's value; command 364 puts that value back.
      if (p[0] < CFG::Get(kTrafficCarMaxRow)) m_trafficCount = p[0];
      break;
    case 364: m_trafficCount = static_cast<int>(CFG::Get(kTrafficCarMaxRow)); break;
    case 365:
      if (game) game->m_drivingSwitch = p[0] != 0;
      break;
    case 366: m_crashBelowSpeed = p[0] == 0 ? -1 : p[1]; break;
    case 370: m_texAnim.AddAnim(p[0], p[1], p[2]); break;
    // Goes through the delayed list rather than RunScript, so the script starts after this one is
    // done and adds no nesting.
    case 421: AddDelayedScript(1, p[0]); break;
    case 422: AddDelayedScript(1, getRand(p[0], p[1])); break;
    case 423: AddDelayedScript(p[0], p[1]); break;
    case 450: m_startCountdown = 1; break;
    case 480: break;
    case 520: {
      // The post-processing record, in thousandths; the renderer copies it every frame.
      uint8_t* r = new (std::nothrow) uint8_t[kPostProcessBytes]();
      if (!r) break;
      // Two colours are interleaved: p[0] and p[3] fill bytes 0 and 1. Each is cut to a whole
      // number, 500 giving 127. Parameters belong in 0 to 1000, as a larger one wraps: 1100 gives
      // 280 and is stored as 24.
      const int16_t colour[6] = {p[0], p[3], p[1], p[4], p[2], p[5]};
      for (int b = 0; b < 6; ++b) r[b] = PostColour(colour[b]);
      const float f8 = p[9] / 1000.0f, f16 = p[11] / 1000.0f;
      // Stored as it comes, unlike the values on either side, which are thousandths.
      const int32_t i12 = p[10];
      Put32(r + 8, &f8);
      Put32(r + 12, &i12);
      Put32(r + 16, &f16);
      r[20] = PostColour(p[6]);
      r[21] = PostColour(p[7]);
      r[22] = PostColour(p[8]);
      r[23] = r[24] = 1;
      // Bytes 28-31 would point at the record's name, kPostProcessName: nothing reads it.
      r[32] = 1;
      // The scene owns the record, and the old one is freed only once the new one is complete.
      delete[] m_postProcessRecord;
      m_postProcessRecord = r;
      break;
    }
    default: return false;
  }
  return true;
}
