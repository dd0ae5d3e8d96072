// The cars' per-frame pre-render on the race harness with drawable cars that record their
// trails and effects (always in view of the render camera): hiding in the interior view,
// the tyre-trail cases and their fade, the detail flag, effects only in the race state, the
// traffic's crash trails; the rank badges' choice of cars, size and texture range.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "CGameSettings.h"
#include "CSingleton.h"
#include "Game.h"
#include "GameStates/gxGameState.h"
#include "Lib3D/GameCameras/CGameCamera.h"
#include "Lib3D/Lib3D.h"
#include "Physics/CCar.h"
#include "Physics/CTrafficCar.h"
#include "Physics/Map.h"
#include "Scene/CarSceneObject.h"
#include "Scene/Scene.h"
#include "src/Scene/FakeCarObject.h"
#include "support/RaceHarness.h"

namespace {

using kvtest::FakeCarObject;
using kvtest::FakeTrafficObject;

// Two racers with recording objects, and the scene's lists filled by hand, so PreRenderCars can
// run without the loading steps. Slot 0 is the player and slot 1 an opponent.
class PreRender : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(h.Ready());
    g_pLib3D = new Lib3D;  // the Game deletes it
    scene = h.scene();
    for (int s = 0; s < 2; ++s) {
      cars[s] = h.AddRacer(s, 10 + 4 * s);
      ASSERT_NE(cars[s], nullptr);
      // These values set the limits used below: 30 % of speed 100 is 30 for the interior view, and
      // half of the 1000 to 3000 band is 2000 rpm for the trail fade.
      cars[s]->m_gears[1].speed = 100;
      cars[s]->m_gears[1].rpmLow = 1000;
      cars[s]->m_gears[1].rpmHigh = 3000;
      // A gear in which pulling away lays no rear trails, so tests that need them must choose a
      // lower one.
      cars[s]->m_gear = 4;
      objects[s] = new FakeCarObject(0, s);
      scene->m_racerObjects[s] = objects[s];
    }
    // The display lists cover all racer slots and no police, while the object list has just the
    // two racers that exist. They must be set before the loop below indexes them.
    scene->m_displayListA.Set(scene->m_displayMatricesA, Scene::kRacerSlots, scene->m_displayMatricesA + Scene::kRacerSlots,
                              0);
    scene->m_displayListB.Set(scene->m_displayMatricesB, Scene::kRacerSlots, scene->m_displayMatricesB + Scene::kRacerSlots,
                              0);
    scene->m_carObjectList.Set(scene->m_racerObjects, 2, scene->m_policeObjects, 0);
    for (int s = 0; s < 2; ++s) scene->m_displayListA[s]->LoadIdentity();
  }
  // One pre-render; the player's trail calls of it.
  std::vector<kvtest::TrailCall> PlayerTrails() {
    // Emptied first, so the result holds the calls of this one pre-render. It is returned as a
    // copy and survives the next clearing.
    objects[0]->trails.clear();
    scene->PreRenderCars();
    return objects[0]->trails;
  }

  kvtest::RaceHarness h;
  kvtest::RecordingScene* scene = nullptr;
  CCar* cars[2] = {};
  FakeCarObject* objects[2] = {};
};

TEST_F(PreRender, TheInteriorViewHidesThePlayersOwnCarUnlessItReversesFast) {
  struct Case {
    int view;
    float speed;
    bool shown;
  };
  const Case cases[] = {
      {4, 0.0f, false},   {4, 20.0f, false}, {4, -29.0f, false},  // below 30 % of gear 1 (30)
      {4, -30.0f, true},  {4, -60.0f, true}, {5, 0.0f, true},
  };
  // In view 4 the limit is included: -29 keeps the car hidden and -30 shows it. Forward speed does
  // not show it, and in view 5 it is visible even when standing.
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "view " << c.view << " speed " << c.speed);
    scene->m_camera->m_view = c.view;
    cars[0]->m_driveSpeed = c.speed;
    // The speed is kept in two fields, so both are set to agree.
    cars[0]->m_driveSpeedInt = static_cast<int>(c.speed);
    cars[1]->m_driveSpeed = 0;
    scene->PreRenderCars();
    EXPECT_EQ(objects[0]->m_visible != 0, c.shown);
    EXPECT_EQ(objects[1]->m_visible, 1) << "an opponent stays";
  }
  cars[1]->m_flags |= CarFlag::kDisabled;
  // View 5 hides nobody by itself, so the flag alone explains the result.
  scene->m_camera->m_view = 5;
  scene->PreRenderCars();
  EXPECT_EQ(objects[1]->m_visible, 0) << "a disabled car is hidden";
}

TEST_F(PreRender, OnlyThePlayersCarIsDrawnAtFullDetail) {
  // Set beforehand, so the test proves that the pre-render clears the flag on an opponent and does
  // not merely leave it unset.
  objects[1]->m_renderFlags |= CarSceneObject::kRenderFullDetail;
  scene->PreRenderCars();
  EXPECT_TRUE(objects[0]->m_renderFlags & CarSceneObject::kRenderFullDetail);
  EXPECT_FALSE(objects[1]->m_renderFlags & CarSceneObject::kRenderFullDetail);
  EXPECT_EQ(objects[0]->effects, 0) << "effects advance only in the race state";
}

TEST_F(PreRender, AComputerDrivenCarLaysTrailsOnlyWhileCrashing) {
  scene->PreRenderCars();
  EXPECT_TRUE(objects[1]->trails.empty());
  cars[1]->m_crashing = true;
  scene->PreRenderCars();
  ASSERT_EQ(objects[1]->trails.size(), 1u);
  EXPECT_EQ(objects[1]->trails[0].rear, 0xFFFF);
  // With the crash state off, the non-zero crash frame is left as the one reason for a trail.
  cars[1]->m_crashing = false;
  cars[1]->m_crashFrame = 3;
  // Without this the call from the first crash would still be counted and the size would be 2.
  objects[1]->trails.clear();
  scene->PreRenderCars();
  EXPECT_EQ(objects[1]->trails.size(), 1u) << "a running crash animation";
}

TEST_F(PreRender, ThePlayersRearTrailsWhilePullingAwayOrOnAFreshNitro) {
  struct Case {
    const char* what;
    int gear;
    bool pulling;
    int velocity, nitro, nitroSteps;
    int rear, alpha;
  };
  const Case cases[] = {
      {"pulling away", 2, true, 1, 0, 0, 0xFFFF, 255},  {"at 49", 2, true, 49, 0, 0, 0xFFFF, 255},
      {"at 50", 2, true, 50, 0, 0, 0, 255},             {"standing", 2, true, 0, 0, 0, 0, 255},
      {"gear 3", 3, true, 10, 0, 0, 0, 255},            {"not pulling", 2, false, 10, 0, 0, 0, 255},
      {"nitro at 19", 5, false, 80, 1, 19, 0xFFFF, 255}, {"nitro at 20", 5, false, 80, 1, 20, 0, 255},
  };
  // Pulling away needs gear 2 here and a speed above 0 and below 50, so 1 and 49 pass while 0 and
  // 50 do not. Nitro counts while its steps are below 20, even in gear 5 without pulling. The
  // player gets a trail call in every case; only its rear value changes.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CCar& p = *cars[0];
    p.m_gear = c.gear;
    // Changes this one bit and leaves the car's other flags alone.
    p.m_flags = c.pulling ? (p.m_flags | CarFlag::kEnginePulling) : (p.m_flags & ~CarFlag::kEnginePulling);
    p.m_speed = c.velocity;
    p.m_nitroLevel = c.nitro;
    p.m_nitroSteps = c.nitroSteps;
    // Below the rpm band, so the fade stays out of these cases and alpha remains 255.
    p.m_rpm = 0;
    const std::vector<kvtest::TrailCall> t = PlayerTrails();
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].rear, c.rear);
    EXPECT_EQ(t[0].alpha, c.alpha);
  }
}

TEST_F(PreRender, TheTrailFlagsCarryTheHardBrake) {
  CCar& p = *cars[0];
  // Both brake bits are set on the car in advance, so their absence from the trail shows that they
  // are masked out and not copied. The drift bit does pass through.
  p.m_flags |= 0x1u | 0x8000000u | CarFlag::kDrifting;
  p.m_brakeIntensity = 0;
  std::vector<kvtest::TrailCall> t = PlayerTrails();
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].flags & 0x1, 0);
  EXPECT_EQ(t[0].flags & 0x8000000, 0);
  EXPECT_NE(t[0].flags & static_cast<int>(CarFlag::kDrifting), 0);
  // One above half of the maximum, for example 51 of 100, which is enough to bring bit 0 back.
  p.m_brakeIntensity = p.GetMaxBrakeIntensity() / 2 + 1;
  t = PlayerTrails();
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].flags & 0x1, 1);
}

TEST(TrailAlpha, FullUpToHalfTheFirstGearsBandThenFading) {
  struct Case {
    int lo, hi, rpm, nitro, alpha;
  };
  const Case cases[] = {
      {1000, 3000, 1500, 0, 255},
      {1000, 3000, 2000, 0, 255},                              // half the band
      {1000, 3000, 2500, 0, 255 - (1500 - 1000) * 255 / 2000},  // 192
      {1000, 3000, 3000, 0, 255 - (2000 - 1000) * 255 / 2000},  // the band's top: 128
      {1000, 3000, 3000, 2, 255},                              // nitro
      {2000, 2000, 5000, 0, 255},                              // an empty band
      {3000, 2000, 5000, 0, 255},
  };
  // The fade starts half a band above the low end and uses whole numbers. At 2500 rpm that is 500
  // * 255 / 2000 = 63, giving 192; at 3000 it is 127, giving 128. A band of zero or negative width
  // gives 255, which also avoids dividing by zero.
  for (const Case& c : cases) {
    // A bare car without a race is enough, since the function is static and takes what it needs
    // from the car.
    CCar car(0);
    car.m_gears[1].rpmLow = c.lo;
    car.m_gears[1].rpmHigh = c.hi;
    car.m_rpm = c.rpm;
    car.m_nitroLevel = c.nitro;
    EXPECT_EQ(Scene::TrailAlpha(car), c.alpha) << c.lo << ".." << c.hi << " at " << c.rpm;
  }
}

TEST_F(PreRender, ACrashingTrafficCarLaysTrails) {
  h.AddTraffic(2);
  scene->m_trafficObjects = new TrafficSceneObject*[2];
  scene->m_trafficArrayCount = 2;
  FakeTrafficObject* t[2] = {new FakeTrafficObject(51, 0), new FakeTrafficObject(51, 1)};
  // The array was allocated without initial values, so both entries have to be filled before the
  // pre-render reads them.
  for (int i = 0; i < 2; ++i) scene->m_trafficObjects[i] = t[i];
  scene->m_trafficMatrices = new CMatrix[2];
  scene->m_trafficMatrices[1].LoadIdentity();
  // Elements 3 and 7 of a matrix hold x and y, so the checks for 100 and 200 show that this matrix
  // reaches both the object's transform and its shadow.
  scene->m_trafficMatrices[1].SetTranslation(100, 200, 5);
  h.Traffic(1).m_crashing = true;
  scene->PreRenderCars();
  EXPECT_TRUE(t[0]->trails.empty());
  ASSERT_EQ(t[1]->trails.size(), 1u);
  // The test gives the car no speed, rpm or brake, yet the trail has speed 50 and full alpha. Its
  // rear value is 1, not the 0xFFFF of a crashing racer.
  EXPECT_EQ(t[1]->trails[0].flags, static_cast<int>(0x80000400u));
  EXPECT_FLOAT_EQ(t[1]->trails[0].speed, 50.0f);
  EXPECT_EQ(t[1]->trails[0].rear, 1);
  EXPECT_EQ(t[1]->trails[0].alpha, 255);
  EXPECT_FLOAT_EQ(t[1]->m_transform[3], 100.0f);
  EXPECT_FLOAT_EQ(t[1]->m_projectedShadowMatrix[7], 200.0f);
  h.Traffic(1).m_crashing = false;
}

TEST_F(PreRender, RankBadgesGoToVisibleOpponents) {
  // A third racer and a police car in view.
  CCar* third = h.AddRacer(2, 20);
  auto* thirdObject = new FakeCarObject(0, 2);
  scene->m_racerObjects[2] = thirdObject;
  CCar cop(0);
  cop.m_isPolice = true;
  scene->m_cars[Scene::kRacerSlots] = &cop;
  // Three racers and one police car. The object and display lists below use the same split, so
  // index 3 means the cop in all of them.
  scene->SetCarList(3, 1);
  auto* copObject = new FakeCarObject(41, 0);
  scene->m_policeObjects[0] = copObject;
  scene->m_carObjectList.Set(scene->m_racerObjects, 3, scene->m_policeObjects, 1);
  scene->m_displayListA.Set(scene->m_displayMatricesA, 3, scene->m_displayMatricesA + Scene::kRacerSlots, 1);
  scene->m_displayListB.Set(scene->m_displayMatricesB, 3, scene->m_displayMatricesB + Scene::kRacerSlots, 1);
  for (int s = 0; s < 4; ++s) scene->m_displayListA[s]->LoadIdentity();
  // The third car is still enabled in this pass; the second pass, after the flag is set, is the
  // one that hides it.
  scene->PreRenderCars();
  third->m_flags |= CarFlag::kDisabled;  // hidden after the culling
  scene->PreRenderCars();
  EXPECT_FALSE(scene->ShowsRankBadge(0)) << "the player's car";
  EXPECT_TRUE(scene->ShowsRankBadge(1));
  EXPECT_FALSE(scene->ShowsRankBadge(2)) << "a hidden car";
  EXPECT_FALSE(scene->ShowsRankBadge(3)) << "a police car not driven by the player";
  // No pre-render follows, so the badge check reads this flag directly, while visibility is still
  // that of the last pass.
  cop.m_flags |= CarFlag::kHuman;
  EXPECT_TRUE(scene->ShowsRankBadge(3)) << "a police car the player drives";
  // The cop is a local object, so the scene must let go of it before the test returns.
  scene->m_cars[Scene::kRacerSlots] = nullptr;
  scene->SetCarList(3, 0);
}

TEST(RankBadge, SizeShrinksWithDistanceAndTheRankPicksItsEighth) {
  struct Case {
    float distance;
    int rank;
    bool shown;
    float size, s0, s1;
  };
  const Case cases[] = {
      {500, 1, true, 0.2f, 0.0f, 0.125f},
      {1000, 3, true, 0.2f, 0.25f, 0.375f},
      {4500, 8, true, 0.15f, 0.875f, 1.0f},
      {8000, 2, true, 0.1f, 0.125f, 0.25f},
      {8001, 2, false, 0, 0, 0},
  };
  // The size is 0.2 up to 1000 and falls to 0.1 at 8000; 4500 is halfway, hence 0.15. Beyond 8000
  // there is no badge. Rank r covers (r - 1) / 8 to r / 8 of the texture, so rank 3 gives 0.25 to
  // 0.375.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.distance);
    CarSceneObject o(0, 0);
    o.m_transform.LoadIdentity();
    o.m_transform.SetTranslation(10, 20, 30);
    // The distance is stored squared and set by hand, so it is independent of the car's position
    // above.
    o.m_camDist2 = c.distance * c.distance;
    Vector3d at;
    float size = -1, s0 = -1, s1 = -1;
    ASSERT_EQ(Scene::RankBadgeFor(o, c.rank, at, size, s0, s1), c.shown);
    // For a badge that is not shown, the outputs are left unchecked.
    if (!c.shown) continue;
    EXPECT_NEAR(size, c.size, 1e-5f);
    EXPECT_FLOAT_EQ(s0, c.s0);
    EXPECT_FLOAT_EQ(s1, c.s1);
    EXPECT_FLOAT_EQ(at.z, 180.0f) << "150 above the car";
  }
}

}  // namespace
