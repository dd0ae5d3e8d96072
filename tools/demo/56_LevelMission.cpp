// Scene 1's mission resource (and the night level's, on its own road): the start-up waypoint (index 0, running script 0: the fog's
// colour, the shortcut rule and a traffic limit), the six spawn places of the grid behind
// the start line (waypoints 1-6, slots 0-5), a trigger on the road that shows a message and
// brings rain once, two checkpoints, a tunnel area, four power-up places and six road
// blocks of the road-block chase; script 2 has no command.
#include "DemoLevel.h"
#include "DemoRoad.h"
#include "DemoStep.h"
#include "RaceHudSheets.h"

namespace {

using content::MissionCommand;
using content::MissionScript;
using content::MissionWaypoint;

constexpr int kScene = 1;
constexpr float kMetre = 64.0f;

// Waypoint types and flags of the mission resource.
enum { kSpawn = 0, kTrigger = 2, kStartUp = 4, kCheckpoint = 5, kTunnel = 7 };
enum { kCircle = 1, kRectangle = 2 };
constexpr int16_t kFireOnEntering = 4;
// Power-up places of four kinds (12 only in career races).
constexpr int16_t kPowerups[] = {11, 13, 15, 12};

// A waypoint on road point k of a main section, in drawing coordinates (-x, z, y).
MissionWaypoint On(const content::TrackRoad& road, int section, int point, int16_t type) {
  const content::TrackPoint& p = road.main[static_cast<size_t>(section) % road.main.size()].points[point];
  MissionWaypoint w;
  w.type = type;
  w.pos[0] = static_cast<float>(-p.x);
  w.pos[1] = static_cast<float>(p.z);
  w.pos[2] = static_cast<float>(p.y);
  return w;
}

MissionCommand Command(int16_t opcode, std::vector<int16_t> params) { return {opcode, std::move(params)}; }

}  // namespace

namespace demo {

content::MissionResource StreetMission(const content::TrackRoad& road) {
  content::MissionResource mission;
  const int sections = static_cast<int>(road.main.size());
  auto& wps = mission.waypoints;

  // 0: the start-up waypoint, on the start line; its index is its script's number.
  MissionWaypoint start = On(road, 0, 4, kStartUp);
  start.script = 0;
  wps.push_back(start);
  // 1-6: the grid, two abreast, every 2 sections behind the line.
  for (int16_t slot = 0; slot < 6; ++slot) {
    MissionWaypoint w = On(road, sections - 2 - 2 * (slot / 2), slot % 2 ? 5 : 3, kSpawn);
    w.params = {slot};
    wps.push_back(w);
  }
  // 7: a circle across the road after the start: a message, then rain (and the trigger off).
  MissionWaypoint trigger = On(road, 30, 4, kTrigger);
  trigger.script = 1;
  trigger.flags = kFireOnEntering;
  trigger.shape = kCircle;
  trigger.size0 = 8 * kMetre;
  trigger.params = {0, 0, 0, -1, 0, 0};  // no height test, no speed limits
  wps.push_back(trigger);
  // 8, 9: checkpoints a third and two thirds of the way round, half-way along their section.
  for (int k : {1, 2}) {
    MissionWaypoint a = On(road, sections * k / 3, 4, kCheckpoint), b = On(road, sections * k / 3 + 1, 4, kCheckpoint);
    for (int c = 0; c < 3; ++c) a.pos[c] = (a.pos[c] + b.pos[c]) / 2;
    wps.push_back(a);
  }
  // 10: a tunnel area over the road on the far side.
  MissionWaypoint tunnel = On(road, sections * 3 / 4, 4, kTunnel);
  tunnel.shape = kRectangle;
  tunnel.size0 = 20 * kMetre;
  tunnel.size1 = 20 * kMetre;
  wps.push_back(tunnel);
  // 11-14: power-ups on the inner lane.
  int at = 60;
  for (int16_t type : kPowerups) {
    wps.push_back(On(road, at, 3, type));
    at += 40;
  }
  // 15-20: road blocks of the road-block chase (types 18-20, parameters: the lap, the
  // heading in degrees), across the road; 15 and 16 of one type a few sections apart, 19
  // only on the second lap.
  struct Block {
    int section, point;
    int16_t type, lap, heading;
  } blocks[] = {{24, 3, 18, 0, 90}, {30, 5, 18, 0, 0}, {sections / 3 + 10, 4, 19, 0, 180},
                {sections / 2, 3, 20, 0, 90}, {sections * 2 / 3, 5, 19, 1, 0}, {sections - 20, 4, 20, 0, 180}};
  for (const Block& b : blocks) {
    MissionWaypoint w = On(road, b.section, b.point, b.type);
    w.params = {b.lap, b.heading};
    wps.push_back(w);
  }
  for (size_t i = 0; i < wps.size(); ++i) wps[i].id = static_cast<int16_t>(100 + i);

  // Script 0: fog (180, 190, 200), the opponents take the shortcuts the player took, at most
  // 12 traffic cars.
  MissionScript startup;
  startup.commands = {Command(203, {180, 190, 200}), Command(350, {1, 0}), Command(363, {12})};
  // Script 1: the HUD sheet's rain warning for 3 seconds, then rain for 20 s after 0-2 s,
  // surely, and the trigger switched off.
  MissionScript rain;
  rain.commands = {Command(100, {0, demo::kHudMessageFrame, 75}), Command(200, {1, 20, 100, 0, 2, 7})};
  MissionScript empty;
  mission.scripts = {startup, rain, empty};
  for (size_t i = 0; i < mission.scripts.size(); ++i) mission.scripts[i].id = static_cast<int16_t>(i);
  return mission;
}

}  // namespace demo

KV_DEMO_STEP(56, "scene 1 mission") {
  (void)ctx;
  demo::DemoLevels()[kScene].mission = demo::StreetMission(demo::CityLoop());
  return true;
}
