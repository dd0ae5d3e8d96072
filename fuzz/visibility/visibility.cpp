// Sub-file 11 of a level's package, the visibility lists of scene 1: one list of object
// indices per road section; every list kept must lie in the item.
#include <vector>

#include "Scene/Scene.h"
#include "content/LevelFiles.h"
#include "support/FuzzLevel.h"
#include "support/FuzzTarget.h"

namespace {

using kvfuzz::Fail;

// Loads the bytes as sub-file 11 of a level, then compares the result code with what
// LoadVisibility left in the scene.
int FuzzOne(const uint8_t* data, size_t size) {
  kvfuzz::Input in(data, size);
  kvfuzz::FuzzLevel level(11, in.File(), in.FileSize());
  Scene& scene = *level.scene;
  const int rc = scene.LoadVisibility(1);
  if (rc != 0 && rc != -1) Fail("LoadVisibility gave %d", rc);
  // A refusal must leave both pointers null and the count at zero, or the loop below would walk a
  // half-built table.
  if (rc != 0 && (scene.m_visCounts || scene.m_visLists || scene.m_visSectionCount)) Fail("a refused item kept lists");
  int64_t indices = 0;
  for (int s = 0; s < scene.m_visSectionCount; ++s) {
    // A negative count is tolerated and adds no indices.
    const int k = scene.m_visCounts[s];
    if (k > 0 && !scene.m_visLists[s]) Fail("section %d: %d indices and no list", s, k);
    if (k > 0) indices += k;
  }
  // Two bytes plus two for each section and index must fit in the file: 4 sections with 7 indices
  // need 24. The 64-bit cast keeps large counts from overflowing the sum.
  if (scene.m_visSectionCount > 0 &&
      2 + 2 * (static_cast<int64_t>(scene.m_visSectionCount) + indices) > static_cast<int64_t>(in.FileSize()))
    Fail("%lld indices from %zu bytes", static_cast<long long>(indices), in.FileSize());
  if (in.Bool()) scene.ResetVisibilitySections();
  return 0;
}

void Seeds(std::vector<kvfuzz::Seed>& out) {
  std::vector<std::vector<int16_t>> lists = {{0, 1, 2}, {}, {5, -1, 300}, {1}};
  out.push_back({"four_sections", kvfuzz::MakeInput(kvfuzz::LevelLib(content::WriteVisibilityItem(lists)), {0})});
}

}  // namespace

KV_FUZZ_TARGET("visibility", FuzzOne, Seeds);
