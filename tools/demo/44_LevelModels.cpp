// The demo levels' models: the city loop's and the night loop's roads as world-space meshes, buildings, a
// puddle reflection, a cone, a barrier and a ramp (display-list meshes in the general
// package's lib 5).
#include <cmath>

#include "DemoLevel.h"
#include "DemoRoad.h"
#include "DemoStep.h"
#include "GeneralModels.h"
#include "GeneralTextures.h"
#include "content/MeshFile.h"

namespace demo {

// Hands out the one level map, made at the first call, and builds the meshes that levels are drawn
// from. Each mesh helper opens a group in a QuadMeshBuilder, adds its faces and returns the
// serialised bytes. The step at the end stores them by model id in the shared GeneralModels map,
// so a second run would replace them.
std::map<int, DemoLevel>& DemoLevels() {
  static std::map<int, DemoLevel> levels;
  return levels;
}

}  // namespace demo

namespace {

using content::QuadMeshBuilder;

constexpr uint16_t kTexRoad = demo::kTexFormatsFirst + 0;
constexpr uint16_t kTexSky = demo::kTexFormatsFirst + 1;
constexpr uint16_t kTexSwatch = demo::kTexFormatsFirst + 2;
constexpr uint8_t kShaderTwoSided = 15, kShaderReflection = 26;
constexpr uint16_t kRepeat = 0;

// Drawing coordinates of a road point (physics x, y, z drawn at -x, z, y).
QuadMeshBuilder::Corner At(const content::TrackPoint& p, float s, float t) {
  // Swapping y and z alone would mirror the road and turn its faces over; negating x as well makes
  // it a pure rotation, which keeps the winding.
  return {static_cast<float>(-p.x), static_cast<float>(p.z), static_cast<float>(p.y), s, t};
}

std::vector<uint8_t> Road(const content::TrackRoad& road) {
  QuadMeshBuilder b;
  const uint8_t asphalt[4] = {150, 150, 160, 255}, kerb[4] = {210, 90, 80, 255};
  b.Group(kShaderTwoSided, {{kTexRoad, kRepeat}}, false);
  const int n = static_cast<int>(road.main.size());
  for (int i = 0; i < n; ++i) {
    const content::TrackSection& a = road.main[i];
    // The modulo joins the last section back to section 0 and closes the loop.
    const content::TrackSection& c = road.main[(i + 1) % n];
    // The texture repeats every eight sections. Section 7 runs from 0.875 to 1.0, not back to 0,
    // so its picture isn't squeezed in reverse.
    const float t0 = static_cast<float>(i % 8) / 8.0f, t1 = t0 + 0.125f;
    // Seen from above: the corners run clockwise from the near left.
    for (int band = 1; band < 7; ++band) {
      // Six strips use points 1 to 7 of a section; the outer two, bands 1 and 6, are the kerbs.
      const QuadMeshBuilder::Corner q[4] = {At(a.points[band], 0, t0), At(c.points[band], 0, t1),
                                            At(c.points[band + 1], 1, t1), At(a.points[band + 1], 1, t0)};
      b.Quad(q, band == 1 || band == 6 ? kerb : asphalt);
    }
  }
  return content::WriteType97(b.Build());
}

std::vector<uint8_t> Block(float half, float height, const uint8_t tint[4]) {
  QuadMeshBuilder b;
  b.Group(kShaderTwoSided, {{kTexRoad, kRepeat}}, false);
  // The origin is the centre of the base, so a block placed at ground height stands on it.
  const float lo[3] = {-half, -half, 0}, hi[3] = {half, half, height};
  b.Box(lo, hi, false, tint, 2.0f);
  return content::WriteType97(b.Build());
}

std::vector<uint8_t> Puddle() {
  QuadMeshBuilder b;
  const uint8_t white[4] = {255, 255, 255, 255};
  b.Group(kShaderReflection, {{kTexSky, kRepeat}}, false);
  b.PlaneZ(-160, -160, 160, 160, 2.0f, white);
  return content::WriteType97(b.Build());
}

std::vector<uint8_t> Ground() {
  QuadMeshBuilder b;
  const uint8_t grass[4] = {70, 130, 60, 255};
  b.Group(kShaderTwoSided, {{kTexRoad, kRepeat}}, false);
  // Lies 24 units below z = 0, which keeps it from coinciding with surfaces drawn at that height.
  b.PlaneZ(-48000, -32000, 48000, 32000, -24.0f, grass, 64.0f);
  return content::WriteType97(b.Build());
}

std::vector<uint8_t> Ramp() {
  QuadMeshBuilder b;
  const uint8_t yellow[4] = {240, 200, 40, 255};
  b.Group(kShaderTwoSided, {{kTexSwatch, kRepeat}}, false);
  // Climbs 96 units over 400 along y, or 1.5 m over 6.25 m.
  const QuadMeshBuilder::Corner slope[4] = {{-160, -200, 0, 0, 0}, {-160, 200, 96, 0, 1}, {160, 200, 96, 1, 1}, {160, -200, 0, 1, 0}};
  b.Quad(slope, yellow);
  return content::WriteType97(b.Build());
}

}  // namespace

KV_DEMO_STEP(44, "level models") {
  (void)ctx;
  // Units per metre. Block takes half the width but the full height, so the building is 12 m wide
  // and 24 m high.
  const float m = 64.0f;
  auto& models = demo::GeneralModels();
  const uint8_t stone[4] = {190, 180, 160, 255}, glass[4] = {120, 160, 220, 255}, orange[4] = {255, 120, 20, 255},
                grey[4] = {100, 100, 100, 255};
  models[demo::kModelLevelRoad] = Road(demo::CityLoop());
  models[demo::kModelNightRoad] = Road(demo::NightLoop());
  models[demo::kModelBuilding] = Block(6 * m, 24 * m, stone);
  models[demo::kModelTower] = Block(4 * m, 48 * m, glass);
  models[demo::kModelPuddle] = Puddle();
  models[demo::kModelCone] = Block(0.4f * m, 0.9f * m, orange);
  models[demo::kModelBarrier] = Block(2 * m, 1.2f * m, grey);
  models[demo::kModelRamp] = Ramp();
  models[demo::kModelHiddenBlock] = Block(3 * m, 3 * m, grey);
  models[demo::kModelGround] = Ground();
  return true;
}
