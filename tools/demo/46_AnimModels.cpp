// Animated models of the general package: the power-ups 500-506 (a box turning on
// animation 0), the driver 79, the two riders 70 and 71 (animations 0-16) and the siren
// 290, all box-built in one vertex format.
#include "DemoStep.h"
#include "GeneralModels.h"
#include "content/AnimModelFile.h"

namespace {

std::vector<uint8_t> Boxes(int meshes, int pivots, int animations, bool turning, float size) {
  content::BoxModelSpec spec;
  spec.type = 101;
  spec.meshes = meshes;
  spec.pivots = pivots;
  spec.animations = animations;
  spec.turning = turning;
  spec.size = size;
  return content::WriteAnimModel(content::BoxAnimModel(spec));
}

}  // namespace

KV_DEMO_STEP(46, "animated models") {
  (void)ctx;
  auto& models = demo::GeneralModels();
  for (int id = 500; id <= 506; ++id) models[static_cast<uint16_t>(id)] = Boxes(1, 2, 1, true, 40.0f);
  models[79] = Boxes(2, 3, 1, false, 20.0f);
  for (int id : {70, 71}) models[static_cast<uint16_t>(id)] = Boxes(2, 3, 17, true, 20.0f);
  models[290] = Boxes(1, 2, 1, true, 10.0f);
  return true;
}
