// Display-list meshes of the general package built from boxes and planes: the garage room,
// the tuning buttons, the road reflection and the sky box. Textures are ids of the
// package's texture table, shaders those of the demo shader table.
#include "DemoStep.h"
#include "GeneralModels.h"
#include "GeneralTextures.h"
#include "content/MeshFile.h"

namespace demo {

std::map<uint16_t, std::vector<uint8_t>>& GeneralModels() {
  static std::map<uint16_t, std::vector<uint8_t>> models;
  return models;
}

}  // namespace demo

namespace {

using content::MeshStage;
using content::QuadMeshBuilder;

// The texture streams' ids, in their order from kTexFormatsFirst.
constexpr uint16_t kTexRoad = demo::kTexFormatsFirst + 0;
constexpr uint16_t kTexSky = demo::kTexFormatsFirst + 1;
constexpr uint16_t kTexBadge = demo::kTexFormatsFirst + 3;

// Demo shaders: 1 textured with vertex colours (back faces culled), 15 textured without
// culling, 26 the blended reflection.
constexpr uint8_t kShaderLitColours = 1, kShaderTwoSided = 15, kShaderReflection = 26;
constexpr uint16_t kRepeat = 0, kClamp = 1;

// 64 units a metre: a room of 10 x 10 x 4 m with its floor at z = 0.
std::vector<uint8_t> GarageRoom() {
  QuadMeshBuilder b;
  const uint8_t floorTint[4] = {200, 200, 210, 255}, wallTint[4] = {120, 150, 200, 255};
  b.Group(kShaderLitColours, {{kTexRoad, kRepeat}}, false);
  b.PlaneZ(-320, -320, 320, 320, 0, floorTint, 4.0f);
  b.Group(kShaderLitColours, {{kTexRoad, kRepeat}}, true);
  const float lo[3] = {-320, -320, 0}, hi[3] = {320, 320, 256};
  b.Box(lo, hi, true, wallTint, 2.0f);
  return content::WriteType97(b.Build());
}

std::vector<uint8_t> TuningButtons() {
  QuadMeshBuilder b;
  const uint8_t tints[3][4] = {{255, 90, 90, 255}, {90, 255, 90, 255}, {90, 90, 255, 255}};
  b.Group(kShaderTwoSided, {{kTexBadge, kClamp}}, true);
  for (int i = 0; i < 3; ++i) {
    const float x0 = -100.0f + 70.0f * i, x1 = x0 + 60.0f;
    const QuadMeshBuilder::Corner c[4] = {{x0, 0, 60, 0, 0}, {x1, 0, 60, 1, 0}, {x1, 0, 0, 1, 1}, {x0, 0, 0, 0, 1}};
    b.Quad(c, tints[i]);
  }
  return content::WriteType97(b.Build());
}

std::vector<uint8_t> RoadReflection() {
  QuadMeshBuilder b;
  const uint8_t white[4] = {255, 255, 255, 255};
  b.Group(kShaderReflection, {{kTexSky, kRepeat}}, false);
  b.PlaneZ(-320, -320, 320, 320, 0.5f, white, 2.0f);
  return content::WriteType97(b.Build());
}

std::vector<uint8_t> SkyBox() {
  QuadMeshBuilder b;
  const uint8_t white[4] = {255, 255, 255, 255};
  b.Group(kShaderTwoSided, {{kTexSky, kClamp}}, true);
  const float lo[3] = {-8000, -8000, -2000}, hi[3] = {8000, 8000, 6000};
  b.Box(lo, hi, true, white);
  return content::WriteType97(b.Build());
}

}  // namespace

KV_DEMO_STEP(45, "models") {
  (void)ctx;
  auto& models = demo::GeneralModels();
  models[demo::kModelGarageRoom] = GarageRoom();
  models[demo::kModelTuningButtons] = TuningButtons();
  models[demo::kModelRoadReflection] = RoadReflection();
  models[demo::kModelSkyBox] = SkyBox();
  return true;
}
