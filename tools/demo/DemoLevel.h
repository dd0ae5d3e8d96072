// The demo's levels: per scene number (its item in the general package's level libs) the
// scene file, lightmap, visibility lists, particle emitters and mission resource. Steps before the level libs
// step (58) add or extend a level here; scenes without one get empty items.
#pragma once
#include <cstdint>
#include <map>
#include <vector>

#include "content/LevelFiles.h"
#include "content/MissionFile.h"
#include "content/TrackWriter.h"

namespace demo {

struct DemoLevel {
  content::SceneFileItem scene;
  content::LightmapItem lightmap;
  std::vector<std::vector<int16_t>> visibility;  // one list per road section
  std::vector<content::LevelEmitter> emitters;
  content::MissionResource mission;  // waypoints and scripts (lib 6)
};

std::map<int, DemoLevel>& DemoLevels();
// The street race's mission resource on a road (step 56): start-up script, grid, trigger,
// checkpoints, tunnel, power-ups and road blocks, placed by the road's sections.
content::MissionResource StreetMission(const content::TrackRoad& road);

// Models of the demo level (step 44), in the general package's lib 5.
enum DemoLevelModel : uint16_t {
  kModelLevelRoad = 1100,      // the city loop's road surface, in world coordinates
  kModelBuilding = 1101,       // a block of 12 x 12 x 24 m standing on z = 0
  kModelTower = 1102,          // a block of 8 x 8 x 48 m
  kModelPuddle = 1103,         // a flat plane drawn as a blended reflection
  kModelCone = 1104,           // a traffic cone that cars knock away
  kModelBarrier = 1105,        // a wall the cars hit (collision only, never drawn)
  kModelRamp = 1106,           // a wedge to jump from
  kModelHiddenBlock = 1107,    // a block the level hides
  kModelGround = 1108,         // the grass the city stands on, just below the road
  kModelKickerPad = 1109,      // an animated plate on the road that launches fast cars
  kModelNightRoad = 1110,      // the night loop's road surface, in world coordinates
  kModelCrates = 201,          // animated crates the player's car smashes (sample 131)
};

}  // namespace demo
