/*
 * Turns each cut-scene into one binary record and wraps the records in an index that carries their
 * ids. The track mask is worked out from which tracks hold keys, and the key loops skip the same
 * tracks in the same order, because the mask alone says which tracks follow.
 */
#include "content/CutsceneFile.h"

#include "content/ByteWriter.h"
#include "content/IndexedSubFile.h"

namespace content {

std::vector<uint8_t> WriteCutsceneRecord(const Cutscene& c) {
  ByteWriter w;
  // Bit 0 is the camera and bit t + 1 is cars[t]: a camera with only cars[1] filled gives 1 | 4 =
  // 5.
  int mask = c.camera.empty() ? 0 : 1;
  for (size_t t = 0; t < c.cars.size(); ++t)
    if (!c.cars[t].empty()) mask |= 1 << (t + 1);
  w.i32(c.header);
  w.i16(static_cast<int16_t>(c.frames));
  w.i16(static_cast<int16_t>(c.actions.size()));
  w.i16(static_cast<int16_t>(mask));
  for (const CutsceneAction& a : c.actions) {
    w.i16(a.frame);
    w.i16(a.type);
    w.i16(a.a);
    w.i16(a.b);
  }
  // Every present track holds exactly F keys: a short track repeats its last key.
  if (!c.camera.empty())
    for (int f = 0; f < c.frames; ++f) {
      const CameraKey& k = c.camera[f < static_cast<int>(c.camera.size()) ? f : c.camera.size() - 1];
      for (float v : k.position) w.f32(v);
      for (float v : k.lookAt) w.f32(v);
      w.zeros(8);
    }
  for (const std::vector<CarKey>& track : c.cars) {
    if (track.empty()) continue;
    for (int f = 0; f < c.frames; ++f) {
      const CarKey& k = track[f < static_cast<int>(track.size()) ? f : track.size() - 1];
      for (float v : k.position) w.f32(v);
      for (float v : k.rotation) w.f32(v);
      w.f32(k.steering);
    }
  }
  return w.data();
}

std::vector<uint8_t> WriteCutsceneLib(const std::vector<Cutscene>& cutscenes) {
  std::vector<IndexedItem> items;
  for (const Cutscene& c : cutscenes) items.push_back({c.id, WriteCutsceneRecord(c)});
  return WriteIndexedSubFile(items, true);
}

}  // namespace content
