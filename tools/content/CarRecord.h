// The car record of a car package's lib 2 (also the traffic models' record): the gear
// table, handling, camera and shake blocks, mass, class, paint presets, then the collision
// mesh. Written field by field from the record layout, little-endian.
#pragma once
#include <array>
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "content/CollisionMesh.h"

namespace content {

struct CarRecordGear {
  uint16_t topSpeedKmh = 0;
  uint16_t duration = 0;  // 1/100 s
  uint16_t rpmLow = 0, rpmHigh = 0;
  uint16_t angle = 0;  // half degrees (720 a turn)
};

struct CarRecord {
  std::vector<CarRecordGear> gears;
  // The stored gear count (a signed byte); INT32_MIN writes gears.size().
  int gearCountOverride = INT32_MIN;
  uint8_t reservedA[6] = {};
  uint8_t brake = 0;
  uint8_t slideSlowdown = 0;
  uint8_t reservedB[4] = {};
  uint16_t maxSlide = 0;
  uint16_t driftShift = 0;
  uint16_t steerSpeed = 0;
  uint16_t handling2 = 0;
  uint16_t camera5[4] = {};   // block B5
  // Block B6: 0-8 the race camera's (0 chase height offset, 1 chase distance offset, 2
  // interior eye height, 3 and 4 view 5's distance and height, 5 and 6 view 6's), 9-12 the car's.
  int16_t camera6[13] = {};
  float values7[2] = {};      // block B7
  uint8_t gearChangeTime = 0;
  uint8_t reservedC = 0;
  float shake9[2] = {};       // block B9, degrees
  int32_t mass = 0;
  uint8_t carClass = 2;
  uint8_t kept[16] = {};
  // The stored preset count; INT32_MIN writes presets.size().
  int32_t presetCountOverride = INT32_MIN;
  int32_t presetExtra[2] = {};
  std::vector<std::array<float, 12>> presets;
  std::vector<MeshVertex> mesh;
};

// Appends the record and its mesh to `out`. Refuses (false, with a reason) more than 127
// gears or a mesh the mesh writer refuses.
bool AppendCarRecord(const CarRecord& record, std::vector<uint8_t>& out, std::string* error = nullptr);
// The record's size before its mesh (where the mesh starts, from the record's start).
size_t CarRecordMeshOffset(const CarRecord& record);
// Lib 2: the records as one indexed sub-file, item i = record i. Empty on a refused record.
std::vector<uint8_t> WriteCarLib(const std::vector<CarRecord>& records, std::string* error = nullptr);

// A plausible car: `gearCount` gear entries (entry 0 the standing gear at 0 km/h, the
// others 40 km/h apart from 80 km/h up, so no gear tops at 120 km/h), braking, slide and
// camera values, the given mass and class, two presets and a box mesh of a car's size.
CarRecord SampleCarRecord(int gearCount = 6, uint8_t carClass = 2, int32_t mass = 1200);

}  // namespace content
