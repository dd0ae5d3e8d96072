// Sub-file 10 of a level's package, the particle emitters of scene 1: a count, then a
// particle id and a position each; no emitter may be read from past the item.
#include <vector>

#include "Scene/Scene.h"
#include "content/LevelFiles.h"
#include "support/FuzzLevel.h"
#include "support/FuzzTarget.h"

namespace {

using kvfuzz::Fail;

int FuzzOne(const uint8_t* data, size_t size) {
  kvfuzz::Input in(data, size);
  kvfuzz::FuzzLevel level(10, in.File(), in.FileSize());
  Scene& scene = *level.scene;
  if (scene.LoadParticleEmitters(1) != 0) Fail("an emitter load failed");
  if (static_cast<int64_t>(scene.m_levelEmitterCount) * 16 > static_cast<int64_t>(in.FileSize()))
    Fail("%d emitters from %zu bytes", scene.m_levelEmitterCount, in.FileSize());
  return 0;
}

void Seeds(std::vector<kvfuzz::Seed>& out) {
  std::vector<content::LevelEmitter> e(3);
  e[0].particle = 30801;
  e[1].particle = 30800;
  e[2].particle = -4;
  out.push_back({"three_emitters", kvfuzz::MakeInput(kvfuzz::LevelLib(content::WriteEmittersItem(e)), {0})});
}

}  // namespace

KV_FUZZ_TARGET("level_emitters", FuzzOne, Seeds);
