// A race scored by the point system with the demo content's point table: the player's car
// (the AI's driving, with a brake tap now and then to drift) against seven AI racers, a
// police car and twenty traffic cars on the demo loop. The log shows every event the
// player's car scored with its points and money, and each rise of the crime level.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Game.h"
#include "Physics/CCar.h"
#include "PointsSystem/PointSystem.h"
#include "PointsSystem/money_queue.h"
#include "support/DemoPointTable.h"
#include "support/RaceSetup.h"
#include "support/ScriptedDriver.h"

namespace {

// Full throttle toward cross point `lane` of the section four ahead (2 and 6 are the
// traffic's lanes).
int LaneInput(const CCar& car, const RoadStruct& road, int lane) {
  const Vector4s aim = road.GetSection(road.GetNextSectionIndex(car.m_section, 4)).m_points[lane];
  const int heading = (Lib3D_NameSpace::GetYOrient(car.m_pos, aim) + 1024) & 2047;
  const int error = Lib3D_NameSpace::AngleDiff(car.m_yaw, heading);
  return CarInput::kAccelerate | (error > 6 ? CarInput::kSteerPositive : 0) | (error < -6 ? CarInput::kSteerNegative : 0);
}

// A traffic car more than 500 units from the car, where a pass is settled.
CTrafficCar& FarTraffic(kvtest::RaceHarness& h, const CCar& car) {
  for (int i = 0; i < h.scene()->m_trafficCars.Size(); ++i) {
    const Vector4s d = h.Traffic(i).m_pos - car.m_pos;
    if (d.SafeLength() > 2000) return h.Traffic(i);
  }
  return h.Traffic(0);
}

// The point system, logging what it scores for the player's car.
class LoggedPoints : public PointSystem {
 public:
  void ManageEvent(EEvent e, CCar& car, int n) override {
    const int money = car.m_raceMoney, level = car.m_crimeLevel, drift = car.DriftPoints();
    PointSystem::ManageEvent(e, car, n);
    if (!car.IsPlayerCar()) return;
    ++counts[e];
    const int step = g_pMainGameClass ? g_pMainGameClass->m_stepCount : 0;
    if (e == EVENT_DRIFT) {
      driftPoints += car.DriftPoints() - drift;
      driftMoney += car.m_raceMoney - money;
    } else if (e == EVENT_DRIFT_END) {
      printf("step %4d: a drift ends: %d drift points, race money +%d\n", step, driftPoints - lastDriftPoints, driftMoney);
      lastDriftPoints = driftPoints;
      driftMoney = 0;
    } else if (logged < 60 || car.m_crimeLevel != level) {
      printf("step %4d: event %2d x%d (base %4d points), race money %5d -> %5d, nitro %.0f\n", step, e, n,
             GetPoints(e, POINTS_BASE), money, car.m_raceMoney, car.m_nitro);
      ++logged;
    }
    if (car.m_crimeLevel != level) {
      printf("step %4d: crime level %d -> %d (%d crime points)\n", step, level, car.m_crimeLevel, car.m_crimePoints);
      ++rises;
    }
    earned += car.m_raceMoney - money;
  }
  int counts[kEventCount] = {};
  int rises = 0, logged = 0, driftPoints = 0, lastDriftPoints = 0, driftMoney = 0, earned = 0;
};

TEST(PointsRaceDemo, ADriftANearMissATakedownAndACrimeLevelScored) {
  kvtest::RaceHarness h;
  ASSERT_TRUE(kvtest::SetUpDemoRace(h));
  Game* game = h.game();
  auto* points = new LoggedPoints;
  delete game->m_pointSystem;
  game->m_pointSystem = points;
  ASSERT_TRUE(kvtest::LoadDemoConfiguration(*game));
  game->m_raceType = 1;
  h.scene()->m_moneyQueue = new CMoneyQueue;
  // The traffic's damage records are its distribution entries, which the placement links.
  CCar* player = h.scene()->m_cars[0];
  player->m_crimeLevel = 0;
  const RoadStruct* road = h.road();
  for (int step = 0; step < 4000; ++step) {
    // Flat out along the road, through the traffic; every 8 s a hard turn with a brake tap
    // sets the car drifting.
    const int t = step % 200;
    h.m_playerByAI = false;
    // The first 24 s along the centre line among the racers, then from lane to lane.
    int input = step < 600 ? kvtest::ScriptedInput(*player, *road) : LaneInput(*player, *road, (step / 300) % 2 ? 2 : 6);
    if (t >= 100 && t < 112) input = (input & ~(CarInput::kSteerNegative)) | CarInput::kSteerPositive;
    if (t == 108) input |= CarInput::kBrake;
    h.m_playerInput = input;
    // Three near misses 2 s apart, marked on a traffic car as the cars' detector marks a
    // close pass (the harness's cars are too wide to pass that close without touching);
    // the cars settle and score them through their own path, chained.
    if (step == 1000 || step == 1050 || step == 1100) FarTraffic(h, *player).m_nearMissOncoming = true;
    h.Step();
    points->UpdatePointMessage();
  }
  printf("drift points %d; events:", points->driftPoints);
  for (int e = 0; e < PointSystem::kEventCount; ++e)
    if (points->counts[e]) printf(" %d x%d", e, points->counts[e]);
  printf("; race money %d, penalties %d, crime level %d, ticker total %d\n", player->m_raceMoney, player->m_penalties,
         player->m_crimeLevel, h.scene()->m_moneyQueue->GetCompleteAmount());
  const int drifts = points->counts[4] + points->counts[5] + points->counts[6] + points->counts[7] + points->counts[8];
  EXPECT_GT(drifts, 0);
  EXPECT_GT(points->driftPoints, 0);
  EXPECT_GT(points->counts[0] + points->counts[28], 0) << "no near miss";
  EXPECT_GT(points->counts[9] + points->counts[10], 0) << "no takedown";
  EXPECT_GT(points->rises, 0) << "no crime level";
  EXPECT_GT(points->earned, 0);
  EXPECT_EQ(h.Asserts(), 0);
}

}  // namespace
