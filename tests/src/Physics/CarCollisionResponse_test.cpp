// Car and traffic collision response on the race harness: who crashes, penalties and caroms,
// the frontal slow-down, masses and thresholds, the car transporter's ramp.
#include <gtest/gtest.h>

#include <climits>

#include "Game.h"
#include "Physics/CCar.h"
#include "Physics/CTrafficCar.h"
#include "Physics/CollideCar.h"
#include "app.h"
#include "support/RaceHarness.h"

using kvtest::RaceHarness;

namespace {

// Integer division truncates: 200 gives 32000 / 225 = 142, 100 gives 71 and 60 gives 42.
constexpr int Kmh(int k) { return k * 160 / (25 * 9); }

// Puts `other` `gap` units ahead of `car` along its heading, turned by `turn` (2048ths).
void Ahead(CCarBase& car, CCarBase& other, int gap, int turn) {
  // The mask keeps the sum within one turn, so a heading of 1500 turned by 1024 becomes 476.
  other.SetRotation(Vector4s(0, (car.GetCarRotation2d() + turn) & 2047, 0));
  // Traffic keeps its direction as a separate vector, which has to be derived again from the yaw
  // after the turn; the racers have no such step.
  if (CTrafficCar* t = other.CastToCTrafficCar()) t->m_dir = Vector2s(0, -4096).GetRotated(t->m_trafficYaw);
  other.UpdateDirectionVector();
  const Vector4s f = car.GetCarForwardShifted12();
  // The offset follows the heading of `car`, not of `other`. Equal current and previous positions
  // mean no movement, so Moving has to be called after this for a car that should have some.
  other.m_pos = other.m_prevPos = car.m_pos + Vector4s(f.x * gap / 4096, 0, f.z * gap / 4096);
  // Position and heading were written directly, so the body flags are cleared on both cars; Moving
  // does the same after changing the previous position.
  car.m_bodyValid = other.m_bodyValid = false;
}

// Moving along its heading at `speed` units a step, its last step's movement included.
void Moving(CCarBase& car, int speed) {
  const Vector4s f = car.GetCarForwardShifted12();
  car.m_velocity = Vector4s(f.x * speed / 4096, 0, f.z * speed / 4096);
  car.m_speed = speed;
  // The previous position is put one step back and the current one stays, so the overlap arranged
  // by Ahead is kept.
  car.m_prevPos = car.m_pos - car.m_velocity;
  car.m_bodyValid = false;
}

TEST(CollisionResponse, TwoAIRacersHeadOnAt200KmhNothingCrashes) {
  RaceHarness h(nullptr);
  ASSERT_TRUE(h.Ready());
  CCar* a = h.AddRacer(1, 10);
  CCar* b = h.AddRacer(2, 12);
  // Turned by 1024, half a turn, the cars stand nose to nose; two front lengths less 30 leaves an
  // overlap of 30 units.
  Ahead(*a, *b, 2 * RaceHarness::kFront - 30, 1024);
  Moving(*a, Kmh(200));
  Moving(*b, Kmh(200));
  a->CollideWithCar(b, true);
  EXPECT_TRUE(a->m_collisionFlags & CarContact::kFront);
  // -1 means not crashing. Even with both cars at 142 units a step, the contact is recorded
  // without a crash.
  EXPECT_EQ(a->m_crashFrame, -1);
  EXPECT_EQ(b->m_crashFrame, -1);
  EXPECT_EQ(a->m_carHit, b);
  EXPECT_TRUE(b->m_flags & CarFlag::kHitCar);
}

// A head-on contact starts the frontal slow-down: its reset puts -1 (none running), since
// a start field of 0 would read as a slow-down already running and none would ever start.
TEST(CollisionResponse, HeadOnContactStartsAFrontalSlowDown) {
  RaceHarness h(nullptr);
  ASSERT_TRUE(h.Ready());
  CCar* a = h.AddRacer(1, 10);
  CCar* b = h.AddRacer(2, 12);
  Ahead(*a, *b, 2 * RaceHarness::kFront - 30, 1024);
  Moving(*a, Kmh(100));
  Moving(*b, Kmh(100));
  // Checked before the contact so that the value seen afterwards can only come from the collision.
  ASSERT_EQ(b->m_frontalStart, -1);
  a->CollideWithCar(b, true);
  EXPECT_GE(b->m_frontalStart, 1);
  // The remaining amount begins at the start value and is counted down by
  // UpdateFrontalCollisionVelocity.
  EXPECT_EQ(b->m_frontalRemaining, b->m_frontalStart);
  EXPECT_EQ(b->m_animPitchRate, -1.0f);
}

TEST(CollisionResponse, HumanAtFullNitroFrontIntoTrafficCrashesIt) {
  RaceHarness h(nullptr);
  ASSERT_TRUE(h.Ready());
  CCar* car = h.AddRacer(0, 10);
  h.AddTraffic(1, 10);
  CTrafficCar& t = h.Traffic(0);
  // Both cars face the same way, so the front of the player's car overlaps the rear of the traffic
  // car by 20 units, closing at 100 - 20 = 80 units a step.
  Ahead(*car, t, RaceHarness::kFront + RaceHarness::kRear - 20, 0);
  car->m_nitroLevel = 3;
  Moving(*car, 100);
  Moving(t, 20);
  // The crash expected below depends on full nitro, so the test stops here if level 3 does not
  // give it.
  ASSERT_TRUE(car->IsCarNitroGod());
  car->CollideWithTrafic(&t, h.road(), true);
  // Frame 0 means the crash has just begun for the traffic car, while the player's car stays at
  // -1.
  EXPECT_EQ(t.m_crashFrame, 0);
  EXPECT_TRUE(t.m_hitByFullNitro);
  EXPECT_EQ(car->m_crashFrame, -1);
  EXPECT_EQ(car->m_carHit, &t);
}

TEST(CollisionResponse, TouchAgainWithinTenStepsNoPenaltyNoCarom) {
  short profile[22] = {};
  // The penalty of error kind k is read at index 13 + k, so this sets kind 3 and leaves the others
  // at 0. The array is declared outside the loop because the game holds a pointer to it in every
  // round.
  profile[13 + 3] = 100;  // the error of a contact
  struct Case {
    int stepsSince;
    int penalty;
    int caroms;
  } cases[] = {{5, 0, 0}, {10, 0, 0}, {11, 100, 2}};  // a new contact: both cars' carom tests
  for (const Case& c : cases) {
    // A new harness for each case starts the event counts and penalties from zero.
    RaceHarness run(nullptr);
    ASSERT_TRUE(run.Ready());
    run.game()->m_activeAiProfile = profile;
    CCar* a = run.AddRacer(1, 10);
    CCar* b = run.AddRacer(2, 12);
    Ahead(*a, *b, 2 * RaceHarness::kFront - 30, 1024);
    // Both cars must remember each other with the same age, since each one's record decides
    // whether the contact is new. Ten steps still count as the old contact and eleven as a new
    // one.
    a->m_lastCarHit = b;
    a->m_stepsSinceCarHit = c.stepsSince;
    b->m_lastCarHit = a;
    b->m_stepsSinceCarHit = c.stepsSince;
    // b was touched by the player a moment ago: a new contact between the two AI cars is a carom.
    b->m_lastHumanHitTime = GetCurrentTimeMiliseconds() - 100;
    a->CollideWithCar(b, false);
    EXPECT_EQ(a->m_errorPenalty, c.penalty) << c.stepsSince;
    EXPECT_EQ(run.points()->Count(27), c.caroms) << c.stepsSince;
  }
}

TEST(CollisionResponse, FrontalSlowDownOfDecrementOneKeepsOne) {
  RaceHarness h(nullptr);
  ASSERT_TRUE(h.Ready());
  CCar* car = h.AddRacer(0, 10);
  car->m_velocity = Vector4s(0, 0, 100);
  car->m_frontalStart = car->m_frontalRemaining = 100;
  // Each update takes the step off the remaining amount and scales the velocity by new over old.
  // The step then shrinks by a tenth, but 1 must not truncate to 0 or the slow-down would stop
  // moving towards its end.
  car->m_frontalStep = 1;
  car->m_frontalMin = 95;
  for (int i = 1; i <= 5; ++i) {
    car->UpdateFrontalCollisionVelocity(h.road(), h.scene()->m_carList);
    EXPECT_EQ(car->m_frontalStep, 1);
    EXPECT_EQ(car->m_frontalRemaining, 100 - i);
    // The factor is a float: 99/100 of 100 truncates to 98.
    EXPECT_NEAR(car->m_velocity.z, 100 - i, 1);
  }
  // The fifth update reached 95, equal to the minimum, and was still running; only going below it
  // ends the slow-down and puts both fields back to -1.
  car->UpdateFrontalCollisionVelocity(h.road(), h.scene()->m_carList);  // 94: below the end speed
  EXPECT_EQ(car->m_frontalStart, -1);
  EXPECT_EQ(car->m_frontalRemaining, -1);

  // A decrement of 40 falls by a tenth each step.
  car->m_frontalStart = car->m_frontalRemaining = 400;
  car->m_frontalStep = 40;
  car->m_frontalMin = 0;
  car->m_velocity = Vector4s(0, 0, 400);
  // 400 - 40 leaves 360, so the velocity is scaled by 0.9 to 360; only then does the step drop to
  // 36 for the next update.
  car->UpdateFrontalCollisionVelocity(h.road(), h.scene()->m_carList);
  EXPECT_EQ(car->m_frontalStep, 36);
  EXPECT_EQ(car->m_velocity, Vector4s(0, 0, 360));
}

TEST(CollisionResponse, MassClassAndThresholdTables) {
  RaceHarness h(nullptr);
  ASSERT_TRUE(h.Ready());
  CCar* car = h.AddRacer(1, 10);
  car->m_mass = 1200;
  struct MassCase {
    uint32_t flags;
    bool police;
    int nitro;
    int crashFrame;
    bool check;
    int mass;
  } masses[] = {
      {0, false, 0, -1, false, 1200},                                  // AI car
      {CarFlag::kHuman, false, 0, -1, false, 1500 + 1200},             // human: the extra
      {CarFlag::kHuman, false, 3, -1, false, 1500 + 1200 * 384 / 256},  // nitro raises it
      {CarFlag::kHuman, false, 3, -1, true, INT_MAX},                  // full nitro counts as unstoppable
      {CarFlag::kHuman | CarFlag::kBike, false, 1, -1, false, 750 + 1200 * (256 + 42) / 256},
      {0, true, 0, -1, false, 1200 + 1500},                            // AI police
      {0, false, 0, 3, false, 600},                                    // crashing
  };
  // The extra is added after nitro has scaled the car's own mass. The bike at nitro 1 gives 1200 *
  // 298 / 256 = 1396, truncated, plus 750, so 2146; a car at nitro 3 gives 1800 + 1500 = 3300. A
  // crashing car counts half.
  for (const MassCase& c : masses) {
    car->m_flags = c.flags;
    car->m_isPolice = c.police;
    car->m_nitroLevel = c.nitro;
    car->m_crashFrame = c.crashFrame;
    EXPECT_EQ(car->GetCarMass(c.check), c.mass) << c.flags << " " << c.nitro;
  }
  // The last row left the car crashing and without nitro, so both fields are set again before the
  // class is read. With the check on, full nitro gives class 3 in place of the car's own.
  car->m_crashFrame = -1;
  car->m_nitroLevel = 3;
  EXPECT_EQ(car->GetCarClass(true), 3);
  EXPECT_EQ(car->GetCarClass(false), car->m_class);

  struct Threshold {
    uint32_t flags;
    bool police;
    int type;
    int soft, hard;
  } thresholds[] = {
      {CarFlag::kHuman, false, 0, 160, 100}, {CarFlag::kHuman, true, 1, 160, 100}, {0, false, 0, 100, 20},
      {0, true, 1, INT_MAX, 150},            {0, true, 2, INT_MAX, 200},           {0, true, 3, INT_MAX, 250},
  };
  // A human driver gets 160 and 100 even in a police car. For AI police the soft limit is INT_MAX,
  // which no int speed can exceed, and the hard one is 100 + 50 * type.
  for (const Threshold& c : thresholds) {
    car->m_flags = c.flags;
    car->m_isPolice = c.police;
    car->m_copType = c.type;
    EXPECT_EQ(car->GetBorderCrashThreshold(false), c.soft) << c.flags << c.police << c.type;
    EXPECT_EQ(car->GetBorderCrashThreshold(true), c.hard) << c.flags << c.police << c.type;
  }

  car->m_flags = 0;
  // The height limit is 70 units above the ground, itself excluded. Each condition is put back
  // before the next is tried, so every result has a single cause.
  car->m_pos.y = car->m_groundY + 69;
  EXPECT_TRUE(car->IsCarCollidable());
  car->m_pos.y = car->m_groundY + 70;
  EXPECT_FALSE(car->IsCarCollidable());
  car->m_pos.y = car->m_groundY;
  car->m_noCollisionSteps = 3;
  EXPECT_FALSE(car->IsCarCollidable());
  car->m_noCollisionSteps = 0;
  car->m_flags = CarFlag::kDisabled;
  EXPECT_FALSE(car->IsCarCollidable());
}

TEST(CollisionResponse, PenaltyCappedAndCountedForThePlayer) {
  RaceHarness h(nullptr);
  ASSERT_TRUE(h.Ready());
  short profile[22] = {};
  profile[13 + 4] = 3000;
  profile[13 + 1] = 7;
  h.game()->m_activeAiProfile = profile;
  CCar* player = h.AddRacer(0, 10);
  // Two errors of 3000 would make 6000; the total stops at 4096, yet both are counted.
  player->PenalizeError(4);
  player->PenalizeError(4);
  EXPECT_EQ(player->m_errorPenalty, 4096);
  EXPECT_EQ(h.scene()->m_playerErrors, 2);
  player->PenalizeError(1);
  EXPECT_EQ(h.scene()->m_playerErrors, 2);
  // Index 13 + 9 = 22 would be one past the last entry of the profile.
  player->PenalizeError(9);  // no such kind
  EXPECT_EQ(player->m_errorPenalty, 4096);
}

TEST(CollisionResponse, CarTransporterRamp) {
  struct Case {
    const char* what;
    uint32_t trafficFlags;
    int turn;
    bool launched;
  } cases[] = {
      {"up the ramp", 0, 0, true},
      {"ramp closed", CTrafficCar::kRampBlocked, 0, false},
      {"at 45 degrees", 0, 256, false},
  };
  for (const Case& c : cases) {
    RaceHarness h(nullptr);
    ASSERT_TRUE(h.Ready());
    CCar* car = h.AddRacer(0, 10);
    car->m_speed60Kmh = Kmh(60);
    h.AddTraffic(1, 10);
    CTrafficCar& t = h.Traffic(0);
    // Kind 3 makes this traffic car a transporter. Each case has its own harness, so changing the
    // shared info does not carry over.
    t.m_trafficInfo->kind = 3;
    t.m_trafficFlags = c.trafficFlags;
    Ahead(*car, t, RaceHarness::kFront + RaceHarness::kRear - 20, c.turn);
    // The car comes from behind at 90 against 30, well above the 42 set for 60 km/h, so speed is
    // the same in every case and only the ramp flag or the angle decides.
    Moving(*car, 90);
    Moving(t, 30);
    car->CollideWithTrafic(&t, h.road(), false);
    EXPECT_EQ((car->m_flags & CarFlag::kAirborne) != 0, c.launched) << c.what;
    if (c.launched) {
      // At 50 units up the car is still below the 70-unit limit of IsCarCollidable, so it is this
      // countdown that keeps it from colliding as it leaves the ramp.
      EXPECT_EQ(car->m_noCollisionSteps, 18) << c.what;
      EXPECT_EQ(car->m_flightPitch, -256) << c.what;
      EXPECT_EQ(car->m_pos.y, car->m_groundY + 50) << c.what;
      EXPECT_GT(car->m_rampVerticalSpeed, 0.0f) << c.what;
      // A launch takes the place of an ordinary contact, so no hit car is recorded.
      EXPECT_EQ(car->m_carHit, nullptr) << c.what;
    }
  }
}

}  // namespace
