// The cars' step on the race harness: the player's input bitmask over held keys, pressed
// keys, speed and the reverse delay; the brake fade; tilt and wheel steering; the
// elimination of race type 2; the end rules and the race's end.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "CGameSettings.h"
#include "CSingleton.h"
#include "Physics/Map.h"
#include "support/RaceHarness.h"

namespace {

using kvtest::RaceHarness;

class SceneCarStep : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(race.Ready());
    ASSERT_TRUE(race.AddCarsOnGrid(4));
    profile()->SetControlMode(2);
    profile()->m_steeringSensitivity = 100;
    race.game()->m_orientation = 1;
  }
  void TearDown() override {
    profile()->SetControlMode(1);
    profile()->m_steeringSensitivity = 100;
  }
  static CGameSettings* profile() { return CSingleton<CGameSettings>::GetInstance(); }
  Scene* scene() { return race.scene(); }
  CCar* car(int slot) { return scene()->m_cars[slot]; }
  CCar* player() { return car(0); }
  RaceHarness race;
};

TEST_F(SceneCarStep, InputBitmaskTable) {
  struct Case {
    unsigned held, pressed;
    float speed;
    int delay;
    int mask;
    int delayAfter;
  };
  const Case cases[] = {
      {0x8, 0, 10, 0, 0x4, 0},             // accelerate
      {0x8 | 0x4, 0, 10, 0, 0x8, 18},      // accelerate with brake: brake only
      {0x4000, 0x4000, 10, 0, 0x24, 0},    // nitro press and held nitro accelerate
      {0x4000 | 0x4, 0x4000, 10, 0, 0x8, 18},  // nitro press with brake fires nothing
      {0x4, 0, 0, 0, 0x48, 0},             // brake at rest from the start: reverse at once
      {0x4, 0, 0, 18, 0x8, 17},            // after stopping from speed: not yet
      {0x4, 0, 0, 2, 0x8, 1},              // the 17th step at rest: still not
      {0x4, 0, 0, 1, 0x48, 0},             // the 18th: reverse
      {0x4, 0, -5, 0, 0x40, 0},            // rolling back with brake: reverse without brake
      {0x1 | 0x8, 0, 10, 0, 0x5, 0},       // left in button mode
      {0x2, 0, 10, 5, 0x2, 0},             // right; not braking clears the delay
  };
  for (const Case& c : cases) {
    player()->m_driveSpeed = c.speed;
    scene()->m_reverseDelay = c.delay;
    const int mask = scene()->BuildPlayerInput(player(), c.held, c.pressed);
    EXPECT_EQ(mask, c.mask) << std::hex << c.held << " speed " << c.speed << " delay " << c.delay;
    EXPECT_EQ(scene()->m_reverseDelay, c.delayAfter) << std::hex << c.held << " delay " << c.delay;
  }
}

TEST_F(SceneCarStep, BrakeFadeFalls15ARelease30AtLeastAnd31IdleStepsGive3) {
  player()->m_brakeFadePct = 100;
  player()->m_driveSpeed = 10;
  std::vector<int> seen;
  for (int i = 0; i < 6; ++i) {
    scene()->BuildPlayerInput(player(), 0x4, 0);
    scene()->BuildPlayerInput(player(), 0, 0);
    seen.push_back(player()->m_brakeFadePct);
  }
  EXPECT_EQ(seen, (std::vector<int>{85, 70, 55, 40, 30, 30}));
  // The step's recovery: 31 steps without braking give 3 back.
  player()->m_brakeFadeSteps = 0;
  race.map()->m_raceType = 0;
  for (int i = 0; i < 30; ++i) scene()->UpdateCars();
  EXPECT_EQ(player()->m_brakeFadePct, 30);
  scene()->UpdateCars();
  EXPECT_EQ(player()->m_brakeFadePct, 33);
  EXPECT_EQ(player()->m_brakeFadeSteps, 0);
}

TEST_F(SceneCarStep, TiltReachesTheFullRangeAt24DegreesAndMirrorsForOrientations2And3) {
  player()->m_driveSpeed = 0;
  const int lo = static_cast<int>(80.0f * 4096.0f / 100.0f);
  ASSERT_EQ(lo, 3276);
  struct Case {
    float tilt;
    int orientation;
    int steer;
  };
  const Case cases[] = {
      {0.41887903f, 1, -3276}, {0.6f, 1, -3276}, {-0.6f, 1, 3276}, {0.6f, 2, 3276}, {0.6f, 3, 3276}, {0.0f, 1, 0},
  };
  for (const Case& c : cases) {
    race.game()->m_orientation = c.orientation;
    scene()->m_tiltAngle = c.tilt;
    scene()->ProcessPhoneRotationAngle();
    EXPECT_NEAR(player()->m_steer, c.steer, 1) << c.tilt << " orientation " << c.orientation;
  }
  // Below 24 degrees the curve gives less than the linear share would not: more.
  race.game()->m_orientation = 1;
  scene()->m_tiltAngle = -0.2f;
  scene()->ProcessPhoneRotationAngle();
  EXPECT_GT(player()->m_steer, static_cast<int>(3276 * 0.2f / 0.41887903f));
  EXPECT_LT(player()->m_steer, 3276);
  // Airborne: the steering stays as it was.
  player()->m_steer = 123;
  player()->m_flags |= CarFlag::kAirborne;
  scene()->m_tiltAngle = 0.6f;
  scene()->ProcessPhoneRotationAngle();
  EXPECT_EQ(player()->m_steer, 123);
  player()->m_flags &= ~CarFlag::kAirborne;
  // A car without a 65 % speed steers with the range at rest.
  player()->m_maxSpeed = 0;
  player()->m_driveSpeed = 50;
  scene()->m_tiltAngle = 0.6f;
  scene()->ProcessPhoneRotationAngle();
  EXPECT_EQ(player()->m_steer, -3276);
}

TEST_F(SceneCarStep, WheelClampsAt100And99PercentAndSnapsBackToTheCentre) {
  player()->m_driveSpeed = 0;
  scene()->m_wheelAngle = Scene::kWheelCentre;
  scene()->UpdateWheelPosition(-200, 0, true);
  EXPECT_FLOAT_EQ(scene()->m_wheelAngle, Scene::kWheelMax);
  EXPECT_EQ(player()->m_steer, 3276 * 99 / 100);
  scene()->UpdateWheelPosition(400, 0, true);
  EXPECT_FLOAT_EQ(scene()->m_wheelAngle, Scene::kWheelMin);
  EXPECT_EQ(player()->m_steer, -3276);
  // Released: a quarter of the way back each update, then the snap to the centre.
  int updates = 0;
  while (scene()->m_wheelAngle != Scene::kWheelCentre && updates < 50) {
    const float before = std::fabs(scene()->m_wheelAngle - Scene::kWheelCentre);
    scene()->UpdateWheelPosition(0, 0, false);
    if (scene()->m_wheelAngle != Scene::kWheelCentre) {
      EXPECT_NEAR(std::fabs(scene()->m_wheelAngle - Scene::kWheelCentre), before * 0.75f, 1e-4f);
    }
    ++updates;
  }
  EXPECT_LT(updates, 50);
  EXPECT_EQ(player()->m_steer, 0);
}

TEST_F(SceneCarStep, EliminationTakesTheLastCarOneLapDownOneAStepNeverThePlayer) {
  race.game()->m_raceType = 2;
  race.game()->m_lapCount = 9;
  race.map()->m_raceCarCount = 4;
  for (int s = 0; s < 4; ++s) car(s)->m_lapsDone = 3;
  // Ranks: 1, 2, 3, then 0 last.
  const int ranks[4] = {1, 2, 3, 0};
  for (int k = 0; k < 4; ++k) scene()->m_racerRanks[k] = ranks[k];
  car(3)->m_lapsDone = 2;
  car(0)->m_lapsDone = 1;
  // The player last and a lap down: nobody.
  scene()->UpdateElimination();
  EXPECT_EQ(race.map()->m_raceCarCount, 4);
  // Slot 3 last, a lap behind slot 2: out; the next one only in a later step.
  const int ranks2[4] = {0, 1, 2, 3};
  for (int k = 0; k < 4; ++k) scene()->m_racerRanks[k] = ranks2[k];
  for (int s = 0; s < 4; ++s) car(s)->m_lapsDone = 5 - s;
  scene()->UpdateElimination();
  EXPECT_NE(car(3)->m_flags & CarFlag::kDisabled, 0u);
  EXPECT_EQ(race.map()->m_raceCarCount, 3);
  EXPECT_EQ(car(2)->m_flags & CarFlag::kDisabled, 0u);
  scene()->UpdateElimination();
  EXPECT_NE(car(2)->m_flags & CarFlag::kDisabled, 0u);
  EXPECT_EQ(race.map()->m_raceCarCount, 2);
  // Below two cars still racing nobody goes.
  race.map()->m_raceCarCount = 1;
  scene()->UpdateElimination();
  EXPECT_EQ(race.map()->m_raceCarCount, 1);
}

TEST_F(SceneCarStep, RaceTypesWithoutAnEndRuleNeverEndTheRace) {
  race.game()->m_lapCount = 1;
  for (int type : {0, 3, 4}) {
    race.game()->m_raceType = type;
    race.map()->m_raceType = type;
    player()->m_lapsDone = 2;
    scene()->UpdateCars();
    EXPECT_EQ(scene()->m_raceOver, 0) << type;
    EXPECT_FALSE(player()->m_raceFinished) << type;
  }
}

TEST_F(SceneCarStep, WonRaceEndsWithTrack1Sample186AndThePoliceDisabled) {
  race.game()->m_raceType = 1;
  race.game()->m_lapCount = 1;
  player()->m_lapsDone = 1;
  CCar police(Scene::kRacerSlots);
  scene()->m_cars[Scene::kRacerSlots] = &police;
  scene()->UpdateCars();
  scene()->m_cars[Scene::kRacerSlots] = nullptr;
  EXPECT_NE(police.m_flags & CarFlag::kDisabled, 0u);
  EXPECT_EQ(scene()->m_raceOver, 1);
  EXPECT_TRUE(scene()->m_rankTrophyShown);
  for (int s = 0; s < 4; ++s) EXPECT_TRUE(car(s)->m_raceFinished);
  EXPECT_EQ(race.Started(Scene::kFinishSample), 1);
  EXPECT_EQ(race.Started(Scene::kWonSample), 1);
  EXPECT_EQ(race.Started(Scene::kLostSample), 0);
  EXPECT_EQ(race.game()->m_crtMusic, 1);
  // Once over the step stops before ranks and end rules.
  race.points()->pointMessages = 0;
  scene()->UpdateCars();
  EXPECT_EQ(race.points()->pointMessages, 1);
  EXPECT_EQ(race.Started(Scene::kFinishSample), 1);
}

TEST_F(SceneCarStep, LostRaceEndsWithTrack2AndSample185) {
  race.game()->m_raceType = 1;
  race.game()->m_lapCount = 1;
  for (int s = 0; s < 4; ++s) car(s)->m_lapsDone = 1;
  // Every opponent ahead: the player ranks 4th.
  for (int s = 1; s < 4; ++s) race.Place(*car(s), 60 + s);
  scene()->UpdateCars();
  EXPECT_EQ(scene()->m_raceOver, 1);
  EXPECT_EQ(race.Started(Scene::kLostSample), 1);
  EXPECT_EQ(race.game()->m_crtMusic, 2);
}

}  // namespace
