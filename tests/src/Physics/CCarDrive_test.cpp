// The driving step on the race harness with cars built from the writer's records: top
// speed with and without nitro, grip, the low-speed steering cut, full lock, slipstream,
// the revs follower, brake intensity, turn rates, the driving switch, the countdown and
// reverse; a one-gear car never shifts.
#include <gtest/gtest.h>

#include <cmath>

#include "CGameSettings.h"
#include "CSingleton.h"
#include "Physics/CCar.h"
#include "support/CarDriver.h"
#include "support/RaceHarness.h"

using kvtest::RaceHarness;
namespace roads = kvtest::roads;

namespace {


// The profile's options and control mode for one test, put back after it.
class ProfileScope {
 public:
  ProfileScope() : m_mode(Profile()->m_controlMode) {
    for (int i = 0; i < CGameSettings::kSwitchCount; ++i) m_switches[i] = Profile()->m_handlingSwitches[i];
  }
  ~ProfileScope() {
    Profile()->m_controlMode = m_mode;
    for (int i = 0; i < CGameSettings::kSwitchCount; ++i) Profile()->m_handlingSwitches[i] = m_switches[i];
  }

 private:
  unsigned char m_mode;
  unsigned char m_switches[CGameSettings::kSwitchCount];
};

struct Drive {
  explicit Drive(const content::TrackRoad& road) : h(&road) {}
  Drive() : h() {}
  void Step(CCar& car, int input) {
    kvtest::DriveCar(car, input, h.road(), h.scene()->m_carList);
    h.game()->m_frameStartTime += 40;
  }
  RaceHarness h;
};

// The step with the drive speed and the measured speed held where the test puts them: the
// countdown keeps the gearbox from recomputing the drive speed, and no after-step measures.
void HeldStep(RaceHarness& h, CCar& car, int input) {
  car.UpdateBeforeCollisions(input, h.road(), h.scene()->m_carList);
  h.game()->m_frameStartTime += 40;
}

TEST(CCarDrive, FullThrottleHoldsTheMaxSpeedAndNitroGoesBeyond) {
  ProfileScope keep;
  const content::TrackRoad road = roads::Straight(1000);
  Drive d(road);
  CCar* car = d.h.AddCar(0, 5);
  ASSERT_TRUE(car);
  d.h.scene()->m_startPhase = 6;
  int steps = 0;
  while (!(car->m_gear == car->m_topGear && car->m_gearCursor == car->m_gears[car->m_topGear].duration) && steps < 2000) {
    d.Step(*car, CarInput::kAccelerate);
    ++steps;
  }
  ASSERT_LT(steps, 2000);
  EXPECT_EQ(car->m_topGear, 5);
  d.Step(*car, CarInput::kAccelerate);
  EXPECT_FLOAT_EQ(car->m_driveSpeed, static_cast<float>(car->m_maxSpeed));
  EXPECT_EQ(car->m_maxSpeed, car->m_gears[5].speed * 65 / 100);
  car->m_nitro = 1000.0f;
  d.Step(*car, CarInput::kAccelerate | CarInput::kNitro);
  EXPECT_EQ(car->m_nitroLevel, 1);
  // 71.5 % of the top gear: the max speed (65 %, whole units) x 1.1.
  EXPECT_NEAR(car->m_driveSpeed, car->m_maxSpeed * 1.1f, 0.01f);
  EXPECT_NEAR(car->m_driveSpeed, car->m_gears[5].speed * 0.715f, 1.0f);
}

TEST(CCarDrive, OneGearNeverShifts) {
  std::vector<content::CarRecord> records = RaceHarness::DefaultCarRecords();
  records[0].gears.resize(1);
  records[0].gears[0].topSpeedKmh = 100;
  const content::TrackRoad road = roads::Straight(400);
  RaceHarness h(&road, records);
  CCar* car = h.AddCar(0, 5);
  ASSERT_TRUE(car);
  h.scene()->m_startPhase = 6;
  for (int i = 0; i < 300; ++i) kvtest::DriveCar(*car, CarInput::kAccelerate, h.road(), h.scene()->m_carList);
  EXPECT_EQ(car->m_gear, 1);
  EXPECT_EQ(car->m_topGear, 0);
}

TEST(CCarDrive, GripLostAboveNineUnitsAndRegained) {
  const content::TrackRoad road = roads::Straight(400);
  Drive d(road);
  CCar* car = d.h.AddCar(0, 5);
  ASSERT_TRUE(car);
  car->m_pos.y = car->m_groundY + 9;
  HeldStep(d.h, *car, 0);
  EXPECT_EQ(car->m_grip, 0x100000);
  car->m_pos.y = car->m_groundY + 10;
  HeldStep(d.h, *car, 0);
  EXPECT_EQ(car->m_grip, 0);
  car->m_pos.y = car->m_groundY;
  for (int step = 1; step <= 641; ++step) {
    HeldStep(d.h, *car, 0);
    car->m_pos.y = car->m_groundY;
    if (step < 641) {
      ASSERT_EQ(car->m_grip, step * 1638) << step;
    }
  }
  EXPECT_EQ(car->m_grip, 0x100000);
}

TEST(CCarDrive, FullLockBelowTheSlideSpeedIsCutByOne) {
  ProfileScope keep;
  const struct {
    int mode;
    int input;   // the steering bit of the button modes
    int analog;  // the steering value of the wheel and tilt modes
    int expect;
  } cases[] = {
      {0, 0, 4096, 4095}, {1, 0, 4096, 4095}, {1, 0, -4096, -4095},
      {2, CarInput::kSteerPositive, 0, 3071}, {3, CarInput::kSteerNegative, 0, -3071},
  };
  for (const auto& c : cases) {
    Drive d;
    CCar* car = d.h.AddCar(0, 5);
    ASSERT_TRUE(car);
    Profile()->m_controlMode = static_cast<unsigned char>(c.mode);
    car->m_analogSteer = c.analog;
    car->m_speed = 40;  // below 120 km/h
    for (int i = 0; i < 10; ++i) car->UpdateTurning(c.input);
    EXPECT_EQ(car->m_steer, c.expect) << c.mode;
    // At speed the full value holds.
    car->m_speed = 100;
    for (int i = 0; i < 10; ++i) car->UpdateTurning(c.input);
    EXPECT_EQ(std::abs(car->m_steer), c.mode < 2 ? 4096 : 3072) << c.mode;
  }
}

TEST(CCarDrive, FullLockRaisesTheTurnAndTheTurnRates) {
  ProfileScope keep;
  Drive d;
  CCar* car = d.h.AddCar(0, 5);
  ASSERT_TRUE(car);
  Profile()->m_controlMode = 1;
  d.h.scene()->m_startCountdown = 5;
  car->m_analogSteer = 4096;
  car->m_speed = 100;
  car->m_driveSpeed = 0.0f;
  // Turn rate 38 at a standstill's drive speed: 38 x k x 65 / 10000.
  for (int step = 1; step <= 30; ++step) {
    car->m_speed = 100;
    HeldStep(d.h, *car, 0);
    const int k = step >= 14 ? (step > 28 ? 28 : step) * 2 + 74 : 100;
    ASSERT_EQ(car->m_fullLockSteps, step > 28 ? 28 : step);
    ASSERT_EQ(car->m_yawDelta, 38 * k * 65 / 10000) << step;
  }
  EXPECT_EQ(car->m_yawDelta, 32);  // 130 %
  // At 150 and 350 km/h the rates are 25 and 23 (at 130 %: 21 and 19).
  const struct {
    float kmh;
    int yaw;
  } rates[] = {{150.0f, 21}, {350.0f, 19}, {600.0f, 19},
               // Reversing is below 150 km/h: the interpolation clamps it to the rate at 0.
               {-20.0f, 32}, {-150.0f, 32}};
  for (const auto& r : rates) {
    car->m_driveSpeed = r.kmh * 160.0f / 225.0f;
    car->m_speed = 100;
    HeldStep(d.h, *car, 0);
    EXPECT_EQ(car->m_yawDelta, r.yaw) << r.kmh;
  }
  // A standing car does not turn.
  car->m_speed = 0;
  car->m_driveSpeed = 0.0f;
  HeldStep(d.h, *car, 0);
  EXPECT_EQ(car->m_yawDelta, 0);
}

TEST(CCarDrive, SlipstreamWithinTwoAndAHalfThousandUnits) {
  const content::TrackRoad road = roads::Straight(400);
  for (const auto& c : {std::pair<int, bool>{2499, true}, {2500, false}, {1, true}, {0, false}}) {
    RaceHarness h(&road);
    CCar* player = h.AddCar(0, 20);
    CCar* ahead = h.AddCar(1, 20);
    ASSERT_TRUE(player && ahead);
    player->m_forward = Vector4s(0, 0, 4096);
    player->m_right = Vector4s(4096, 0, 0);
    ahead->m_pos = player->m_pos + Vector4s(0, 0, c.first);
    ahead->m_driveSpeed = 100.0f;
    player->m_driveSpeed = 100.0f;
    player->m_slipstream = false;
    ahead->UpdateBeforeCollisions(0, h.road(), h.scene()->m_carList);
    EXPECT_EQ(player->m_slipstream, c.second) << c.first;
  }
}

TEST(CCarDrive, RevsFollowerAfterADownshiftAndWhenFarBelow) {
  Drive d;
  CCar* car = d.h.AddCar(0, 5);
  ASSERT_TRUE(car);
  car->m_gear = 2;
  car->m_prevGear = 3;
  HeldStep(d.h, *car, CarInput::kAccelerate);
  EXPECT_EQ(car->m_engineRevs, car->m_gears[2].rpmHigh * 70 / 100);
  // Far below the engine's revs: no pull this step, the follower climbs by 150.
  d.h.scene()->m_startPhase = 6;
  car->m_gear = car->m_prevGear = 2;
  car->m_rpm = 5000;
  car->m_engineRevs = 4499;
  car->m_gearCursor = 5000;
  car->m_gearChangeTimer = 0;
  car->m_speed = 50;
  HeldStep(d.h, *car, CarInput::kAccelerate);
  EXPECT_EQ(car->m_engineRevs, 4649);
  EXPECT_EQ(car->m_accelState, 0);
  // 500 below: it follows and the engine pulls.
  car->m_rpm = 5000;
  car->m_engineRevs = 4500;
  HeldStep(d.h, *car, CarInput::kAccelerate);
  EXPECT_EQ(car->m_engineRevs, (5000 * 10 + 4500 * 6) / 16);
  EXPECT_EQ(car->m_accelState, 1);
}

TEST(CCarDrive, BrakeIntensityBySpeed) {
  Drive d;
  CCar* car = d.h.AddCar(0, 5);
  ASSERT_TRUE(car);
  for (const auto& c : {std::pair<float, int>{0.0f, 48}, {150.0f, 32}, {300.0f, 24}}) {
    car->m_driveSpeed = c.first * 160.0f / 225.0f;
    EXPECT_EQ(car->GetMaxBrakeIntensity(), c.second) << c.first;
  }
}

TEST(CCarDrive, DrivingSwitchOffKeepsSpeedSteerAndLights) {
  ProfileScope keep;
  Profile()->m_controlMode = 2;
  const content::TrackRoad road = roads::Straight(400);
  Drive d(road);
  CCar* car = d.h.AddCar(0, 5);
  ASSERT_TRUE(car);
  d.h.scene()->m_startPhase = 6;
  for (int i = 0; i < 40; ++i) d.Step(*car, CarInput::kAccelerate);
  const float speed = car->m_driveSpeed;
  ASSERT_GT(speed, 0.0f);
  d.h.game()->m_drivingSwitch = 0;
  const int steer = car->m_steer;
  for (int i = 0; i < 10; ++i) d.Step(*car, CarInput::kAccelerate | CarInput::kBrake | CarInput::kSteerPositive);
  EXPECT_FLOAT_EQ(car->m_driveSpeed, speed);
  EXPECT_EQ(car->m_steer, steer);
  EXPECT_EQ(car->m_flags & CarFlag::kBrakeLights, 0u);
  d.h.game()->m_drivingSwitch = 1;
}

TEST(CCarDrive, CountdownRevsWithAutoAcceleration) {
  ProfileScope keep;
  for (bool autoAccel : {true, false}) {
    Drive d;
    Profile()->m_handlingSwitches[CGameSettings::kSwitchA] = autoAccel;
    CCar* car = d.h.AddCar(0, 5);
    ASSERT_TRUE(car);
    d.h.scene()->m_startCountdown = 3;
    d.h.scene()->m_startPhase = 1;
    for (int i = 0; i < 20; ++i) d.Step(*car, 0);
    EXPECT_EQ(car->m_rpm, 1000) << "before phase 2 nothing moves";
    d.h.scene()->m_startPhase = 2;
    int highest = 0;
    for (int i = 0; i < 200; ++i) {
      d.Step(*car, 0);
      highest = std::max(highest, car->m_rpm);
    }
    EXPECT_EQ(car->m_gear, 1);
    EXPECT_FLOAT_EQ(car->m_driveSpeed, 0.0f);
    if (autoAccel) {
      EXPECT_GT(highest, 3300);
      EXPECT_LT(highest, 3600);
    } else {
      EXPECT_LE(highest, car->m_gears[1].rpmLow);
    }
  }
}

TEST(CCarDrive, Reverse) {
  const content::TrackRoad road = roads::Straight(400);
  Drive d(road);
  CCar* car = d.h.AddCar(0, 40);
  ASSERT_TRUE(car);
  d.h.scene()->m_startPhase = 6;
  const Vector4s start = car->m_pos;
  for (int i = 0; i < 30; ++i) {
    d.Step(*car, CarInput::kReverse);
  }
  EXPECT_LT(car->m_driveSpeed, 0.0f);
  EXPECT_NE(car->m_flags & CarFlag::kReversing, 0u);
  EXPECT_LT(car->m_pos.z, start.z - 100);
  // Accelerating while rolling backward brakes.
  const float back = car->m_driveSpeed;
  for (int i = 0; i < 5; ++i) d.Step(*car, CarInput::kAccelerate);
  EXPECT_NE(car->m_flags & CarFlag::kReversing, 0u);
  EXPECT_GT(car->m_driveSpeed, back);
}

}  // namespace

namespace {

// Records the formulas would divide by zero with: a maximum slide of 0 has no slide, and a
// first gear topping at exactly 120 km/h steers with its own angle from there on.
TEST(CCarDrive, NoSlideAndAFirstGearAtTheSlideSpeed) {
  ProfileScope keep;
  std::vector<content::CarRecord> records = RaceHarness::DefaultCarRecords();
  records[0].maxSlide = 0;
  records[0].gears[1].topSpeedKmh = 120;
  const content::TrackRoad road = roads::Straight(400);
  RaceHarness h(&road, records);
  CCar* car = h.AddCar(0, 5);
  ASSERT_TRUE(car);
  Profile()->m_controlMode = 1;
  h.scene()->m_startCountdown = 5;
  car->m_analogSteer = 4096;
  car->m_driveSpeed = 100.0f;
  for (int i = 0; i < 20; ++i) {
    car->m_speed = 100;
    HeldStep(h, *car, 0);
  }
  EXPECT_EQ(car->GetMaxSliding(), 0);
  EXPECT_EQ(car->m_slideAngle, 0);
  EXPECT_EQ(car->m_slideOffset, 0);
  EXPECT_EQ(car->m_gears[1].speed, car->m_speed120Kmh);
  EXPECT_EQ(car->m_turnLimit, car->m_gears[1].turnAngle);
  EXPECT_EQ(h.Asserts(), 0);
}

}  // namespace
