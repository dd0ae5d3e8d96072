// The drawable cars of the demo (step 47): one model a car-table row (models 10 to 38, the
// records' numbers), the three police models, a fourth for the road blocks and the three
// traffic models, by model id.
#pragma once
#include "DemoCars.h"
#include "content/CarModel.h"

namespace demo {

constexpr int kDemoPoliceModels[3] = {41, 43, 45};
// The road-block chase's three groups: police row 0's model and the next two.
constexpr int kDemoRoadBlockModels[3] = {41, 42, 43};
constexpr int kDemoTrafficModels[3] = {51, 52, 53};
// The figures' texture (inside the range a driver's load refreshes).
constexpr int kDemoFigureTexture = 22210;
// Decals 0 to 18 (texture 24000 + decal); 24000 is the models' placeholder.
constexpr int kDemoDecals = 19;
// Paint slots 0 to 8 (textures 40000 + 3 x slot + i).
constexpr int kDemoPaintSlots = 9;

// The shape of car-table row `row` (model kDemoFirstCarModel + row): five body styles
// (saloon, coupe, hatchback, estate, high roof) in turn, lengths and widths spread, wings,
// stripes and side lines on some.
inline content::CarShape DemoCarShape(int row) {
  content::CarShape s;
  const int model = kDemoFirstCarModel + row;
  s.texBase = 20000 + 10 * model;
  // About the size of the cars' collision box (268 long, 192 wide): arcade proportions
  // round wheels of the drawing's fixed radius.
  s.length = 290.0f + 10.0f * static_cast<float>(row % 5);
  s.width = 170.0f + 6.0f * static_cast<float>(row % 3);
  s.beltHeight = 80.0f + 2.0f * static_cast<float>(row % 4);
  s.noseHeight = s.beltHeight - 4.0f - 1.0f * static_cast<float>(row % 3);
  s.tailHeight = s.beltHeight - 2.0f;
  s.roofHeight = s.beltHeight + 38.0f;
  switch (row % 5) {
    case 1:  // coupe: long bonnet, short low cabin
      s.windshield = 0.40f, s.roofFront = 0.55f, s.roofRear = 0.70f, s.rearWindow = 0.84f;
      s.roofHeight = s.beltHeight + 32.0f;
      break;
    case 2:  // hatchback: the roof runs to the tail
      s.windshield = 0.32f, s.roofFront = 0.46f, s.roofRear = 0.84f, s.rearWindow = 0.95f;
      break;
    case 3:  // estate
      s.windshield = 0.34f, s.roofFront = 0.47f, s.roofRear = 0.90f, s.rearWindow = 0.96f;
      s.roofHeight = s.beltHeight + 42.0f;
      break;
    case 4:  // high roof
      s.windshield = 0.30f, s.roofFront = 0.42f, s.roofRear = 0.84f, s.rearWindow = 0.92f;
      s.beltHeight += 8.0f;
      s.noseHeight += 8.0f;
      s.tailHeight += 8.0f;
      s.roofHeight = s.beltHeight + 48.0f;
      break;
    default:
      break;
  }
  s.wheelbase = 0.56f;
  s.spoiler = row % 3 == 0;
  s.stripes = row % 4 == 1 || row % 7 == 3;
  s.sideLine = row % 2 == 0;
  s.bike = row == kDemoBikeRow;
  if (s.bike) {
    s.width = 44.0f;
    s.wheelbase = 0.64f;
    s.length = 230.0f;
  }
  return s;
}

}  // namespace demo
