// The after-collision step on the race harness: wall and car crash rules with their
// thresholds, exemptions and hold counts, wrong way, the wall scrape's steering and flags,
// impact hold, gear bounds, the lane target; the heading turns after hits; the display
// angles with the bike's wheelie; the replay step.
#include <gtest/gtest.h>

#include <cmath>

#include "Physics/CCar.h"
#include "support/RaceHarness.h"

using kvtest::RaceHarness;
namespace roads = kvtest::roads;

namespace {

class AfterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(h.Ready());
    player = h.AddRacer(0, 30);
    car = h.AddRacer(1, 10);
    car->m_playerPlace = 5;  // an AI racer ahead of the player
  }
  // One after-collision step with the given contact bits (kept: nothing clears them here).
  void After(CCar* c, uint32_t contacts) {
    c->m_collisionFlags = contacts;
    c->UpdateAfterCollisions(h.road(), h.scene()->m_carList);
  }
  bool Crashed(const CCar* c) const { return (c->m_flags & CarFlag::kCrashed) != 0; }

  const content::TrackRoad road = roads::Straight(400);
  RaceHarness h{&road};
  CCar* player = nullptr;
  CCar* car = nullptr;
};

TEST_F(AfterTest, AWallScrapeEndsTheDriftOnItsTwelfthStep) {
  car->m_flags |= CarFlag::kDriftingBoth;
  for (int i = 1; i <= 11; ++i) {
    After(car, CarContact::kWall);
    EXPECT_NE(car->m_flags & CarFlag::kDriftingBoth, 0u) << i;
  }
  After(car, CarContact::kWall);
  EXPECT_EQ(car->m_flags & CarFlag::kDriftingBoth, 0u);
  EXPECT_EQ(car->m_wallSteps, 12);
  After(car, 0);
  EXPECT_EQ(car->m_wallSteps, 0);
}

TEST_F(AfterTest, HeadOnWallHitsAgainstTheThreshold) {
  // Threshold 100 km/h: 100 x 4096 = 409,600; 71 units give 408,960, 72 give 414,720.
  const struct {
    int impact;
    int degrees;
    bool crash;
  } cases[] = {{72, 0, true}, {71, 0, false}, {200, 40, false}, {200, 29, true}, {-72, 0, true}};
  for (const auto& c : cases) {
    h.Place(*car, 10);
    car->m_flags = 0;
    car->m_crashing = false;
    const double a = c.degrees * M_PI / 180.0;
    const Vector4s f = car->m_forward;
    // The impact turned off the forward direction in the ground plane.
    car->m_wallImpact = Vector4s(static_cast<int>(std::lround(c.impact * (f.x * std::cos(a) + f.z * std::sin(a)) / 4096)), 0,
                                 static_cast<int>(std::lround(c.impact * (f.z * std::cos(a) - f.x * std::sin(a)) / 4096)));
    After(car, CarContact::kWall);
    EXPECT_EQ(Crashed(car), c.crash) << c.impact << " at " << c.degrees;
  }
}

TEST_F(AfterTest, HeldAgainstACarAHumanCrashesOnStep26AndAnAICarOnStep13) {
  const struct {
    CCar* c;
    int step;
  } cases[] = {{player, 26}, {car, 13}};
  for (const auto& k : cases) {
    CCar* other = k.c == player ? car : player;
    h.scene()->m_slowMoCar = nullptr;  // the player's crash before holds one
    k.c->m_playerPlace = 4;
    for (int i = 1; i <= k.step; ++i) {
      k.c->m_carHit = other;
      After(k.c, CarContact::kWall);
      EXPECT_EQ(Crashed(k.c), i == k.step) << i;
      if (Crashed(k.c)) break;
    }
    EXPECT_NE(other->m_flags & CarFlag::kTookDown, 0u);
  }
}

TEST_F(AfterTest, ExemptionsFromTheBorderCrash) {
  const Vector4s hit = Vector4s(car->m_forward.x * 200 / 4096, 0, car->m_forward.z * 200 / 4096);
  // Shortcut sections 316 to 355 of scene number 0.
  for (int number : {0, 1}) {
    h.game()->m_sceneNumber = number;
    h.Place(*car, 330);
    car->m_flags = 0;
    car->m_wallImpact = hit;
    After(car, CarContact::kWall);
    EXPECT_EQ(Crashed(car), number != 0) << number;
  }
  h.game()->m_sceneNumber = 1;
  // Airborne and not above the height at the step's start: no crash.
  h.Place(*car, 100);
  car->m_flags = CarFlag::kAirborne;
  car->m_wallImpact = hit;
  After(car, CarContact::kWall);
  EXPECT_FALSE(Crashed(car));
  // Behind the player (place below 4), or catching up: no decision at all.
  h.Place(*car, 100);
  car->m_flags = 0;
  car->m_playerPlace = 3;
  car->m_wallImpact = hit;
  After(car, CarContact::kWall);
  EXPECT_FALSE(Crashed(car));
  car->m_playerPlace = 5;
  car->m_aiState = CCar::AI_STATE_CATCHUP_WITH_PLAYER;
  After(car, CarContact::kWall);
  EXPECT_FALSE(Crashed(car));
}

TEST_F(AfterTest, TheImpassableCrashOrThePendingFallCutScene) {
  h.scene()->m_pendingFallCutscene = 7;
  h.scene()->m_pendingFallScript = 12;
  After(car, CarContact::kImpassable);
  EXPECT_FALSE(Crashed(car));
  EXPECT_EQ(h.scene()->m_pendingFallCutscene, -1);
  ASSERT_GE(h.scene()->log.size(), 2u);
  EXPECT_EQ(h.scene()->log[h.scene()->log.size() - 2], "PlayCamAnim(7,0)");
  EXPECT_EQ(h.scene()->log.back(), "RunScript(12)");
  After(car, CarContact::kImpassable);
  EXPECT_TRUE(Crashed(car));
  EXPECT_EQ(car->m_collisionFlags & CarContact::kImpassable, 0u);
  EXPECT_EQ(car->m_grip, 0x1000);
}

TEST_F(AfterTest, WrongWayAndAgainstTheRoad) {
  const struct {
    bool turned;   // heading against the road
    int moveZ;     // movement along the road this step
    bool wrongWay, against;
  } cases[] = {{false, 20, false, false}, {true, -20, true, true}, {false, -20, false, true}, {true, 20, true, false}};
  for (const auto& c : cases) {
    h.Place(*car, 50);
    car->m_flags = 0;
    if (c.turned) car->SetRotation(Vector4s(0, (h.HeadingAt(49) + 1024) & 2047, 0));
    car->UpdateDirectionVector();
    car->m_prevPos = car->m_pos - Vector4s(0, 0, c.moveZ);
    car->m_prePushVelocity = Vector4s();
    After(car, 0);
    EXPECT_EQ((car->m_flags & CarFlag::kWrongWay) != 0, c.wrongWay) << c.turned << " " << c.moveZ;
    EXPECT_EQ((car->m_flags & CarFlag::kAgainstRoad) != 0, c.against) << c.turned << " " << c.moveZ;
  }
}

TEST_F(AfterTest, WallScrapeSteeringAndFlags) {
  // The wall's normal x decides the side on this road: +1 side 1, -1 side 0.
  const struct {
    int nx;
    int moveZ;  // -: against the road
    bool reversing;
    int steer;
    uint32_t flag;
  } cases[] = {
      {1, 20, false, 409 + 1024, CarFlag::kFlankScrape8},   {1, -20, false, 409 - 1024, CarFlag::kFlankScrape4},
      {-1, 20, false, -409 - 1024, CarFlag::kFlankScrape4}, {-1, -20, false, -409 + 1024, CarFlag::kFlankScrape8},
      {1, 20, true, 409 + 1024, CarFlag::kFlankScrape4},    {-1, 20, true, -409 - 1024, CarFlag::kFlankScrape8},
  };
  for (const auto& c : cases) {
    h.Place(*car, 60);
    car->m_flags = c.reversing ? CarFlag::kReversing : 0;
    car->m_steer = 0;
    car->m_driveSpeed = 10.0f;
    car->m_wallNormal[0] = c.nx;
    car->m_wallNormal[1] = 0;
    car->m_prevPos = car->m_pos - Vector4s(0, 0, c.moveZ);
    After(car, CarContact::kStaticBox);
    EXPECT_EQ(car->m_steer, c.steer) << c.nx << " " << c.moveZ << " " << c.reversing;
    EXPECT_EQ(car->m_flags & (CarFlag::kFlankScrape4 | CarFlag::kFlankScrape8), c.flag)
        << c.nx << " " << c.moveZ << " " << c.reversing;
  }
  // Not moving forward: the push to the side only, no flag.
  h.Place(*car, 60);
  car->m_flags = 0;
  car->m_steer = 0;
  car->m_driveSpeed = 0.0f;
  car->m_wallNormal[0] = 1;
  After(car, CarContact::kStaticBox);
  EXPECT_EQ(car->m_steer, 409);
  EXPECT_EQ(car->m_flags & (CarFlag::kFlankScrape4 | CarFlag::kFlankScrape8), 0u);
  // Above 120 km/h the bounce timer.
  car->m_speed = 90;
  car->m_prevPos = car->m_pos - Vector4s(0, 0, 90);
  After(car, CarContact::kStaticBox);
  EXPECT_EQ(car->m_wallBounceTimer, 8);
}

TEST_F(AfterTest, ImpactHoldGearBoundsAndTheLaneTarget) {
  car->m_wallImpact = Vector4s(0, 0, 300);
  const int strength = Vector4s(0, 0, 300).SafeLength() * 100;  // the table root of 300
  After(car, 0);
  EXPECT_EQ(car->m_impactStrength, strength);
  EXPECT_EQ(car->m_impactHold, 18);
  car->m_wallImpact = Vector4s(0, 0, 100);
  After(car, 0);  // weaker, still held
  EXPECT_EQ(car->m_impactStrength, strength);
  EXPECT_EQ(car->m_impactHold, 17);
  car->m_wallImpact = Vector4s(0, 0, 900);
  After(car, 0);  // capped
  EXPECT_EQ(car->m_impactStrength, 49152);

  EXPECT_EQ(car->m_aiLaneTarget, car->m_roadSide);
  EXPECT_EQ(player->m_aiLaneTarget, 999);
  player->UpdateAfterCollisions(h.road(), h.scene()->m_carList);
  EXPECT_EQ(player->m_aiLaneTarget, 0);

  car->m_topGear = 4;
  for (int g = 0; g < 5; ++g) car->m_gears[g].duration = 1000;
  car->m_gear = 2;
  car->m_gearCursor = 1001;
  After(car, 0);
  EXPECT_EQ(car->m_gear, 3);
  EXPECT_EQ(car->m_gearCursor, 0);
  car->m_gear = 4;
  car->m_gearCursor = 1500;
  After(car, 0);
  EXPECT_EQ(car->m_gear, 4);
  EXPECT_EQ(car->m_gearCursor, 1000);
  car->m_gear = 3;
  car->m_gearCursor = -5;
  After(car, 0);
  EXPECT_EQ(car->m_gear, 2);
  EXPECT_EQ(car->m_gearCursor, 1000);
  car->m_gear = 1;
  car->m_gearCursor = -5;
  car->m_driveSpeed = 4.0f;
  After(car, 0);
  EXPECT_EQ(car->m_gear, 1);
  EXPECT_EQ(car->m_gearCursor, 0);
  EXPECT_EQ(car->m_driveSpeed, 0.0f);
  car->m_yaw = -10;
  After(car, 0);
  EXPECT_EQ(car->m_yaw, 2038);
}

TEST_F(AfterTest, HeadingTurnsAfterWallAndSideHits) {
  const struct {
    uint32_t contacts;
    int lane;
    bool wrongWay, reversing;
    int impact;
    int turn;
  } cases[] = {
      {CarContact::kWall, 1, false, false, 0, 5},      {CarContact::kWall, -1, false, false, 0, -5},
      {CarContact::kWall, 0, false, false, 0, 0},      {CarContact::kWall, 0, true, false, 0, -5},
      {CarContact::kWall, -1, true, false, 0, 5},      {CarContact::kWall, 1, false, true, 0, -5},
      {CarContact::kWall, 1, false, false, 8, 10},     {CarContact::kFlankRight, 0, false, false, 0, 30},
      {CarContact::kFlankLeft, 0, false, false, 0, -30}, {CarContact::kFlankLeft | CarContact::kRear, 0, false, false, 0, 30},
      {CarContact::kFlankRight, 0, true, false, 0, -30},
  };
  for (const auto& c : cases) {
    h.Place(*car, 70);
    car->m_flags = (c.wrongWay ? CarFlag::kWrongWay : 0) | (c.reversing ? CarFlag::kReversing : 0);
    car->m_collisionFlags = c.contacts;
    car->m_lane = c.lane;
    car->m_carHit = player;
    car->m_wallImpact = Vector4s(car->m_forward.x * c.impact / 4096, 0, car->m_forward.z * c.impact / 4096);
    const int yaw = car->m_yaw;
    car->UpdateRotationByCollisions();
    EXPECT_EQ(car->m_yaw - yaw, c.turn) << c.contacts << " lane " << c.lane << " " << c.wrongWay << c.reversing;
  }
  // In the air nothing turns.
  car->m_flags = CarFlag::kAirborne;
  car->m_collisionFlags = CarContact::kWall;
  car->m_lane = 1;
  const int yaw = car->m_yaw;
  car->UpdateRotationByCollisions();
  EXPECT_EQ(car->m_yaw, yaw);
}

TEST_F(AfterTest, DisplayAnglesWithScalesSeventyOverFifty) {
  h.game()->m_steerValues[0] = h.game()->m_steerValues[1] = 70;  // as the game's initialisation sets them
  car->m_cameraB5[2] = 3500;  // the pitch value of the camera block
  car->m_cameraB5[3] = 2048;  // the roll value
  car->m_shiftLean = 100;
  car->m_driftShift = 32;
  car->m_yawDelta = 10;
  car->m_slideAngle = 5;
  car->m_yaw = 600;
  int pitch = -1, yaw = -1, roll = -1, extra = -1;
  Vector4s offset;
  car->ComputeDisplayCarAngle(pitch, yaw, roll, offset, extra, false);
  EXPECT_EQ(pitch, 100 * 70 / 50);
  EXPECT_EQ(roll, -10 * 70 / 50);
  EXPECT_EQ(yaw, 5 + 600 - 64);
  EXPECT_EQ(extra, 0);
  // Braking at intensity 35 takes 35 off the lean; a drift angle of 64 halves both.
  car->m_brakeIntensity = 35;
  car->m_driftAngle = 64;
  car->ComputeDisplayCarAngle(pitch, yaw, roll, offset, extra, false);
  EXPECT_EQ(pitch, (50 - 17) * 70 / 50);
  // The exit shift replaces the drift shift and decays by a fifth.
  car->m_driftExitShift = 50;
  car->ComputeDisplayCarAngle(pitch, yaw, roll, offset, extra, false);
  EXPECT_EQ(yaw, 5 + 600 - 50);
  EXPECT_EQ(car->m_driftExitShift, 40);
  // Airborne: the yaw only.
  car->m_flags |= CarFlag::kAirborne;
  car->ComputeDisplayCarAngle(pitch, yaw, roll, offset, extra, false);
  EXPECT_EQ(pitch, 0);
  EXPECT_EQ(roll, 0);
}

TEST_F(AfterTest, ABikeLiftsItsFrontWheelForEightStepsOfNitroOneACarNever) {
  for (bool bike : {true, false}) {
    car->m_flags = bike ? CarFlag::kBike : 0;
    car->m_wheelieValue = car->m_wheelieRate = 0;
    car->m_groundY = car->m_pos.y;
    car->m_nitroLevel = 1;
    int prev = 0, rising = 0;
    for (int step = 0; step < 8; ++step) {
      car->m_nitroSteps = step;
      int pitch, yaw, roll, extra;
      Vector4s offset;
      car->ComputeDisplayCarAngle(pitch, yaw, roll, offset, extra, false);
      rising += car->m_wheelieValue > prev;
      prev = car->m_wheelieValue;
      if (bike) {
        EXPECT_EQ(offset.y, std::abs(car->m_wheelieValue / 8));
      }
    }
    EXPECT_EQ(rising, bike ? 8 : 0) << bike;
    if (!bike) continue;
    // Past the nitro's 8 steps the wheel comes down within a second.
    car->m_nitroSteps = 8;
    for (int step = 0; step < 25 && car->m_wheelieValue != 0; ++step) {
      int pitch, yaw, roll, extra;
      Vector4s offset;
      car->ComputeDisplayCarAngle(pitch, yaw, roll, offset, extra, false);
    }
    EXPECT_EQ(car->m_wheelieValue, 0);
  }
}

TEST_F(AfterTest, AReplayStepTakesTheSpeedFromTheRecording) {
  h.game()->StartReplay();
  car->m_driveSpeed = 50.0f;
  car->m_speed = 50;
  h.scene()->m_startCountdown = 3;  // before the start the car keeps its speed
  car->UpdateReplayCarParameters(CarInput::kBrake, h.road(), h.scene()->m_carList);
  EXPECT_EQ(car->m_driveSpeed, 50.0f);
  EXPECT_NE(car->m_flags & CarFlag::kBrakeLights, 0u);
  EXPECT_EQ(car->m_brakeLightTimer, 9);
  h.scene()->m_startCountdown = 0;
  car->UpdateReplayCarParameters(0, h.road(), h.scene()->m_carList);
  EXPECT_EQ(car->m_driveSpeed, static_cast<float>(h.game()->GetReplayParameter(1, 2, false)));
  EXPECT_EQ(car->m_speed, static_cast<int>(car->m_driveSpeed));
  EXPECT_EQ(car->m_flags & CarFlag::kBrakeLights, 0u);
  EXPECT_EQ(car->m_brakeLightTimer, 8);
  h.game()->EndReplay();
}

}  // namespace
