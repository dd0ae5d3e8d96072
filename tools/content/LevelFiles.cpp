/*
 * Packs a scene's objects, lightmap, visibility lists and particle emitters into item bytes. The
 * four item writers are independent of each other and put counts or a header ahead of the data.
 * The scene item hands its lights to WriteLightBlock, and the lightmap item codes its rows with
 * EncodeLightmapRow unless the caller supplies them.
 */
#include "content/LevelFiles.h"

#include "content/ByteWriter.h"

namespace content {

std::vector<uint8_t> WriteSceneFileItem(const SceneFileItem& scene) {
  ByteWriter w;
  w.u16(static_cast<uint16_t>(scene.objects.size()));
  for (const PlacedObject& o : scene.objects) {
    w.u16(o.model);
    for (float v : o.pos) w.f32(v);
    for (float v : o.rot) w.f32(v);
    // Both share one byte: kind 3 with flags 0x20 is stored as 0x23.
    w.u8(static_cast<uint8_t>((o.kind & 0x0F) | (o.flags & 0xF0)));
    w.i16(static_cast<int16_t>(o.attributes.size()));
    w.str(o.attributes);
  }
  WriteLightBlock(w, scene.lights);
  w.i16(static_cast<int16_t>(scene.guideLine.size()));
  for (const GuideSegment& s : scene.guideLine)
    for (const auto& p : s.points)
      for (float v : p) w.f32(v);
  return w.data();
}

// Codes greedily from left to right. The cells 5 5 5 5 7 8 become 0x84 5, then 0x02 7 8.
std::vector<uint8_t> EncodeLightmapRow(const uint8_t* cells, int width) {
  std::vector<uint8_t> out;
  int i = 0;
  while (i < width) {
    int run = 1;
    while (i + run < width && run < 127 && cells[i + run] == cells[i]) ++run;
    if (run >= 3) {
      out.push_back(static_cast<uint8_t>(0x80 | run));
      out.push_back(cells[i]);
      i += run;
      continue;
    }
    // Literal indices up to the next repeat of 3.
    int n = 0;
    // The run test has just failed, so at least one cell is taken here and the outer loop always
    // advances. Pairs stay inside the literal run.
    while (i + n < width && n < 127) {
      const int at = i + n;
      if (at + 2 < width && cells[at] == cells[at + 1] && cells[at] == cells[at + 2]) break;
      ++n;
    }
    out.push_back(static_cast<uint8_t>(n));
    out.insert(out.end(), cells + i, cells + i + n);
    i += n;
  }
  return out;
}

std::vector<uint8_t> WriteLightmapItem(const LightmapItem& map, const std::vector<std::vector<uint8_t>>* rows) {
  std::vector<std::vector<uint8_t>> coded;
  if (rows) {
    coded = *rows;
  } else {
    // Cells must hold width x height indices on this path, as each row is read straight from its
    // computed start.
    for (int r = 0; r < map.height; ++r)
      coded.push_back(EncodeLightmapRow(map.cells.data() + static_cast<size_t>(r) * map.width, map.width));
  }
  std::vector<uint8_t> data;
  std::vector<uint32_t> offsets;
  for (const auto& row : coded) {
    // Offsets count from the first row byte, not from the start of the item.
    offsets.push_back(static_cast<uint32_t>(data.size()));
    data.insert(data.end(), row.begin(), row.end());
  }
  ByteWriter w;
  w.str("RLEM");
  w.u16(map.width);
  w.u16(map.height);
  w.u32(static_cast<uint32_t>(data.size()));
  for (const auto& c : map.palette) {
    w.u8(c[2]);
    w.u8(c[1]);
    w.u8(c[0]);
    w.u8(0);
  }
  w.bytes(data);
  for (uint32_t o : offsets) w.u32(o);
  return w.data();
}

std::vector<uint8_t> WriteVisibilityItem(const std::vector<std::vector<int16_t>>& sections) {
  ByteWriter w;
  w.u16(static_cast<uint16_t>(sections.size()));
  for (const auto& list : sections) {
    // An empty section still writes its zero count, which keeps later sections at their own index.
    w.i16(static_cast<int16_t>(list.size()));
    for (int16_t i : list) w.i16(i);
  }
  return w.data();
}

std::vector<uint8_t> WriteEmittersItem(const std::vector<LevelEmitter>& emitters) {
  ByteWriter w;
  w.i16(static_cast<int16_t>(emitters.size()));
  for (const LevelEmitter& e : emitters) {
    w.i32(e.particle);
    for (float v : e.pos) w.f32(v);
  }
  return w.data();
}

}  // namespace content
