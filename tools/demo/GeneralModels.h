// Model bodies of the demo's general package (lib 5), by model id: a step with an order
// below the lib 5 step adds its models here; ids without a body stay 'X' items.
#pragma once
#include <cstdint>
#include <map>
#include <vector>

namespace demo {

std::map<uint16_t, std::vector<uint8_t>>& GeneralModels();

// Models built from boxes and planes (step 45), all in one vertex format.
enum GeneralModelId {
  kModelGarageRoom = 300,     // the menu car's set: a disc of radius 110, top at z = 0, in a
                              // floor at z = 0 and a round wall of radius 900
  kModelTuningButtons = 600,  // the tuning labels: plates 1-6 on pivots 1-6 (type 101)
  kModelRoadReflection = 900, // a floor-sized plane drawn with the reflection shader
  kModelSkyBox = 999,         // a large inward box
};

// Animated models that show how they draw (step 47).
enum GeneralAnimModelId {
  kModelArm = 700,              // a two-bone arm bending at its joint
  kModelArmWeights = 701,       // the same arm by per-vertex bone weights
  kModelSeeThroughBoxes = 702,  // four boxes, the second and fourth translucent
};

}  // namespace demo
