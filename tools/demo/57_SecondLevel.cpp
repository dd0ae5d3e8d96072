// Scenes 2 and 3: scene 1's city, lights and emitters. Scene 2's mission has no grid spawn
// places (those waypoints become plain path points, so the grid lines the racers up on
// their road sections) and no weather. Scene 3 is scene 1 whose start-up script brings
// rain at once, for the whole race, with a grey far fog thickening to a dark one.
#include "DemoLevel.h"
#include "DemoStep.h"

namespace {

constexpr int kFrom = 1, kNoSpawns = 2, kRain = 3;
constexpr int16_t kSpawnType = 0, kPathType = 1;
constexpr int16_t kWeatherOpcode = 200, kFogFull = 202, kFogFar = 203;
constexpr int kStartUpScript = 0;

}  // namespace

KV_DEMO_STEP(57, "scenes 2 and 3 levels") {
  (void)ctx;
  auto& levels = demo::DemoLevels();
  if (!levels.count(kFrom) || levels[kFrom].mission.scripts.empty()) return false;
  demo::DemoLevel level = levels[kFrom];
  for (content::MissionWaypoint& w : level.mission.waypoints)
    if (w.type == kSpawnType) w.type = kPathType;
  for (content::MissionScript& script : level.mission.scripts) {
    std::vector<content::MissionCommand> kept;
    for (const content::MissionCommand& c : script.commands)
      if (c.opcode != kWeatherOpcode) kept.push_back(c);
    script.commands = kept;
  }
  levels[kNoSpawns] = level;

  // Rain (type 1) for 600 s, a 100 % chance, no delay, no waypoint; fog 170, 175, 185 far
  // and 80, 80, 80 at full rain.
  demo::DemoLevel rain = levels[kFrom];
  auto& startup = rain.mission.scripts[kStartUpScript].commands;
  startup.push_back({kFogFar, {170, 175, 185}});
  startup.push_back({kFogFull, {80, 80, 80}});
  startup.push_back({kWeatherOpcode, {1, 600, 100, 0, 0, 0}});
  levels[kRain] = rain;
  return true;
}
