// Car collision geometry: the swept interval and box tests, two cars' contact, the road's
// lane lines, walls and impassable sections, static boxes and the camera's sphere.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <vector>

#include "Game.h"
#include "Physics/CCar.h"
#include "Physics/CTrafficCar.h"
#include "Physics/CollideCar.h"
#include "Physics/CollisionBody.h"
#include "support/RaceHarness.h"

using kvtest::RaceHarness;
namespace roads = kvtest::roads;

namespace {

TEST(SweptSegmentOverlap, SeparationAndPenetration) {
  struct Case {
    int a0, a1, c0, c1, p0, p1, result, out;
  } cases[] = {
      {-10, 10, 5, 25, 5, 25, -13, 5},   // B above: A moves down past it, margin 8
      {-10, 10, -25, -5, -25, -5, 13, 5},  // B below: A moves up
      {-10, 10, 20, 40, 20, 40, 0, -1},  // apart above
      {-10, 10, -40, -11, -40, -11, 0, -1},  // apart below
      {-10, 10, 5, 25, 30, 50, -13, -20},  // B came down onto A in this step
  };
  for (const Case& c : cases) {
    int out = -1;
    EXPECT_EQ(CCollideCar::SweptSegmentOverlap(c.a0, c.a1, c.c0, c.c1, c.p0, c.p1, out), c.result)
        << c.c0 << ".." << c.c1;
    if (c.result != 0) {
      EXPECT_EQ(out, c.out) << c.c0 << ".." << c.c1;
    }
  }
}

TEST(TestSpheres, ExactlyTouchingOnEachAxisCounts) {
  const Vector4s a(100, 50, -20);
  for (int axis = 0; axis < 3; ++axis) {
    Vector4s b = a, beyond = a;
    b[axis] += 30;
    beyond[axis] += 31;
    EXPECT_TRUE(CCollideCar::TestSpheres(a, 10, b, 20)) << axis;
    EXPECT_FALSE(CCollideCar::TestSpheres(a, 10, beyond, 20)) << axis;
  }
  // Within the box of the radius on each axis but not in the sphere.
  EXPECT_TRUE(CCollideCar::TestSpheres(Vector4s(), 15, Vector4s(21, 0, 21), 15));
  EXPECT_FALSE(CCollideCar::TestSpheres(Vector4s(), 15, Vector4s(22, 0, 22), 15));
  int out = 0;
  EXPECT_TRUE(CCollideCar::TestDistance2(Vector4s(), Vector4s(3, 0, 4), 10, out));
  EXPECT_EQ(out, 25 - 100);
}

CCollisionBody Box(Vector4s centre, Vector4s axis1, Vector4s axis2, int e1, int e2) {
  CCollisionBody b;
  b.m_centre = centre;
  b.m_axis1 = axis1;
  b.m_axis2 = axis2;
  b.m_extent1 = e1;
  b.m_extent2 = e2;
  b.m_radius = 112;
  return b;
}

const Vector4s kZ(0, 0, 4096), kX(4096, 0, 0);

TEST(CollideBodies, ContactBitsByTheSidesThatMeet) {
  const CCollisionBody car = Box(Vector4s(), kZ, kX, 100, 50);
  struct Case {
    const char* what;
    CCollisionBody other;
    int bits1, bits2;
  } cases[] = {
      // Facing each other, 16 units into each other: both fronts.
      {"head-on", Box(Vector4s(0, 0, 184), -kZ, -kX, 100, 50), 1, 1 | 4},
      // The other's nose into this car's + flank.
      {"side", Box(Vector4s(140, 0, 0), -kX, kZ, 100, 50), 8, 1 | 4},
      // The other close behind, facing the same way: this rear, its front.
      {"rear", Box(Vector4s(0, 0, -184), kZ, kX, 100, 50), 2, 1 | 4},
  };
  for (const Case& c : cases) {
    Vector4s push1, push2, point, normal;
    int bits1 = 0, bits2 = 0;
    ASSERT_TRUE(CCollideCar::CollideBodies(car, Vector4s(), 1024, c.other, Vector4s(), 3072, push1, push2, point,
                                           bits1, bits2, normal, 0, 0, false))
        << c.what;
    EXPECT_EQ(bits1, c.bits1) << c.what;
    EXPECT_EQ(bits2, c.bits2) << c.what;
  }
  // Apart by more than the margin: no contact.
  Vector4s p1, p2, pt, n;
  int b1 = 0, b2 = 0;
  EXPECT_FALSE(CCollideCar::CollideBodies(car, Vector4s(), 1024, Box(Vector4s(0, 0, 201), -kZ, -kX, 100, 50),
                                          Vector4s(), 3072, p1, p2, pt, b1, b2, n, 0, 0, false));
}

TEST(CollideBodies, SeparationSplitAQuarterToThreeQuarters) {
  const CCollisionBody a = Box(Vector4s(), kZ, kX, 100, 50);
  const CCollisionBody b = Box(Vector4s(0, 0, 184), -kZ, -kX, 100, 50);
  Vector4s push1, push2, point, normal;
  int bits1 = 0, bits2 = 0;
  ASSERT_TRUE(CCollideCar::CollideBodies(a, Vector4s(), 1024, b, Vector4s(), 3072, push1, push2, point, bits1, bits2,
                                         normal, 0, 0, false));
  // 16 units of overlap plus the margin of 8: 24, shared 6 : 18.
  EXPECT_EQ(push1, Vector4s(0, 0, -6));
  EXPECT_EQ(push2, Vector4s(0, 0, 18));
  EXPECT_EQ(normal, Vector4s(0, 0, -4096));
  // The contact point is the other box's corner on this side.
  EXPECT_EQ(point.z, 84);
}

// Two racers of the harness facing each other on a straight road, 40 units into each other.
struct HeadOn {
  explicit HeadOn(RaceHarness& h) {
    player = h.AddRacer(0, 10);
    other = h.AddRacer(1, 12);
    other->SetRotation(Vector4s(0, (player->GetCarRotation2d() + 1024) & 2047, 0));
    other->UpdateDirectionVector();
    other->m_pos = other->m_prevPos = player->m_pos + Vector4s(0, 0, 0);
    const Vector4s f = player->GetCarForwardShifted12();
    const int gap = RaceHarness::kFront * 2 - 40;
    other->m_pos = other->m_prevPos = player->m_pos + Vector4s(f.x * gap / 4096, 0, f.z * gap / 4096);
    player->m_bodyValid = other->m_bodyValid = false;
  }
  CCar* player;
  CCar* other;
};

TEST(CollideCars, PlayerAtFullNitroHeadOnRecordsBitsWithoutPush) {
  RaceHarness h(nullptr);
  ASSERT_TRUE(h.Ready());
  HeadOn cars(h);
  cars.player->m_nitroLevel = 3;
  const Vector4s p1 = cars.player->m_pos, p2 = cars.other->m_pos;
  ASSERT_TRUE(CCollideCar::CollideCars(cars.player, cars.other, 0));
  EXPECT_EQ(cars.player->m_pos, p1);
  EXPECT_EQ(cars.other->m_pos, p2);
  EXPECT_TRUE(cars.player->m_collisionFlags & CarContact::kFront);
  EXPECT_TRUE(cars.player->m_collisionFlags & (CarContact::kFront << CarContact::kOtherShift));
  EXPECT_TRUE(cars.other->m_collisionFlags & CarContact::kFront);
  EXPECT_EQ(cars.player->m_contactCar, nullptr);
}

TEST(CollideCars, HeadOnPushSharedAQuarterToThreeQuarters) {
  RaceHarness h(nullptr);
  ASSERT_TRUE(h.Ready());
  HeadOn again(h);
  const Vector4s q1 = again.player->m_pos, q2 = again.other->m_pos;
  ASSERT_TRUE(CCollideCar::CollideCars(again.player, again.other, 0));
  const int moved1 = (again.player->m_pos - q1).SafeLength(), moved2 = (again.other->m_pos - q2).SafeLength();
  EXPECT_GT(moved1, 0);
  EXPECT_NEAR(moved2, 3 * moved1, 3);
  EXPECT_EQ(again.player->m_contactCar, again.other);
  // Both bits 1 and 2 in the mask: no test at all.
  EXPECT_FALSE(CCollideCar::CollideCars(again.player, again.other, 3));
}

TEST(CollideCars, RacerPushOffATrafficCarStaysWithin60) {
  RaceHarness h(nullptr);
  ASSERT_TRUE(h.Ready());
  CCar* car = h.AddRacer(0, 10);
  h.AddTraffic(1, 10);
  CTrafficCar& t = h.Traffic(0);
  // The traffic car deep inside the racer's nose: a separation of several hundred units.
  const Vector4s f = car->GetCarForwardShifted12();
  t.m_pos = t.m_prevPos = car->m_pos + Vector4s(f.x * 60 / 4096, 0, f.z * 60 / 4096);
  car->m_prevPos = car->m_pos - Vector4s(f.x * 100 / 4096, 0, f.z * 100 / 4096);
  t.m_bodyValid = car->m_bodyValid = false;
  const Vector4s before = car->m_pos;
  ASSERT_TRUE(CCollideCar::CollideCars(car, &t, 0));
  EXPECT_LE((car->m_pos - before).SafeLength(), 60);
  EXPECT_GT((car->m_pos - before).SafeLength(), 0);
}

// The footprint against the walls on the harness's straight road: walls at 240 units either
// side of the centre line (wall 7 on the side the harness's `side` moves toward).
class Borders : public ::testing::Test {
 protected:
  Borders() : m_road(roads::Straight(40)), m_h(&m_road) {}
  CCar* CarAt(int side) {
    CCar* car = m_h.AddRacer(0, 10);
    m_h.Place(*car, 10, side);
    return car;
  }
  void Collide(CCar* car) {
    car->ClearCollision();
    CCollideCar::CollideCarWithBorders(*car, car->m_section, car->m_prevSection);
  }
  content::TrackRoad m_road;
  RaceHarness m_h;
};

TEST_F(Borders, RearCornersAtTwiceTheRearLengthTouchWallSeven) {
  ASSERT_TRUE(m_h.Ready());
  // While the pre-start phase lasts every footprint point counts.
  m_h.scene()->m_startCountdown = 1;
  CCar* car = CarAt(90);  // front corners 1.1 x 96 = 105 out (195), rear ones 192 (282)
  const Vector4s before = car->m_pos;
  Collide(car);
  EXPECT_EQ(car->m_collisionFlags & 0xF000u, CarContact::kWall);
  EXPECT_EQ(car->m_lane, -1);
  // Pushed back inside by the depth (42) plus 2.
  EXPECT_EQ(car->m_pos.x - before.x, -44);
  EXPECT_EQ(car->m_wallNormal[0], -256);

  // Reversing, the rear corners are at 1.1 times too: no wall.
  CCar* reversing = CarAt(90);
  reversing->m_flags |= CarFlag::kReversing;
  Collide(reversing);
  EXPECT_EQ(reversing->m_collisionFlags & CarContact::kWall, 0u);
}

TEST_F(Borders, NoseOrTailThroughTheWallMarksItsMidpoint) {
  ASSERT_TRUE(m_h.Ready());
  // Turned across the road 100 units from the centre: the nose (1.1 x 140 ahead) or the tail
  // (2 x 128 behind) reaches past wall 7 at 240.
  std::vector<uint32_t> seen;
  for (int turn : {512, -512}) {
    CCar* car = CarAt(100);
    car->SetRotation(Vector4s(0, (car->GetCarRotation2d() + turn) & 2047, 0));
    car->UpdateDirectionVector();
    Collide(car);
    seen.push_back(car->m_collisionFlags & 0x1003u);
  }
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(seen, (std::vector<uint32_t>{CarContact::kWallFront, CarContact::kWallRear}));
}

TEST_F(Borders, NoWallPushDuringAReplayAfterTheStart) {
  ASSERT_TRUE(m_h.Ready());
  struct Case {
    bool replay;
    int moved;
  } cases[] = {{false, -27}, {true, 0}};
  for (const Case& c : cases) {
    m_h.game()->m_isReplay = c.replay;
    CCar* car = CarAt(160);  // front corners 25 units through wall 7
    const Vector4s before = car->m_pos;
    Collide(car);
    EXPECT_TRUE(car->m_collisionFlags & CarContact::kWall) << c.replay;
    EXPECT_EQ(car->m_pos.x - before.x, c.moved) << c.replay;
  }
  m_h.game()->m_isReplay = 0;
}

TEST_F(Borders, LaneLinesSetTheSideAndDepth) {
  ASSERT_TRUE(m_h.Ready());
  struct Case {
    int side;
    uint32_t bits;
    int lane;
  } cases[] = {
      {-60, CarContact::kBeyondLine26, 1},  // corners at -165: past line 2 at -160
      {60, CarContact::kBeyondLine26, -1},
      {0, CarContact::kBeyondLine35, -1},  // corners at +-105: past lines 3 and 5
  };
  for (const Case& c : cases) {
    CCar* car = CarAt(c.side);
    Collide(car);
    EXPECT_EQ(car->m_collisionFlags & 0xE00u, c.bits) << c.side;
    EXPECT_EQ(car->m_lane, c.lane) << c.side;
    EXPECT_EQ(car->m_collisionFlags & CarContact::kWall, 0u) << c.side;
  }
}

TEST_F(Borders, ZeroLengthWallsMakeNoContact) {
  ASSERT_TRUE(m_h.Ready());
  CCar* car = CarAt(230);
  int depth = -1;
  const Vector4s p = car->m_pos;
  EXPECT_EQ(CCollideCar::CollideCarWithPlane(*car, p, p, depth, 0, true), 0);
  EXPECT_EQ(depth, 0);
  // A sphere between two sections that share their border points is left alone.
  const RoadSection& s = m_h.road()->GetSection(10);
  Vector4s centre = s.m_points[7];
  Vector4s normal(1, 2, 3);
  CCollideCar::CollideSphereWithBorders(centre, 50, s, s, normal);
  EXPECT_EQ(centre, s.m_points[7]);
  EXPECT_EQ(normal, Vector4s(1, 2, 3));
  EXPECT_FALSE(CCollideCar::WillCollideWithWall(*car, 10, 10, 5));
}

TEST_F(Borders, LookAheadWallTest) {
  ASSERT_TRUE(m_h.Ready());
  CCar* car = CarAt(0);
  car->m_velocity = Vector4s(30, 0, 0);
  EXPECT_FALSE(CCollideCar::WillCollideWithWall(*car, car->m_section, car->m_prevSection, 4));  // 120 + 96 < 240
  EXPECT_TRUE(CCollideCar::WillCollideWithWall(*car, car->m_section, car->m_prevSection, 5));   // 150 + 96 > 240
}

TEST_F(Borders, CameraSphereKeptOffTheWall) {
  ASSERT_TRUE(m_h.Ready());
  CCar* car = CarAt(0);
  Vector4s centre = m_h.OnSection(10, 220);
  centre.z -= 128;
  int hint = car->m_section;
  EXPECT_FALSE(CCollideCar::ConstrainSphereToRoad(*car, centre, 50, 0, *m_h.road(), hint, true));
  // Radius 50 from wall 7 at 240.
  EXPECT_EQ(m_h.OnSection(10, 190).x, centre.x);
  Vector4s untouched = m_h.OnSection(10, 100);
  untouched.z -= 128;
  const Vector4s kept = untouched;
  CCollideCar::ConstrainSphereToRoad(*car, untouched, 50, 0, *m_h.road(), hint, true);
  EXPECT_EQ(untouched, kept);
}

TEST(ImpassableRoad, CrashKindByTheSpeedAtTheWall) {
  // Flat for 20 sections, then climbing 400 units a section (steeper than the limit).
  const content::TrackRoad road = roads::Steep(40, 20, 400.0f);
  struct Case {
    int speed;
    ECarAnim anim;  // the player's frontal crash, or a wall crash
  } cases[] = {{60, kCarAnim0}, {59, kCarAnim1}};
  for (const Case& c : cases) {
    RaceHarness h(&road);
    ASSERT_TRUE(h.Ready());
    ASSERT_TRUE(CCarBase::IsSectionImpassable(21));
    ASSERT_FALSE(CCarBase::IsSectionImpassable(19));
    CCar* car = h.AddRacer(0, 21);
    car->m_speed = c.speed;
    car->ComputeWheelPositionAndLanes(h.road());
    CCollideCar::CollideCarWithImpassableRoad(*car);
    EXPECT_EQ(car->m_crashFrame, 0) << c.speed;
    EXPECT_EQ(car->m_crashAnim, c.anim) << c.speed;
    EXPECT_FALSE(car->m_impassableFromSection) << c.speed;
    // The respawn lies on passable road behind.
    EXPECT_FALSE(CCarBase::IsSectionImpassable(car->m_respawnSections[1])) << c.speed;
    EXPECT_LT(car->m_respawnSections[1], 20) << c.speed;
  }
}

TEST(ImpassableRoad, NoMapLogsAndReturns) {
  RaceHarness h(nullptr);
  ASSERT_TRUE(h.Ready());
  CCar* car = h.AddRacer(0, 10);
  CMap* map = h.scene()->m_map;
  h.scene()->m_map = nullptr;
  CCollideCar::CollideCarWithImpassableRoad(*car);
  h.scene()->m_map = map;
  EXPECT_EQ(h.log().Count("ASSERT", "CollideCarWithImpassableRoad"), 1);
  EXPECT_EQ(car->m_crashFrame, -1);
}

TEST(StaticCollider, BoxPushesTheCarOutAndABoxOfRadiusZeroIsNeverHit) {
  RaceHarness h(nullptr);
  ASSERT_TRUE(h.Ready());
  CCar* car = h.AddRacer(0, 10);
  const Vector4s f = car->GetCarForwardShifted12();
  CStaticCollisionBody box;
  const Vector4s centre = car->m_pos + Vector4s(f.x * 200 / 4096, 0, f.z * 200 / 4096);
  box.SetBoxFromVertices(centre + Vector4s(-100, 0, -100), centre + Vector4s(100, 0, -100),
                         centre + Vector4s(-100, 0, 100), centre + Vector4s(100, 0, 100));
  box.m_halfHeight = 100;
  // A box marked off in the track file has no radius.
  CCollisionBody off = box;
  off.m_radius = 0;
  EXPECT_FALSE(CCollideCar::CollideCarWithStaticCollider(*car, off, true, true));
  EXPECT_EQ(car->m_collisionFlags, 0u);

  const Vector4s before = car->m_pos;
  EXPECT_TRUE(CCollideCar::CollideCarWithStaticCollider(*car, box, false, false));
  EXPECT_EQ(car->m_pos, before);
  EXPECT_TRUE(CCollideCar::CollideCarWithStaticCollider(*car, box, true, true));
  EXPECT_TRUE(car->m_collisionFlags & CarContact::kStaticBox);
  EXPECT_TRUE(car->m_collisionFlags & CarContact::kFront);
  EXPECT_EQ(car->m_pos, car->m_prevPos);
  // Pushed back along its heading, clear of the box.
  const Vector4s moved = car->m_pos - before;
  EXPECT_LT(static_cast<int64_t>(moved.x) * f.x + static_cast<int64_t>(moved.z) * f.z, 0);
  car->m_bodyValid = false;
  EXPECT_FALSE(CCollideCar::CollideCarWithStaticCollider(*car, box, false, false));

  // Above the box by more than the two half heights (40 + 100), not falling: it passes over.
  CCar* high = h.AddRacer(1, 10);
  high->m_bodyValid = false;
  CStaticCollisionBody low = box;
  low.m_centre = high->m_pos + Vector4s(f.x * 100 / 4096, -220, f.z * 100 / 4096);
  EXPECT_FALSE(CCollideCar::CollideCarWithStaticCollider(*high, low, true, true));
  EXPECT_TRUE(CCollideCar::CollideCarWithStaticCollider(*high, low, true, false));
}

TEST(BackgroundObjects, KnockAwayBodyLaunchAndPreStartGate) {
  RaceHarness h(nullptr);
  ASSERT_TRUE(h.Ready());
  CCar* car = h.AddRacer(0, 10);
  car->m_topSpeed = 0;  // a car without top speed launches with zero speeds
  CMap* map = h.map();
  ASSERT_TRUE(map->AddCollidableBody(0, 1));
  CCollidableBody* body = map->m_collidableBodies[0];
  const Vector4s f = car->GetCarForwardShifted12();
  const Vector4s at = car->m_pos + Vector4s(f.x * 150 / 4096, 0, f.z * 150 / 4096);
  body->SetBox(at, kZ, kX, 40, 40);
  body->m_restPos = at;

  h.scene()->m_startCountdown = 1;
  map->CollideCarsWithBGObjects(h.scene()->m_carList);
  EXPECT_EQ(body->m_notHit, 1);

  h.scene()->m_startCountdown = 0;
  map->CollideCarsWithBGObjects(h.scene()->m_carList);
  EXPECT_EQ(body->m_notHit, 0);
  EXPECT_EQ(body->m_groundSpeed, 0);
  EXPECT_EQ(body->m_liftSpeed, 0);
  EXPECT_EQ(h.points()->Count(22), 1);
  EXPECT_EQ(h.scene()->m_knockedObjects, 1);
  EXPECT_EQ(h.Started(133), 1);
  // The next pass flies it: zero flight steps end it at once.
  map->CollideCarsWithBGObjects(h.scene()->m_carList);
  EXPECT_EQ(body->m_active, 0);
  EXPECT_EQ(h.Asserts(), 0);
}

TEST(BackgroundObjects, BoxesWithoutAnArrayLogAndReturn) {
  RaceHarness h(nullptr);
  ASSERT_TRUE(h.Ready());
  h.AddRacer(0, 10);
  CMap* map = h.map();
  CCollisionBody** kept = map->m_bgBodies;
  const int count = map->m_bgBodyCount;
  map->m_bgBodies = nullptr;
  map->m_bgBodyCount = 3;
  map->CollideCarsWithBGObjects(h.scene()->m_carList);
  EXPECT_EQ(h.log().Count("ASSERT", "CollideCarsWithBGObjects"), 1);
  map->m_bgBodies = kept;
  map->m_bgBodyCount = count;
}

}  // namespace

namespace {

// Sections collapsed onto one point and cars without speed or top speed: the whole pass
// runs without reading outside the road or dividing by zero.
TEST(DegenerateRoad, CollisionPassOnCollapsedSectionsAndZeroSpeeds) {
  const content::TrackRoad road = roads::Straight(40);
  RaceHarness h(&road);
  ASSERT_TRUE(h.Ready());
  CCar* a = h.AddRacer(0, 11);
  CCar* b = h.AddRacer(1, 11);
  h.AddTraffic(2, 11, 0);
  for (int s = 9; s <= 13; ++s) {
    RoadSection& section = h.map()->GetRoadSection(s);
    const Vector4s p = section.m_points[4];
    for (Vector4s& q : section.m_points) q = p;
    section.m_length = 0;
  }
  for (CCarBase* car : {static_cast<CCarBase*>(a), static_cast<CCarBase*>(b)}) {
    car->m_topSpeed = 0;
    car->m_maxSpeed = 0;
  }
  for (int step = 0; step < 30; ++step) {
    for (CCar* car : {a, b}) {
      car->ClearCollision();
      CCollideCar::CollideCarWithBorders(*car, car->m_section, car->m_prevSection);
      CCollideCar::CollideCarWithImpassableRoad(*car);
    }
    a->CollideWithCar(b, true);
    for (int i = 0; i < 2; ++i) a->CollideWithTrafic(&h.Traffic(i), h.road(), true);
    h.map()->CollideCarsWithBGObjects(h.scene()->m_carList);
    int hint = a->m_section;
    Vector4s centre = a->m_pos;
    CCollideCar::ConstrainSphereToRoad(*a, centre, 40, 0, *h.road(), hint, true);
    (void)CCollideCar::WillCollideWithWall(*a, 11, 10, 3);
    (void)a->GetDistanceAheadOfCar(b);
  }
  a->SafeRespawn(3072, h.road(), h.scene()->m_carList);
  EXPECT_TRUE(h.road()->IsValidIndex(a->m_section));
}

}  // namespace

namespace {

// A level object's side of a scene box: it records the touches.
class TouchedObject : public CollisionBodyOwner {
 public:
  bool IsCollisionSolid() const override { return true; }
  bool IsCollisionRamp() const override { return false; }
  bool IsPassableFromAir() const override { return passable; }
  bool GetCollisionBox(Vector3d&, Vector3d&, Quat&) const override { return false; }
  const CMatrix& GetCollisionMatrix() const override { return world; }
  void SetCollisionBody(CStaticCollisionBody*) override {}
  void OnBodyCollided(int carIndex, float distance) override {
    touches.push_back(carIndex);
    lastDistance = distance;
  }
  bool passable = false;
  CMatrix world;
  std::vector<int> touches;
  float lastDistance = 0.0f;
};

TEST(BackgroundObjects, SceneBoxesOffPassableFromTheAirAndTheCrashLift) {
  struct Case {
    const char* what;
    bool enabled, passable, airborne, crashing;
    bool touched;
  } cases[] = {
      {"touched", true, false, false, false, true},
      {"disabled", false, false, false, false, false},
      {"passable from the air, flying", true, true, true, false, false},
      {"passable from the air, on the ground", true, true, false, false, true},
      {"crashing: lifted", true, false, false, true, true},
  };
  for (const Case& c : cases) {
    RaceHarness h(nullptr);
    ASSERT_TRUE(h.Ready());
    CCar* car = h.AddRacer(0, 10);
    const Vector4s f = car->GetCarForwardShifted12();
    TouchedObject object;
    object.passable = c.passable;
    CStaticCollisionBody box;
    const Vector4s centre = car->m_pos + Vector4s(f.x * 200 / 4096, 0, f.z * 200 / 4096);
    box.SetBoxFromVertices(centre + Vector4s(-100, 0, -100), centre + Vector4s(100, 0, -100),
                           centre + Vector4s(-100, 0, 100), centre + Vector4s(100, 0, 100));
    box.m_halfHeight = 100;
    box.m_kind = CCollisionBody::KIND_SOLID;
    box.m_owner = &object;
    box.m_enabled = c.enabled;
    if (c.airborne) car->m_flags |= CarFlag::kAirborne;
    if (c.crashing) {
      car->m_crashFrame = 3;
      car->m_crashLift = 25;
    }
    CMap* map = h.map();
    std::vector<CCollisionBody*> bodies(map->m_bgBodies, map->m_bgBodies + map->m_bgBodyCount);
    bodies.push_back(&box);
    CCollisionBody** kept = map->m_bgBodies;
    const int count = map->m_bgBodyCount, track = map->m_trackBodyCount;
    map->m_bgBodies = bodies.data();
    map->m_trackBodyCount = count;
    map->m_bgBodyCount = count + 1;
    const int height = car->m_pos.y;
    map->CollideCarsWithBGObjects(h.scene()->m_carList);
    map->m_bgBodies = kept;
    map->m_bgBodyCount = count;
    map->m_trackBodyCount = track;
    EXPECT_EQ(object.touches.size(), c.touched ? 1u : 0u) << c.what;
    if (c.touched) {
      EXPECT_EQ(object.touches[0], 0) << c.what;
      EXPECT_GT(object.lastDistance, 100.0f) << c.what;
      EXPECT_TRUE(car->m_collisionFlags & CarContact::kStaticBox) << c.what;
    }
    EXPECT_EQ(car->m_pos.y - height, c.crashing ? 25 : 0) << c.what;
  }
}

}  // namespace
