// The car base on the race harness: section accessors, the collision mesh and its bad
// data, push fading, the velocity limit, the alignment tests, wheels and lanes, ground
// angles and the direction vectors.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "CGameSettings.h"
#include "CSingleton.h"
#include "IO/File_CNT.h"
#include "Lib3D/Vector.h"
#include "Physics/CCar.h"
#include "Physics/CMesh.h"
#include "Physics/CTrafficCar.h"
#include "content/ByteWriter.h"
#include "content/CollisionMesh.h"
#include "support/RaceHarness.h"

using kvtest::RaceHarness;
namespace roads = kvtest::roads;

namespace {

// Reads bytes through a real file handle, as the car loaders do.
class MeshFile {
 public:
  explicit MeshFile(std::vector<uint8_t> bytes) {
    m_assets.Add("mesh.bin", std::move(bytes));
    m_file = LZMAFile::Open("mesh.bin");
  }
  ~MeshFile() { LZMAFile::Close(m_file); }
  LZMAFile* get() { return m_file; }

 private:
  kvtest::MemoryAssets m_assets;
  LZMAFile* m_file = nullptr;
};

// The lengths a mesh gives are even (the file stores half units); odd ones are set here,
// through the base's own members.
struct LengthAccess : CCarBase {
  static int CCarBase::*Front() { return &LengthAccess::m_lengthFront; }
  static int CCarBase::*Rear() { return &LengthAccess::m_lengthRear; }
};

std::vector<uint8_t> MeshBytes(const std::vector<content::MeshVertex>& v) {
  std::vector<uint8_t> out;
  EXPECT_TRUE(content::AppendCollisionMesh(v, out));
  return out;
}

TEST(CCarBaseSections, AccessorsAroundTheCurrentSection) {
  const content::TrackRoad road = roads::Straight(40);
  RaceHarness h(&road);
  ASSERT_TRUE(h.Ready());
  CCar* car = h.AddRacer(0, 12);
  EXPECT_EQ(car->m_section, 12);
  EXPECT_EQ(car->GetPrevSectionIndexCar(0), 0);
  EXPECT_EQ(car->GetNextSectionIndexCar(0), 12);
  EXPECT_EQ(car->GetPrevSectionIndexCar(1), 11);
  EXPECT_EQ(car->GetNextSectionIndexCar(1), 13);
  EXPECT_EQ(car->GetPrevSectionIndexCar(3), 9);
  EXPECT_EQ(car->GetNextSectionIndexCar(3), 15);
  EXPECT_EQ(&car->GetSection(), &h.road()->GetSection(12));
  EXPECT_EQ(&car->GetNextSectionCar(2), &h.road()->GetSection(14));
  // Flat road: nothing is a wall; a section out of range is not either, and reads nothing.
  EXPECT_FALSE(CCarBase::IsSectionImpassable(5));
  EXPECT_FALSE(CCarBase::IsSectionImpassable(-1));
  EXPECT_FALSE(CCarBase::IsSectionImpassable(4000));
}

TEST(CCarBaseSections, ImpassableBetween284And1764) {
  const content::TrackRoad road = roads::Straight(10);
  RaceHarness h(&road);
  ASSERT_TRUE(h.Ready());
  struct Case {
    int climb;
    bool wall;
  } cases[] = {{284, false}, {285, true}, {1024, true}, {1763, true}, {1764, false}, {0, false}};
  for (const Case& c : cases) {
    h.map()->m_roadData.m_sections[3].m_climb = static_cast<int16_t>(c.climb);
    EXPECT_EQ(CCarBase::IsSectionImpassable(3), c.wall) << c.climb;
  }
}

TEST(CCarBaseSections, SegmentIndexCountsTheLinesPassed) {
  const content::TrackRoad road = roads::Straight(20);
  RaceHarness h(&road);
  ASSERT_TRUE(h.Ready());
  CCar* car = h.AddRacer(0, 8);
  // Moved across the road, the car passes the nine cross lines one by one.
  std::vector<int> seen;
  for (int side = -360; side <= 360; side += 80) {
    car->m_pos = (h.OnSection(8, side + 40) + h.OnSection(7, side + 40)) / 2;
    seen.push_back(car->GetSegmentIdx());
  }
  for (size_t i = 1; i < seen.size(); ++i) EXPECT_EQ(std::abs(seen[i] - seen[i - 1]), 1) << i;
  EXPECT_TRUE((seen.front() == 0 && seen.back() == 9) || (seen.front() == 9 && seen.back() == 0));
}

TEST(CCarBaseSections, PlayerFrontBehind) {
  const content::TrackRoad road = roads::Straight(40);
  RaceHarness h(&road);
  ASSERT_TRUE(h.Ready());
  CCar* player = h.AddRacer(0, 10);
  CCar* other = h.AddRacer(1, 12);
  EXPECT_EQ(other->ComputePlayerPositionFrontBehind(), 5);
  h.Place(*other, 8);
  EXPECT_EQ(other->ComputePlayerPositionFrontBehind(), 2);
  // Same section: nearer to the player's next centre is ahead; a tie is behind.
  h.Place(*other, 10);
  EXPECT_EQ(other->ComputePlayerPositionFrontBehind(), 2);
  other->m_pos.z += 64;
  EXPECT_EQ(other->ComputePlayerPositionFrontBehind(), 5);
  other->m_pos.z -= 128;
  EXPECT_EQ(other->ComputePlayerPositionFrontBehind(), 2);
  (void)player;
}

TEST(CCarBaseMesh, ExtentsOfABoxAndOfNoVertices) {
  const content::TrackRoad road = roads::Straight(10);
  RaceHarness h(&road);
  ASSERT_TRUE(h.Ready());
  // The harness box through lib 2: stored in half units, read doubled.
  CCar* car = h.AddRacer(0, 3);
  ASSERT_NE(car->GetMesh(), nullptr);
  EXPECT_EQ(car->GetMesh()->m_vertices.Count(), 8);
  EXPECT_EQ(car->GetMesh()->m_vertices.RefCount(), 1);
  EXPECT_EQ(car->GetLengthFront(), RaceHarness::kFront);
  EXPECT_EQ(car->GetLengthRear(), RaceHarness::kRear);
  EXPECT_EQ(car->GetHalfWidth(), RaceHarness::kHalfWidth);
  EXPECT_EQ(car->GetHeight(), RaceHarness::kHeight);

  MeshFile empty(MeshBytes({}));
  CTrafficCar t;
  ASSERT_TRUE(t.LoadMesh(empty.get()));
  EXPECT_EQ(t.GetLengthFront(), -99999);
  EXPECT_EQ(t.GetLengthRear(), -99999);
  EXPECT_EQ(t.GetHalfWidth(), 0);
  EXPECT_EQ(t.GetHeight(), -199998);
  EXPECT_EQ(t.GetMesh()->m_vertices.Count(), 0);

  // An asymmetric mesh: every extent from its own vertex.
  MeshFile odd(MeshBytes({{-50, -10, -300}, {70, 40, 20}, {-90, 6, 250}}));
  ASSERT_TRUE(t.LoadMesh(odd.get()));  // a second load replaces the first
  EXPECT_EQ(t.GetLengthFront(), 300);
  EXPECT_EQ(t.GetLengthRear(), 250);
  EXPECT_EQ(t.GetHalfWidth(), 90);
  EXPECT_EQ(t.GetHeight(), 50);
  EXPECT_EQ(h.Asserts(), 1);  // the second load
}

TEST(CCarBaseMesh, BadDataFailsWithNoMesh) {
  const content::TrackRoad road = roads::Straight(10);
  RaceHarness h(&road);
  ASSERT_TRUE(h.Ready());
  CTrafficCar t;
  EXPECT_FALSE(t.LoadMesh(nullptr));
  EXPECT_EQ(t.m_mesh, nullptr);

  std::vector<uint8_t> box = MeshBytes(content::BoxMesh(10, 10, 10, 10));
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"no bytes", {}},
      {"half a count", {8}},
      {"truncated vertices", std::vector<uint8_t>(box.begin(), box.end() - 3)},
      {"a count past the data", {0xFF, 0xFF, 1, 2, 3, 4, 5, 6}},
  };
  for (Case& c : cases) {
    MeshFile f(c.bytes);
    EXPECT_FALSE(t.LoadMesh(f.get())) << c.what;
    EXPECT_EQ(t.m_mesh, nullptr) << c.what;
    EXPECT_EQ(t.GetMesh(), nullptr) << c.what;
  }
}

TEST(CCarBasePush, FadesBy80Or90PercentToZero) {
  const content::TrackRoad road = roads::Straight(10);
  RaceHarness h(&road);
  ASSERT_TRUE(h.Ready());
  CCar* racer = h.AddRacer(0, 4);
  h.AddTraffic(1, 6);
  CTrafficCar& traffic = h.Traffic(0);
  for (CCarBase* car : {static_cast<CCarBase*>(racer), static_cast<CCarBase*>(&traffic)}) {
    const int k = car == racer ? 80 : 90;
    Vector4s push(1000, -457, 33);
    car->m_pushVelocity = push;
    int steps = 0;
    while (car->m_pushVelocity != Vector4s() && steps < 200) {
      car->m_prevPos = car->m_pos;  // standing still
      car->UpdateVelocity();
      push = Vector4s(push.x * k / 100, push.y * k / 100, push.z * k / 100);
      ASSERT_EQ(car->m_pushVelocity, push) << k << " step " << steps;
      ++steps;
    }
    EXPECT_LT(steps, 200);
    EXPECT_EQ(car->m_pushVelocity, Vector4s());
  }
}

TEST(CCarBasePush, PushRotationTurnsAndFades) {
  const content::TrackRoad road = roads::Straight(10);
  RaceHarness h(&road);
  ASSERT_TRUE(h.Ready());
  CCar* car = h.AddRacer(0, 4);
  const int yaw = car->m_yaw;
  car->m_pushRotation = 100;
  car->UpdatePushVelocity();
  EXPECT_EQ(car->m_pushRotation, 80);
  EXPECT_EQ(car->m_yaw, yaw + 80);
  // Against a parallel contact car the rotation stops, unless the car is a road block.
  CCar* other = h.AddRacer(1, 6);
  car->m_contactCar = other;
  other->m_forward = car->m_forward;
  car->m_pushRotation = 100;
  car->UpdatePushVelocity();
  EXPECT_EQ(car->m_pushRotation, 0);
  car->m_isBlockingCar = true;
  car->m_pushRotation = 100;
  car->UpdatePushVelocity();
  EXPECT_EQ(car->m_pushRotation, 80);
}

TEST(CCarBaseVelocity, MovementBecomesVelocityUnlessTooFast) {
  const content::TrackRoad road = roads::Straight(10);
  RaceHarness h(&road);
  ASSERT_TRUE(h.Ready());
  CCar* car = h.AddRacer(0, 4);
  car->SetInitialVelocity(Vector4s(0, 0, 30));
  EXPECT_EQ(car->m_speed, 30);
  EXPECT_EQ(car->m_prevPos, car->m_pos - Vector4s(0, 0, 30));
  car->m_pos += Vector4s(0, 0, 40);
  car->UpdateVelocity();
  EXPECT_EQ(car->m_velocity, Vector4s(0, 0, 70));  // moved 70 since the previous position
  EXPECT_EQ(car->m_speed, Vector4s(0, 0, 70).Length());
  EXPECT_EQ(car->m_prevPos, car->m_pos);
  // Measured against the pre-push velocity, which nothing had set yet.
  EXPECT_EQ(car->m_accel, Vector4s(0, 0, 25 * 70));
  EXPECT_EQ(car->m_smoothedAccel, Vector4s(0, 0, 25 * 70 / 8));
  EXPECT_EQ(car->m_prePushVelocity, Vector4s(0, 0, 70));

  // A 45,000 component keeps the old speed and previous position.
  const Vector4s before = car->m_prevPos;
  car->m_pos.x += 45000;
  const int speed = car->m_speed;
  car->UpdateVelocity();
  EXPECT_EQ(car->m_speed, speed);
  EXPECT_EQ(car->m_prevPos, before);
  car->m_pos.x -= 1;  // 44,999 is accepted
  car->UpdateVelocity();
  EXPECT_EQ(car->m_prevPos, car->m_pos);

  const int asserts = h.Asserts();
  car->SetInitialVelocity(Vector4s(44999, 0, 0));
  EXPECT_EQ(h.Asserts(), asserts);
  car->SetInitialVelocity(Vector4s(0, -45000, 0));
  EXPECT_EQ(h.Asserts(), asserts + 1);
  car->SetVelocity(-12.9f);
  EXPECT_EQ(car->m_velocity, Vector4s(0, 0, -12));
}

TEST(CCarBaseImpacts, ProjectionsAddWhileSmall) {
  const content::TrackRoad road = roads::Straight(10);
  RaceHarness h(&road);
  ASSERT_TRUE(h.Ready());
  CCar* car = h.AddRacer(0, 4);
  car->NoteWallImpact(Vector4s(300, 0, -200), Vector4s(4096, 0, 0));
  EXPECT_EQ(car->m_wallImpact, Vector4s(300, 0, 0));
  car->NoteWallImpact(Vector4s(10000, 0, 0), Vector4s(4096, 0, 0));  // movement too long
  EXPECT_EQ(car->m_wallImpact, Vector4s(300, 0, 0));
  car->NoteCarImpact(Vector4s(0, 0, 1200), Vector4s(0, 0, -4096));
  EXPECT_EQ(car->m_carImpact, Vector4s(0, 0, 1200));
  car->NoteCarImpact(Vector4s(0, 0, 50), Vector4s(0, 0, 4096));  // already 1000 or more
  EXPECT_EQ(car->m_carImpact, Vector4s(0, 0, 1200));

  car->m_velocity = Vector4s(0, 0, 2);
  car->InitFrontalCollision(7, 99);
  EXPECT_EQ(car->m_frontalStart, 2);
  EXPECT_EQ(car->m_frontalRemaining, 2);
  EXPECT_EQ(car->m_frontalMin, 7);
  EXPECT_EQ(car->m_frontalStep, 1);
  car->m_velocity = Vector4s(0, 0, 400);
  car->InitFrontalCollision(7, 0);  // one is running
  EXPECT_EQ(car->m_frontalStart, 2);
}

TEST(CCarBaseImpacts, ForceBetweenVectorsStaysANumber) {
  // Equal directions: rounding may carry the cosine past 1.
  for (float s : {1.0f, 3.3f, 1234.5f, 0.001f}) {
    const float f = CCarBase::GetImpactForceBetweenVectors(Vector2d(0.6f * s, 0.8f * s), Vector2d(0.6f, 0.8f));
    EXPECT_FALSE(std::isnan(f)) << s;
    EXPECT_NEAR(f, 0.0f, 0.01f * s + 0.001f);
  }
  EXPECT_NEAR(CCarBase::GetImpactForceBetweenVectors(Vector2d(0, 5), Vector2d(3, 0)), 5.0f, 1e-4f);
  EXPECT_NEAR(CCarBase::GetImpactForceBetweenVectors(Vector2d(2, 2), Vector2d(1, 0)), 2.0f, 1e-4f);
  EXPECT_EQ(CCarBase::GetImpactForceBetweenVectors(Vector2d(0, 0), Vector2d(1, 0)), 0.0f);
}

// Cars with forward vectors and places chosen so that the folded products come out at
// given values: B's forward (4096, 64, 0) makes H A's forward y / 64 exactly and D the x
// of the unit vector from B to A.
class Alignment : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(h.Ready());
    a = h.AddRacer(0, 4);
    b = h.AddRacer(1, 6);
    b->m_forward = Vector4s(4096, 64, 0);
    b->m_pos = Vector4s(0, 0, 0);
  }
  void SetH(int hRaw) { a->m_forward = Vector4s(0, 64 * hRaw, 0); }
  // Finds a place for A whose unit direction from B has x = d exactly.
  void SetD(int d) {
    for (int dz = 0; dz <= 4096; ++dz) {
      Vector4s v(d, 0, dz);
      Vector4s n = v;
      n.Normalize();
      if (n.y == 0 && (n.x * 4096 + n.y * 64) / 4096 == d && n.x == d) {
        a->m_pos = v;
        return;
      }
    }
    ADD_FAILURE() << "no place for D " << d;
  }
  content::TrackRoad road = roads::Straight(10);
  RaceHarness h{&road};
  CCar* a = nullptr;
  CCar* b = nullptr;
};

TEST_F(Alignment, HeadingBoundaries) {
  SetD(2000);
  struct Case {
    int h;
    bool parallel, side;
  } cases[] = {{0, true, false},     {199, true, false},   {200, false, false}, {399, false, false},
               {400, false, true},   {3699, false, true},  {3700, false, false}, {3900, false, false},
               {3901, true, false},  {-195, true, false},  {-196, false, false}, {-3600, false, true}};
  for (const Case& c : cases) {
    SetH(c.h);
    EXPECT_EQ(a->AreCarsAlignedAlmostParalel(b), c.parallel) << c.h;
    EXPECT_EQ(a->AreCarsAlignedForSideImpact(b), c.side) << c.h;
  }
  EXPECT_FALSE(a->AreCarsAlignedAlmostParalel(nullptr));
  EXPECT_FALSE(a->AreCarsAlignedForSideImpact(nullptr));
  EXPECT_FALSE(a->AreCarsAlignedForFrontalImpact(nullptr));
  EXPECT_FALSE(a->AreCarsAlignedForFrontBackImpact(nullptr));
  EXPECT_FALSE(a->AreCarsAlignedForParalelSideImpact(nullptr));
}

TEST_F(Alignment, DistanceBoundaries) {
  struct Case {
    int h, d;
    bool frontal, parallelSide;
  } cases[] = {{100, 399, true, false},  {100, 400, false, false}, {100, 3700, false, false},
               {100, 3701, true, false}, {100, 899, false, false}, {100, 900, false, true},
               {100, 3199, false, true}, {100, 3200, false, false}, {599, 2000, false, true},
               {600, 2000, false, false}, {3500, 2000, false, false}, {3501, 2000, false, true},
               {300, 100, false, false}};
  for (const Case& c : cases) {
    SetH(c.h);
    SetD(c.d);
    EXPECT_EQ(a->AreCarsAlignedForFrontalImpact(b), c.frontal) << c.h << " " << c.d;
    EXPECT_EQ(a->AreCarsAlignedForFrontBackImpact(b), c.frontal) << c.h << " " << c.d;
    EXPECT_EQ(a->AreCarsAlignedForParalelSideImpact(b), c.parallelSide) << c.h << " " << c.d;
  }
}

TEST(CCarBaseWheels, StraightRoadSectionsLanesAndGround) {
  const content::TrackRoad road = roads::Straight(30);
  RaceHarness h(&road);
  ASSERT_TRUE(h.Ready());
  CCar* car = h.AddRacer(0, 10);
  // Sections every 256 units along +z: the car 8 units past the middle of section 10.
  car->m_pos = Vector4s(0, 0, 256 * 10 - 120);
  car->ComputeWheelPositionAndLanes(h.road());
  EXPECT_NEAR(car->m_forward.z, 4096, 1);
  EXPECT_NEAR(car->m_wheelPos[0].z, car->m_pos.z + RaceHarness::kFront, 1);
  EXPECT_NEAR(car->m_wheelPos[2].z, car->m_pos.z - RaceHarness::kRear, 1);
  EXPECT_EQ(std::abs(car->m_wheelPos[0].x), RaceHarness::kHalfWidth);
  EXPECT_EQ(car->m_wheelPos[0].x, -car->m_wheelPos[1].x);
  EXPECT_EQ(car->m_wheelPos[0].x, car->m_wheelPos[2].x);
  EXPECT_EQ(car->m_wheelSection[0], 11);
  EXPECT_EQ(car->m_wheelSection[1], 11);
  EXPECT_EQ(car->m_wheelSection[2], 10);
  EXPECT_EQ(car->m_wheelSection[3], 10);
  // 96 units to either side: between lines 2 and 3, or 5 and 6.
  EXPECT_EQ(car->m_wheelLane[0], car->m_wheelLane[2]);
  EXPECT_EQ(car->m_wheelLane[1], car->m_wheelLane[3]);
  EXPECT_EQ(car->m_wheelLane[0] + car->m_wheelLane[1], 7);
  EXPECT_TRUE(car->m_wheelLane[0] == 2 || car->m_wheelLane[0] == 5);
  for (int i = 0; i < 4; ++i) {
    EXPECT_LE(car->m_wheelTriangle[i], 1);
  }
  // Near the start of their quads the two wheels of a side lie in opposite triangles of
  // their lanes only when the diagonal passes between them; on a straight road the front
  // and rear wheel of a side share a triangle.
  EXPECT_EQ(car->m_wheelTriangle[0], car->m_wheelTriangle[2]);
  EXPECT_EQ(car->m_wheelTriangle[1], car->m_wheelTriangle[3]);
  // Flat road: ground 0 everywhere, and no pitch or roll.
  car->UpdateGroundY(h.road());
  EXPECT_EQ(car->m_groundY, 0);
  int pitch = 1, roll = 1, third = 77;
  car->ComputeGroundRotMtx(pitch, roll, third);
  EXPECT_EQ(pitch, 0);
  EXPECT_EQ(roll, 0);
  EXPECT_EQ(third, 77);  // not written
}

// A car placed a second time gets what a first placement from its new state gives, for
// every input the placement reads; an unchanged car also gets its wheels back when they
// were overwritten in between.
TEST(CCarBaseWheels, APlacementAgainAnswersForWhatChanged) {
  const content::TrackRoad road = roads::Straight(30);
  RaceHarness h(&road);
  ASSERT_TRUE(h.Ready());
  CCar* car = h.AddRacer(0, 10);
  struct Case {
    const char* name;
    void (*change)(CCar&);
  } cases[] = {
      {"unchanged", [](CCar&) {}},
      {"wheels overwritten", [](CCar& c) {
         c.m_wheelPos[0] = Vector4s(1, 2, 3);
         c.m_wheelLane[1] = 7;
         c.m_wheelSection[2] = 0;
         c.m_wheelTriangle[3] = 9;
       }},
      {"moved across a section", [](CCar& c) { c.m_pos.z += 300; }},
      {"moved to another lane", [](CCar& c) { c.m_pos.x += 180; }},
      {"turned", [](CCar& c) {
         c.m_yaw += 200;
         c.UpdateDirectionVector();
       }},
      {"sections moved on", [](CCar& c) {
         c.m_section += 1;
         c.m_prevSection += 1;
         c.m_nextSection += 1;
       }},
  };
  for (const Case& c : cases) {
    car->m_pos = Vector4s(0, 0, 256 * 10 - 120);
    car->m_yaw = 0;
    car->UpdateDirectionVector();
    car->m_section = 9, car->m_prevSection = 8, car->m_nextSection = 10;
    car->ComputeWheelPositionAndLanes(h.road());
    c.change(*car);
    car->ComputeWheelPositionAndLanes(h.road());
    Vector4s pos[4];
    int section[4], lane[4], triangle[4];
    for (int i = 0; i < 4; ++i) {
      pos[i] = car->m_wheelPos[i];
      section[i] = car->m_wheelSection[i];
      lane[i] = car->m_wheelLane[i];
      triangle[i] = car->m_wheelTriangle[i];
    }
    // The same state placed from nothing.
    car->m_lastWheels = CCarBase::WheelPlacement{};
    car->ComputeWheelPositionAndLanes(h.road());
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(pos[i], car->m_wheelPos[i]) << c.name << " wheel " << i;
      EXPECT_EQ(section[i], car->m_wheelSection[i]) << c.name << " wheel " << i;
      EXPECT_EQ(lane[i], car->m_wheelLane[i]) << c.name << " wheel " << i;
      EXPECT_EQ(triangle[i], car->m_wheelTriangle[i]) << c.name << " wheel " << i;
    }
  }
  // The changes reached the wheels: a lane change shows.
  car->m_pos = Vector4s(0, 0, 256 * 10 - 120);
  car->ComputeWheelPositionAndLanes(h.road());
  const int lane = car->m_wheelLane[0];
  car->m_pos.x += 180;
  car->ComputeWheelPositionAndLanes(h.road());
  EXPECT_NE(car->m_wheelLane[0], lane);
}

TEST(CCarBaseWheels, PitchOnASlopeAndRollOnABank) {
  {
    // 32 units up per 256: atan(1/8) = 40.6 angle units, the nose up.
    const content::TrackRoad road = roads::Steep(40, 0, 32.0f);
    RaceHarness h(&road);
    ASSERT_TRUE(h.Ready());
    CCar* car = h.AddRacer(0, 20);
    car->UpdateGroundY(h.road());
    int pitch = 0, roll = 0, third = 0;
    car->ComputeGroundRotMtx(pitch, roll, third);
    EXPECT_NEAR(std::abs(pitch), 41, 2);
    EXPECT_NEAR(roll, 0, 1);
    // Driving down the same slope turns the pitch round.
    car->SetRotation(Vector4s(0, (car->m_yaw + 1024) & 2047, 0));
    car->UpdateDirectionVector();
    car->UpdateGroundY(h.road());
    int back = 0;
    car->ComputeGroundRotMtx(back, roll, third);
    EXPECT_NEAR(back, -pitch, 2);
    // Bikes show no roll.
  }
  {
    // 256 units across 640: atan(0.4) = 123.9 angle units.
    const content::TrackRoad road = roads::Banked(40, 256.0f);
    RaceHarness h(&road);
    ASSERT_TRUE(h.Ready());
    CCar* car = h.AddRacer(0, 20);
    car->UpdateGroundY(h.road());
    int pitch = 0, roll = 0, third = 0;
    car->ComputeGroundRotMtx(pitch, roll, third);
    EXPECT_NEAR(pitch, 0, 1);
    EXPECT_NEAR(std::abs(roll), 124, 3);
    car->m_flags |= CarFlag::kBike;
    car->ComputeGroundRotMtx(pitch, roll, third);
    EXPECT_EQ(roll, 0);
  }
}

TEST(CCarBaseRotation, ForwardAndRightAtYaw0And512) {
  const content::TrackRoad road = roads::Straight(10);
  RaceHarness h(&road);
  ASSERT_TRUE(h.Ready());
  CCar* car = h.AddRacer(0, 4);
  h.AddTraffic(1, 6);
  CTrafficCar& t = h.Traffic(0);
  struct Case {
    int yaw;
    Vector4s forward, right;
  } cases[] = {{0, {0, 0, -4096}, {4096, 0, 0}}, {512, {-4096, 0, 0}, {0, 0, -4096}}};
  for (const Case& c : cases) {
    car->m_forward = car->m_right = Vector4s();
    car->SetRotation(Vector4s(0, c.yaw, 0));
    EXPECT_EQ(car->m_yaw, c.yaw);
    EXPECT_EQ(car->GetCarForwardShifted12(), Vector4s()) << "SetRotation rebuilds nothing";
    car->UpdateDirectionVector();
    EXPECT_EQ(car->m_forward, c.forward) << c.yaw;
    EXPECT_EQ(car->m_right, c.right) << c.yaw;
    Vector4s f, r;
    car->GetCarForwardAndRight3dShifted12(f, r);
    EXPECT_EQ(f, c.forward);
    EXPECT_EQ(car->GetCarRotation3d(), Vector4s(0, c.yaw, 0));
    // The traffic car answers the same from its own heading.
    t.SetRotation(Vector4s(5, c.yaw, 7));
    EXPECT_EQ(t.m_trafficYaw, c.yaw);
    t.GetCarForwardAndRight3dShifted12(f, r);
    EXPECT_EQ(f, c.forward) << c.yaw;
    EXPECT_EQ(r, c.right) << c.yaw;
    EXPECT_EQ(t.GetCarRotation3d(), Vector4s(0, c.yaw, 0));
  }
  car->AddRotation(Vector4s(0, 512, 0));
  EXPECT_EQ(car->m_yaw, 1024);
  EXPECT_NEAR(car->m_forward.z, 4096, 1);  // rebuilt
}

TEST(CCarBaseRotation, RoadVectorUnderTheCar) {
  const content::TrackRoad road = roads::Straight(10);
  RaceHarness h(&road);
  ASSERT_TRUE(h.Ready());
  CCar* car = h.AddRacer(0, 4);
  EXPECT_EQ(car->GetRoadVectorUnderCar(), Vector4s(0, 0, 256));
}

TEST(CCarBaseCollision, ClearCollisionAndTheBox) {
  const content::TrackRoad road = roads::Straight(10);
  RaceHarness h(&road);
  ASSERT_TRUE(h.Ready());
  CCar* car = h.AddRacer(0, 4);
  CCar* other = h.AddRacer(1, 6);
  car->m_stepsSinceCarHit = 5;
  car->ClearCollision();
  EXPECT_EQ(car->m_stepsSinceCarHit, 6);
  car->m_carHit = other;
  car->m_collisionFlags = 0x1234;
  car->m_wallImpact = Vector4s(1, 2, 3);
  car->m_carImpact = Vector4s(4, 5, 6);
  car->m_flags |= CarFlag::kFlankScrape4 | CarFlag::kFlankScrape8 | CarFlag::kHuman;
  car->ClearCollision();
  EXPECT_EQ(car->m_lastCarHit, other);
  EXPECT_EQ(car->m_stepsSinceCarHit, 0);
  EXPECT_EQ(car->m_carHit, nullptr);
  EXPECT_EQ(car->m_collisionFlags, 0u);
  EXPECT_EQ(car->m_wallImpact, Vector4s());
  EXPECT_EQ(car->m_carImpact, Vector4s());
  EXPECT_EQ(car->m_flags, CarFlag::kHuman);

  car->SetRotation(Vector4s());
  car->UpdateDirectionVector();  // forward (0, 0, -4096) exactly
  car->m_bodyValid = false;
  car->ComputeCollisionBody();
  const CCollisionBody& b = car->m_collisionBody;
  EXPECT_EQ(b.m_centre, car->m_pos - Vector4s(0, 0, (RaceHarness::kFront - RaceHarness::kRear) / 2));
  EXPECT_EQ(b.m_axis1, car->m_forward);
  EXPECT_EQ(b.m_axis2, car->m_right);
  EXPECT_EQ(b.m_extent1, (RaceHarness::kFront + RaceHarness::kRear) / 2);
  EXPECT_EQ(b.m_extent2, RaceHarness::kHalfWidth);
  EXPECT_EQ(b.m_halfHeight, RaceHarness::kHeight / 2);
  EXPECT_GT(b.m_radius, 0);
  car->m_pos.z += 500;  // once per step
  car->ComputeCollisionBody();
  EXPECT_EQ(b.m_centre.z, car->m_pos.z - 500 - (RaceHarness::kFront - RaceHarness::kRear) / 2);

  // Turned by an eighth with an odd length difference: forward x 3 is halved after the
  // product, so each offset keeps its part of the half unit (halving first would give 1 x
  // forward / 4096, a unit less).
  car->SetRotation(Vector4s(0, 256, 0));
  car->UpdateDirectionVector();
  car->*LengthAccess::Front() = 103;
  car->*LengthAccess::Rear() = 100;
  car->m_bodyValid = false;
  car->ComputeCollisionBody();
  const Vector4s f = car->GetCarForwardShifted12();
  ASSERT_GT(std::abs(f.x), 2048);
  ASSERT_GT(std::abs(f.z), 2048);
  EXPECT_EQ(b.m_centre, car->m_pos + Vector4s(f.x * 3 / 8192, f.y * 3 / 8192, f.z * 3 / 8192));
  EXPECT_NE(b.m_centre, car->m_pos);
  EXPECT_EQ(b.m_extent1, 101);
}

TEST(CCarBaseConstruction, Defaults) {
  const content::TrackRoad road = roads::Straight(10);
  RaceHarness h(&road);
  ASSERT_TRUE(h.Ready());
  CTrafficCar t;
  EXPECT_EQ(t.m_road, h.road());
  CCar c(3);
  EXPECT_EQ(c.m_carKind, CCarBase::kCarKindNone);
  EXPECT_EQ(c.m_slot, 3);
  EXPECT_EQ(c.m_animPitchRate, -1.0f);
  EXPECT_EQ(c.m_bodyAnimStep, -1.0f);
  EXPECT_EQ(c.m_lastLaunchSection, -1.0f);
  for (float a : c.m_displayAngles) EXPECT_EQ(a, -1.0f);
  EXPECT_FLOAT_EQ(c.m_gravity, 9.81f);
  EXPECT_EQ(c.m_frontalStart, -1);
  EXPECT_EQ(c.m_crashFrame, -1);
  EXPECT_EQ(c.m_pushFrame, -1);
  for (int s : {c.m_landAnimState, c.m_brakeAnimState, c.m_balanceAnimState, c.m_bounceAnimState}) EXPECT_EQ(s, -1);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(c.m_prevWheelPos[i], Vector4s(-1, -1, -1));
    EXPECT_EQ(c.m_prevWheelLane[i], -1);
  }
  EXPECT_EQ(c.m_speed, 0);
  EXPECT_EQ(c.m_mesh, nullptr);
  EXPECT_FLOAT_EQ(c.m_rampGravityReset, 2.5f);
  EXPECT_EQ(c.CastToCCar(), &c);
  EXPECT_EQ(c.CastToCTrafficCar(), nullptr);
  EXPECT_EQ(t.CastToCCar(), nullptr);
  EXPECT_EQ(t.CastToCTrafficCar(), &t);
  // The base's maximum speed takes the profile's percentage; the racing car's does not.
  t.m_maxSpeed = 200;
  CSingleton<CGameSettings>::GetInstance()->m_topSpeedPercent = 50;
  EXPECT_EQ(t.GetMaxSpeed(), 100);
  CSingleton<CGameSettings>::GetInstance()->m_topSpeedPercent = 100;
  EXPECT_EQ(t.GetMaxSpeed(), 200);
  c.m_maxSpeed = 130;
  EXPECT_EQ(c.GetMaxSpeed(), 130);
}

TEST(CCarBaseForcePosition, PlacesARacingCarAtRest) {
  const content::TrackRoad road = roads::Straight(30);
  RaceHarness h(&road);
  ASSERT_TRUE(h.Ready());
  CCar* car = h.AddRacer(0, 5);
  car->m_flags |= CarFlag::kAirborne;
  car->m_gear = 4;
  car->m_driveSpeed = 55.0f;
  car->m_velocity = Vector4s(3, 4, 5);
  car->m_speed = 7;
  const Vector4s target = h.OnSection(20) - Vector4s(0, 0, 100);
  car->ForcePosition(target, Vector4s(10, 20, 30));
  EXPECT_EQ(car->m_launchPoint, target);
  EXPECT_EQ(car->m_section, 20);
  EXPECT_EQ(car->m_driveSpeed, 0.0f);
  EXPECT_EQ(car->m_speed, 0);
  EXPECT_EQ(car->m_flags & CarFlag::kAirborne, 0u);
  EXPECT_EQ(car->GetCarRotation3d(), Vector4s());  // the rotation argument has no effect
  // The safe respawn then puts it on its section's spot, three quarters across, gear 0.
  EXPECT_EQ(car->m_pos.x, h.OnSection(20, -80).x);
  EXPECT_EQ(car->m_pos.z, target.z);
  EXPECT_EQ(car->m_gear, 0);
  EXPECT_EQ(car->m_displayAngles[0], -1.0f);
}

}  // namespace
