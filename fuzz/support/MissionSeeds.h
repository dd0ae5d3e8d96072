// Mission resources for the seeds of the mission-resource and scene-script targets: a
// level like the demo's (start-up, spawn, trigger, zone, checkpoint, tunnel waypoints and
// scripts over every command group), and a large one of many waypoints and scripts.
#pragma once
#include <vector>

#include "content/MissionFile.h"

namespace kvfuzz {

// Fills the fields that the seeds share, so callers pass only what differs: only type 2 gets flag
// value 4, and links starts as {1} until a caller replaces it. params is taken by value and moved
// into the waypoint.
inline content::MissionWaypoint MissionWp(int16_t type, int16_t script, float x, float y, std::vector<int16_t> params = {}) {
  content::MissionWaypoint w;
  w.type = type;
  w.script = script;
  w.pos[0] = x;
  w.pos[1] = y;
  w.shape = 1;
  w.size0 = 300;
  w.flags = type == 2 ? 4 : 0;
  w.params = std::move(params);
  w.links = {1};
  return w;
}

inline content::MissionResource LevelMission() {
  content::MissionResource r;
  r.waypoints.push_back(MissionWp(4, 0, 0, 0));
  // s serves both as the x position and as the single parameter, so s = 5 gives x 500, y -200 and
  // params {5}. These waypoints pass -1 where the others pass a script number.
  for (int16_t s = 0; s < 6; ++s) r.waypoints.push_back(MissionWp(0, -1, 100.0f * s, -200, {s}));
  r.waypoints.push_back(MissionWp(2, 1, 0, 500, {0, 0, 0, -1, 0, 0}));
  r.waypoints.push_back(MissionWp(8, 2, 0, 900));
  r.waypoints.push_back(MissionWp(5, -1, 0, 1500));
  r.waypoints.push_back(MissionWp(7, -1, 0, 2000));
  // back() is the type 7 waypoint only while this line directly follows its push.
  r.waypoints.back().points = {content::MissionPoint{3, {1, 2, 3}}};
  auto cmd = [](int16_t op, std::vector<int16_t> p) { return content::MissionCommand{op, std::move(p)}; };
  content::MissionScript startup, trigger, zone, objects, camera;
  startup.commands = {cmd(203, {180, 190, 200}), cmd(350, {1, 0}), cmd(363, {12}), cmd(520, {1000, 500, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9})};
  trigger.commands = {cmd(100, {0, 0, 75}), cmd(200, {1, 20, 100, 0, 2, 7}), cmd(421, {3}), cmd(423, {5, 4}), cmd(300, {7, 1})};
  zone.commands = {cmd(360, {0, 41})};
  objects.commands = {cmd(375, {7, 500}), cmd(377, {7, 8}), cmd(310, {0, 1, 100, 1}), cmd(460, {1, 1}), cmd(465, {1, 8}),
                      cmd(455, {7}), cmd(367, {0, 1}), cmd(368, {0, 50}), cmd(361, {500}), cmd(502, {0, 0, 1, 1}), cmd(515, {1, 0, 0, 1, 2})};
  camera.commands = {cmd(330, {10, 20, 5, 100}), cmd(340, {1, -1, 1}), cmd(355, {60, 1, 5}), cmd(437, {8, 9, 90, 0}),
                     cmd(438, {9, -1, 90, 3, 2, 0, 5}), cmd(439, {10, 20}), cmd(150, {}), cmd(437, {0, -1, -1, 0})};
  // The order matters: waypoints refer to scripts by position, so 0, 1 and 2 above are startup,
  // trigger and zone. Append new scripts at the end.
  r.scripts = {startup, trigger, zone, objects, camera};
  r.valuesPerCategory = 2;
  r.categories = {{1, 0, {5, 6}}};
  content::MissionCutscene cs;
  cs.keys = {{1, 2, 3, 4}};
  cs.first = {content::MissionEvent{{1, 2, 3, 4, 5}, {9}}};
  cs.second = {content::MissionEvent{}};
  r.cutscenes = {cs};
  return r;
}

inline content::MissionResource LargeMission() {
  content::MissionResource r;
  for (int i = 0; i < 1500; ++i) {
    // i % 200 stays within the 200 scripts made below, so the two counts must change together.
    // Types run from 0 to 20.
    content::MissionWaypoint w = MissionWp(static_cast<int16_t>(i % 21), static_cast<int16_t>(i % 200), 64.0f * i, 0,
                                           {static_cast<int16_t>(i % 6), 1, 2, -1, 4, 0});
    // Replaces the default link with a ring: 0 links to 1, and 1499 wraps round to 0.
    w.links = {static_cast<int16_t>((i + 1) % 1500)};
    r.waypoints.push_back(w);
  }
  for (int s = 0; s < 200; ++s) {
    content::MissionScript sc;
    for (int16_t op : {203, 202, 204, 205, 350, 363, 480, 300})
      sc.commands.push_back({op, {static_cast<int16_t>(s), 1, 2, 3, 4, 5}});
    r.scripts.push_back(sc);
  }
  return r;
}

}  // namespace kvfuzz
