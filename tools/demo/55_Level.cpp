// Scene 1's level: the city loop's road, buildings along the start straight and beyond the
// first corner, a puddle reflection, a knock-away cone, a hidden barrier, a ramp, a smoking
// chimney and a waving arm with its sound, crates to smash and a kicker pad; the sun and a
// street lamp; a guide line of two
// segments; a two-colour lightmap; one visibility list per road section; one emitter.
#include <cmath>
#include <string>

#include "DemoLevel.h"
#include "DemoPlace.h"
#include "DemoRoad.h"
#include "DemoStep.h"
#include "GeneralModels.h"
#include "content/ObjectAttributes.h"

namespace {

using demo::Beside;
using demo::Draw;
using demo::Object;
using demo::Place;

constexpr int kScene = 1;
constexpr float kVisibleRange = 9000.0f;  // objects listed for a section within this reach

std::string Text(void (*set)(content::ObjectAttributeSet&)) { return demo::AttributeText(set); }

}  // namespace

KV_DEMO_STEP(55, "scene 1 level") {
  (void)ctx;
  const content::TrackRoad road = demo::CityLoop();
  demo::DemoLevel& level = demo::DemoLevels()[kScene];
  auto& objects = level.scene.objects;
  const float m = 64.0f;

  objects.push_back(Object(demo::kModelLevelRoad, {0, 0, 0}, 1));
  for (int i : {3, 9, 15, 21}) objects.push_back(Object(demo::kModelBuilding, Beside(road, i, 1, 12 * m), 0));
  for (int i : {6, 18}) objects.push_back(Object(demo::kModelTower, Beside(road, i, -1, 14 * m), 0));
  objects.push_back(Object(demo::kModelBuilding, Beside(road, 12, -1, 10 * m), 0,
                           Text([](content::ObjectAttributeSet& a) { a.particles = {30801}; })));
  objects.push_back(Object(demo::kModelTower, Beside(road, 27, 1, 12 * m), 0,
                           Text([](content::ObjectAttributeSet& a) { a.staticCollision = true; })));
  {
    const Place p = Draw(road.main[8].points[3]);
    objects.push_back(Object(demo::kModelPuddle, p, 3));
  }
  objects.push_back(Object(demo::kModelCone, Draw(road.main[11].points[6]), 4));
  objects.push_back(Object(demo::kModelBarrier, Beside(road, 30, 1, 2 * m), 5));
  objects.push_back(Object(demo::kModelHiddenBlock, Beside(road, 5, -1, 4 * m), 0,
                           Text([](content::ObjectAttributeSet& a) { a.invisible = true; })));
  objects.push_back(Object(demo::kModelRamp, Draw(road.main[40].points[4]), 0, Text([](content::ObjectAttributeSet& a) {
    a.jumpObject = true;
    a.hasJumpAngle = true;
    a.jumpAngleDegrees = 12.0f;
  })));
  objects.push_back(Object(demo::kModelArm, Beside(road, 14, 1, 3 * m), 0,
                           Text([](content::ObjectAttributeSet& a) { a.sounds = {150}; })));
  for (int i : {300, 306, 312}) objects.push_back(Object(demo::kModelBuilding, Beside(road, i, 1, 12 * m), 0));
  objects.push_back(Object(demo::kModelGround, {0, 0, 0}, 0));
  // The race's animated objects: crates on the inner lane after the start, and a kicker
  // pad across the road further on that throws a fast car into the air.
  objects.push_back(Object(demo::kModelCrates, Draw(road.main[16].points[3]), 0,
                           Text([](content::ObjectAttributeSet& a) { a.destroyable = "player"; })));
  objects.push_back(Object(demo::kModelKickerPad, Draw(road.main[60].points[4]), 0, Text([](content::ObjectAttributeSet& a) {
    a.jumpObject = true;
    a.hasJumpAngle = true;
    a.jumpAngleDegrees = 20.0f;
  })));
  // An arm that sounds (sample 160 for its animation 0) while near the camera.
  objects.push_back(Object(demo::kModelArm, Beside(road, 24, -1, 3 * m), 0,
                           Text([](content::ObjectAttributeSet& a) { a.sounds = {160}; })));

  content::LightRecord sun;
  sun.kind = content::kLightOmni;
  sun.pos[0] = 20000, sun.pos[1] = -30000, sun.pos[2] = 40000;
  const uint8_t warm[4] = {255, 240, 210, 255};
  for (int c = 0; c < 4; ++c) sun.color[c] = warm[c];
  content::LightRecord lamp;
  lamp.kind = content::kLightSpot;
  const Place l = Beside(road, 10, 1, 1 * m);
  lamp.pos[0] = l.x, lamp.pos[1] = l.y, lamp.pos[2] = l.z + 6 * m;
  lamp.cutoff = 40.0f;
  level.scene.lights = {sun, lamp};
  level.scene.guideLine = {demo::Segment(road, 0), demo::Segment(road, 6)};

  // The lightmap: a 64 x 32 grid over the city, bright and dark bands in runs of 8.
  level.lightmap.width = 64;
  level.lightmap.height = 32;
  level.lightmap.palette[1][0] = 230, level.lightmap.palette[1][1] = 225, level.lightmap.palette[1][2] = 200;
  level.lightmap.palette[2][0] = 60, level.lightmap.palette[2][1] = 60, level.lightmap.palette[2][2] = 90;
  for (int r = 0; r < level.lightmap.height; ++r)
    for (int c = 0; c < level.lightmap.width; ++c) level.lightmap.cells.push_back(((c + r) / 8) % 2 ? 2 : 1);

  // Visibility: the road and the ground everywhere, other objects within reach of the
  // section's centre.
  level.visibility = demo::VisibilityLists(road, objects, {demo::kModelLevelRoad, demo::kModelGround}, kVisibleRange);

  content::LevelEmitter smoke;
  smoke.particle = 30801;
  const Place e = Beside(road, 24, -1, 2 * m);
  smoke.pos[0] = e.x, smoke.pos[1] = e.y, smoke.pos[2] = e.z + 2 * m;
  level.emitters = {smoke};
  return true;
}
