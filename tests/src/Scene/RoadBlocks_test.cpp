// Police road blocks of the road-block chase on the harness's road: which waypoints become
// blocks and when they are released, which car each block shows, how the cars are placed,
// recorded and drawn.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "TrafficFixture.h"
#include "support/GLFixture.h"

namespace {

using kvtest::TrafficRace;

class SpyCop : public CarSceneObject {
 public:
  SpyCop() : CarSceneObject(41, 41) {}
  void RenderCop(int flags, CCar* car) override { drawn.push_back({flags, car}); }
  std::vector<std::pair<int, CCar*>> drawn;
};

class RoadBlocks : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(r.Ready());
    r.game().m_raceType = Scene::kRaceTypeRoadBlocks;
    scene().InitBlockingCars();
    for (CCar* car : scene().m_blockingCars) {
      ASSERT_NE(car, nullptr);
      EXPECT_TRUE(car->m_isBlockingCar);
    }
    waypoints.reserve(16);
    params.reserve(64);
  }
  void TearDown() override {
    scene().m_missionResource.m_waypoints = nullptr;
    scene().m_missionResource.m_waypointCount = 0;
  }
  Scene& scene() { return r.scene(); }
  // The harness's collision mesh for every road-block car (the harness has no models, so
  // their records were never read).
  void GiveMeshes() {
    for (CCar* car : scene().m_blockingCars) ASSERT_TRUE(r.h.LoadHarnessMesh(*car));
  }
  // A road-block waypoint of `type` on the straight road's centre line `distance` units
  // ahead of the player's car (drawing coordinates), on lap `lap`, heading `heading` degrees.
  int Add(int type, float distance, int lap = 0, int heading = 0, int count = 2) {
    WAYPOINT w{};
    const Vector4s p = r.player->m_pos;
    w.position[0] = static_cast<float>(-p.x);
    w.position[1] = static_cast<float>(p.z) + distance;
    w.type = static_cast<int16_t>(type);
    w.paramCount = static_cast<int16_t>(count);
    params.push_back(static_cast<int16_t>(lap));
    params.push_back(static_cast<int16_t>(heading));
    waypoints.push_back(w);
    for (size_t i = 0; i < waypoints.size(); ++i) waypoints[i].params = &params[2 * i];
    scene().m_missionResource.m_waypoints = waypoints.data();
    scene().m_missionResource.m_waypointCount = static_cast<int>(waypoints.size());
    return static_cast<int>(waypoints.size()) - 1;
  }
  WAYPOINT* W(int i) { return &waypoints[i]; }
  int ListPlace(int i) {
    for (int k = 0; k < Scene::kMaxBlockages; ++k)
      if (scene().m_blockages[k] == W(i)) return k;
    return -1;
  }
  // Where a block's car stands: (-x, 0, y) of its waypoint.
  Vector4s Spot(int i) {
    return Vector4s(static_cast<int>(-W(i)->position[0]), 0, static_cast<int>(W(i)->position[1]));
  }

  content::TrackRoad m_road = kvtest::roads::Straight(160);
  TrafficRace r{m_road, 40};
  std::vector<WAYPOINT> waypoints;
  std::vector<int16_t> params;
};

TEST_F(RoadBlocks, ABlockWithin9999UnitsStandsAndOneAt10000IsReleased) {
  GiveMeshes();
  const int a = Add(18, 9999.0f, 0, 90);
  scene().UpdateBlockages();
  ASSERT_EQ(scene().m_blockageCount, 1);
  EXPECT_EQ(scene().m_blockingCount[0], 1);
  CCar* car = scene().m_blockingCars[0];
  EXPECT_EQ(car->m_pos.x, Spot(a).x);
  EXPECT_EQ(car->m_pos.z, Spot(a).z);
  EXPECT_EQ(car->m_yaw, 512);  // 90 degrees: a quarter turn
  EXPECT_EQ(car->m_prevPos, car->m_pos);
  W(a)->position[1] += 1.0f;  // 10000
  scene().UpdateBlockages();
  EXPECT_EQ(scene().m_blockageCount, 0);
  EXPECT_EQ(scene().m_blockingCount[0], 0);
  EXPECT_EQ(scene().m_blockages[0], nullptr);
  // The released car stays where it stood.
  EXPECT_EQ(car->m_pos.x, Spot(a).x);
}

TEST_F(RoadBlocks, ABlockOfTheSecondLapComesAfterOneLapAndGoesWhenItEnds) {
  GiveMeshes();
  const int b = Add(19, 500.0f, 1);
  scene().UpdateBlockages();
  EXPECT_EQ(ListPlace(b), -1);
  r.player->m_lapsDone = 1;
  scene().UpdateBlockages();
  EXPECT_EQ(ListPlace(b), 0);
  EXPECT_EQ(scene().m_blockingCount[1], 1);
  r.player->m_lapsDone = 2;
  scene().UpdateBlockages();
  EXPECT_EQ(ListPlace(b), -1);
  EXPECT_EQ(scene().m_blockingCount[1], 0);
}

TEST_F(RoadBlocks, AnEleventhBlockReplacesTheFarthestOnlyWhenNearer) {
  GiveMeshes();
  for (int i = 0; i < 10; ++i) Add(18 + i % 3, 1000.0f + 500.0f * i);
  const int eleventh = Add(20, 7000.0f);
  scene().UpdateBlockages();
  ASSERT_EQ(scene().m_blockageCount, 10);
  EXPECT_EQ(ListPlace(eleventh), -1);
  const int farthest = 9;  // 5500 units away, type 18, list place 9
  ASSERT_EQ(ListPlace(farthest), 9);
  W(eleventh)->position[1] = static_cast<float>(r.player->m_pos.z) + 600.0f;
  scene().UpdateBlockages();
  EXPECT_EQ(scene().m_blockageCount, 10);
  EXPECT_EQ(ListPlace(eleventh), 9);
  EXPECT_EQ(ListPlace(farthest), -1);
  EXPECT_EQ(scene().m_blockingCount[0], 3);
  EXPECT_EQ(scene().m_blockingCount[2], 4);
  // The newcomer shows the car of its rank among the blocks of its type: the fourth.
  EXPECT_EQ(scene().m_blockingCars[23]->m_pos.x, Spot(eleventh).x);
  // The released farthest block waits for a place: it is nearer than no one now.
  scene().UpdateBlockages();
  EXPECT_EQ(ListPlace(farthest), -1);
}

// Releasing an early block of a type leaves every later block of that type its own car.
TEST_F(RoadBlocks, ReleasingAnEarlyBlockKeepsEveryOtherBlocksCar) {
  GiveMeshes();
  for (int blocks : {2, 3}) {
    SCOPED_TRACE(blocks);
    waypoints.clear();
    params.clear();
    for (int i = 0; i < blocks; ++i) Add(18, 800.0f * (i + 1));
    scene().m_missionResource.m_waypoints = waypoints.data();
    scene().UpdateBlockages();
    ASSERT_EQ(scene().m_blockingCount[0], blocks);
    std::vector<CCar*> cars;
    for (int i = 0; i < blocks; ++i) {
      cars.push_back(scene().m_blockingCars[i]);
      ASSERT_EQ(cars[i]->m_pos.x, Spot(i).x);
    }
    params[0] = 5;  // block 0 belongs to another lap now
    scene().UpdateBlockages();
    ASSERT_EQ(scene().m_blockingCount[0], blocks - 1);
    for (int i = 1; i < blocks; ++i) {
      EXPECT_EQ(scene().m_blockingCars[i - 1], cars[i]) << i;
      EXPECT_EQ(scene().m_blockingCars[i - 1]->m_pos.x, Spot(i).x) << i;
    }
    // The released car is the group's next free one.
    EXPECT_EQ(scene().m_blockingCars[blocks - 1], cars[0]);
    // Back on its lap the block takes that car at its rank: the first.
    params[0] = 0;
    scene().UpdateBlockages();
    EXPECT_EQ(scene().m_blockingCount[0], blocks);
    for (int i = 0; i < blocks; ++i) {
      const int place = ListPlace(i);
      int rank = 0;
      for (int k = 0; k < place; ++k) rank += scene().m_blockages[k]->type == 18;
      EXPECT_EQ(scene().m_blockingCars[rank]->m_pos.x, Spot(i).x) << i;
    }
    params[0] = 5;
    for (int i = 1; i < blocks; ++i) params[2 * i] = 5;
    scene().UpdateBlockages();
    ASSERT_EQ(scene().m_blockageCount, 0);
  }
}

TEST_F(RoadBlocks, CarsWithoutTheirRecordAndShortWaypointsNeverStand) {
  // No mesh: the harness has no models, so no record was read.
  const int a = Add(18, 300.0f);
  scene().UpdateBlockages();
  EXPECT_EQ(ListPlace(a), -1);
  GiveMeshes();
  const int b = Add(19, 300.0f, 0, 0, 1);
  scene().UpdateBlockages();
  EXPECT_EQ(ListPlace(a), 0);
  EXPECT_EQ(ListPlace(b), -1);
  // A release of an empty list place does nothing, and the count never goes below 0.
  scene().RemoveBlockingCarByWaypointIndex(5, false);
  scene().RemoveBlockingCarByWaypointIndex(0, false);
  scene().RemoveBlockingCarByWaypointIndex(0, false);
  EXPECT_EQ(scene().m_blockageCount, 0);
  EXPECT_EQ(scene().m_blockingCount[0], 0);
  // Nothing runs in other races.
  r.game().m_raceType = 1;
  scene().UpdateBlockages();
  EXPECT_EQ(scene().m_blockageCount, 0);
}

TEST_F(RoadBlocks, MatricesAreRecordedAsPoliceSlotsAfterTheSevenPoliceSlots) {
  GiveMeshes();
  Add(18, 900.0f);
  Add(20, 400.0f, 0, 180);
  scene().UpdateBlockages();
  ASSERT_EQ(scene().m_blockageCount, 2);
  r.game().m_isRecording = 1;
  // The first build shows the cars where they were last displayed; from then on where they stand.
  scene().UpdateBlockingCarsMatrices(1);
  r.spy().rotations.clear();
  scene().UpdateBlockingCarsMatrices(1);
  const int racers = scene().m_racerCount;
  std::vector<int> slots;
  for (const auto& rot : r.spy().rotations)
    if (!rot.traffic) slots.push_back(rot.car);
  EXPECT_EQ(slots, (std::vector<int>{racers + 7 + 0, racers + 7 + 20}));
  // The matrix stands the car on its spot, turned by its heading.
  const CMatrix& m = scene().m_blockingMatrices[20];
  const Vector4s p = scene().m_blockingCars[20]->m_displayPosInt;
  EXPECT_FLOAT_EQ(m[3], static_cast<float>(-p.x));
  EXPECT_FLOAT_EQ(m[7], static_cast<float>(p.z));
  EXPECT_EQ(scene().m_blockingCars[20]->m_yaw, 1024);
}

TEST_F(RoadBlocks, OnlyTheActiveVisibleCarsAreDrawnWithTheirLights) {
  GiveMeshes();
  ASSERT_TRUE(kvtest::EnsureGLContext());
  if (!g_pLib3D) g_pLib3D = new Lib3D;
  std::vector<SpyCop*> spies;
  for (int s = 0; s < Scene::kBlockingCars; ++s) {
    delete scene().m_blockingObjects[s];
    auto* spy = new SpyCop;
    spy->m_visible = 1;
    scene().m_blockingObjects[s] = spy;
    spies.push_back(spy);
  }
  Add(19, 900.0f);
  Add(19, 1900.0f);
  scene().UpdateBlockages();
  spies[11]->m_visible = 0;
  scene().RenderBlockingCars();
  ASSERT_EQ(spies[10]->drawn.size(), 1u);
  EXPECT_EQ(spies[10]->drawn[0].first, 0x8000);
  EXPECT_EQ(spies[10]->drawn[0].second, scene().m_blockingCars[10]);
  for (int s = 0; s < Scene::kBlockingCars; ++s)
    if (s != 10) {
      EXPECT_TRUE(spies[s]->drawn.empty()) << s;
    }
}

}  // namespace
