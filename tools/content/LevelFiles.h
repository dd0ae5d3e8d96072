// The level sub-files of a scene's package, one item per scene (the item number is the
// scene's number in its package):
//   lib 9  scene file: u16 object count; per object u16 model, 3 f32 position, 4 f32
//          rotation (x, y, z, w), u8 kind (low nibble) | flags (high nibble), i16 text
//          length L, L bytes of attribute text; then the light block; then the guide line
//          (i16 segment count, 4 x 3 f32 control points a segment).
//   lib 4  lightmap: "RLEM", u16 width, u16 height, u32 data size S, 256 x (B, G, R, x),
//          S bytes of run-length rows, u32 row offset per row. A run is a control byte c:
//          c & 0x80 set -> one index repeated c & 0x7F times; else c & 0x7F literal indices.
//   lib 11 visibility: u16 section count; per section i16 k, k x i16 object index.
//   lib 10 particle emitters: i16 count; per emitter i32 particle id, 3 f32 position.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "content/LightBlock.h"

namespace content {

struct PlacedObject {
  uint16_t model = 0;
  float pos[3] = {0, 0, 0};
  float rot[4] = {0, 0, 0, 1};
  uint8_t kind = 0;   // 0-15
  uint8_t flags = 0;  // high nibble as stored (0x10, 0x20, ...)
  std::string attributes;
};

struct GuideSegment {
  float points[4][3] = {};
};

struct SceneFileItem {
  std::vector<PlacedObject> objects;
  std::vector<LightRecord> lights;
  std::vector<GuideSegment> guideLine;
};

std::vector<uint8_t> WriteSceneFileItem(const SceneFileItem& scene);

struct LightmapItem {
  uint16_t width = 0, height = 0;
  uint8_t palette[256][3] = {};  // red, green, blue (stored blue, green, red, 0)
  // Palette indices, row by row (width x height).
  std::vector<uint8_t> cells;
};

// One row coded in runs: repeats of 3 or more become repeated runs, the rest literal runs
// (each run at most 127 indices).
std::vector<uint8_t> EncodeLightmapRow(const uint8_t* cells, int width);
// The item from cells; with rows given (one coded row each) those bytes are used as they
// are, for hand-built runs.
std::vector<uint8_t> WriteLightmapItem(const LightmapItem& map, const std::vector<std::vector<uint8_t>>* rows = nullptr);

// One list of object indices per road section.
std::vector<uint8_t> WriteVisibilityItem(const std::vector<std::vector<int16_t>>& sections);

struct LevelEmitter {
  int32_t particle = 0;
  float pos[3] = {0, 0, 0};
};
std::vector<uint8_t> WriteEmittersItem(const std::vector<LevelEmitter>& emitters);

}  // namespace content
