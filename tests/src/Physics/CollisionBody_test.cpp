// Boxes from corners, level objects' boxes on the map, and knock-away flights.
#include <gtest/gtest.h>

#include <cstdlib>

#include "Lib3D/Matrix.h"
#include "Lib3D/Vector.h"
#include "Physics/CollisionBody.h"
#include "Physics/FixedMath.h"
#include "Physics/Map.h"
#include "support/LogCapture.h"

namespace {

// A level object as the map sees it.
class TestObject : public CollisionBodyOwner {
 public:
  bool IsCollisionSolid() const override { return solid; }
  bool IsCollisionRamp() const override { return ramp; }
  bool IsPassableFromAir() const override { return false; }
  bool GetCollisionBox(Vector3d& mn, Vector3d& mx, Quat& q) const override {
    mn = min;
    mx = max;
    q = rotation;
    return true;
  }
  const CMatrix& GetCollisionMatrix() const override { return world; }
  void SetCollisionBody(CStaticCollisionBody* b) override { body = b; }
  void OnBodyCollided(int, float) override {}

  bool solid = false, ramp = false;
  Vector3d min, max;
  Quat rotation{0, 0, 0, 1};
  CMatrix world;
  CStaticCollisionBody* body = nullptr;
};

}  // namespace

TEST(CollisionBody, BoxFromCorners) {
  CCollisionBody b;
  b.SetBoxFromVertices({0, 0, 0}, {0, 0, 100}, {200, 0, 0}, {200, 0, 100});
  EXPECT_EQ(b.m_centre, Vector4s(100, 0, 50));
  EXPECT_EQ(b.m_extent1, 92);
  EXPECT_EQ(b.m_extent2, 42);
  EXPECT_EQ(b.m_axis1, Vector4s(-4096, 0, 0));
  EXPECT_EQ(b.m_axis2, Vector4s(0, 0, -4096));
  EXPECT_EQ(b.m_radius, Lib3D_NameSpace::ISqrt(92 * 92 + 42 * 42));
  EXPECT_EQ(b.m_kind, 0);
  // Small boxes keep an extent of 1.
  b.SetBox(Vector4s(), Vector4s(4096, 0, 0), Vector4s(0, 0, 4096), 5, 8);
  EXPECT_EQ(b.m_extent1, 1);
  EXPECT_EQ(b.m_extent2, 1);
}

TEST(CollisionBody, CoincidentCornersStillGiveAxes) {
  // No width along the first edge pair: the first axis is the second turned by a quarter
  // about the vertical.
  CCollisionBody flat;
  flat.SetBoxFromVertices({0, 0, 100}, {0, 0, -100}, {0, 0, 100}, {0, 0, -100});
  EXPECT_EQ(flat.m_axis2, Vector4s(0, 0, 4096));
  EXPECT_EQ(flat.m_extent1, 1);
  EXPECT_EQ(flat.m_extent2, 92);
  EXPECT_NEAR(std::abs(flat.m_axis1.x), 4096, 1);
  EXPECT_NEAR(flat.m_axis1.z, 0, 1);
  // All four at one point: zero axes, unit extents.
  CCollisionBody dot;
  dot.SetBoxFromVertices({50, 7, 50}, {50, 7, 50}, {50, 7, 50}, {50, 7, 50});
  EXPECT_EQ(dot.m_centre, Vector4s(50, 7, 50));
  EXPECT_EQ(dot.m_axis1, Vector4s());
  EXPECT_EQ(dot.m_axis2, Vector4s());
  EXPECT_EQ(dot.m_extent1, 1);
  EXPECT_EQ(dot.m_extent2, 1);
  // Corners at the ends of the int range stay in range.
  CCollisionBody huge;
  huge.SetBoxFromVertices({INT32_MAX, 0, INT32_MIN}, {INT32_MIN, 0, INT32_MAX}, {0, 0, 0}, {INT32_MAX, 0, 0});
  EXPECT_GT(huge.m_radius, 0);
}

TEST(CollisionBody, KnockAwayFlight) {
  CCollidableBody body;
  body.m_restPos = Vector4s(1000, 0, 0);
  body.Launch(Vector4s(0, 0, 0), 300, 300);
  EXPECT_EQ(body.m_notHit, 0);
  EXPECT_EQ(body.m_liftSpeed, 100);
  EXPECT_EQ(body.m_groundSpeed, 200);
  EXPECT_EQ(body.m_flightSteps, 40);
  for (int n = 1; n <= 40; ++n) {
    body.Update();
    if (n == 20) {
      EXPECT_EQ(body.m_flightOffset.y, 1000);
    }
    EXPECT_EQ(body.m_active, n < 40 ? 1 : 0) << n;
  }
  EXPECT_EQ(body.m_flightOffset.y, 0);
  // Standing still: no flight, over at the first step.
  CCollidableBody still;
  still.Launch(Vector4s(0, 0, 0), 0, 300);
  still.Update();
  EXPECT_EQ(still.m_active, 0);
  // Hit from its own place (no ground direction) or by a car without a top speed.
  CCollidableBody straight;
  straight.Launch(Vector4s(0, 0, 0), 300, 300);
  straight.Update();
  EXPECT_EQ(straight.m_flightOffset.x, 0);
  EXPECT_EQ(straight.m_flightOffset.y, 100 - 2);
  CCollidableBody stopped;
  stopped.m_restPos = Vector4s(5, 0, 5);
  stopped.Launch(Vector4s(0, 0, 0), 300, 0);
  EXPECT_EQ(stopped.m_liftSpeed, 0);
}

TEST(CollisionBody, LevelObjectsBecomeBoxesAndRamps) {
  CMap map;
  TestObject solid, ramp, plain;
  solid.solid = true;
  solid.min = Vector3d(-100, -50, 0);
  solid.max = Vector3d(100, 50, 80);
  solid.world.SetTranslation(-1000, 2000, 30);
  ramp.ramp = true;
  ramp.min = Vector3d(-200, -100, 0);
  ramp.max = Vector3d(200, 100, 120);
  CollisionBodyOwner* objects[] = {&plain, &solid, &ramp};
  map.AddStaticCollisionBodies(objects, 3);
  ASSERT_EQ(map.m_bgBodyCount, 2);
  EXPECT_EQ(map.m_trackBodyCount, 0);
  auto* s = static_cast<CStaticCollisionBody*>(map.m_bgBodies[0]);
  EXPECT_EQ(solid.body, s);
  EXPECT_EQ(s->m_kind, CCollisionBody::KIND_SOLID);
  EXPECT_EQ(s->m_objectIndex, 1);
  EXPECT_EQ(s->m_owner, &solid);
  EXPECT_EQ(s->m_centre, Vector4s(1000, 30, 2000));  // physics (-x, z, y); y the object's height
  EXPECT_EQ(s->m_halfHeight, 40);
  EXPECT_EQ(s->m_extent1 + 8, 50);  // corners 0 and 1 share the edge along x
  EXPECT_EQ(s->m_extent2 + 8, 100);
  auto* r = static_cast<CRampCollisionBody*>(map.m_bgBodies[1]);
  EXPECT_EQ(r->m_kind, CCollisionBody::KIND_RAMP);
  EXPECT_EQ(r->m_height, 120);
  EXPECT_EQ(r->m_baseY, 120);
  EXPECT_EQ(r->m_angle, Lib3D_NameSpace::Atan2i(2 * r->m_extent1, 120));
  // The surface rises from height 0 at corners 0 and 2 to 120 at corners 1 and 3.
  EXPECT_NEAR(r->GetGroundY(200, 100), 120, 2);   // corner 1 (x min, y max): physics (200, ., 100)
  EXPECT_NEAR(r->GetGroundY(-200, 100), 0, 2);    // corner 0 (x max, y max)
  EXPECT_NEAR(r->GetGroundY(-200, -100), 0, 2);   // corner 2
  EXPECT_NEAR(r->GetGroundY(200, -100), 120, 2);  // corner 3
  EXPECT_EQ(map.m_bgBodyKinds[1], 0);
  // Knock-away bodies: at most 1023.
  for (int i = 0; i < CMap::kMaxCollidableBodies; ++i) ASSERT_TRUE(map.AddCollidableBody(i, 3));
  EXPECT_FALSE(map.AddCollidableBody(5000, 1));
  EXPECT_EQ(map.m_collidableCount, 1023);
  EXPECT_EQ(map.m_collidableBodies[7]->m_objectIndex, 7);
  EXPECT_EQ(map.m_collidableBodies[7]->m_type, 3);
  EXPECT_EQ(map.m_collidableBodies[7]->m_active, 1);
}
