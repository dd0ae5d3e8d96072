// The drawable car over a racer model of boxes (35 meshes on pivots 1 to 35, 18
// placeholders) whose player records every mesh range it is asked to draw, with the forced
// shader of the moment: levels of detail, wheel pivots, the ranges of each drawing, damage,
// the rider's states and the tyre marks on the race harness.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Game.h"
#include "GameStates/gxGameState.h"
#include "IO/File_CNT.h"
#include "Lib3D/Animation/AniMgr_v4.h"
#include "Lib3D/Animation/AniObj_v4.h"
#include "Lib3D/CTrail.h"
#include "Lib3D/CTrailManager.h"
#include "Lib3D/Camera.h"
#include "Lib3D/Lib3D.h"
#include "Lib3D/ParticlesOptimized/ParticleManager.h"
#include "Physics/CCar.h"
#include "Scene/CarSceneObject.h"
#include "Scene/Scene.h"
#include "content/AnimModelFile.h"
#include "support/EngineGlobals.h"
#include "support/GLFixture.h"
#include "support/LogCapture.h"
#include "support/MemoryAssets.h"
#include "support/RaceHarness.h"

namespace {

struct Drawn {
  int first, end;
  bool pivots;
  int shader;
  bool operator==(const Drawn& o) const { return first == o.first && end == o.end && shader == o.shader; }
};

// The player of a model that records the ranges asked of it and the animations it plays.
class SpyPlayer : public AniMgr_v4 {
 public:
  explicit SpyPlayer(AniObj_v4* m) : AniMgr_v4(m) { Init(); }
  int RenderMeshRange(int first, int end, bool pivots) override {
    drawn.push_back({first, end, pivots, g_pLib3D ? g_pLib3D->m_forcedShader : -2});
    return 1;
  }
  void SendBuffersToGPU(bool, int, int) override {}
  void ClearBuffersFromGPU() override {}
  void SetAnim(int a, bool loop, int speed) override {
    anims.push_back("play " + std::to_string(a) + (loop ? " loop" : ""));
    AniMgr_v4::SetAnim(a, loop, speed);
  }
  void QueueAnim(int a, bool loop) override { anims.push_back("queue " + std::to_string(a) + (loop ? " loop" : "")); }
  bool Drew(int first, int end) const {
    for (const Drawn& d : drawn)
      if (d.first == first && d.end == end) return true;
    return false;
  }
  int ShaderOf(int first) const {
    for (const Drawn& d : drawn)
      if (d.first == first) return d.shader;
    return -3;
  }
  std::vector<Drawn> drawn;
  std::vector<std::string> anims;
};

std::unique_ptr<AniObj_v4> LoadModel(const content::AnimModel& m) {
  const std::vector<uint8_t> item = content::WriteAnimModel(m);
  kvtest::MemoryAssets assets;
  assets.Add("model.bin", item);
  LZMAFile* f = LZMAFile::Open("model.bin");
  CAniObj* obj = CAniObj::LoadObj(f, nullptr, 0, nullptr, 0, nullptr, 0, false, static_cast<int>(item.size()), 0);
  LZMAFile::Close(f);
  return std::unique_ptr<AniObj_v4>(static_cast<AniObj_v4*>(obj));
}

content::AnimModel Racer(int meshes = 35, int animations = 1) {
  content::BoxModelSpec spec;
  spec.meshes = meshes;
  spec.pivots = meshes + 1;
  spec.placeholders = 18;
  spec.animations = animations;
  spec.turning = false;
  return content::BoxAnimModel(spec);
}

// A car object over the model with a spying player, visible and placed at the origin.
struct SpiedCar {
  explicit SpiedCar(AniObj_v4* model, bool traffic = false)
      : car(traffic ? new TrafficSceneObject(0, 0) : new CarSceneObject(0, 0)) {
    player = new SpyPlayer(model);
    car->m_aniMgr = player;
    car->m_visible = 1;
  }
  std::unique_ptr<CarSceneObject> car;
  SpyPlayer* player;  // the car's
};

class DrawableCarTest : public kvtest::GLTest {
 protected:
  void SetUp() override {
    kvtest::GLTest::SetUp();
    lib = std::make_unique<Lib3D>();
    g_pLib3D = lib.get();
    model = LoadModel(Racer());
    ASSERT_NE(model, nullptr);
  }
  void TearDown() override {
    g_pLib3D = nullptr;
    kvtest::GLTest::TearDown();
  }
  void CameraAt(float distance) {
    lib->m_camera->setPos(distance, 0, 0, IPARAM::kImmediate, 0);
    lib->m_camera->update();
  }
  kvtest::EngineGlobals globals;
  kvtest::LogCapture log;
  std::unique_ptr<Lib3D> lib;
  std::unique_ptr<AniObj_v4> model;
};

TEST_F(DrawableCarTest, LevelsOfDetailKeepTheirLevelWithinTheHysteresis) {
  SpiedCar s(model.get());
  CarSceneObject& car = *s.car;
  car.m_lod = 1;
  const struct {
    float distance;
    int level;
  } steps[] = {{960, 2}, {700, 2}, {640, 1}, {1700, 3}, {1400, 3}, {1300, 2}, {10000, 3}, {10151, 4}, {9900, 4}, {9800, 3}};
  for (const auto& step : steps) {
    CameraAt(step.distance);
    car.m_visible = 1;
    car.UpdateLOD();
    EXPECT_EQ(car.m_lod, step.level) << step.distance;
    EXPECT_EQ(car.m_visible, step.level == 4 ? 0 : 1) << step.distance;
  }
  // Full detail whatever the distance; never level 0 without it.
  car.m_renderFlags = CarSceneObject::kRenderFullDetail;
  for (float d : {10.0f, 5000.0f, 20000.0f}) {
    CameraAt(d);
    car.UpdateLOD();
    EXPECT_EQ(car.m_lod, 0) << d;
  }
  car.m_renderFlags = 0;
  CameraAt(0);
  car.UpdateLOD();
  EXPECT_EQ(car.m_lod, 1);
}

TEST_F(DrawableCarTest, TheMenusCarIsPlacedByItsOwnMatrix) {
  SpiedCar s(model.get());
  CarSceneObject& car = *s.car;
  car.m_visible = 0;
  lib->m_camera->setPos(0, 248, 70, IPARAM::kImmediate, 0);
  lib->m_camera->LookAt(0, 0, 38);
  lib->m_camera->update();
  car.m_transform.LoadIdentity();
  car.m_transform.RotateZ(4.0f);
  car.m_transform.Translate(0, 0, 3);
  car.UpdateDisplayMatrices();
  CMatrix expected;
  expected.SetMult(lib->m_camera->GetViewMatrix(), &car.m_transform);
  for (int i = 0; i < 16; ++i) {
    EXPECT_FLOAT_EQ(car.m_modelView[i], expected[i]) << i;
    EXPECT_FLOAT_EQ(car.m_shadowMatrix[i], expected[i]) << i;
    EXPECT_FLOAT_EQ(car.m_projectedShadowMatrix[i], car.m_transform[i]) << i;
  }
  EXPECT_EQ(car.m_visible, 1);
  EXPECT_TRUE(car.m_renderFlags & CarSceneObject::kRenderFullDetail);
  // Behind the camera it is culled.
  car.m_transform.LoadIdentity();
  car.m_transform.Translate(0, 2000, 0);
  car.UpdateDisplayMatrices();
  EXPECT_EQ(car.m_visible, 0);
}

TEST_F(DrawableCarTest, ARacerDrawsItsRangesByLevel) {
  SpiedCar s(model.get());
  CarSceneObject& car = *s.car;
  const std::vector<Drawn> near = {{20, 21, false, 2}, {21, 22, false, 2}, {0, 1, false, -1}, {17, 18, false, -1},
                                   {11, 12, true, -1}};
  car.m_renderFlags = CarSceneObject::kRenderFullDetail;
  car.RenderCar(Vector3d(), 0, 50.0f, 0.2f, 1.5707964f, 0);
  ASSERT_GE(s.player->drawn.size(), near.size());
  for (size_t i = 0; i < near.size(); ++i) EXPECT_EQ(s.player->drawn[i], near[i]) << i;
  EXPECT_TRUE(s.player->Drew(2, 6));
  EXPECT_EQ(s.player->ShaderOf(2), 46);
  EXPECT_EQ(s.player->ShaderOf(6), 47);
  EXPECT_EQ(g_pLib3D->m_forcedShader, -1);

  // A motorbike: hubs 2 to 4 and no car-only details.
  s.player->drawn.clear();
  car.RenderCar(Vector3d(), 0, 50.0f, 0.2f, 1.5707964f, CarSceneObject::kFlagBike);
  EXPECT_TRUE(s.player->Drew(2, 5));
  EXPECT_FALSE(s.player->Drew(2, 6));
  EXPECT_FALSE(s.player->Drew(21, 22));

  // Level 1 draws the body in the distant wheel shader; level 2 the low body; level 3 only it.
  car.m_renderFlags = 0;
  const struct {
    float distance;
    std::vector<Drawn> ranges;
  } levels[] = {
      {300, {}},
      {1000, {{1, 2, false, 46}, {2, 6, false, 46}, {6, 10, false, 47}, {15, 16, false, -1}}},
      {1700, {{1, 2, false, 46}}},
  };
  for (const auto& level : levels) {
    CameraAt(level.distance);
    s.player->drawn.clear();
    car.RenderCar(Vector3d(), 0, 0.0f, 0.0f, 1.5707964f, 0);
    if (level.ranges.empty()) {
      EXPECT_EQ(car.m_lod, 1);
      EXPECT_EQ(s.player->ShaderOf(0), 47);
    } else {
      EXPECT_EQ(s.player->drawn, level.ranges) << level.distance;
    }
  }
  CameraAt(12000);
  s.player->drawn.clear();
  car.RenderCar(Vector3d(), 0, 0.0f, 0.0f, 1.5707964f, 0);
  EXPECT_TRUE(s.player->drawn.empty());
}

TEST_F(DrawableCarTest, WheelsSpinWithTheSignOfTheSpeedAndTheFrontPairSteers) {
  SpiedCar s(model.get());
  CarSceneObject& car = *s.car;
  s.player->ClearComputedPivots();
  s.player->ComputeBasePivot();
  car.ComputePivotsCar(10.0f, 0.0f, 1.5707964f, true);  // captures the pivots, no move yet
  const float angles[] = {0, 0, 0, 0};
  for (int w = 0; w < 4; ++w) EXPECT_EQ(car.m_spinAngles[w], angles[w]);
  car.m_transform.SetTranslation(0, 34.6f * 2, 0);
  s.player->ClearComputedPivots();
  s.player->ComputeBasePivot();
  car.ComputePivotsCar(10.0f, 0.0f, 1.5707964f, true);
  for (int w = 0; w < 4; ++w) EXPECT_NEAR(car.m_spinAngles[w], 2.0f, 1e-4f);
  // Reversing turns them back.
  car.m_transform.SetTranslation(0, 0, 0);
  s.player->ClearComputedPivots();
  s.player->ComputeBasePivot();
  car.ComputePivotsCar(-10.0f, 0.0f, 1.5707964f, true);
  for (int w = 0; w < 4; ++w) EXPECT_NEAR(car.m_spinAngles[w], 0.0f, 1e-4f);
  // Full lock: the front hubs turn 0.8 of a quarter turn about z, the rear ones do not.
  s.player->ClearComputedPivots();
  s.player->ComputeBasePivot();
  car.ComputePivotsCar(0.0f, 1.5707964f, 1.5707964f, true);
  const CMatrix& front = model->m_globals[3].m_matrix;
  const CMatrix& rear = model->m_globals[5].m_matrix;
  EXPECT_NEAR(front[0], std::cos(0.8f), 1e-4f);
  EXPECT_NEAR(rear[0], 1.0f, 1e-4f);
}

TEST_F(DrawableCarTest, PivotCopiesStopAtTheModelsPivots) {
  std::unique_ptr<AniObj_v4> small = LoadModel(Racer(10));
  ASSERT_NE(small, nullptr);
  SpiedCar s(small.get());
  s.player->ClearComputedPivots();
  s.player->ComputeBasePivot();
  s.car->ComputePivotsCop(20);  // copies "to the mesh count", one more than the meshes
  s.car->m_renderFlags = CarSceneObject::kRenderFullDetail;
  s.car->RenderCar(Vector3d(), 0, 5.0f, 0.1f, 1.5707964f, 0);
  EXPECT_TRUE(s.car->m_pivotsCaptured);
  EXPECT_EQ(log.Count("ASSERT"), 0);
}

TEST_F(DrawableCarTest, PoliceStrobesAdvanceUnlessTheCarIsCrashedOrFrozen) {
  Game* game = new Game(const_cast<char*>("Droid"), 854, 480, 0, 0);
  g_pMainGameClass = game;
  SpiedCar s(model.get());
  CCar cop(8);
  const struct {
    uint32_t flags;
    unsigned char freeze;
    bool advances;
  } cases[] = {{0, 0, true}, {CarFlag::kCrashed, 0, false}, {0, 1, false}};
  for (const auto& c : cases) {
    cop.m_flags = c.flags;
    game->m_strobeFreeze = c.freeze;
    cop.m_strobes[0].Start(4, 0, 0, 0);  // toggles at its first update
    s.car->RenderCop(0x8001, &cop);
    EXPECT_EQ(cop.m_strobes[0].m_on, c.advances) << c.flags << " " << int(c.freeze);
  }
  // Body, wheels, brake and head lights, then the part drawn always.
  EXPECT_TRUE(s.player->Drew(4, 5));
  EXPECT_TRUE(s.player->Drew(5, 6));
  EXPECT_TRUE(s.player->Drew(3, 4));
  g_pLib3D = nullptr;  // the fixture's, not the game's
  delete game;
  g_pMainGameClass = nullptr;
  g_pLib3D = lib.get();
}

TEST_F(DrawableCarTest, DamageZonesGrowByContactAndScrapeAndClampAt300) {
  CarSceneObject car(0, 0);
  CCar physics(0);
  const struct {
    uint32_t contacts, flags;
    int frames;
    int zone, expected;
  } cases[] = {
      {0x1, 0, 5, 2, 25},  {0x1, 0, 60, 2, 300}, {0x1, 0, 61, 2, 300}, {0x2, 0, 3, 3, 15},
      {0x4, CarFlag::kFlankScrape4, 2, 0, 12}, {0, CarFlag::kFlankScrape8, 4, 1, 4}, {0x8, 0, 1, 1, 5},
  };
  for (const auto& c : cases) {
    car.ClearDamage();
    physics.m_collisionFlags = c.contacts;
    physics.m_flags = c.flags;
    for (int f = 0; f < c.frames; ++f) car.UpdateDamage(&physics);
    EXPECT_EQ(car.m_damage[c.zone], c.expected) << c.contacts << " x " << c.frames;
  }
  car.m_damage[0] = 300, car.m_damage[1] = 50, car.m_damage[2] = 0, car.m_damage[3] = 80;
  car.ReduceDamage(75);
  const int left[4] = {225, 0, 0, 5};
  for (int z = 0; z < 4; ++z) EXPECT_EQ(car.m_damage[z], left[z]);
}

TEST_F(DrawableCarTest, DamagePartsShowByZoneAndDecal) {
  SpiedCar s(model.get());
  CarSceneObject& car = *s.car;
  auto Parts = [&]() {
    s.player->drawn.clear();
    car.RenderDamage();
    std::vector<int> meshes;
    for (const Drawn& d : s.player->drawn) meshes.push_back(d.first * 100 + d.shader);
    return meshes;
  };
  // No decal, no damage: nothing.
  car.m_aspect.m_decal = -1;
  EXPECT_TRUE(Parts().empty());
  // A decal: its four panels intact, in the drawing order.
  car.m_aspect.m_decal = 2;
  EXPECT_EQ(Parts(), (std::vector<int>{2454, 2554, 3354, 3254}));
  // Both flanks at 100: their decal panels damaged, and mesh 31 with zone 3 at 0.
  car.m_damage[0] = car.m_damage[1] = 100;
  EXPECT_EQ(Parts(), (std::vector<int>{2449, 2549, 3354, 3153, 3254}));
  // Without a decal the panels show only once reached, in the plain damage shader.
  car.m_aspect.m_decal = -1;
  car.m_damage[0] = 300, car.m_damage[1] = 0, car.m_damage[2] = 300, car.m_damage[3] = 200;
  EXPECT_EQ(Parts(), (std::vector<int>{2453, 2853, 2653, 3053, 3353, 2753, 3153}));
  EXPECT_EQ(g_pLib3D->m_forcedShader, -1);
}

TEST_F(DrawableCarTest, FakeSuspensionsMoveOneUnitTowardTheirTargets) {
  CarSceneObject car(0, 0);
  car.SetTargetFakeWheelSuspension(0, 3);
  car.SetTargetFakeWheelSuspension(2, -2);
  car.SetTargetFakeWheelSuspension(4, 9);  // no such wheel: logged, nothing stored
  EXPECT_EQ(log.Count("ASSERT"), 1);
  for (int f = 0; f < 2; ++f) car.UpdateFakeWheelsSuspensions();
  EXPECT_EQ(car.m_suspensionOffsets[0], 2);
  EXPECT_EQ(car.m_suspensionOffsets[2], -2);
  car.UpdateFakeWheelsSuspensions();
  EXPECT_EQ(car.m_suspensionOffsets[0], 3);
  EXPECT_EQ(car.m_suspensionOffsets[2], -2);
  car.SetDirtFrames(5, 7);
  EXPECT_EQ(car.GetDirtFrames(5), 0);
  car.SetDirtFrames(3, 7);
  EXPECT_EQ(car.GetDirtFrames(3), 7);
}

// ---- the rider and the tyre marks, on the race harness

class CarOnRoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    lib = std::make_unique<Lib3D>();
    g_pLib3D = lib.get();
    model = LoadModel(Racer(35, 17));
    ASSERT_NE(model, nullptr);
    ASSERT_TRUE(h.Ready());
    physics = h.AddRacer(0, 6);
    ASSERT_NE(physics, nullptr);
    g_pTrailManager = &trails;
    ASSERT_TRUE(trails.Init(6, 16, 18, 30921, 450, 20.0f, 0, 0));
    Place(spied.car.get(), *physics);
  }
  void TearDown() override {
    spied.car.reset();
    g_pTrailManager = nullptr;
    g_pLib3D = nullptr;
  }
  // The drawable car where the physics car stands (physics (x, y, z) drawn at (-x, z, y)).
  static void Place(CarSceneObject* car, const CCar& c, float up = 0) {
    car->m_transform.LoadIdentity();
    car->m_transform.SetTranslation(static_cast<float>(-c.m_pos.x), static_cast<float>(c.m_pos.z),
                                    static_cast<float>(c.m_pos.y) + up);
  }
  int Marking(const CarSceneObject& car) const {
    int n = 0;
    for (CTrail* t : car.m_trails) n += t != nullptr;
    return n;
  }

  kvtest::RaceHarness h;
  std::unique_ptr<Lib3D> lib;
  std::unique_ptr<AniObj_v4> model;
  CTrailManager trails;
  ParticleManager particles;
  CCar* physics = nullptr;
  SpiedCar spied{nullptr};
};

TEST_F(CarOnRoadTest, TheRiderPlaysEachStatesAnimations) {
  // The rider is a second object over the same kind of player.
  Game* game = h.game();
  game->m_cars[0].carType = 0;
  CarSceneObject& bike = *spied.car;
  bike.m_carIndex = 0;
  bike.m_driver = new StaticSceneObject(70, 70);
  auto* rider = new SpyPlayer(model.get());
  bike.m_driver->m_aniMgr = rider;
  bike.m_driverState = -1;
  physics->m_driveSpeed = 0;
  bike.UpdateDriverState(0);
  EXPECT_EQ(rider->anims, (std::vector<std::string>{"play 1", "queue 7"}));
  rider->anims.clear();
  physics->m_driveSpeed = 12.0f;
  bike.UpdateDriverState(0);
  EXPECT_EQ(rider->anims, (std::vector<std::string>{"play 8", "queue 0 loop"}));
  rider->anims.clear();
  bike.UpdateDriverState(0);
  EXPECT_TRUE(rider->anims.empty());
  bike.ForceDriverState(BIKER_SCRIPTED);
  bike.UpdateDriverState(0);
  EXPECT_EQ(rider->anims, (std::vector<std::string>{"play 6", "queue 0 loop"}));
  rider->anims.clear();
  bike.UpdateDriverState(0);  // back to riding: nothing to play from 6
  EXPECT_EQ(rider->anims, (std::vector<std::string>{"queue 0 loop"}));
  EXPECT_EQ(bike.m_driverState, BIKER_RIDE);
  // Pitch wins over lean.
  physics->m_bikeLean = 90;
  physics->m_wheelieValue = -50;
  rider->anims.clear();
  bike.UpdateDriverState(0);
  EXPECT_EQ(rider->anims, (std::vector<std::string>{"play 3", "queue 13 loop"}));
  // A car type other than 0 keeps its driver still.
  game->m_cars[0].carType = 1;
  rider->anims.clear();
  physics->m_wheelieValue = 0;
  bike.UpdateDriverState(0);
  EXPECT_TRUE(rider->anims.empty());
}

TEST_F(CarOnRoadTest, TyreMarksFollowBrakesDriftsAndTheGround) {
  spied = SpiedCar(model.get());
  CarSceneObject& car = *spied.car;
  Place(&car, *physics);
  car.UpdateCarTireTrails(CarSceneObject::kFlagBrake, 0, 0, 200);
  EXPECT_EQ(Marking(car), 4);
  EXPECT_EQ(car.m_trails[0]->m_color[3], 200);
  // Crashed, airborne, a crash animation: none at all.
  for (int flags : {CarSceneObject::kFlagBrake | CarSceneObject::kFlagCrashed,
                    CarSceneObject::kFlagBrake | CarSceneObject::kFlagAirborne}) {
    car.UpdateCarTireTrails(flags, 0, 0, 255);
    EXPECT_EQ(Marking(car), 0) << flags;
  }
  physics->m_crashFrame = 3;
  car.UpdateCarTireTrails(CarSceneObject::kFlagDrift, 0, 0, 255);
  EXPECT_EQ(Marking(car), 0);
  physics->m_crashFrame = -1;
  // Rear marks only with the switch; a wheel 31 units up leaves none.
  car.UpdateCarTireTrails(0, 0, 1, 255);
  EXPECT_EQ(Marking(car), 2);
  EXPECT_EQ(car.m_trails[0], nullptr);
  car.ClearTrails();
  Place(&car, *physics, 21.0f);  // the placeholders stand 10 above the car
  car.UpdateCarTireTrails(CarSceneObject::kFlagDrift, 0, 0, 255);
  EXPECT_EQ(Marking(car), 0);
}

TEST_F(CarOnRoadTest, ReversingMarksWithoutSmokeAndTheOldestTrailIsTakenOver) {
  spied = SpiedCar(model.get());
  CarSceneObject& car = *spied.car;
  Place(&car, *physics);
  physics->m_flags |= CarFlag::kReversing;
  car.UpdateCarTireTrails(0, 0, 1, 255);
  EXPECT_EQ(Marking(car), 2);
  EXPECT_EQ(car.m_smokeEmitters[2], nullptr);
  EXPECT_EQ(car.m_smokeEmitters[3], nullptr);
  physics->m_flags &= ~CarFlag::kReversing;
  car.UpdateCarTireTrails(0, 0, 1, 255);
  EXPECT_NE(car.m_smokeEmitters[2], nullptr);
  // A wheel that stops marking lets its smoke go.
  car.UpdateCarTireTrails(0, 0, 0, 255);
  EXPECT_EQ(car.m_smokeEmitters[2], nullptr);
  EXPECT_EQ(particles.m_groups.Count(), 0);

  // Car A holds two trails; aged, they are the oldest when car B has taken the four free
  // ones and car C asks for two more: C takes A's over, and A sees it.
  car.UpdateCarTireTrails(0, 0, 1, 255);
  for (int step = 0; step < 5; ++step) trails.Update();
  CarSceneObject b(0, 0), c(0, 0);
  for (CarSceneObject* o : {&b, &c}) {
    o->m_aniMgr = new SpyPlayer(model.get());
    Place(o, *physics);
  }
  b.UpdateCarTireTrails(CarSceneObject::kFlagBrake, 0, 0, 255);
  EXPECT_EQ(Marking(b), 4);
  for (int w : {2, 3}) EXPECT_TRUE(trails.IsCurrent(car.m_trails[w], car.m_trailGenerations[w])) << w;
  c.UpdateCarTireTrails(0, 0, 1, 255);
  for (int w : {2, 3}) EXPECT_FALSE(trails.IsCurrent(car.m_trails[w], car.m_trailGenerations[w])) << w;
  // A's next marks take a trail again rather than feed one it lost (its two wheels take
  // the two oldest in turn, so the first may lose its own to the second).
  car.UpdateCarTireTrails(0, 0, 1, 255);
  EXPECT_TRUE(trails.IsCurrent(car.m_trails[3], car.m_trailGenerations[3]));
}

}  // namespace
