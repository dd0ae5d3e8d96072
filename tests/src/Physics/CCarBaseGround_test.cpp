// Ground, launches and jumps, the road factor, the body animations and the traffic car, on
// the race harness's generated roads.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>

#include "Physics/CCar.h"
#include "Physics/CTrafficCar.h"
#include "Random.h"
#include "RoadFixture.h"
#include "support/RaceHarness.h"

using kvtest::RaceHarness;
namespace roads = kvtest::roads;

namespace {

// A racer stopped (or moving at `speed`) half-way along section s.
CCar* Racer(RaceHarness& h, int slot, int section, int speed) {
  // The last argument is the maximum speed, and the launch tests below get their limits from it:
  // 130 x 3 / 5 = 78 and 130 / 5 = 26. Changing it here moves those limits.
  CCar* car = h.AddRacer(slot, section, 200, 130);
  car->m_speed = speed;
  return car;
}

// The lift grows with speed and stops growing at 200, where the player gets 20 and another car 25.
// At half that speed the other car gets 25 x 100 / 200 = 12.5, cut to 12. The road is flat at
// height 0, so the ground height equals the lift.
TEST(CarGround, LiftAtTopSpeed) {
  const content::TrackRoad road = roads::Straight(30);
  RaceHarness h(&road);
  ASSERT_TRUE(h.Ready());
  CCar* player = Racer(h, 0, 10, 200);
  CCar* other = Racer(h, 1, 14, 200);
  struct Case {
    CCar* car;
    int speed, lift;
  } cases[] = {{player, 200, 20}, {other, 200, 25}, {player, 400, 20}, {other, 100, 12}, {player, 0, 0}};
  for (const Case& c : cases) {
    c.car->m_speed = c.speed;
    c.car->UpdateGroundY(h.road());
    EXPECT_EQ(c.car->m_groundY, c.lift) << c.speed;
    EXPECT_EQ(c.car->m_pos.y, c.lift);
  }
  // No lift in a crash, and a running crash keeps its height.
  other->m_crashFrame = 3;
  // A height the ground code would not produce, so the last check can tell a kept position from a
  // recomputed one.
  other->m_pos.y = 999;
  other->UpdateGroundY(h.road());
  // The ground height is still refreshed during the crash, to the bare road's 0; it is only the
  // car's own position that stays untouched.
  EXPECT_EQ(other->m_groundY, 0);
  EXPECT_EQ(other->m_pos.y, 999);
}

// The road factor is a fraction of the section in 1/4096 steps. A section here is 256 units long,
// so each unit counts 16: 128 units give 2048 and 255 give 4080. Positions before or past the
// section are held to 0 and 4095.
TEST(CarGround, RoadFactorAlongTheSection) {
  const content::TrackRoad road = roads::Straight(30);
  RaceHarness h(&road);
  ASSERT_TRUE(h.Ready());
  CCar* car = Racer(h, 1, 10, 0);
  const int z9 = h.OnSection(9).z;
  struct Case {
    int lane, side, along, factor;
  } cases[] = {{0, 0, 0, 0},       {0, 0, 128, 2048}, {0, 0, 255, 4080}, {0, 0, 300, 4095},
               {0, 0, -20, 0},     {1, 100, 64, 1024}, {-1, -100, 192, 3072}};
  for (const Case& c : cases) {
    car->m_lane = c.lane;
    car->m_pos = h.OnSection(9, c.side);
    car->m_pos.z = z9 + c.along;
    EXPECT_EQ(car->ComputeRoadFactor(), c.factor) << c.lane << " " << c.along;
  }
  // Sides: the nearer border (1 or 7) picks the side; the player's side needs the border
  // nearer than the centre.
  car->m_pos = h.OnSection(9, 200);
  // The call also sets the two side fields as a by-product, so it has to run again after each move
  // before they are read.
  car->ComputeRoadFactor();
  const int side = car->m_roadSide;
  // The test does not fix which sign belongs to which side. It only asks for a nonzero value that
  // flips when the car is mirrored across the road.
  EXPECT_NE(side, 0);
  EXPECT_EQ(car->m_roadSideAny, side);
  car->m_pos = h.OnSection(9, -200);
  car->ComputeRoadFactor();
  EXPECT_EQ(car->m_roadSide, -side);
  CCar* player = Racer(h, 0, 20, 0);
  // At 60 units off the centre the player is not yet near enough to the border, so m_roadSide is 0
  // while m_roadSideAny still names the side.
  player->m_pos = h.OnSection(19, 60);
  player->ComputeRoadFactor();
  EXPECT_EQ(player->m_roadSide, 0);
  EXPECT_EQ(player->m_roadSideAny, side);
}

// The line is chosen by m_lane + 1 (0: line 5, 2: line 3, else the centre): m_lane is only
// ever -1, 0 or +1, so reading 0 as line 5 would leave the line-3 branch dead.
TEST(CarGround, RoadFactorOfACurveMeasuresAlongTheLineOfItsSide) {
  const content::TrackRoad road = roads::Loop(120, 6000.0f);
  RaceHarness h(&road);
  ASSERT_TRUE(h.Ready());
  CCar* car = Racer(h, 1, 10, 0);
  // Both ends of section 10 are needed: its lines run from the points of section 9 to its own.
  const RoadSection& prev = h.road()->GetSection(9);
  const RoadSection& cur = h.road()->GetSection(10);
  // Half-way along the centre line of section 10: on a curve the three lines differ in length.
  car->m_pos = Vector4s((prev.m_points[4].x + cur.m_points[4].x) / 2, 0, (prev.m_points[4].z + cur.m_points[4].z) / 2);
  car->m_lane = 0;
  const int centre = car->ComputeRoadFactor();
  car->m_lane = -1;
  const int along5 = car->ComputeRoadFactor();
  car->m_lane = 1;
  const int along3 = car->ComputeRoadFactor();
  // Half-way along the centre line (the products' truncations aside); the two side lines,
  // one longer and one shorter, put the same point on either side of it.
  EXPECT_NEAR(centre, 2048, 12) << along5 << " " << along3;
  // The margin is the same 12 that the centre result is allowed to be off by, so a side line that
  // gave the centre's result would fail here.
  EXPECT_LT(std::min(along5, along3), centre - 12);
  EXPECT_GT(std::max(along5, along3), centre + 12);
}

TEST(CarGround, RoadFactorOfALineWithSharedPoints) {
  const content::TrackRoad road = roads::Straight(30);
  RaceHarness h(&road);
  ASSERT_TRUE(h.Ready());
  CCar* car = Racer(h, 1, 10, 0);
  // Lane line 3 of sections 9 and 10 made one point: no length to measure along.
  h.map()->m_roadData.m_sections[10].m_points[3] = h.map()->m_roadData.m_sections[9].m_points[3];
  // The line is now 8 units long instead of 256. With the car 100 units along it, a plain division
  // would run past the end and be held to 4095; the expected 0 shows that so short a line is not
  // measured at all.
  h.map()->m_roadData.m_sections[10].m_points[3].z += 8;
  car->m_lane = 1;
  car->m_pos = h.OnSection(9, 80);
  car->m_pos.z += 100;
  EXPECT_EQ(car->ComputeRoadFactor(), 0);
}

// A road dropping 600 units over section 16: a step the launch detection sees.
class Launch : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(h.Ready());
    car = Racer(h, 0, 16, 0);
    car->m_pos = h.OnSection(15);
    car->m_pos.z += 8;
    car->m_launchPoint = car->m_pos;
  }
  // One ground update at the given speed. Flags and the pending launch carry over from one call to
  // the next within a test, and some tests rely on that.
  void Run(int speed) {
    car->m_speed = speed;
    car->UpdateSectionAndGroundY(h.road(), true);
  }
  bool Airborne() const { return (car->m_flags & CarFlag::kAirborne) != 0; }
  content::TrackRoad road = roads::DropOff(40, 15, 600.0f);
  RaceHarness h{&road};
  CCar* car = nullptr;
};

// The limit for an immediate take-off is strict: 78 is still slow, so the launch is only noted as
// pending, while 79 in the next test leaves the ground at once.
TEST_F(Launch, ExactlyThreeFifthsIsSlowAndWaits) {
  Run(78);  // 3/5 of 130
  EXPECT_FALSE(Airborne());
  EXPECT_TRUE(car->m_launchPending);
}

TEST_F(Launch, FasterCarTakesOffWithScale30) {
  Run(79);
  EXPECT_TRUE(Airborne());
  EXPECT_FALSE(car->m_launchPending);
  EXPECT_EQ(car->m_jumpScale, 30);
  // The step of the launch is kept because the height in the air is worked out from the time since
  // then.
  EXPECT_EQ(car->m_launchStep, h.game()->m_stepCount);
  EXPECT_EQ(car->m_airborneSteps, 1);  // the same update ran the first airborne step
  // 79 units a step is 111 km/h: 0.2777 x 111 is above the 30 m/s cap.
  EXPECT_FLOAT_EQ(car->m_launchSpeed, 30.0f);
}

TEST_F(Launch, BelowAFifthNeverTakesOffAndDropsAPendingLaunch) {
  // Set by hand so that the check below proves the launch is dropped, not merely that it was never
  // noted.
  car->m_launchPending = true;
  Run(26);  // 130 / 5
  EXPECT_FALSE(Airborne());
  EXPECT_FALSE(car->m_launchPending);
  Run(10);
  EXPECT_FALSE(Airborne());
}

TEST_F(Launch, NotBeforeTheCountdownNorReversing) {
  h.scene()->m_startCountdown = 3;
  car->m_launchPending = true;
  // 100 is well above the limit of 78, so the countdown alone keeps the car down.
  Run(100);
  EXPECT_FALSE(Airborne());
  EXPECT_FALSE(car->m_launchPending);
  // With the countdown over, the reversing flag is the one thing left that can prevent the
  // take-off.
  h.scene()->m_startCountdown = 0;
  car->m_flags |= CarFlag::kReversing;
  Run(100);
  EXPECT_FALSE(Airborne());
}

// A negative angle fires near the end of the section, from factor 4050 up, and a positive one near
// its start, up to factor 50. An angle of exactly 0 does not fire at either end.
TEST(CarLaunch, PendingLaunchFiresByTheAngleAndTheRoadFactor) {
  const content::TrackRoad road = roads::Straight(40);
  struct Case {
    float angle;
    int factor;
    bool fires;
  } cases[] = {{-0.1f, 4050, true}, {-0.1f, 4049, false}, {0.1f, 50, true},  {0.1f, 51, false},
               {0.1f, 4050, false}, {-0.1f, 10, false},   {0.0f, 4095, false}};
  for (const Case& c : cases) {
    // Each case builds a new race, since a launch that fired would leave its airborne state and
    // last launch section to the next case.
    RaceHarness h(&road);
    ASSERT_TRUE(h.Ready());
    // 60 lies between 26 and 78: fast enough to keep a pending launch, too slow to take off from
    // speed alone.
    CCar* car = Racer(h, 1, 20, 60);  // slow: below 3/5 of 130
    car->m_launchPending = true;
    car->m_launchAngle = c.angle;
    // The launch decision reads the stored factor. The car itself stands half-way along the
    // section, so a freshly computed value would make these cases all alike.
    car->m_roadFactor = c.factor;
    car->UpdateSectionAndGroundY(h.road(), true);
    EXPECT_EQ((car->m_flags & CarFlag::kAirborne) != 0, c.fires) << c.angle << " " << c.factor;
    EXPECT_EQ(car->m_launchPending, !c.fires);
    if (c.fires) {
      EXPECT_EQ(car->m_jumpScale, 30);
      EXPECT_EQ(car->m_lastLaunchSection, 20.0f);
    }
  }
  // A slow car back on the section of its last launch gives up the pending launch.
  RaceHarness h(&road);
  ASSERT_TRUE(h.Ready());
  CCar* car = Racer(h, 1, 20, 60);
  car->m_launchPending = true;
  // The section number is held as a float, and landing sets it back to -1, which matches no
  // section.
  car->m_lastLaunchSection = 20.0f;
  car->UpdateSectionAndGroundY(h.road(), true);
  EXPECT_FALSE(car->m_launchPending);
}

// The harness loop with a shortcut that falls 704 units a section from its fourth section:
// a steady descent, never a step.
content::TrackRoad ShortcutDrop() {
  roadtest::LoopWithShortcut loop = roadtest::Loop(100, 10, 20, 12);
  // The drop grows by the same amount each section (704 at index 4, 1408 at 5, 2112 at 6), which
  // keeps the slope constant. The last section of the shortcut is left at its old height.
  for (size_t k = 4; k < loop.road.shortcuts[0].size() - 1; ++k)
    for (auto& p : loop.road.shortcuts[0][k].points) p.y -= 704 * static_cast<int>(k - 3);
  return loop.road;
}

TEST(CarLaunch, GroundFallingAwayScale30OnTheLoopAnd50OnAShortcut) {
  {
    const content::TrackRoad road = roads::DropOff(40, 15, 400.0f);  // no step: below 451
    RaceHarness h(&road);
    ASSERT_TRUE(h.Ready());
    // 60 is under the 78 needed for a step launch, yet the car leaves the ground at once: ground
    // falling away is judged apart from the step case, which would have waited.
    CCar* car = Racer(h, 0, 16, 60);
    car->m_pos = h.OnSection(15);
    car->m_pos.z += 8;
    car->UpdateSectionAndGroundY(h.road(), true);
    EXPECT_TRUE(car->m_flags & CarFlag::kAirborne);
    EXPECT_EQ(car->m_jumpScale, 30);
  }
  const content::TrackRoad road = ShortcutDrop();
  RaceHarness h(&road);
  ASSERT_TRUE(h.Ready());
  CCar* car = Racer(h, 0, 106, 60);
  car->m_pos = h.OnSection(105);
  // The shortcut need not run along z, so the car is moved an eighth of the way between the two
  // section lines instead of adding to z.
  car->m_pos = car->m_pos + (h.OnSection(106) - car->m_pos) / 8;
  car->UpdateSectionAndGroundY(h.road(), true);
  // The main loop has 100 sections, so indices from 100 up belong to the shortcut. If the update
  // had moved the car back to the loop, the scale of 50 would not apply.
  ASSERT_GE(car->m_section, 100);
  EXPECT_TRUE(car->m_flags & CarFlag::kAirborne);
  EXPECT_EQ(car->m_jumpScale, 50);
}

TEST(CarLaunch, SceneFiveShortcutsLaunchAtAFixedAngle) {
  const content::TrackRoad road = roadtest::Loop(100, 10, 20, 12).road;
  RaceHarness h(&road);
  ASSERT_TRUE(h.Ready());
  CCar* car = Racer(h, 0, 105, 100);  // faster than 3/5 of 130
  // InitJump is called directly and writes the launch values anew, so the second scene does not
  // need the first jump to land.
  for (int scene : {1, 5}) {
    h.game()->m_sceneNumber = scene;
    car->InitJump(h.road(), 0.0f);
    if (scene == 5) {
      // Angle units run 2048 to the full turn: 100 x 2 pi / 2048 = 0.3068. The flight pitch has
      // the opposite sign to the launch angle, as nose up is negative.
      EXPECT_FLOAT_EQ(car->m_launchAngle, 0.30679616f);  // 100 angle units
      EXPECT_EQ(car->m_flightPitch, -100);
    } else {
      EXPECT_FLOAT_EQ(car->m_launchAngle, 0.0f);  // the flat ground's pitch
      EXPECT_EQ(car->m_flightPitch, 0);
    }
  }
  // Not on the main loop, nor with an angle given.
  Racer(h, 1, 50, 100)->InitJump(h.road(), 0.0f);
  EXPECT_EQ(h.scene()->m_cars[1]->m_flightPitch, 0);
  // An angle other than 0 takes precedence even on the shortcut of scene 5; 0 is what lets
  // InitJump choose for itself.
  car->InitJump(h.road(), -64.0f);
  EXPECT_NEAR(car->m_launchAngle, 64.0f * 6.2831853f / 2048.0f, 1e-5f);
  EXPECT_EQ(car->m_flightPitch, -64);
}

TEST(CarJump, HeightsAlongTheCurveThenTheLanding) {
  const content::TrackRoad road = roads::Straight(60);
  RaceHarness h(&road);
  ASSERT_TRUE(h.Ready());
  CCar* car = Racer(h, 0, 20, 100);
  car->m_launchPoint = car->m_pos;
  car->m_jumpScale = 30;
  // 200 units are 0.614 radians. With the launch speed at its cap of 30, the curve is back at its
  // starting height after about 3.5 seconds, or between 23 and 24 steps.
  car->InitJump(h.road(), -200.0f);  // nose up: a positive launch angle
  const float angle = car->m_launchAngle, speed = car->m_launchSpeed;
  ASSERT_GT(angle, 0.0f);
  int steps = 0, lastHeight = -999;
  bool rose = false;
  // The step limit keeps a jump that fails to land from hanging the test; the check after the loop
  // then reports it.
  while ((car->m_flags & CarFlag::kAirborne) && steps < 200) {
    h.Step();
    ++steps;
    car->UpdateJumpY(h.road());
    // A step is 0.15 s. The height comes from the time since the launch and is not summed up step
    // by step, so at angle 0.614 and speed 30 the first step gives 30 x (2.591 - 0.110) = 74.4,
    // cut to 74 above the start.
    const float t = static_cast<float>(steps) * 3.0f / 20.0f;
    // The whole race step may launch the jump again from where it runs (its start height).
    const int expected = car->m_jumpStart.y + static_cast<int>(30.0f * (-0.5f * 9.81f * t * t + sinf(angle) * speed * t));
    // On the landing step the flag is cleared and the car is set on the ground, so the curve no
    // longer holds for it.
    if (car->m_flags & CarFlag::kAirborne) {
      EXPECT_EQ(car->m_pos.y, expected) << steps;
      rose = rose || car->m_pos.y > lastHeight;
      lastHeight = car->m_pos.y;
    }
  }
  EXPECT_TRUE(rose);
  ASSERT_LT(steps, 200);
  EXPECT_EQ(car->m_pos.y, car->m_groundY);
  EXPECT_EQ(car->m_landedCounter, 5);
  EXPECT_TRUE(car->m_flags & CarFlag::kJustLanded);
  // State 0 is the start of the landing dip, which UpdateLandAnim then runs until the state reads
  // -1.
  EXPECT_EQ(car->m_landAnimState, 0);
  EXPECT_EQ(car->m_lastLaunchSection, -1.0f);
  for (float a : car->m_displayAngles) EXPECT_EQ(a, -1.0f);
  EXPECT_GT(car->m_airborneSteps, 19);
  // Stops the test on failure, because the first event is read below.
  ASSERT_EQ(h.points()->Count(13), 1);  // a human car's long jump
  EXPECT_EQ(h.Started(124), 1);          // the player's landing sound
  EXPECT_EQ(h.points()->events[0].car, car);
}

TEST(CarJump, ShortJumpSendsNoEventAndAnAICarNone) {
  const content::TrackRoad road = roads::Straight(60);
  for (int slot : {0, 1}) {
    RaceHarness h(&road);
    ASSERT_TRUE(h.Ready());
    CCar* car = Racer(h, slot, 20, 100);
    car->m_launchPoint = car->m_pos;
    car->m_jumpScale = 30;
    // 20 units are only 0.061 radians, so the player's jump is back at its starting height in
    // under half a second.
    car->InitJump(h.road(), slot == 0 ? -20.0f : -100.0f);
    for (int i = 0; i < 200 && (car->m_flags & CarFlag::kAirborne); ++i) {
      h.Step();
      car->UpdateJumpY(h.road());
    }
    EXPECT_EQ(h.points()->Count(13), 0) << slot;
    if (slot == 0) {
      EXPECT_LE(car->m_airborneSteps, 19);
      // The sound has a lower limit than the event: more than 9 airborne steps are enough for it,
      // while the event needs more than 19.
      EXPECT_EQ(h.Started(124), car->m_airborneSteps > 9 ? 1 : 0) << car->m_airborneSteps;
    } else {
      EXPECT_EQ(h.Started(124), 0);  // only the player's car
    }
  }
}

TEST(CarGround, ReplayAfterTheCountdownOnlyTracksTheSection) {
  const content::TrackRoad road = roads::Steep(40, 0, 32.0f);
  RaceHarness h(&road);
  ASSERT_TRUE(h.Ready());
  CCar* car = Racer(h, 0, 10, 50);
  // These three values are ones the ground code would not arrive at here, so finding them
  // unchanged shows that the height and the road factor were skipped.
  car->m_pos.y = 12345;
  car->m_groundY = 777;
  car->m_roadFactor = 99;
  // 256 is one section length, which carries the car from section 10 to 11.
  car->m_pos.z += 256;  // into the next section
  h.game()->m_isReplay = 1;
  car->UpdateSectionAndGroundY(h.road(), true);
  EXPECT_EQ(car->m_section, 11);
  EXPECT_EQ(car->m_pos.y, 12345);
  EXPECT_EQ(car->m_groundY, 777);
  EXPECT_EQ(car->m_roadFactor, 99);
  // During the countdown a replay still follows the ground.
  h.scene()->m_startCountdown = 5;
  car->UpdateSectionAndGroundY(h.road(), true);
  EXPECT_NE(car->m_pos.y, 12345);
  h.game()->m_isReplay = 0;
}

TEST(CarGround, DegenerateRoadRunsTheStep) {
  content::TrackRoad road = roads::Straight(6);
  // All points collapse into one, so the sections have neither length nor width and each division
  // by a length meets 0.
  for (auto& s : road.main)
    for (auto& p : s.points) p = road.main[0].points[4];
  RaceHarness h(&road);
  ASSERT_TRUE(h.Ready());
  CCar* car = Racer(h, 0, 2, 100);
  h.AddTraffic(4, 0, 1);
  for (int i = 0; i < 60; ++i) {
    h.Step();
    // Called again after the step so that each of these runs on the collapsed road directly,
    // whatever the step itself reaches.
    car->UpdateSectionAndGroundY(h.road(), true);
    car->UpdateVelocity();
    car->ComputeRoadFactor();
  }
  EXPECT_GE(car->m_roadFactor, 0);
  EXPECT_LE(car->m_roadFactor, 4095);
}

// ---------------------------------------------------------------- body animations

TEST(CarBody, LandingStrengthFromTheFall) {
  const content::TrackRoad road = roads::Straight(20);
  RaceHarness h(&road);
  ASSERT_TRUE(h.Ready());
  CCar* car = Racer(h, 0, 5, 0);
  struct Case {
    int fall;
    float strength;
  } cases[] = {{699, 0.0f}, {700, 0.0f}, {1450, 50.0f}, {2200, 100.0f}, {5000, 100.0f}, {-2200, 100.0f}};
  for (const Case& c : cases) {
    car->m_jumpStart.y = car->m_pos.y + c.fall;
    // State 0 with a rate of -1 is the starting condition; the first call then works out the
    // strength. Both must be set again for each case.
    car->m_landAnimState = 0;
    car->m_animPitchRate = -1.0f;
    car->m_animPitch = 0.0f;
    car->UpdateLandAnim(0, 0, 0);
    EXPECT_FLOAT_EQ(car->m_landStrength, c.strength) << c.fall;
  }
}

TEST(CarBody, LandingDipRunsItsThreePhases) {
  const content::TrackRoad road = roads::Straight(20);
  RaceHarness h(&road);
  ASSERT_TRUE(h.Ready());
  CCar* car = Racer(h, 0, 5, 0);
  // No height difference means strength 0, so only the dip's basic movement is tested.
  car->m_jumpStart.y = car->m_pos.y;
  car->m_landAnimState = 0;
  car->m_animPitchRate = -1.0f;
  car->m_animPitch = -10.0f;  // below the ground pitch: the dip starts upward at 20 a step
  float highest = -999.0f, lowest = 999.0f;
  int calls = 0;
  while (car->m_landAnimState != -1 && calls < 200) {
    car->UpdateLandAnim(0, 0, 0);
    highest = std::max(highest, car->m_animPitch);
    lowest = std::min(lowest, car->m_animPitch);
    ++calls;
  }
  EXPECT_LT(calls, 200);
  EXPECT_GE(highest, -10.0f);
  EXPECT_LE(lowest, -10.0f);
  EXPECT_NEAR(car->m_animPitch, 0.0f, 5.0f);
}

TEST(CarBody, BounceOfStrengthZeroSwings30Then20) {
  const content::TrackRoad road = roads::Straight(20);
  RaceHarness h(&road);
  ASSERT_TRUE(h.Ready());
  CCar* car = Racer(h, 1, 5, 0);
  car->m_bounceAnimState = 0;
  car->m_bodyAnimStep = -1.0f;
  car->m_bodyAnimStrength = 0.0f;
  int pitch = 0, yaw = 0, highest = -99, lowest = 99, calls = 0;
  while (car->m_bounceAnimState != -1 && calls < 100) {
    // Set to 0 before each call so that the value read is this call's swing and not a sum over
    // earlier calls.
    int roll = 0;
    car->UpdateBounceAnim(pitch, roll, yaw);
    highest = std::max(highest, roll);
    lowest = std::min(lowest, roll);
    ++calls;
  }
  EXPECT_LT(calls, 100);
  EXPECT_EQ(highest, 29);   // eases to within one of +30
  EXPECT_EQ(lowest, -19);   // then to within one of -20
  // Flank 4 swings the other way first.
  car->m_collisionFlags = CarContact::kFlankLeft;
  car->m_bounceAnimState = 0;
  car->m_bodyAnimStep = -1.0f;
  int roll = 0;
  car->UpdateBounceAnim(pitch, roll, yaw);
  EXPECT_LT(roll, 0);
}

// Each car's strength comes from the other car's speed over the maximum of 130: the car at 65
// receives 26 / 130 = 0.2 and the car at 26 receives 65 / 130 = 0.5. One call on either car starts
// both.
TEST(CarBody, InitBounceStartsBothCarsOnAFlankContact) {
  const content::TrackRoad road = roads::Straight(20);
  RaceHarness h(&road);
  ASSERT_TRUE(h.Ready());
  CCar* a = Racer(h, 0, 5, 65);
  CCar* b = Racer(h, 1, 9, 26);
  b->m_forward = Vector4s(0, 0, 4096);
  a->m_forward = Vector4s(4096, 0, 0);  // across: not a parallel side impact
  a->m_collisionFlags = CarContact::kFlankRight;
  b->m_collisionFlags = CarContact::kFlankLeft;
  // A balance animation is left running to show that the bounce replaces it; the two must not move
  // the body together.
  a->m_balanceAnimState = 1;
  a->InitBounce(b);
  EXPECT_EQ(a->m_bounceAnimState, 0);
  EXPECT_EQ(a->m_balanceAnimState, -1);
  EXPECT_FLOAT_EQ(a->m_bodyAnimStrength, 26.0f / 130.0f);
  EXPECT_EQ(b->m_bounceAnimState, 0);
  EXPECT_FLOAT_EQ(b->m_bodyAnimStrength, 65.0f / 130.0f);
}

TEST(CarBody, AirborneCarShowsItsFlightAngles) {
  const content::TrackRoad road = roads::Straight(20);
  RaceHarness h(&road);
  ASSERT_TRUE(h.Ready());
  CCar* car = Racer(h, 0, 5, 0);
  car->m_flags |= CarFlag::kAirborne;
  car->m_flightPitch = -37;
  car->m_flightRoll = 12;
  car->m_flightYaw = 5.0f;
  int p, r, y, tp, tr, ty;
  // In the air the shown angles and their targets are both taken straight from the flight values,
  // with no easing between them.
  car->ComputeCarRotation(p, r, y, tp, tr, ty);
  EXPECT_EQ(p, -37);
  EXPECT_EQ(r, 12);
  EXPECT_EQ(y, 5);
  EXPECT_EQ(tp, p);
  EXPECT_EQ(tr, r);
  EXPECT_EQ(ty, y);
  // On the ground the display eases toward the ground's angles.
  car->m_flags &= ~CarFlag::kAirborne;
  car->ComputeCarRotation(p, r, y, tp, tr, ty);
  EXPECT_EQ(tp, 0);
  EXPECT_EQ(p, 0);  // first set to its target
}

// The blend weight falls from 50 to 30 per cent with the share of the maximum speed: 18 x 0.5 = 9
// and 18 x 0.3 = 5.4. A maximum speed of 0 has no share to compute and must take the weight of a
// stopped car instead of dividing by 0.
TEST(CarBody, SuspensionBlendIsHalfAtMaximumSpeedZeroAndWhenStopped) {
  const content::TrackRoad road = roads::Straight(20);
  RaceHarness h(&road);
  ASSERT_TRUE(h.Ready());
  CCar* car = Racer(h, 1, 5, 0);
  struct Case {
    int maxSpeed, speed;
    float position;
  } cases[] = {{0, 0, 9.0f}, {0, 50, 9.0f}, {130, 0, 9.0f}, {130, 130, 5.4f}};
  for (const Case& c : cases) {
    car->m_maxSpeed = c.maxSpeed;
    car->m_speed = c.speed;
    // The update keeps its state in these arrays, so they are reset for each case; otherwise the
    // second case would start from the first one's result.
    for (int i = 0; i < 4; ++i) {
      car->m_suspPeak[i] = 10.0f;
      car->m_suspSmoothed[i] = 0.0f;
      car->m_suspPos[i] = 0.0f;
      car->m_suspImpulse[i] = 0.0f;
      car->m_prevWheelLane[i] = car->m_wheelLane[i];
    }
    car->UpdateSuspensions();
    // smoothed 9, doubled 18, blended with the old 0 by k = 50 (or 30 at full speed).
    EXPECT_NEAR(car->m_suspPos[0], c.position, 1e-4f) << c.maxSpeed << " " << c.speed;
  }
  // A bike has no suspension.
  car->m_flags |= CarFlag::kBike;
  car->m_suspPos[0] = 0.0f;
  car->UpdateSuspensions();
  EXPECT_EQ(car->m_suspPos[0], 0.0f);
}

TEST(CarBody, NoseDiveBases20And40) {
  const content::TrackRoad road = roads::Straight(20);
  RaceHarness h(&road);
  ASSERT_TRUE(h.Ready());
  CCar* player = Racer(h, 0, 5, 0);
  CCar* other = Racer(h, 1, 9, 0);
  for (CCar* car : {player, other}) {
    car->m_brakeAnimState = 0;
    // The rate of -1 makes the first call set the target and the rate; later calls move toward the
    // target until the state is -1.
    car->m_animPitchRate = -1.0f;
    car->UpdateForcedBrakeAnim(0, 0, 0);
    EXPECT_FLOAT_EQ(car->m_animPitchTarget, car == player ? 20.0f : 40.0f);
    EXPECT_FLOAT_EQ(car->m_animPitchRate, 10.0f);
    int calls = 0;
    while (car->m_brakeAnimState != -1 && calls < 100) {
      car->UpdateForcedBrakeAnim(0, 0, 0);
      ++calls;
    }
    EXPECT_LT(calls, 100);
  }
  // At full speed the target gains the speed ratio's share.
  other->m_speed = 130;
  other->m_brakeAnimState = 0;
  other->m_animPitchRate = -1.0f;
  other->UpdateForcedBrakeAnim(10, 0, 0);
  // The parts are the ground pitch of 10 passed in, 0.4 for a speed ratio of 1, and the base of 40
  // for a car other than the player's: 50.4 in all.
  EXPECT_FLOAT_EQ(other->m_animPitchTarget, 10.0f + 0.4f + 40.0f);
}

TEST(CarBody, BalanceHalvesTheSwayAndSmoothsTheRollInADive) {
  const content::TrackRoad road = roads::Straight(20);
  RaceHarness h(&road);
  ASSERT_TRUE(h.Ready());
  CCar* car = Racer(h, 1, 5, 0);
  int p = 40, r = 0, y = 8;
  car->ComputeCarBalance(p, r, y);
  // Half of each input is kept: 40 / 2 = 20 for the pitch and 8 / 2 = 4 for the yaw.
  EXPECT_EQ(car->m_swayAccum[0], 20);
  EXPECT_EQ(car->m_swayAccum[1], 4);
  car->m_brakeAnimState = 0;
  car->m_smoothedRoll = 0;
  // The arguments are passed by reference and changed by the call, so they are set again before
  // the second one.
  p = 40;
  r = 100;
  y = 8;
  car->ComputeCarBalance(p, r, y);
  // In a dive the roll moves only a tenth of the way from its smoothed value: from 0 toward 100 it
  // reaches 10.
  EXPECT_EQ(r, 10);
  EXPECT_EQ(car->m_swayAccum[0], 5);
  EXPECT_EQ(car->m_swayAccum[2], 25);
}

// ---------------------------------------------------------------- traffic car

TEST(TrafficCar, RecordMassesCollisionAndTakedown) {
  const content::TrackRoad road = roads::Straight(20);
  RaceHarness h(&road);
  ASSERT_TRUE(h.Ready());
  h.AddTraffic(2, 2, 4);
  CTrafficCar& t = h.Traffic(0);
  EXPECT_EQ(t.m_carKind, CCarBase::kCarKindTraffic);
  ASSERT_NE(t.m_trafficInfo, nullptr);
  EXPECT_EQ(t.m_trafficInfo->rampPitch, -256);
  t.m_mass = 1234;
  struct Case {
    int kind, mass;
  } cases[] = {{0, 1234}, {1, 5000}, {2, 1234}, {3, 10000}};
  for (const Case& c : cases) {
    // Kinds 1 and 3 have fixed masses that replace the car's own; kinds 0 and 2 use m_mass. The
    // bool argument makes no difference.
    t.m_trafficInfo->kind = c.kind;
    EXPECT_EQ(t.GetCarMass(false), c.mass);
    EXPECT_EQ(t.GetCarMass(true), c.mass);
  }
  EXPECT_TRUE(t.IsCarCollidable());
  t.m_trafficFlags = 0x1;
  EXPECT_FALSE(t.IsCarCollidable());
  t.m_trafficFlags = 0x2;
  EXPECT_TRUE(t.IsCarCollidable());
  EXPECT_EQ(t.GetCarBounceFactor(), 500);

  CCar* racer = h.AddRacer(1, 10);
  // The loop above left kind 3 with its fixed mass, so the kind must go back to 0 for the masses
  // set below to count.
  t.m_trafficInfo->kind = 0;
  t.m_mass = 1500;
  racer->m_mass = 1200;
  // INT_MAX means that no impact is enough. A threshold of 60 needs the head-on bit 0x100 and a
  // racing car as the other side.
  EXPECT_EQ(t.ImpactNeededToTakeDown(*racer, 0), INT_MAX);       // not head-on
  EXPECT_EQ(t.ImpactNeededToTakeDown(h.Traffic(1), 0x100), INT_MAX);  // not a racing car
  EXPECT_EQ(t.ImpactNeededToTakeDown(*racer, 0x100), 60);        // heavier, same class
  t.m_mass = 1000;
  EXPECT_EQ(t.ImpactNeededToTakeDown(*racer, 0x100), INT_MAX);   // lighter
  // The class is compared before the mass: at 1000 against 1200 this car is lighter, yet the
  // higher class still gives 60.
  t.m_class = 3;
  EXPECT_EQ(t.ImpactNeededToTakeDown(*racer, 0x100), 60);        // higher class
  t.m_class = 1;
  EXPECT_EQ(t.ImpactNeededToTakeDown(*racer, 0x100), INT_MAX);
  // Equal masses: a coin of the general stream.
  t.m_class = 2;
  t.m_mass = 1200;
  // A fixed seed makes the 64 draws the same on each run, so the check that both outcomes occur
  // cannot fail by chance.
  setRand(1);
  const unsigned inGame = g_nRandomSeedInGame;
  int sixty = 0;
  for (int i = 0; i < 64; ++i) sixty += t.ImpactNeededToTakeDown(*racer, 0x100) == 60;
  EXPECT_GT(sixty, 0);
  EXPECT_LT(sixty, 64);
  // The draw must leave the in-game random stream alone, or asking for a threshold would change
  // what the race draws next.
  EXPECT_EQ(g_nRandomSeedInGame, inGame);
}

TEST(TrafficCar, ResetFactorsAndRotation) {
  const content::TrackRoad road = roads::Straight(20);
  RaceHarness h(&road);
  ASSERT_TRUE(h.Ready());
  h.AddTraffic(1, 4);
  CTrafficCar& t = h.Traffic(0);
  t.m_lane = -1;
  t.m_velocity = Vector4s(5, 0, 5);
  t.m_collisionFlags = 0xFF;
  t.m_stepsSinceCarHit = 9;
  t.m_carImpact = Vector4s(1, 1, 1);
  t.ResetFactors();
  EXPECT_EQ(t.m_lane, 0);
  EXPECT_EQ(t.m_roadSide, 1);
  EXPECT_EQ(t.m_roadFactor, 4095);
  EXPECT_EQ(t.m_velocity, Vector4s());
  // The previous position is set to the current one so that the next step sees no movement left
  // over from before the reset.
  EXPECT_EQ(t.m_prevPos, t.m_pos);
  EXPECT_EQ(t.m_collisionFlags, 0u);
  EXPECT_EQ(t.m_stepsSinceCarHit, 0);
  EXPECT_EQ(t.m_carImpact, Vector4s());
  t.m_dir = Vector2s(1000, 2000);
  // The 2D direction's second component is the world's z. The right vector is the forward one
  // turned by 90 degrees: (x, z) becomes (-z, x).
  EXPECT_EQ(t.GetCarForwardShifted12(), Vector4s(1000, 0, 2000));
  EXPECT_EQ(t.GetCarRightShifted12(), Vector4s(-2000, 0, 1000));
  t.SetRotation(Vector4s(0, 300, 0));
  // Only the yaw part is added: 300 + 12 = 312, while the pitch of 9 is dropped.
  t.AddRotation(Vector4s(9, 12, 9));
  EXPECT_EQ(t.GetCarRotation2d(), 312);
  EXPECT_EQ(t.m_pitch, 0);
}

TEST(TrafficCar, TheRacesTrafficMovesRoundTheDemoLoop) {
  RaceHarness h;
  ASSERT_TRUE(h.Ready());
  CCar* player = h.AddRacer(0, 10);
  ASSERT_TRUE(h.SetUpTraffic());
  const int main = h.road()->m_mainSectionCount;
  int placedSteps = 0;
  for (int s = 0; s < 500; ++s) {
    h.Step();
    for (int i = 0; i < 20; ++i) {
      const CTrafficCar& t = h.Traffic(i);
      // Bit 0x01 marks a car that is not on the road, the same bit that makes it not collidable,
      // so its section and speed mean nothing here.
      if (t.m_trafficFlags & 0x01) continue;
      ++placedSteps;
      EXPECT_LT(t.m_section, main) << i;  // traffic never takes the shortcut
      EXPECT_GT(t.m_speed, 0) << i;
    }
  }
  // Guards against an empty test: if the cars were never placed, the checks in the loop would all
  // be skipped and pass. Over 500 steps this asks for more than one placed car a step on average.
  EXPECT_GT(placedSteps, 500);
  (void)player;
  EXPECT_EQ(h.Asserts(), 0);
}

}  // namespace
