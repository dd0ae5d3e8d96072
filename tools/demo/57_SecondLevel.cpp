// Scenes 2 and 3: scene 1's city and objects in other weather and light.
// Scene 2 is the second city's night race: scene 1's grid spawn places, no rain, a dim blue
// moon, street lamps along the loop, a dark lightmap, a dark blue fog that thickens after the
// start, and the camera script: on the first lap a trigger before the ramp cuts to a roadside
// camera watching the cars jump, a second one on the ramp shakes the camera for the landing,
// and the chase view comes back a few seconds later.
// Scene 3 is scene 1 whose start-up script brings rain at once, for the whole race, with a
// grey far fog thickening to a dark one. Scenes 4 to 6 take the three levels again.
#include "DemoCareer.h"
#include "DemoLevel.h"
#include "DemoRoad.h"
#include "DemoStep.h"

namespace {

using content::MissionCommand;
using content::MissionScript;
using content::MissionWaypoint;

constexpr int kFrom = 1, kNight = 2, kRain = 3;
constexpr int16_t kPathType = 1, kTriggerType = 2;
constexpr int16_t kFireOnEntering = 4;
constexpr int16_t kWeatherOpcode = 200, kFogFull = 202, kFogFar = 203, kFogStart = 210;
constexpr int16_t kWaypointOff = 300, kDelayedScript = 423;
constexpr int16_t kCameraBack = 330, kCameraFixed = 340, kCameraShake = 439;
constexpr int kStartUpScript = 0;
constexpr float kMetre = 64.0f;
// Scene 1's ramp stands on section 40 of the loop.
constexpr int kRampSection = 40;

// Road point k of main section i in drawing coordinates (-x, z, y), raised by `up`.
void PlaceOn(MissionWaypoint& w, const content::TrackRoad& road, int section, int point, float up) {
  const content::TrackPoint& p = road.main[static_cast<size_t>(section) % road.main.size()].points[point];
  w.pos[0] = static_cast<float>(-p.x);
  w.pos[1] = static_cast<float>(p.z);
  w.pos[2] = static_cast<float>(p.y) + up;
}

// A circle across the road that runs `script` when a car enters it.
MissionWaypoint Trigger(const content::TrackRoad& road, int section, int16_t script) {
  MissionWaypoint w;
  w.type = kTriggerType;
  PlaceOn(w, road, section, 4, 0);
  w.script = script;
  w.flags = kFireOnEntering;
  w.shape = 1;
  w.size0 = 8 * kMetre;
  w.params = {0, 0, 0, -1, 0, 0};  // no height test, no speed limits
  return w;
}

int16_t Append(std::vector<MissionScript>& scripts, std::vector<MissionCommand> commands) {
  MissionScript s;
  s.id = static_cast<int16_t>(scripts.size());
  s.commands = std::move(commands);
  scripts.push_back(s);
  return s.id;
}

void MakeNight(demo::DemoLevel& level) {
  const content::TrackRoad road = demo::CityLoop();
  content::MissionResource& mission = level.mission;
  auto& wps = mission.waypoints;
  auto& scripts = mission.scripts;

  // No rain; a dark blue fog, thickening to a third after the start.
  for (MissionScript& script : scripts) {
    std::vector<MissionCommand> kept;
    for (const MissionCommand& c : script.commands)
      if (c.opcode != kWeatherOpcode && c.opcode != kFogFar) kept.push_back(c);
    script.commands = kept;
  }
  auto& startup = scripts[kStartUpScript].commands;
  startup.push_back({kFogFar, {24, 28, 52}});
  startup.push_back({kFogFull, {10, 12, 26}});
  startup.push_back({kFogStart, {30}});

  // The camera script. Waypoint `eye` stands 10 m off the road's right border beside the
  // ramp, 4 m up; the first trigger sits 8 sections before the ramp, the second on it.
  const int16_t eye = static_cast<int16_t>(wps.size());
  MissionWaypoint camera;
  camera.type = kPathType;
  PlaceOn(camera, road, kRampSection, 8, 4 * kMetre);
  {
    MissionWaypoint centre;
    PlaceOn(centre, road, kRampSection, 4, 0);
    for (int c = 0; c < 2; ++c) camera.pos[c] += (camera.pos[c] - centre.pos[c]) * 10 * kMetre / (8.5f * kMetre);
  }
  wps.push_back(camera);
  const int16_t cutTrigger = static_cast<int16_t>(eye + 1), jumpTrigger = static_cast<int16_t>(eye + 2);
  // Back to the chase view over a second: no pitch or yaw of its own, its whole distance (100 %).
  const int16_t back = Append(scripts, {{kCameraBack, {0, 0, 25, 100}}});
  const int16_t calm = Append(scripts, {{kCameraShake, {0, 25}}});
  // The roadside view looks at the player's car (no target waypoint), without zoom; each
  // trigger then switches itself off, so only the first lap shows it.
  const int16_t cut = Append(scripts, {{kCameraFixed, {eye, -1, 0}}, {kWaypointOff, {cutTrigger, 0}}});
  const int16_t jump = Append(scripts, {{kCameraShake, {24, 1}},
                                        {kDelayedScript, {30, calm}},
                                        {kDelayedScript, {100, back}},
                                        {kWaypointOff, {jumpTrigger, 0}}});
  wps.push_back(Trigger(road, kRampSection - 8, cut));
  wps.push_back(Trigger(road, kRampSection, jump));
  for (size_t i = 0; i < wps.size(); ++i) wps[i].id = static_cast<int16_t>(100 + i);

  // A moon in place of the sun, and warm street lamps along the loop.
  auto& lights = level.scene.lights;
  const uint8_t moon[4] = {90, 100, 150, 255};
  for (int c = 0; c < 4; ++c) lights[0].color[c] = moon[c];
  for (int section : {70, 150, 230}) {
    content::LightRecord lamp = lights[1];
    MissionWaypoint at;
    PlaceOn(at, road, section, 8, 6 * kMetre);
    for (int c = 0; c < 3; ++c) lamp.pos[c] = at.pos[c];
    lights.push_back(lamp);
  }
  // The lightmap's bands: dim blue and nearly black.
  auto& palette = level.lightmap.palette;
  palette[1][0] = 120, palette[1][1] = 125, palette[1][2] = 160;
  palette[2][0] = 30, palette[2][1] = 30, palette[2][2] = 50;
}

}  // namespace

KV_DEMO_STEP(57, "scenes 2 to 6 levels") {
  (void)ctx;
  auto& levels = demo::DemoLevels();
  if (!levels.count(kFrom) || levels[kFrom].mission.scripts.empty() || levels[kFrom].scene.lights.size() < 2)
    return false;
  demo::DemoLevel night = levels[kFrom];
  MakeNight(night);
  levels[kNight] = night;

  // Rain (type 1) for 600 s, a 100 % chance, no delay, no waypoint; fog 170, 175, 185 far
  // and 80, 80, 80 at full rain.
  demo::DemoLevel rain = levels[kFrom];
  auto& startup = rain.mission.scripts[kStartUpScript].commands;
  startup.push_back({kFogFar, {170, 175, 185}});
  startup.push_back({kFogFull, {80, 80, 80}});
  startup.push_back({kWeatherOpcode, {1, 600, 100, 0, 0, 0}});
  levels[kRain] = rain;

  // The cities after the third race on the day, night and rain levels in turn, so that every
  // event the career opens has a level to load.
  for (int scene = kRain + 1; scene <= demo::kDemoCities; ++scene) levels[scene] = levels[kFrom + (scene - 1) % 3];
  return true;
}
