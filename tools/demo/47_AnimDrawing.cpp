// Animated models that show how they draw: the bending two-bone arm 700 (palette slots
// over a blended mesh pivot), its per-vertex-weights form 701, and 702, a row of four
// boxes whose second and fourth draw translucent (shader 16).
#include "DemoStep.h"
#include "GeneralModels.h"
#include "content/AnimModelFile.h"

KV_DEMO_STEP(47, "animated drawing") {
  (void)ctx;
  auto& models = demo::GeneralModels();
  content::ArmModelSpec arm;
  arm.shader = 15;  // opaque, both faces
  models[demo::kModelArm] = content::WriteAnimModel(content::ArmAnimModel(arm));
  arm.thirtyWeights = true;
  models[demo::kModelArmWeights] = content::WriteAnimModel(content::ArmAnimModel(arm));
  content::BoxModelSpec boxes;
  boxes.type = 101;
  boxes.meshes = 4;
  boxes.pivots = 5;
  boxes.size = 20.0f;
  boxes.translucentShader = 16;
  models[demo::kModelSeeThroughBoxes] = content::WriteAnimModel(content::BoxAnimModel(boxes));
  return true;
}
