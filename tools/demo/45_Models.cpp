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
// culling, 26 the blended reflection, 33 blended vertex colours (back faces culled).
constexpr uint8_t kShaderLitColours = 1, kShaderTwoSided = 15, kShaderReflection = 26, kShaderBlendedColours = 33;
constexpr uint16_t kRepeat = 0, kClamp = 1;

// The menu car's set: a turntable disc of radius 110 whose top is at z = 0, 24 wedges with
// a rim band and an orange stripe round its edge, flush in a glossy floor (blended over a
// dark pit, so the car's mirror image below the floor shows through) inside a round studio
// wall with panel seams and a light strip, all coloured by their vertices over a white
// texture of the garage range. The whole set turns and tilts with the car.
std::vector<uint8_t> Turntable() {
  QuadMeshBuilder b;
  const uint8_t top[4] = {150, 156, 170, 255}, inner[4] = {118, 126, 144, 255}, rim[4] = {255, 138, 0, 255},
                side[4] = {50, 56, 70, 255}, pit[4] = {8, 10, 16, 255}, seam[4] = {12, 14, 20, 255},
                floor[4] = {30, 34, 44, 200};
  b.Group(kShaderLitColours, {{kTexTurntable, kClamp}}, false);
  constexpr int kWedges = 24, kPanels = 48;
  constexpr float kRadius = 110.0f, kStripe = 98.0f, kDepth = 6.0f, kTwoPi = 6.2831853f;
  constexpr float kWall = 900.0f, kPit = -200.0f;
  // A white texture: the vertex colours give the look.
  constexpr float kS = 0.5f, kT = 0.5f;
  using Corner = QuadMeshBuilder::Corner;
  // Seen from above, clockwise: the inner edge from a0 to a1, then the outer back.
  const auto ring = [&](float r0, float r1, float z, float a0, float a1, const uint8_t rgba[4]) {
    const float c0 = std::cos(a0), s0 = std::sin(a0), c1 = std::cos(a1), s1 = std::sin(a1);
    const Corner q[4] = {{r0 * c0, r0 * s0, z, kS, kT}, {r0 * c1, r0 * s1, z, kS, kT}, {r1 * c1, r1 * s1, z, kS, kT},
                         {r1 * c0, r1 * s0, z, kS, kT}};
    b.Quad(q, rgba);
  };
  for (int i = 0; i < kWedges; ++i) {
    const float a0 = kTwoPi * i / kWedges, a1 = kTwoPi * (i + 1) / kWedges;
    const float c0 = std::cos(a0), s0 = std::sin(a0), c1 = std::cos(a1), s1 = std::sin(a1);
    // Seen from above, clockwise: centre, the far edge at a1, at a0.
    const Corner disc[4] = {{0, 0, 0, kS, kT},
                            {kStripe * c1, kStripe * s1, 0, kS, kT},
                            {kStripe * c0, kStripe * s0, 0, kS, kT},
                            {0, 0, 0, kS, kT}};
    b.Quad(disc, i % 2 ? top : inner);
    ring(kStripe, kRadius, 0, a0, a1, rim);
    const Corner edge[4] = {{kRadius * c0, kRadius * s0, 0, kS, kT},
                            {kRadius * c1, kRadius * s1, 0, kS, kT},
                            {kRadius * c1, kRadius * s1, -kDepth, kS, kT},
                            {kRadius * c0, kRadius * s0, -kDepth, kS, kT}};
    b.Quad(edge, side);
  }
  // The pit under the floor and the wall, seen from inside: bands darkening upwards, a seam
  // between panels and a light strip at the height of the car's belt.
  struct Band {
    float z0, z1;
    uint8_t rgba[4];
    bool whole;  // runs across the seams
  };
  const Band bands[] = {{kPit, 0, {20, 24, 34, 255}, false},   {0, 60, {58, 64, 82, 255}, false},
                        {60, 72, {255, 150, 40, 255}, true},   {72, 200, {46, 52, 68, 255}, false},
                        {200, 400, {34, 38, 52, 255}, false},  {400, 650, {24, 28, 40, 255}, false},
                        {650, 1000, {16, 18, 28, 255}, false}};
  for (int i = 0; i < kPanels; ++i) {
    const float a0 = kTwoPi * i / kPanels, a1 = kTwoPi * (i + 1) / kPanels, gap = 0.004f;
    ring(0, kWall, kPit, a0, a1, pit);
    for (const Band& band : bands) {
      // Inward: clockwise as seen from the middle is a1 to a0 along the top.
      const float b0 = band.whole ? a0 : a0 + gap, b1 = band.whole ? a1 : a1 - gap;
      const float c0 = std::cos(b0), s0 = std::sin(b0), c1 = std::cos(b1), s1 = std::sin(b1);
      const Corner wall[4] = {{kWall * c1, kWall * s1, band.z1, kS, kT},
                              {kWall * c0, kWall * s0, band.z1, kS, kT},
                              {kWall * c0, kWall * s0, band.z0, kS, kT},
                              {kWall * c1, kWall * s1, band.z0, kS, kT}};
      b.Quad(wall, band.rgba);
    }
    // The seam: a sliver just behind the panels' edges.
    const float c0 = std::cos(a0 - gap), s0 = std::sin(a0 - gap), c1 = std::cos(a0 + gap), s1 = std::sin(a0 + gap);
    const float r = kWall + 2.0f;
    const Corner seamQuad[4] = {{r * c1, r * s1, 1000, kS, kT}, {r * c0, r * s0, 1000, kS, kT},
                                {r * c0, r * s0, kPit, kS, kT}, {r * c1, r * s1, kPit, kS, kT}};
    b.Quad(seamQuad, seam);
  }
  // The glossy floor round the disc, blended last over the pit and the mirror image.
  b.Group(kShaderBlendedColours, {{kTexTurntable, kClamp}}, false);
  for (int i = 0; i < kPanels; ++i) ring(kRadius, kWall, 0, kTwoPi * i / kPanels, kTwoPi * (i + 1) / kPanels, floor);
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
  // The land round the city under the sky, at the box's origin (500 below the camera).
  const uint8_t land[4] = {70, 92, 58, 255};
  b.Group(kShaderTwoSided, {{kTexSky, kClamp}}, false);
  b.PlaneZ(-8000, -8000, 8000, 8000, 0.0f, land, 1.0f);
  // A glossy disc under the horizon in the reflection shader: drawn only by the reflection
  // pass, the main pass leaves it out.
  b.Group(kShaderReflection, {{kTexSky, kRepeat}}, false);
  b.PlaneZ(-8000, -8000, 8000, 8000, -1990.0f, white, 1.0f);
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
