// Sub-file 13 of a level's package: the cut-scene table. An indexed table of n entries
// {i32 offset, u16 id} whose last entry only closes it (n - 1 cut-scenes), each record at
// 2 + 6n + offset:
//   i32 header (not read), i16 frame count F, i16 action count A, i16 track mask,
//   A actions {i16 frame, i16 type, i16 a, i16 b},
//   then for each track t = 0..6 whose mask bit is set, F keys of 32 bytes:
//     track 0 (the camera): f32 position x, y, z; f32 look-at x, y, z; 8 zero bytes;
//     tracks 1-6 (cars): f32 position x, y, z; f32 quaternion x, y, z, w; f32 steering.
// Positions, look-at points and quaternions are in drawing coordinates (z up).
#pragma once
#include <array>
#include <cstdint>
#include <vector>

namespace content {

struct CutsceneAction {
  int16_t frame = 0, type = 0, a = 0, b = 0;
};

struct CameraKey {
  float position[3] = {};
  float lookAt[3] = {};
};

struct CarKey {
  float position[3] = {};
  float rotation[4] = {0, 0, 0, 1};  // as stored: the engine turns the car by its inverse
  float steering = 0;
};

struct Cutscene {
  uint16_t id = 0;
  int32_t header = 0;
  int frames = 0;  // F: every present track holds F keys
  std::vector<CutsceneAction> actions;
  std::vector<CameraKey> camera;                 // track 0, empty when absent
  std::array<std::vector<CarKey>, 6> cars;       // tracks 1-6, empty when absent
};

// One record (header, counts, mask, actions, keys); a track is present when it holds keys.
std::vector<uint8_t> WriteCutsceneRecord(const Cutscene& c);
// The whole sub-file: the cut-scenes in order and the closing entry.
std::vector<uint8_t> WriteCutsceneLib(const std::vector<Cutscene>& cutscenes);

}  // namespace content
