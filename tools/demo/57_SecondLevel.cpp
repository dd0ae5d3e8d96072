// Scenes 2 and 3: the night city on a road of its own, and scene 1's city in the rain.
// Scene 2 is the second city's night race on the night loop: streets of buildings and towers
// on both sides wherever they stand clear of the road, the ramp, cone, crates, kicker pad and
// barrier of scene 1 on their sections of it, the street race's mission on its sections (the
// grid's six spawn places behind the start line), the lightmap dark round the blocks, no rain, a dim blue moon, street lamps along
// the loop, a dark lightmap, a dark blue fog that thickens after the
// start, and the camera script: on the first lap a trigger before the ramp cuts to a roadside
// camera watching the cars jump, a second one on the ramp shakes the camera for the landing,
// and the chase view comes back a few seconds later.
// Scene 3 is scene 1 whose start-up script brings rain at once, for the whole race, with a
// grey far fog thickening to a dark one. Scenes 4 to 6 take the three levels again.
#include <algorithm>
#include <cstdlib>

#include "DemoCareer.h"
#include "DemoLevel.h"
#include "DemoPlace.h"
#include "DemoRoad.h"
#include "DemoStep.h"
#include "GeneralModels.h"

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

// True when a block of `half` units square at `at` stands clear of every section of the
// road by `gap` units.
bool ClearOfRoad(const content::TrackRoad& road, const demo::Place& at, float half, float gap) {
  const float reach = 8.5f * kMetre + half * 1.4143f + gap;
  for (const content::TrackSection& s : road.main) {
    const demo::Place c = demo::Draw(s.points[4]);
    if ((c.x - at.x) * (c.x - at.x) + (c.y - at.y) * (c.y - at.y) < reach * reach) return false;
  }
  return true;
}

void PlaceCity(demo::DemoLevel& level, const content::TrackRoad& road) {
  using demo::Beside;
  using demo::Draw;
  using demo::Object;
  auto& objects = level.scene.objects;
  objects.clear();
  objects.push_back(Object(demo::kModelNightRoad, {0, 0, 0}, 1));
  objects.push_back(Object(demo::kModelGround, {0, 0, 0}, 0));
  // Buildings every 5 sections on one side, a tower or a building every 7 on the other.
  const int n = static_cast<int>(road.main.size());
  for (int i = 3; i < n; i += 5) {
    // The roadside camera by the ramp stands on this side: nothing between it and the road.
    if (std::abs(i - kRampSection) <= 5) continue;
    const demo::Place at = Beside(road, i, 1, 12 * kMetre);
    if (ClearOfRoad(road, at, 6 * kMetre, 2 * kMetre)) objects.push_back(Object(demo::kModelBuilding, at, 0));
  }
  for (int i = 6, k = 0; i < n; i += 7, ++k) {
    const bool tower = k % 2 == 0;
    const demo::Place at = Beside(road, i, -1, (tower ? 14 : 12) * kMetre);
    if (ClearOfRoad(road, at, (tower ? 4 : 6) * kMetre, 2 * kMetre))
      objects.push_back(Object(tower ? demo::kModelTower : demo::kModelBuilding, at, 0));
  }
  objects.push_back(Object(demo::kModelPuddle, Draw(road.main[8].points[3]), 3));
  objects.push_back(Object(demo::kModelCone, Draw(road.main[11].points[6]), 4));
  objects.push_back(Object(demo::kModelBarrier, Beside(road, 30, 1, 2 * kMetre), 5));
  objects.push_back(Object(demo::kModelRamp, Draw(road.main[kRampSection].points[4]), 0,
                           demo::AttributeText([](content::ObjectAttributeSet& a) {
                             a.jumpObject = true;
                             a.hasJumpAngle = true;
                             a.jumpAngleDegrees = 12.0f;
                           })));
  objects.push_back(Object(demo::kModelCrates, Draw(road.main[16].points[3]), 0,
                           demo::AttributeText([](content::ObjectAttributeSet& a) { a.destroyable = "player"; })));
  objects.push_back(Object(demo::kModelKickerPad, Draw(road.main[100].points[4]), 0,
                           demo::AttributeText([](content::ObjectAttributeSet& a) {
                             a.jumpObject = true;
                             a.hasJumpAngle = true;
                             a.jumpAngleDegrees = 20.0f;
                           })));
  objects.push_back(Object(demo::kModelArm, Beside(road, 14, 1, 3 * kMetre), 0,
                           demo::AttributeText([](content::ObjectAttributeSet& a) { a.sounds = {150}; })));
  level.visibility = demo::VisibilityLists(road, objects, {demo::kModelNightRoad, demo::kModelGround}, 9000.0f);
  // The lightmap: moonlight (band 1), and the dark band (2) in the cells round each block, so
  // that a car passing one darkens. Its cells cover the city's map area (1200 m by 700 m).
  auto& lightmap = level.lightmap;
  std::fill(lightmap.cells.begin(), lightmap.cells.end(), 1);
  for (const content::PlacedObject& o : objects) {
    if (o.model != demo::kModelBuilding && o.model != demo::kModelTower) continue;
    const int column = static_cast<int>(lightmap.width * (o.pos[0] / (1200 * kMetre) + 0.5f));
    const int row = static_cast<int>(lightmap.height * (o.pos[1] / (700 * kMetre) + 0.5f));
    for (int r = row - 1; r <= row + 1; ++r)
      for (int c = column - 1; c <= column + 1; ++c)
        if (r >= 0 && r < lightmap.height && c >= 0 && c < lightmap.width)
          lightmap.cells[static_cast<size_t>(r * lightmap.width + c)] = 2;
  }
  level.scene.guideLine = {demo::Segment(road, 0), demo::Segment(road, 6)};
  // The street lamp by the start and the smoke beside the road.
  const demo::Place l = Beside(road, 10, 1, 1 * kMetre);
  auto& lamp = level.scene.lights[1];
  lamp.pos[0] = l.x, lamp.pos[1] = l.y, lamp.pos[2] = l.z + 6 * kMetre;
  for (content::LevelEmitter& e : level.emitters) {
    const demo::Place at = Beside(road, 24, -1, 2 * kMetre);
    e.pos[0] = at.x, e.pos[1] = at.y, e.pos[2] = at.z + 2 * kMetre;
  }
  level.mission = demo::StreetMission(road);
}

void MakeNight(demo::DemoLevel& level) {
  const content::TrackRoad road = demo::NightLoop();
  PlaceCity(level, road);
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
