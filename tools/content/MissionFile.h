// The mission resource of a level (sub-file 6 of its package, one item per scene):
//   "be"; i32 total block size, i32 (unread), i32 category area, i32 (unread), i32 script
//   area, i32 cut-scene area; 14 x 16-bit counts W P L T C V Q S K R N E D U;
//   "wp", W waypoints: i16 id, i16 script, i16 type, 3 f32 position, i16 flags, i16 shape,
//        f32 size 0, f32 size 1, i16 n + n params, i16 m + m links, i16 t + t points of
//        {i16 value, 3 f32 relative to the waypoint};
//   "ca", C categories: i16 id, i16 (skipped), V x i16;
//   "sc", S scripts: i16 id, 3 x i16, i16 c, c commands of {i16 opcode, i16 p, p x i16};
//   "cs", N cut-scenes: 2 x i16, i16 e, i16 a, i16 b, e keys of 4 x i16, then a + b events
//        of {5 x i16, i16 u, u x i16}.
// The sizes follow the block's layout rule: records of 64 (waypoint), 20 (point), 8
// (category), 16 (script), 8 (command), 24 (cut-scene), 8 (key) and 20 (event) bytes, and
// every 16-bit pool and the point pool rounded up to an even count.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace content {

struct MissionPoint {
  int16_t value = 0;
  float offset[3] = {0, 0, 0};  // from the waypoint
};

struct MissionWaypoint {
  int16_t id = 0;
  int16_t script = -1;
  int16_t type = 0;
  float pos[3] = {0, 0, 0};  // drawing coordinates
  int16_t flags = 0;
  int16_t shape = 0;  // 1 circle, 2 rectangle
  float size0 = 0, size1 = 0;
  std::vector<int16_t> params;
  std::vector<int16_t> links;
  std::vector<MissionPoint> points;
};

struct MissionCategory {
  int16_t id = 0;
  int16_t skipped = 0;
  std::vector<int16_t> values;  // exactly the resource's values per category
};

struct MissionCommand {
  int16_t opcode = 0;
  std::vector<int16_t> params;
};

struct MissionScript {
  int16_t id = 0;
  int16_t values[3] = {0, 0, 0};  // in file order
  std::vector<MissionCommand> commands;
};

struct MissionEvent {
  int16_t values[5] = {0, 0, 0, 0, 0};
  std::vector<int16_t> list;
};

struct MissionCutscene {
  int16_t values[2] = {0, 0};
  std::vector<std::array<int16_t, 4>> keys;
  std::vector<MissionEvent> first, second;
};

struct MissionResource {
  std::vector<MissionWaypoint> waypoints;
  int valuesPerCategory = 0;
  std::vector<MissionCategory> categories;
  std::vector<MissionScript> scripts;
  std::vector<MissionCutscene> cutscenes;
  int32_t unread[2] = {0, 0};  // the header's second and fourth words
};

// The header's sizes by the layout rule.
struct MissionSizes {
  int64_t total = 0, categoryArea = 0, scriptArea = 0, cutsceneArea = 0;
};
MissionSizes MissionBlockSizes(const MissionResource& r);

// What a test may spoil: the five magics ("be", "wp", "ca", "sc", "cs") and the declared
// sizes (added to the rule's).
struct MissionWriteOptions {
  std::string magics[5] = {"be", "wp", "ca", "sc", "cs"};
  int64_t totalDelta = 0;
  int64_t categoryAreaDelta = 0, scriptAreaDelta = 0, cutsceneAreaDelta = 0;
};

// The item; empty when a count does not fit its 16-bit field or a category's value count
// differs from valuesPerCategory.
std::vector<uint8_t> WriteMissionItem(const MissionResource& r, const MissionWriteOptions& options = {});

}  // namespace content
