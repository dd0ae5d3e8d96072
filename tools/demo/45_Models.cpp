// Models of the general package built from boxes and planes: the menu car's turntable (the
// garage set, a display-list mesh), the tuning labels (an animated model of seven plates on
// their own pivots), the road reflection and the sky box. Textures are ids of the
// package's texture table, shaders those of the demo shader table.
#include "DemoStep.h"
#include "GeneralModels.h"
#include "GeneralTextures.h"
#include <cmath>

#include "content/AnimModelFile.h"
#include "content/MeshFile.h"
#include "content/TextureStream.h"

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
// The turntable's own white texel, in the garage range the garage set refreshes.
constexpr uint16_t kTexTurntable = 22001;
constexpr uint16_t kTexBadge = demo::kTexFormatsFirst + 3;

// Demo shaders: 1 textured with vertex colours (back faces culled), 15 textured without
// culling, 26 the blended reflection.
constexpr uint8_t kShaderLitColours = 1, kShaderTwoSided = 15, kShaderReflection = 26;
constexpr uint16_t kRepeat = 0, kClamp = 1;

// The menu car's turntable: a disc of radius 110 whose top is at z = 0, 24 wedges with a
// rim band and an orange stripe round its edge, coloured by its vertices over a white
// texture of the garage range.
std::vector<uint8_t> Turntable() {
  QuadMeshBuilder b;
  const uint8_t top[4] = {150, 156, 170, 255}, inner[4] = {118, 126, 144, 255}, rim[4] = {255, 138, 0, 255},
                side[4] = {50, 56, 70, 255};
  b.Group(kShaderLitColours, {{kTexTurntable, kClamp}}, false);
  constexpr int kWedges = 24;
  constexpr float kRadius = 110.0f, kStripe = 98.0f, kDepth = 6.0f, kTwoPi = 6.2831853f;
  // A white texture: the vertex colours give the look.
  constexpr float kS = 0.5f, kT = 0.5f;
  for (int i = 0; i < kWedges; ++i) {
    const float a0 = kTwoPi * i / kWedges, a1 = kTwoPi * (i + 1) / kWedges;
    const float c0 = std::cos(a0), s0 = std::sin(a0), c1 = std::cos(a1), s1 = std::sin(a1);
    // Seen from above, clockwise: centre, the far edge at a1, at a0.
    const QuadMeshBuilder::Corner disc[4] = {{0, 0, 0, kS, kT},
                                             {kStripe * c1, kStripe * s1, 0, kS, kT},
                                             {kStripe * c0, kStripe * s0, 0, kS, kT},
                                             {0, 0, 0, kS, kT}};
    b.Quad(disc, i % 2 ? top : inner);
    const QuadMeshBuilder::Corner band[4] = {{kStripe * c0, kStripe * s0, 0, kS, kT},
                                             {kStripe * c1, kStripe * s1, 0, kS, kT},
                                             {kRadius * c1, kRadius * s1, 0, kS, kT},
                                             {kRadius * c0, kRadius * s0, 0, kS, kT}};
    b.Quad(band, rim);
    const QuadMeshBuilder::Corner edge[4] = {{kRadius * c0, kRadius * s0, 0, kS, kT},
                                             {kRadius * c1, kRadius * s1, 0, kS, kT},
                                             {kRadius * c1, kRadius * s1, -kDepth, kS, kT},
                                             {kRadius * c0, kRadius * s0, -kDepth, kS, kT}};
    b.Quad(edge, side);
  }
  return content::WriteType97(b.Build());
}

// The tuning labels: seven flat plates, plate m on pivot m (label i is plate and pivot
// i + 1; plate 0 on the base stays at the model's origin).
std::vector<uint8_t> TuningLabels() {
  content::BoxModelSpec spec;
  spec.type = 101;
  spec.meshes = 7;
  spec.pivots = 7;
  spec.turning = false;
  spec.size = 40.0f;
  content::AnimModel m = content::BoxAnimModel(spec);
  for (size_t i = 0; i < m.meshes.size(); ++i) m.meshes[i].locals[0].global = static_cast<int16_t>(i);
  // Flat in z: 40 x 40 x 4.
  for (size_t v = 2; v < m.positions.size(); v += 3) m.positions[v] *= 0.1f;
  return content::WriteAnimModel(m);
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
  models[demo::kModelGarageRoom] = Turntable();
  demo::GeneralTextures().push_back({kTexTurntable, content::TextureStreamRGBA8(4, 4, std::vector<uint8_t>(4 * 4 * 4, 0xFF))});
  models[demo::kModelTuningButtons] = TuningLabels();
  models[demo::kModelRoadReflection] = RoadReflection();
  models[demo::kModelSkyBox] = SkyBox();
  return true;
}
