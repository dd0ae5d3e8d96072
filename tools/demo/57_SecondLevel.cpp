// Scene 2's level: scene 1's city, lights and emitters, its mission without the grid's
// spawn places (those waypoints become plain path points), so the grid lines the racers
// up on their road sections.
#include "DemoLevel.h"
#include "DemoStep.h"

namespace {

constexpr int kFrom = 1, kScene = 2;
constexpr int16_t kSpawnType = 0, kPathType = 1;

}  // namespace

KV_DEMO_STEP(57, "scene 2 level") {
  (void)ctx;
  auto& levels = demo::DemoLevels();
  if (!levels.count(kFrom)) return false;
  demo::DemoLevel level = levels[kFrom];
  for (content::MissionWaypoint& w : level.mission.waypoints)
    if (w.type == kSpawnType) w.type = kPathType;
  levels[kScene] = level;
  return true;
}
