// The level's animated objects and the spawned objects on the demo level with its grid: the
// kicker pad launches only a car above 60 km/h, the crates are smashed by the player's car
// alone and once, the knock-away cone is hidden or placed by its body, and the spawned
// objects' list grows, refuses what it does not hold and survives an object removing
// itself in the middle of the walk.
#include <gtest/gtest.h>

#include <memory>

#include "Physics/CollisionBody.h"
#include "src/Scene/GridDemoFixture.h"
#include "support/LogCapture.h"

namespace {

class DynamicObjects : public kvtest::GridDemoTest {
 protected:
  void SetUp() override {
    GridDemoTest::SetUp();
    if (HasFatalFailure()) return;
    LoadWithGrid(1);
  }
  // Puts the car's position where the object stands.
  static void OnObject(CCar& car, StaticSceneObject& o) {
    Vector3d p;
    o.m_transform.GetTranslation(p);
    car.m_pos = Vector4s(static_cast<int>(-p.x), static_cast<int>(p.z), static_cast<int>(p.y));
  }
};

TEST_F(DynamicObjects, TheKickerPadLaunchesOnlyACarAboveSixtyKmh) {
  StaticSceneObject* pad = grid->GetObjectByType(1109);
  ASSERT_NE(pad, nullptr);
  ASSERT_TRUE(pad->m_attributes.m_jumpObject);
  CCar& car = *grid->m_cars[3];
  OnObject(car, *pad);
  struct Case {
    int speedAbove60;
    uint32_t flags;
    bool jumps;
  } cases[] = {{0, 0, false}, {-20, 0, false}, {1, 0, true}, {30, CarFlag::kAirborne, false}, {30, CarFlag::kReversing, false}};
  for (const Case& c : cases) {
    car.m_flags = (car.m_flags & ~(CarFlag::kAirborne | CarFlag::kReversing)) | c.flags;
    car.m_speed = car.m_speed60Kmh + c.speedAbove60;
    car.m_jumpScale = 0;
    grid->CollideCarsWithDynamicObjects();
    EXPECT_EQ(car.m_jumpScale == 50, c.jumps) << c.speedAbove60 << " " << c.flags;
  }
  // Away from the pad nothing happens.
  car.m_flags &= ~(CarFlag::kAirborne | CarFlag::kReversing);
  car.m_pos.x += 3000;
  car.m_jumpScale = 0;
  grid->CollideCarsWithDynamicObjects();
  EXPECT_EQ(car.m_jumpScale, 0);
}

TEST_F(DynamicObjects, OnlyThePlayersCarSmashesTheCratesAndOncePerAnimation) {
  kvtest::LogCapture log;
  StaticSceneObject* crates = grid->GetObjectByType(201);
  ASSERT_NE(crates, nullptr);
  ASSERT_TRUE(crates->m_attributes.m_destroyable);
  OnObject(*grid->m_cars[2], *crates);
  grid->CollideCarsWithDynamicObjects();
  EXPECT_EQ(crates->GetCrtAnim(), 0);
  OnObject(*grid->GetPlayerCar(), *crates);
  grid->CollideCarsWithDynamicObjects();
  EXPECT_EQ(crates->GetCrtAnim(), 1);
  grid->CollideCarsWithDynamicObjects();
  EXPECT_EQ(log.Count("Collisions", "smashed"), 1);
  // Back to animation 0 (a reset), the player smashes it again.
  crates->SetAnim(0, true, 100);
  grid->CollideCarsWithDynamicObjects();
  EXPECT_EQ(log.Count("Collisions", "smashed"), 2);
}

TEST_F(DynamicObjects, KnockAwayObjectsAreHiddenOrPlacedByTheirBodies) {
  CMap* map = grid->m_map;
  ASSERT_GT(map->m_collidableCount, 0);
  CCollidableBody* body = map->m_collidableBodies[0];
  StaticSceneObject* cone = grid->m_staticObjects[body->m_objectIndex];
  body->m_active = 0;
  grid->PreRenderCollidable();
  EXPECT_TRUE(cone->m_hidden);
  cone->m_hidden = 0;
  body->m_active = 1;
  body->m_notHit = 0;
  body->m_flightOffset = Vector4s(100, 50, 200);
  grid->PreRenderCollidable();
  Vector3d p;
  cone->m_transform.GetTranslation(p);
  const Vector4s at = body->m_restPos + body->m_flightOffset;
  EXPECT_FLOAT_EQ(p.x, static_cast<float>(-at.x));
  EXPECT_FLOAT_EQ(p.y, static_cast<float>(at.z));
  EXPECT_FLOAT_EQ(p.z, static_cast<float>(at.y));
  EXPECT_FALSE(cone->m_hidden);
  // A body naming no level object is passed over.
  const int index = body->m_objectIndex;
  body->m_objectIndex = grid->m_staticObjectCount;
  body->m_active = 0;
  grid->PreRenderCollidable();
  body->m_objectIndex = index;
  EXPECT_FALSE(cone->m_hidden);
}

TEST_F(DynamicObjects, SpawnedObjectsGrowPastTheirRoomAndRefuseUnknownOnes) {
  kvtest::LogCapture log;
  EXPECT_EQ(grid->SpawnAnimatedObject(4321), nullptr);  // no such model
  EXPECT_EQ(grid->m_spawnedObjects.Count(), 0);
  EXPECT_EQ(grid->m_spawnedObjects.Capacity(), 256);
  for (int i = 0; i < 257; ++i) ASSERT_NE(grid->SpawnAnimatedObject(201), nullptr) << i;
  EXPECT_EQ(grid->m_spawnedObjects.Count(), 257);
  EXPECT_GT(grid->m_spawnedObjects.Capacity(), 256);
  StaticSceneObject* last = grid->m_spawnedObjects[256];
  // It took the level object's attributes and plays animation 0.
  EXPECT_TRUE(last->m_attributes.m_destroyable);
  EXPECT_FALSE(last->m_attributes.m_invisible);
  EXPECT_EQ(last->GetCrtAnim(), 0);
  // An object that is not spawned is not destroyed.
  StaticSceneObject stranger(201, 0);
  EXPECT_EQ(grid->DestroyAnimatedObject(&stranger), 0);
  EXPECT_EQ(grid->m_spawnedObjects.Count(), 257);
  EXPECT_EQ(grid->DestroyAnimatedObject(last), 1);
  EXPECT_EQ(grid->m_spawnedObjects.Count(), 256);
}

TEST_F(DynamicObjects, AnObjectRemovingItselfLeavesTheNextUpdatedOnce) {
  StaticSceneObject* a = grid->SpawnAnimatedObject(201);
  StaticSceneObject* b = grid->SpawnAnimatedObject(201);
  StaticSceneObject* c = grid->SpawnAnimatedObject(201);
  ASSERT_TRUE(a && b && c);
  for (StaticSceneObject* o : {a, b, c}) o->SetAcceleration(10, 10.0f);
  a->m_pendingRemoval = true;
  grid->UpdateSpawnedObjects();
  ASSERT_EQ(grid->m_spawnedObjects.Count(), 2);
  EXPECT_EQ(grid->m_spawnedObjects[0], b);
  EXPECT_FLOAT_EQ(b->GetMoveSpeed(), 1.0f);
  EXPECT_FLOAT_EQ(c->GetMoveSpeed(), 1.0f);
  // The spawn waypoints find their objects and cars.
  WAYPOINT w = {};
  c->SetSpawnWaypoint(&w);
  EXPECT_EQ(grid->GetObjectBySpawnWaypoint(&w), c);
  EXPECT_EQ(grid->GetObjectBySpawnWaypoint(grid->m_spawnWaypoints[0]), nullptr);
  EXPECT_EQ(grid->GetCarSceneObjectBySpawnWaypoint(&w), nullptr);
}

}  // namespace
