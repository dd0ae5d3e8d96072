// Race events of a car with the recording point system: laps, takedown chains, the AI gate,
// the top-speed reward, near misses, police takedowns, shortcut discovery and the distance
// ahead of another car.
#include <gtest/gtest.h>

#include <platform/Platform.h>

#include <algorithm>
#include <climits>
#include <cstdint>

#include "Game.h"
#include "Physics/CCar.h"
#include "Physics/CTrafficCar.h"
#include "RoadFixture.h"
#include "app.h"
#include "support/RaceHarness.h"

using kvtest::RaceHarness;
namespace roads = kvtest::roads;

namespace {

// Counts each car's events as the point system does.
class CountingPoints : public kvtest::RecordingPointSystem {
 public:
  void ManageEvent(EEvent event, CCar& car, int count) override {
    RecordingPointSystem::ManageEvent(event, car, count);
    ++car.m_eventCounts[event];
  }
  int GetTimeExpMultiplier(int event) const override { return event == 0 || event == 28 ? chain : 1; }
  int chain = 1;
};

TEST(Laps, BackwardThenForwardOverTheLineCountsNoLap) {
  const content::TrackRoad road = roads::Loop(40);
  RaceHarness h(&road);
  ASSERT_TRUE(h.Ready());
  CCar* car = h.AddRacer(0, 5);
  auto at = [&](int prev) {
    car->m_prevSection = prev;
    car->UpdateLap();
  };
  at(1);    // quarter 0
  at(39);   // back over the line: quarter 3, disarmed
  EXPECT_EQ(car->m_prevLapQuarter, -1);
  at(1);    // forward again: re-armed only
  EXPECT_EQ(car->m_lapsDone, 0);
  EXPECT_EQ(car->m_prevLapQuarter, 0);
  for (int prev : {12, 22, 35, 2}) at(prev);
  EXPECT_EQ(car->m_lapsDone, 1);
  EXPECT_EQ(h.points()->Count(24), 0);  // not in the lead
  const kvtest::SceneCallLog& log = h.scene()->log;
  EXPECT_EQ(std::count(log.begin(), log.end(), "RespawnPowerups()"), 1);

  // Leading, with a lap time: a lap led and its event.
  car->m_rank = 1;
  car->m_lapTime.frames = 250;
  for (int prev : {12, 22, 35, 2}) at(prev);
  EXPECT_EQ(car->m_lapsDone, 2);
  EXPECT_EQ(car->m_lapsLed, 1);
  EXPECT_EQ(h.points()->Count(24), 1);
  EXPECT_EQ(car->m_bestLapTime.frames, 250);
  EXPECT_EQ(car->m_skillPending[3], 1000);
}

// The grid stands a few sections behind the line: a car that starts there crosses it first
// into lap 1 (the count only arms), is behind every car past the line until then, and
// completes its first lap a whole loop later.
TEST(Laps, ACarStartingBehindTheLineCountsItsFirstLapAfterAWholeLoop) {
  const content::TrackRoad road = roads::Loop(120);
  RaceHarness h(&road);
  ASSERT_TRUE(h.Ready());
  CCar* car = h.AddCar(0, 116);
  ASSERT_NE(car, nullptr);
  auto at = [&](int prev) {
    car->m_prevSection = prev;
    car->m_roadFactor = 0;
    car->UpdateLap();
  };
  at(116);
  EXPECT_LT(car->GetAbsoluteRacePosition(), 0) << "behind the line: one loop back";
  for (int prev : {118, 119, 1, 5}) at(prev);
  EXPECT_EQ(car->m_lapsDone, 0) << "the start crossing counts no lap";
  EXPECT_EQ(car->GetAbsoluteRacePosition(), 5 * 4096);
  for (int prev : {30, 60, 95, 119}) at(prev);
  EXPECT_EQ(car->m_lapsDone, 0);
  at(2);
  EXPECT_EQ(car->m_lapsDone, 1);
  EXPECT_EQ(car->GetAbsoluteRacePosition(), 2 * 4096 + 120 * 4096);
}

TEST(Takedowns, ChainOfThreeWithinTwentySeconds) {
  struct Case {
    int gap;
    int last;  // the third takedown's event
  } cases[] = {{20000, 10}, {20001, 9}};
  for (const Case& c : cases) {
    RaceHarness h(nullptr);
    ASSERT_TRUE(h.Ready());
    CCar* car = h.AddRacer(0, 10);
    CCar* victim = h.AddRacer(1, 20);
    car->m_lastTakedownTime = GetCurrentTimeMiliseconds();
    for (int i = 0; i < 3; ++i) {
      platform_AdvanceClockBy(i == 2 ? c.gap : 1000);
      car->NotifyTakeDown(*victim);
    }
    ASSERT_EQ(h.points()->events.size(), 3u);
    EXPECT_EQ(h.points()->events[0].event, 9);
    EXPECT_EQ(h.points()->events[1].event, 9);
    EXPECT_EQ(h.points()->events[2].event, c.last) << c.gap;
    EXPECT_EQ(car->m_takedownChain, 0) << c.gap;
    // A fourth one a second later: the chain has started again.
    platform_AdvanceClockBy(1000);
    car->NotifyTakeDown(*victim);
    EXPECT_EQ(h.points()->events.back().event, 9);
    EXPECT_EQ(car->m_takedownChain, 1);
  }
}

TEST(Takedowns, PoliceTakedownsDoubleTheMoneyAfterThree) {
  RaceHarness h(nullptr);
  ASSERT_TRUE(h.Ready());
  CountingPoints* points = new CountingPoints;
  points->m_moneyMultiplier = 1;
  PointSystem* kept = h.game()->m_pointSystem;
  h.game()->m_pointSystem = points;
  CCar* car = h.AddRacer(0, 10);
  CCar* cop = h.AddRacer(1, 20);
  cop->m_isPolice = true;
  for (int i = 0; i < 5; ++i) car->NotifyTakeDown(*cop);
  const int expected[][2] = {{15, 1}, {15, 1}, {15, 1}, {16, 2}, {16, 2}};
  ASSERT_EQ(points->events.size(), 5u);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(points->events[i].event, expected[i][0]) << i;
    EXPECT_EQ(points->events[i].moneyMultiplier, expected[i][1]) << i;
  }
  EXPECT_EQ(points->m_moneyMultiplier, 1);
  h.game()->m_pointSystem = kept;
  delete points;
}

TEST(EventGate, AICarsSendOnlyTheCarom) {
  RaceHarness h(nullptr);
  ASSERT_TRUE(h.Ready());
  CCar* ai = h.AddRacer(1, 10);
  for (int e = 0; e <= 30; ++e) ai->NotifyEvent(e, 1);
  ASSERT_EQ(h.points()->events.size(), 1u);
  EXPECT_EQ(h.points()->events[0].event, 27);
  CCar* human = h.AddRacer(0, 12);
  human->m_flags |= CarFlag::kWrongWay;
  human->NotifyEvent(2, 1);  // no drift event driving the wrong way
  human->NotifyEvent(3, 1);
  EXPECT_EQ(h.points()->events.size(), 2u);
  h.scene()->m_raceOver = 1;
  human->NotifyEvent(3, 1);
  EXPECT_EQ(h.points()->events.size(), 2u);
}

TEST(SkillPoints, TopSpeedRewardOncePerRace) {
  RaceHarness h(nullptr);
  ASSERT_TRUE(h.Ready());
  CCar* car = h.AddRacer(0, 10);
  car->m_topSpeedRewardArmed = true;
  const Vector4s f = car->GetCarForwardShifted12();
  const int top = car->GetMaxSpeed();
  car->m_velocity = Vector4s(f.x * (top - 2) / 4096, 0, f.z * (top - 2) / 4096);
  car->UpdateSkillPoints();
  EXPECT_EQ(h.points()->Count(21), 0);
  car->m_velocity = Vector4s(f.x * (top + 2) / 4096, 0, f.z * (top + 2) / 4096);
  for (int i = 0; i < 3; ++i) car->UpdateSkillPoints();
  EXPECT_EQ(h.points()->Count(21), 1);
  EXPECT_EQ(car->m_skillTotal, 500);

  // An AI car keeps its pending points until ApplySkillPoints.
  CCar* ai = h.AddRacer(1, 20);
  ai->m_topSpeedRewardArmed = true;
  ai->m_velocity = car->m_velocity;
  ai->UpdateSkillPoints();
  EXPECT_EQ(ai->m_skillTotal, 0);
  ai->m_skillPending[0] = -900;  // a drift penalty
  ai->ApplySkillPoints();
  EXPECT_EQ(ai->m_skillTotal, 0);
  EXPECT_EQ(ai->m_skillPending[1], 0);
}

TEST(NearMiss, ReportedOnce500UnitsApart) {
  const content::TrackRoad road = roads::Straight(60);
  RaceHarness h(&road);
  ASSERT_TRUE(h.Ready());
  CountingPoints* points = new CountingPoints;
  points->chain = 3;
  points->m_moneyMultiplier = 5;
  PointSystem* kept = h.game()->m_pointSystem;
  h.game()->m_pointSystem = points;
  CCar* car = h.AddRacer(0, 20);
  CCar* other = h.AddRacer(1, 19);  // a section behind: passed
  h.Place(*other, 20, 120);
  other->m_section = 19;
  car->m_speed = 100;
  other->m_speed = 60;
  car->UpdateNearCollisionEvent(other);
  EXPECT_TRUE(other->m_nearMissOvertake);
  EXPECT_EQ(car->m_nearMissCooldown, 4);
  EXPECT_TRUE(points->events.empty());
  car->m_nearMissCooldown = 0;
  other->m_pos = car->m_pos - Vector4s(0, 0, 499);
  car->UpdateNearCollisionEvent(other);
  EXPECT_TRUE(points->events.empty());
  other->m_pos = car->m_pos - Vector4s(0, 0, 500);
  car->UpdateNearCollisionEvent(other);
  ASSERT_EQ(points->events.size(), 1u);
  EXPECT_EQ(points->events[0].event, 28);
  EXPECT_EQ(points->events[0].count, 3);
  EXPECT_EQ(points->events[0].moneyMultiplier, 5);
  EXPECT_EQ(points->m_moneyMultiplier, 5);
  ASSERT_EQ(points->marks.size(), 1u);
  EXPECT_EQ(points->marks[0], 28);
  EXPECT_FALSE(other->m_nearMissOvertake);
  h.game()->m_pointSystem = kept;
  delete points;
}

TEST(Shortcuts, DiscoveredInsideTheirMiddle) {
  roadtest::LoopWithShortcut loop = roadtest::Loop(100, 10, 20, 12);
  RaceHarness h(&loop.road);
  ASSERT_TRUE(h.Ready());
  h.game()->m_sceneNumber = 1;
  CCar* car = h.AddRacer(0, 5);
  const int first = h.road()->m_shortcutFirstSections[0];
  const int n = h.road()->m_shortcutSectionCounts[0];
  ASSERT_EQ(n, 12);
  // n - 2 = 10 > 7: four sections kept clear at each end.
  for (int s : {first, first + 4, first + 5, first + n - 5, first + n - 1}) car->UpdateNewSectionEvent(s);
  EXPECT_EQ(h.points()->Count(26), 0);
  EXPECT_EQ(h.game()->GetCrtScene_ShortcutUnlocked(0), 0);
  car->UpdateNewSectionEvent(first + 6);
  EXPECT_EQ(h.points()->Count(26), 1);
  EXPECT_NE(h.game()->GetCrtScene_ShortcutUnlocked(0), 0);
  car->UpdateNewSectionEvent(first + 6);
  EXPECT_EQ(h.points()->Count(26), 1);
}

TEST(RacePosition, DistanceAheadWithoutOverflow) {
  const content::TrackRoad road = roads::Loop(120);
  RaceHarness h(&road);
  ASSERT_TRUE(h.Ready());
  CCar* a = h.AddRacer(0, 50);
  CCar* b = h.AddRacer(1, 20);
  const int length = h.road()->GetSection(50).m_length;
  // Section lengths from 46,341 up: length x sections and length x factor leave 32 bits.
  for (int64_t factor : {46341LL, 46341LL * 20, 46341LL * 1000}) {
    h.map()->GetRoadSection(50).m_length = static_cast<int32_t>(factor);
    a->m_roadFactor = 4095;
    b->m_roadFactor = 0;
    const int64_t expect = factor * 30 + (4095LL * factor) / 4096;
    EXPECT_EQ(a->GetDistanceAheadOfCar(b), expect > INT32_MAX ? INT32_MAX : expect) << factor;
    const int64_t len20 = h.road()->GetSection(20).m_length;
    EXPECT_EQ(b->GetDistanceAheadOfCar(a), -len20 * 30 + (-4095LL * len20) / 4096) << factor;
  }
  h.map()->GetRoadSection(50).m_length = length;
  // Close together: the projection on the road under the car.
  h.Place(*b, 50, 40);
  b->m_pos = a->m_pos + (h.OnSection(50) - h.OnSection(49)) / 2;
  const int d = a->GetDistanceAheadOfCar(b);
  EXPECT_LT(d, 0);
  EXPECT_GT(d, -200);

  // The race position: laps and the section with its factor.
  a->m_prevSection = 49;
  a->m_roadFactor = 100;
  a->m_lapsDone = 2;
  a->m_prevLapQuarter = 1;
  EXPECT_EQ(a->GetAbsoluteRacePosition(), 49 * 4096 + 100 + 2 * 120 * 4096);
  a->m_crashFrame = 3;
  a->m_lapsDone = 3;
  EXPECT_EQ(a->GetAbsoluteRacePosition(), 49 * 4096 + 100 + 2 * 120 * 4096);
}

}  // namespace
