// Sub-file 4 of a level's package, the lightmap: header, palette, run-length rows and row
// offsets of scene 1's item, then the colour of every cell and of control-chosen cells.
#include <vector>

#include "Scene/Scene.h"
#include "content/LevelFiles.h"
#include "support/FuzzLevel.h"
#include "support/FuzzTarget.h"

namespace {

using kvfuzz::Fail;

int FuzzOne(const uint8_t* data, size_t size) {
  kvfuzz::Input in(data, size);
  kvfuzz::FuzzLevel level(4, in.File(), in.FileSize());
  Scene& scene = *level.scene;
  if (scene.LoadLightmap(1) != 0) Fail("a lightmap load failed");
  const int w = scene.m_lightmapHeader.width, h = scene.m_lightmapHeader.height;
  // The row offsets take four bytes each, so a map of 4 rows needs 16 bytes besides its data.
  if (scene.m_lightmapData && static_cast<int64_t>(scene.m_lightmapHeader.dataSize) + 4 * h > static_cast<int64_t>(in.FileSize()))
    Fail("lightmap larger than its lib");
  // The two caps bound the time spent on a header that claims a huge map.
  for (int r = 0; r < h && r < 64; ++r)
    for (int c = 0; c < w && c < 256; ++c)
      if (scene.GetLightmapColor(c, r) > 255) Fail("colour past the palette");
  // Up to five cells outside each edge; the colour is ignored, as only the lookup itself is tried.
  for (int k = 0; k < 32 && !in.Exhausted(); ++k) scene.GetLightmapColor(in.Range(-5, w + 5), in.Range(-5, h + 5));
  return 0;
}

void Seeds(std::vector<kvfuzz::Seed>& out) {
  content::LightmapItem map;
  map.width = 16;
  map.height = 4;
  // Runs of five equal cells do not line up with rows of 16: the run from cell 15 to 19 crosses
  // into the second row.
  for (int i = 0; i < 64; ++i) map.cells.push_back(static_cast<uint8_t>((i / 5) % 3));
  out.push_back({"sixteen_by_four", kvfuzz::MakeInput(kvfuzz::LevelLib(content::WriteLightmapItem(map)), {3, 1, 9, 2})});
  // Three literal cells, 1, 2 and 3, then 0x85 for five repeats of 9, which together fill the
  // width of 8.
  const std::vector<std::vector<uint8_t>> rows = {{3, 1, 2, 3, 0x85, 9}};
  map.width = 8;
  map.height = 1;
  out.push_back({"literal_then_repeat", kvfuzz::MakeInput(kvfuzz::LevelLib(content::WriteLightmapItem(map, &rows)), {4, 0})});
}

}  // namespace

KV_FUZZ_TARGET("lightmap", FuzzOne, Seeds);
