// Lib 0 of a package: what it brings, in three sections, all values little-endian.
//   scenes:      u16 count; per scene 13 x i32, 6 x i32 objectives, 3 x i32, u16 k, then
//                four event slots of k x i32 (k is 3 in a well-formed file)
//   map offsets: u16 count; per record 4 x i32 (extent x, extent y, offset x, offset y) x 10
//   cars:        u16 count; per player car 18 x i32; u16 count of police pairs (2 x i32);
//                u16 count of traffic pairs (2 x i32)
#pragma once
#include <cstdint>
#include <vector>

namespace content {

struct Lib0Scene {
  int32_t pictureSprite = 0;
  int32_t locationMenuIndex = 0;
  int32_t regionStringId = 0;  // 1239 or 1238 for the two regions
  int32_t nameStringId = 0;
  int32_t minimapSprite = 0;
  int32_t bestTime = 0;
  int32_t bestScore = 0;
  int32_t unused[4] = {};
  int32_t musicTrack = 0;
  int32_t sceneNumber = 0;
  int32_t objectives[6] = {};
  int32_t extra[3] = {};
  // Per slot its values: the event type counted from 0, then two more. All four slots
  // must hold the same number of values.
  std::vector<int32_t> slots[4] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
};

// The map offsets in tenths of a unit, as stored.
struct Lib0MapOffsets {
  int32_t extentX = 0, extentY = 0, offsetX = 0, offsetY = 0;
};

struct Lib0PlayerCar {
  int32_t model = 0;
  int32_t animatedObject = 0;  // as stored: the game counts it from 1
  int32_t nameStringId = 0;
  int32_t carClass = 0;
  int32_t values[10] = {};
  int32_t engineSound = 0;  // 0-6
  int32_t buyPrice = 0;
  int32_t sellValue = 0;
  int32_t carType = 0;
};

struct Lib0GenericCar {
  int32_t a = 0;
  int32_t b = 0;
};

struct Lib0Content {
  std::vector<Lib0Scene> scenes;
  std::vector<Lib0MapOffsets> mapOffsets;
  std::vector<Lib0PlayerCar> playerCars;
  std::vector<Lib0GenericCar> policeCars;
  std::vector<Lib0GenericCar> trafficCars;
};

// The lib's bytes; empty when a table holds more than 65535 records or a scene's slots
// differ in length.
std::vector<uint8_t> WriteLib0(const Lib0Content& lib);

}  // namespace content
