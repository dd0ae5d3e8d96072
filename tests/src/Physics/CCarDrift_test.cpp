// Drift and nitro of the player's car on the race harness and the virtual clock: the brake
// tap that starts a drift and the presses that do not, the drift's ends, its race events,
// the nitro level table with its refusal sound, the press debounce, and braking that ends
// the nitro.
#include <gtest/gtest.h>

#include <cmath>

#include "CGameSettings.h"
#include "CSingleton.h"
#include "Physics/CCar.h"
#include "PointsSystem/PointSystem.h"
#include "app.h"
#include "support/RaceHarness.h"

using kvtest::RaceHarness;

namespace {

constexpr int kSteer = CarInput::kSteerPositive;
constexpr int kCounter = CarInput::kSteerNegative;
constexpr int kBrake = CarInput::kBrake;

// A player's car at 100 units a step (about 140 km/h) with the button steering; the
// countdown holds the drive speed where the test puts it.
class DriftTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_mode = CSingleton<CGameSettings>::GetInstance()->m_controlMode;
    CSingleton<CGameSettings>::GetInstance()->m_controlMode = 2;
    ASSERT_TRUE(h.Ready());
    car = h.AddCar(0, 20);
    ASSERT_TRUE(car);
    h.scene()->m_startCountdown = 1;
    h.game()->m_frameStartTime = 10000;
    car->m_driveSpeed = 100.0f;
    mOrientationX = 1.0f;
    mOrientationY = 0.0f;
  }
  void TearDown() override { CSingleton<CGameSettings>::GetInstance()->m_controlMode = m_mode; }

  void Step(int input, int n = 1) {
    for (int i = 0; i < n; ++i) {
      car->m_speed = 100;
      car->UpdateBeforeCollisions(input, h.road(), h.scene()->m_carList);
      h.game()->m_frameStartTime += 40;
    }
  }
  bool Drifting() const { return (car->m_flags & CarFlag::kDriftingBoth) != 0; }
  // Steering held long enough for the drift's start rule, then a one-step brake tap.
  void StartDrift() {
    Step(kSteer, 8);
    Step(kSteer | kBrake);
    ASSERT_TRUE(Drifting());
  }

  RaceHarness h;
  CCar* car = nullptr;
  unsigned char m_mode = 0;
};

TEST_F(DriftTest, ABrakeTapStartsADriftAHeldBrakeDoesNot) {
  StartDrift();
  EXPECT_EQ(car->m_driftDir, -1);  // steering toward positive values
  EXPECT_EQ(car->m_flags & CarFlag::kDriftingBoth, CarFlag::kDriftingBoth);
  EXPECT_EQ(car->m_driftStartSpeed, 100);
  EXPECT_GT(h.Started(120), 0);
}

TEST_F(DriftTest, FiveStepsOfBrakeBeforeTheTurnDoNotStartOne) {
  Step(0, 8);
  Step(kBrake, 5);
  Step(kBrake | kSteer, 4);
  EXPECT_FALSE(Drifting());
}

TEST_F(DriftTest, ASecondTapEndsItFromTheSixthStep) {
  StartDrift();
  Step(kSteer, 2);
  Step(kSteer | kBrake);  // within the first steps: the drift goes on
  EXPECT_TRUE(Drifting());
  Step(kSteer, 6);
  Step(kSteer | kBrake);
  EXPECT_FALSE(Drifting());
  EXPECT_EQ(h.points()->Count(8), 1);
}

TEST_F(DriftTest, TheDriftsOtherEnds) {
  // Counter-steering for more than a second.
  StartDrift();
  Step(kCounter, 25);
  EXPECT_TRUE(Drifting());
  Step(kCounter, 2);
  EXPECT_FALSE(Drifting());

  // Losing 35 km/h.
  Step(kSteer, 8);
  car->m_driveSpeed = 100.0f;
  Step(kSteer | kBrake);
  ASSERT_TRUE(Drifting());
  car->m_driveSpeed = 76.0f;
  Step(kSteer);
  EXPECT_TRUE(Drifting());
  car->m_driveSpeed = 75.0f;
  Step(kSteer);
  EXPECT_FALSE(Drifting());

  // Turning the phone by 30 degrees.
  Step(kSteer, 8);
  car->m_driveSpeed = 100.0f;
  Step(kSteer | kBrake);
  ASSERT_TRUE(Drifting());
  mOrientationY = std::tan(0.5f);
  Step(kSteer);
  EXPECT_TRUE(Drifting());
  mOrientationY = std::tan(0.53f);
  Step(kSteer);
  EXPECT_FALSE(Drifting());
  EXPECT_EQ(h.points()->Count(8), 3);
}

TEST_F(DriftTest, EndEventsByTheCrossedSegments) {
  const struct {
    int edgeMin, edgeMax;
    int event6, event7;
  } cases[] = {{3, 12, 1, 0}, {3, 0, 0, 1}, {18, 12, 0, 1}, {18, 0, 0, 0}, {0, 18, 0, 0}};
  for (const auto& c : cases) {
    h.points()->events.clear();
    car->m_driftEdgeMin = c.edgeMin;
    car->m_driftEdgeMax = c.edgeMax;
    car->m_driftStartTime = h.game()->m_frameStartTime - 1000;
    car->NotifyDriftEnd();
    EXPECT_EQ(h.points()->Count(6), c.event6) << c.edgeMin << " " << c.edgeMax;
    EXPECT_EQ(h.points()->Count(7), c.event7);
    EXPECT_EQ(h.points()->Count(8), 1);
    EXPECT_EQ(h.points()->Count(3), 1);
    for (const auto& e : h.points()->events) EXPECT_EQ(e.moneyMultiplier, e.event == 7 ? 2 : 1);
  }
  EXPECT_EQ(h.points()->m_moneyMultiplier, 1);
  EXPECT_EQ(h.game()->m_skillMessagePhase, 2);
  // Longer drifts grade 4 and 5; seven seconds or more, no length event.
  const struct {
    int ms, event;
  } lengths[] = {{2499, 3}, {2500, 4}, {3499, 4}, {3500, 5}, {6999, 5}};
  for (const auto& l : lengths) {
    h.points()->events.clear();
    car->m_driftStartTime = h.game()->m_frameStartTime - l.ms;
    car->NotifyDriftEnd();
    EXPECT_EQ(h.points()->Count(l.event), 1) << l.ms;
  }
  h.points()->events.clear();
  car->m_driftStartTime = h.game()->m_frameStartTime - 7000;
  car->NotifyDriftEnd();
  EXPECT_EQ(h.points()->Count(3) + h.points()->Count(4) + h.points()->Count(5), 0);
}

class NitroTest : public DriftTest {
 protected:
  void SetUp() override {
    DriftTest::SetUp();
    h.scene()->m_startCountdown = 0;
    h.scene()->m_startPhase = 6;
  }
  int Press(int wait = 100) {
    h.game()->m_frameStartTime += wait;
    return car->UpdateNitro(CarInput::kNitro);
  }
};

TEST_F(NitroTest, LevelTable) {
  EXPECT_FLOAT_EQ(car->m_nitro, 375.0f);
  EXPECT_EQ(Press() & CarInput::kAccelerate, CarInput::kAccelerate);
  EXPECT_EQ(car->m_nitroLevel, 1);
  EXPECT_FLOAT_EQ(car->m_nitro, 175.0f);
  EXPECT_EQ(car->m_nitroTime, 74);  // 75, one already run
  EXPECT_GT(h.Started(111), 0);
  // 175 left is below level 2's 250: refused with the sound, once within 40 steps.
  Press();
  EXPECT_EQ(car->m_nitroLevel, 1);
  EXPECT_EQ(h.Started(110), 1);
  for (int i = 0; i < 10; ++i) Press();
  EXPECT_EQ(h.Started(110), 1);
  car->AddNitro(1000.0f);
  Press();
  EXPECT_EQ(car->m_nitroLevel, 2);
  EXPECT_FLOAT_EQ(car->m_nitro, 1175.0f - 250.0f);
  Press();
  EXPECT_EQ(car->m_nitroLevel, 3);
  EXPECT_FLOAT_EQ(car->m_nitro, 925.0f - 300.0f);
  const int time = car->m_nitroTime;
  Press();  // the top level: nothing changes, no refusal sound
  EXPECT_EQ(car->m_nitroLevel, 3);
  EXPECT_EQ(car->m_nitroTime, time - 1);
  EXPECT_EQ(h.Started(110), 1);
  // The level runs out.
  for (int i = 0; i < 200 && car->m_nitroLevel; ++i) car->UpdateNitro(0);
  EXPECT_EQ(car->m_nitroLevel, 0);
  EXPECT_EQ(car->m_nitroSteps, 0);
  // The capacity bounds the reserve.
  car->AddNitro(100000.0f);
  EXPECT_FLOAT_EQ(car->m_nitro, 1500.0f);
  // The camera shakes at every level gained.
  int shakes = 0;
  for (const std::string& call : h.scene()->log) shakes += call == "SetShake(600,0)";
  EXPECT_EQ(shakes, 3);
}

TEST_F(NitroTest, RefusalSoundAtMostEveryFortySteps) {
  car->m_nitro = 0.0f;
  for (int step = 0; step < 81; ++step) Press();
  EXPECT_EQ(h.Started(110), 3);  // steps 0, 40 and 80
}

TEST_F(NitroTest, PressesNinetyNineMillisecondsApartCountOnce) {
  car->AddNitro(1000.0f);
  Press(100);
  Press(99);
  EXPECT_EQ(car->m_nitroLevel, 1);
  Press(100);
  EXPECT_EQ(car->m_nitroLevel, 2);
}

TEST_F(NitroTest, BrakingEndsThePlayersNitro) {
  Press();
  ASSERT_EQ(car->m_nitroLevel, 1);
  car->m_speed = 50;
  car->UpdateBraking(CarInput::kBrake);
  EXPECT_EQ(car->m_nitroLevel, 0);
}

}  // namespace

namespace {

// The ring of crossed segments stops at its 1,024 entries; the extremes still follow each
// new pair.
TEST_F(DriftTest, TheSegmentRingStopsFilling) {
  StartDrift();
  car->m_driftSegmentCount = CCar::kDriftRing;
  for (int& k : car->m_driftSegments) k = 4;
  car->m_driftEdgeMin = 8;
  car->m_driftEdgeMax = 8;
  car->m_driftLastSection = -5;
  const int k = car->GetSegmentIdx();
  ASSERT_NE(k, -1);
  Step(kSteer);
  ASSERT_TRUE(Drifting());
  EXPECT_EQ(car->m_driftSegmentCount, CCar::kDriftRing);
  EXPECT_EQ(car->m_driftEdgeMin, std::min(8, 4 + k));
  EXPECT_EQ(car->m_driftEdgeMax, std::max(8, 4 + k));
}

}  // namespace

namespace {

// A request of the AI presses the nitro in the next driving step; InitCar's -1 is "none"
// (any non-zero value pressing it would fire every car's nitro on its first step).
TEST_F(NitroTest, ARequestPressesTheNitroOnce) {
  EXPECT_EQ(car->m_nitroRequest, -1);
  Step(0);
  EXPECT_EQ(car->m_nitroLevel, 0);
  car->m_nitroRequest = 1;
  Step(0);
  EXPECT_EQ(car->m_nitroRequest, 0);
  EXPECT_EQ(car->m_nitroLevel, 1);
}

}  // namespace
