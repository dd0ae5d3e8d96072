// Crashes, pushes and respawns: the keyframe table, the selectors and their draws, the speed
// classes, the crash and push gates, the police hold, the safe-section search and the spots
// of a respawn, and the display rotations.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "Game.h"
#include "Lib3D/Vector.h"
#include "Physics/CCar.h"
#include "Physics/CCarAnim.h"
#include "Physics/CTrafficCar.h"
#include "Physics/CollisionBody.h"
#include "Random.h"
#include "support/RaceHarness.h"

using kvtest::RaceHarness;
namespace roads = kvtest::roads;

namespace {

// Length of a frame's rotation, with 65536 counting as 1.0. Only the first four values are read;
// the offset in the last three is left out. Each factor is widened to double first, since 65536
// squared is 2^32 and does not fit an int.
double Norm(const int* f) {
  return std::sqrt(double(f[0]) * f[0] + double(f[1]) * f[1] + double(f[2]) * f[2] + double(f[3]) * f[3]) / 65536.0;
}

// Turn between two frames' rotations, degrees.
double Turn(const int* a, const int* b) {
  // Norm already divides by 65536, so both factors are put back here to cancel the scale of the
  // raw products. The quotient is the cosine of half the angle between the two rotations.
  const double dot = (double(a[0]) * b[0] + double(a[1]) * b[1] + double(a[2]) * b[2] + double(a[3]) * b[3]) /
                     (Norm(a) * Norm(b) * 65536.0 * 65536.0);
  // fabs, because a quaternion and its negative are the same rotation; fmin, because rounding just
  // above 1 would make acos return NaN. A dot of 0.5 gives 60 degrees, doubled to a turn of 120.
  return 2.0 * std::acos(std::fmin(1.0, std::fabs(dot))) * 180.0 / 3.14159265358979;
}

TEST(KeyframeTable, CountsPinnedFramesAndSmoothness) {
  // Indexed by animation id. If kCarAnimCount grows without a number added here, the new entry is
  // 0 and the count check below fails.
  const int counts[kCarAnimCount] = {31, 21, 19, 19, 19, 19, 19, 62, 62, 33};
  struct Pinned {
    int id, frame;
    // Rotation x, y, z, w in 65536ths, then the x, y, z offset that UpdatePush hands out.
    int values[7];
  } pinned[] = {
      {0, 0, {0, 0, -65536, 3, -8, 10, -3}},
      {0, 30, {772, -492, 55433, 34948, -520, 9, 972}},
      {1, 0, {2121, 1077, 65229, 5867, -121, 10, -85}},
      {7, 31, {3273, -23803, 7785, 60474, -595, -1029, 1475}},
      {7, 61, {4046, -10109, -57957, 28591, -1148, -4780, 2677}},
      {9, 16, {36396, -15467, 48958, 18282, -120, 45, -386}},
  };
  for (const Pinned& p : pinned)
    for (int k = 0; k < 7; ++k)
      EXPECT_EQ(CCarAnim::GetAnim(ECarAnim(p.id)).frames[p.frame][k], p.values[k]) << p.id << "/" << p.frame;

  for (int id = 0; id < kCarAnimCount; ++id) {
    const CarAnimRecord& a = CCarAnim::GetAnim(ECarAnim(id));
    ASSERT_EQ(a.frameCount, counts[id]);
    for (int f = 0; f < a.frameCount; ++f) {
      // The tolerance of 0.001 is about 65 units of 65536, room for the rounding of the stored
      // integers.
      EXPECT_NEAR(Norm(a.frames[f]), 1.0, 0.001) << id << "/" << f;
      if (f > 0) {
        EXPECT_LT(Turn(a.frames[f - 1], a.frames[f]), 30.0) << id << "/" << f;
      }
    }
    // Each animation has room for kMaxFrames rows, so the ones past its count must stay zero. A
    // count set too low would leave real frames there and fail here.
    for (int f = a.frameCount; f < CarAnimRecord::kMaxFrames; ++f)
      for (int k = 0; k < 7; ++k) ASSERT_EQ(a.frames[f][k], 0) << id << "/" << f;
  }
}

TEST(KeyframeTable, AccelerationStaysBelowItsLimit) {
  RaceHarness h(nullptr);
  ASSERT_TRUE(h.Ready());
  int largest = 0;
  for (int id = 0; id < kCarAnimCount; ++id)
    for (int f = 0; f < CCarAnim::GetAnim(ECarAnim(id)).frameCount; ++f) {
      // The first and last frames are asked for as well, and the assert count at the end shows
      // that neither is refused.
      const Vector4s a = CCarAnim::GetAccelerationLocal(ECarAnim(id), f);
      for (int k = 0; k < 3; ++k) largest = std::max(largest, std::abs(a[k]));
    }
  EXPECT_LT(largest, 500);
  EXPECT_EQ(CCarAnim::GetAccelerationLocal(kCarAnim7, 1), Vector4s());
  EXPECT_EQ(h.Asserts(), 0);
}

TEST(Selectors, EveryRowAndTwoStreamValuesPerDraw) {
  RaceHarness h(nullptr);
  ASSERT_TRUE(h.Ready());
  struct Row {
    // Chooses the selector: true for the push one, false for the crash one. The left flag reaches
    // only the push selector.
    bool push;
    int kind, speedClass, variant;
    bool left;
    ECarAnim id;
  } rows[] = {
      {true, 1, 0, 0, false, kCarAnim1}, {true, 1, 2, 1, false, kCarAnim1}, {true, 2, 0, 0, false, kCarAnim5},
      {true, 2, 1, 0, false, kCarAnim4}, {true, 2, 2, 0, false, kCarAnim4}, {true, 3, 0, 0, false, kCarAnim5},
      {true, 3, 1, 0, true, kCarAnim4},  {true, 3, 2, 0, true, kCarAnim4},
      {false, 0, 0, 0, false, kCarAnim1}, {false, 0, 2, 0, false, kCarAnim1},
      {false, 1, 0, 0, false, kCarAnim2}, {false, 1, 0, 1, false, kCarAnim2}, {false, 1, 1, 0, false, kCarAnim1},
      {false, 1, 2, 1, false, kCarAnim1}, {false, 2, 0, 1, false, kCarAnim2}, {false, 2, 1, 0, false, kCarAnim2},
      {false, 2, 2, 0, false, kCarAnim1}, {false, 3, 0, 0, false, kCarAnim0}, {false, 3, 2, 1, false, kCarAnim0},
      {false, 4, 0, 0, false, kCarAnim5}, {false, 4, 1, 0, false, kCarAnim5}, {false, 4, 2, 0, false, kCarAnim4},
      {false, 5, 2, 0, false, kCarAnim5}, {false, 6, 1, 0, false, kCarAnim9}, {false, 7, 0, 0, false, kCarAnim7},
  };
  for (const Row& r : rows) {
    // Seeded anew for each row, so a result does not depend on the rows before it.
    setRandInGame(1234);
    const ECarAnim id = r.push ? CCarAnim::GetRandomPushAnim(r.kind, r.speedClass, r.variant, r.left)
                               : CCarAnim::GetRandomCrashAnim(r.kind, r.speedClass, r.variant);
    EXPECT_EQ(id, r.id) << r.push << " " << r.kind << " " << r.speedClass << " " << r.variant;
    // The seed left by the selector must equal the one after exactly two plain draws from the same
    // start. A selector that drew more or fewer values for some rows would shift every later
    // in-game draw.
    const unsigned after = g_nRandomSeedInGame;
    setRandInGame(1234);
    getRandInGame();
    getRandInGame();
    EXPECT_EQ(after, g_nRandomSeedInGame) << r.push << " " << r.kind;
  }
  EXPECT_EQ(h.Asserts(), 0);
  setRandInGame(1234);
  // Kinds outside the tables, 8 for a crash and 0 for a push, fall back to kCarAnim0. They draw
  // nothing, so the seed is still 1234, and each logs one assert, which makes the 2 below.
  EXPECT_EQ(CCarAnim::GetRandomCrashAnim(8, 0, 0), kCarAnim0);
  EXPECT_EQ(CCarAnim::GetRandomPushAnim(0, 0, 0, false), kCarAnim0);
  EXPECT_EQ(g_nRandomSeedInGame, 1234u);
  EXPECT_EQ(h.Asserts(), 2);
}

TEST(Crash, SpeedClassesAroundTheirLimits) {
  // 100 km/h is no whole speed: 71 units are 99 km/h and 72 are 101.
  struct Case {
    // The class number falls as the speed rises: 2 up to 71, 1 from 72 to 107, 0 from 108. By
    // speed * 225 / 160 the upper limit lies between 150 and 151 km/h.
    int speed, speedClass;
    ECarAnim backCrash;
  } cases[] = {{71, 2, kCarAnim4}, {72, 1, kCarAnim5}, {107, 1, kCarAnim5}, {108, 0, kCarAnim5}};
  for (const Case& c : cases) {
    EXPECT_EQ(CCarAnim::GetSpeedClass(c.speed), c.speedClass) << c.speed;
    // A new harness for each case, since a crash still running from the last one would block
    // CrashBegin.
    RaceHarness h(nullptr);
    ASSERT_TRUE(h.Ready());
    CCar* car = h.AddRacer(1, 10);
    CCar* other = h.AddRacer(2, 9);
    other->m_speed = c.speed;
    other->m_velocity = Vector4s(0, 0, c.speed);
    car->CrashBegin(other);  // hit from behind by a car facing the same way
    EXPECT_EQ(car->m_crashFrame, 0) << c.speed;
    EXPECT_EQ(car->m_crashAnim, c.backCrash) << c.speed;
  }
}

TEST(Crash, NoNewCrashWhileOneRunsHoldsOrInAReplay) {
  RaceHarness h(nullptr);
  ASSERT_TRUE(h.Ready());
  CCar* car = h.AddRacer(1, 10);
  struct Case {
    int frame, hold;
    bool replay;
  } cases[] = {{4, 0, false}, {-1, 3, false}, {-1, 0, true}};
  // Each case has just one reason to refuse the crash, so a missing gate fails on its own row.
  // Animation 9 and 77 steps are markers: a wall crash that did start would put kCarAnim1 in place
  // of the first.
  for (const Case& c : cases) {
    car->m_crashFrame = c.frame;
    car->m_crashHold = c.hold;
    car->m_crashAnim = kCarAnim9;
    car->m_crashSteps = 77;
    h.game()->m_isReplay = c.replay;
    car->CrashBegin(nullptr);
    EXPECT_EQ(car->m_crashFrame, c.frame);
    EXPECT_EQ(car->m_crashHold, c.hold);
    EXPECT_EQ(car->m_crashAnim, kCarAnim9);
    EXPECT_EQ(car->m_crashSteps, 77);
  }
  h.game()->m_isReplay = 0;
}

TEST(Crash, RunsItsFramesThenEnds) {
  RaceHarness h(nullptr);
  ASSERT_TRUE(h.Ready());
  CCar* car = h.AddRacer(1, 10);
  car->CrashBegin(nullptr);
  ASSERT_EQ(car->m_crashAnim, kCarAnim1);  // a wall crash
  const int count = CCarAnim::GetAnim(kCarAnim1).frameCount;
  // One frame per call. With 21 frames the loop makes 20 calls and stops on frame 20, still
  // crashing; the call after it ends the crash with -1 and brings the step count to 21.
  for (int f = 1; f < count; ++f) {
    car->UpdateCrash();
    EXPECT_EQ(car->m_crashFrame, f);
    EXPECT_GE(car->m_pos.y, car->m_groundY);
  }
  car->UpdateCrash();
  EXPECT_EQ(car->m_crashFrame, -1);
  EXPECT_EQ(car->m_crashSteps, count);
}

TEST(Push, StartsOnceUntilItsFramesEnd) {
  RaceHarness h(nullptr);
  ASSERT_TRUE(h.Ready());
  h.AddTraffic(2, 10, 1);
  CTrafficCar& t = h.Traffic(0);
  CTrafficCar& other = h.Traffic(1);
  EXPECT_TRUE(t.PushBegin(&other));
  const ECarAnim id = t.m_pushAnim;
  const Vector4s origin = t.m_animOrigin;
  // Moved on from the start so that a second PushBegin, if it were let through, would show as a
  // changed frame.
  t.m_pushFrame = 3;
  EXPECT_FALSE(t.PushBegin(nullptr));
  EXPECT_EQ(t.m_pushFrame, 3);
  EXPECT_EQ(t.m_pushAnim, id);
  EXPECT_EQ(t.m_animOrigin, origin);
  const CarAnimRecord& anim = CCarAnim::GetAnim(id);
  // The offset returned belongs to the frame the push stood on at the call, here 3, not to the one
  // after it.
  EXPECT_EQ(t.UpdatePush(), Vector4s(anim.frames[3][4], anim.frames[3][5], anim.frames[3][6]));
  // A frame number past the end must finish the push with a zero offset instead of reading a row
  // beyond the count. Only then can a new push start.
  t.m_pushFrame = anim.frameCount + 4;
  EXPECT_EQ(t.UpdatePush(), Vector4s());
  EXPECT_EQ(t.m_pushFrame, -1);
  EXPECT_TRUE(t.PushBegin(&other));
}

TEST(Crash, QuaternionsForTheDisplay) {
  RaceHarness h(nullptr);
  ASSERT_TRUE(h.Ready());
  CCar* car = h.AddRacer(1, 10);
  car->m_crashAnim = kCarAnim0;
  car->m_crashFrame = 5;
  const CarAnimRecord& a = CCarAnim::GetAnim(kCarAnim0);
  Quat4s q;
  car->GetCrashQuat(q);
  EXPECT_EQ(q, Quat4s(a.frames[5][0], a.frames[5][1], a.frames[5][2], a.frames[5][3]));
  // A hold wins over the frame number: the frame is still 5, but the last of the 31, number 30, is
  // shown.
  car->m_crashHold = 2;
  car->GetCrashQuat(q);
  EXPECT_EQ(q, Quat4s(a.frames[30][0], a.frames[30][1], a.frames[30][2], a.frames[30][3]));
  car->m_crashHold = 0;

  // In slow motion three quarters of the way from frame 4 to frame 5.
  h.game()->m_slowMotionDivisor = 4;
  h.game()->m_slowMotionCounter = 2;
  car->GetCrashQuat(q);
  double blend[4], length = 0;
  for (int k = 0; k < 4; ++k) {
    blend[k] = 0.25 * a.frames[4][k] + 0.75 * a.frames[5][k];
    length += blend[k] * blend[k];
  }
  // A straight blend of two unit rotations comes out slightly short. Dividing by this brings it
  // back to a length of 65536, the scale of the returned values.
  length = std::sqrt(length) / 65536.0;
  const int got[4] = {q.x, q.y, q.z, q.w};
  // Close frames: the slerp is all but the normalised straight blend.
  for (int k = 0; k < 4; ++k) EXPECT_NEAR(got[k], blend[k] / length, 10.0) << k;
  EXPECT_NE(q, Quat4s(a.frames[5][0], a.frames[5][1], a.frames[5][2], a.frames[5][3]));
  // Back to a divisor of 0, so the push and traffic checks below get stored frames and not a
  // blend.
  h.game()->m_slowMotionDivisor = 0;
  h.game()->m_slowMotionCounter = 0;

  // The push mirrors x for a push from the left; the traffic car's hold shows the last frame.
  car->m_pushAnim = kCarAnim9;
  car->m_pushFrame = 16;
  car->m_pushFromLeft = true;
  car->GetPushQuat(q);
  EXPECT_EQ(q, Quat4s(-36396, -15467, 48958, 18282));
  h.AddTraffic(1, 20);
  CTrafficCar& t = h.Traffic(0);
  t.m_crashAnim = kCarAnim7;
  // Frame 31 is not the last of the 62, so the expected values, those of frame 61, can only come
  // from the hold.
  t.m_crashFrame = 31;
  t.m_crashHold = 1;
  t.GetCrashQuat(q);
  EXPECT_EQ(q, Quat4s(4046, -10109, -57957, 28591));
}

TEST(Respawn, PoliceCrashNearThePlayerHoldsFarAwayIsDisabled) {
  struct Case {
    int section;
    bool held;
  } cases[] = {{12, true}, {60, false}};
  for (const Case& c : cases) {
    RaceHarness h(nullptr);
    ASSERT_TRUE(h.Ready());
    // Racer 0 is the player whose distance decides: the police car is 2 sections away in the first
    // case and 50 in the second.
    h.AddRacer(0, 10);
    CCar* cop = h.AddRacer(1, c.section);
    cop->m_isPolice = true;
    cop->CrashBegin(nullptr);
    // Called straight after the start, without playing the frames. Near the player the crash then
    // freezes on its last frame; far away it is ended and the car disabled.
    cop->FinishCrashAnimation();
    if (c.held) {
      EXPECT_GT(cop->m_crashHold, 0);
      EXPECT_EQ(cop->m_crashFrame, CCarAnim::GetAnim(cop->m_crashAnim).frameCount - 1);
      EXPECT_FALSE(cop->m_flags & CarFlag::kDisabled);
    } else {
      EXPECT_EQ(cop->m_crashFrame, -1);
      EXPECT_TRUE(cop->m_flags & CarFlag::kDisabled);
    }
  }
}

TEST(Respawn, TenBlockedSpotsLeaveTheTenth) {
  const content::TrackRoad road = roads::Straight(60);
  RaceHarness h(&road);
  ASSERT_TRUE(h.Ready());
  CCar* car = h.AddRacer(0, 30);
  // One box over the whole road blocks every spot.
  CMap* map = h.map();
  // The map's own list is put aside because the replacement lives on this test's stack. It has to
  // go back before the test ends, and before the second car, which needs a free road.
  CCollisionBody** kept = map->m_bgBodies;
  const int keptCount = map->m_bgBodyCount;
  CCollisionBody wall;
  const Vector4s centre = h.OnSection(30);
  wall.SetBox(centre, Vector4s(0, 0, 4096), Vector4s(4096, 0, 0), 4000, 1000);
  CCollisionBody* bodies[1] = {&wall};
  map->m_bgBodies = bodies;
  map->m_bgBodyCount = 1;
  car->m_roadFactor = 2048;
  // Six spots going back from 30 and four from 29 on the mirrored side make ten. After that the
  // search gives up and keeps the last one, section 26, although it is blocked too. The mirrored
  // weight is 4096 - 3072 = 1024, a quarter.
  car->SafeRespawn(3072, h.road(), h.scene()->m_carList);
  map->m_bgBodies = kept;
  map->m_bgBodyCount = keptCount;
  // 30, 29 .. 25, then from 29 mirrored: 29, 28, 27, 26.
  EXPECT_EQ(car->m_section, 26);
  EXPECT_EQ(car->m_pos.x, h.OnSection(26, 80).x);  // the weight mirrored: a quarter of the way
  EXPECT_EQ(car->m_gear, 0);

  // Free: the first spot, three quarters of the way toward point 2.
  CCar* free = h.AddRacer(1, 40);
  free->m_roadFactor = 0;
  free->SafeRespawn(3072, h.road(), h.scene()->m_carList);
  EXPECT_EQ(free->m_section, 40);
  EXPECT_EQ(free->m_pos, h.OnSection(39, -80));
}

TEST(Respawn, SafeSectionSearch) {
  // Flat for 10 sections, then every section too steep.
  const content::TrackRoad road = roads::Steep(40, 10, 400.0f);
  RaceHarness h(&road);
  ASSERT_TRUE(h.Ready());
  CCar* car = h.AddRacer(1, 30);
  // No section has the number -5, so a slot the search did not write can be told apart.
  int out[3] = {-5, -5, -5};
  EXPECT_TRUE(car->SearchSafeSectionToRespawn(h.road(), 30, true, out));
  EXPECT_FALSE(CCarBase::IsSectionImpassable(out[1]));
  // The search starts on 30, in the steep part, and has to reach the flat sections 0 to 9.
  EXPECT_LE(out[1], 9);
  EXPECT_EQ(out[0], out[1] - 1);
  EXPECT_EQ(out[2], out[1] + 1);
  EXPECT_EQ(car->m_crashFrame, 0);  // the search starts the crash

}

TEST(Respawn, NoSixPassableSectionsLeaveTheCarsOwn) {
  const content::TrackRoad steep = roads::Steep(40, 1, 400.0f);
  RaceHarness h2(&steep);
  ASSERT_TRUE(h2.Ready());
  CCar* stuck = h2.AddRacer(1, 30);
  int out2[3] = {-5, -5, -5};
  // With a single flat section the search fails, yet it still fills all three slots, so the caller
  // gets the car's own previous, current and next sections.
  EXPECT_FALSE(stuck->SearchSafeSectionToRespawn(h2.road(), 30, false, out2));
  EXPECT_EQ(out2[0], stuck->m_prevSection);
  EXPECT_EQ(out2[1], stuck->m_section);
  EXPECT_EQ(out2[2], stuck->m_nextSection);

  // No road: logged, nothing else.
  int out3[3] = {-5, -5, -5};
  CCar* other = h2.AddRacer(2, 20);
  EXPECT_FALSE(other->SearchSafeSectionToRespawn(nullptr, 30, false, out3));
  // Without a road the slots keep their old values, unlike the failed search above, and no crash
  // is started.
  EXPECT_EQ(out3[1], -5);
  EXPECT_EQ(other->m_crashFrame, -1);
  EXPECT_EQ(h2.log().Count("ASSERT", "SearchSafeSectionToRespawn"), 1);
}

TEST(Respawn, PendingFallCutSceneInsteadOfTheCrash) {
  RaceHarness h(nullptr);
  ASSERT_TRUE(h.Ready());
  CCar* car = h.AddRacer(0, 10);
  h.scene()->m_pendingFallCutscene = 4;
  h.scene()->m_pendingFallScript = 17;
  int out[3];
  car->SearchSafeSectionToRespawn(h.road(), 10, true, out);
  EXPECT_EQ(car->m_crashFrame, -1);
  // Set back to -1 once used, so the same cut scene is not started again by the next search.
  EXPECT_EQ(h.scene()->m_pendingFallCutscene, -1);
  const kvtest::SceneCallLog& log = h.scene()->log;
  EXPECT_NE(std::find(log.begin(), log.end(), "PlayCamAnim(4,0)"), log.end());
  EXPECT_NE(std::find(log.begin(), log.end(), "RunScript(17)"), log.end());
}

TEST(Respawn, FinishedCrashPutsThePlayerBackOnTheRoad) {
  RaceHarness h(nullptr);
  ASSERT_TRUE(h.Ready());
  CCar* car = h.AddRacer(0, 20);
  // Runs the section search, which starts the crash and leaves three sections in m_respawnSections
  // for the respawn to use.
  car->ActivateCrash(h.road());
  EXPECT_EQ(car->m_crashFrame, 0);
  EXPECT_TRUE(car->m_flags & CarFlag::kCrashed);
  EXPECT_EQ(car->m_crashAnim, kCarAnim1);  // started by the search with the car's own bits: a wall crash
  EXPECT_EQ(h.scene()->m_slowMoCar, car);
  EXPECT_EQ(h.points()->Count(19), 1);
  car->FinishCrashAnimation();
  EXPECT_EQ(car->m_crashFrame, -1);
  EXPECT_FALSE(car->m_flags & CarFlag::kCrashed);
  // 75 steps at 25 a second are 3 seconds.
  EXPECT_EQ(car->m_respawnTimer, 75);
  EXPECT_EQ(car->m_gear, 1);
  EXPECT_EQ(car->m_velocity, Vector4s());
  // The middle slot is the section to stand on; the other two are its neighbours.
  EXPECT_EQ(car->m_section, car->m_respawnSections[1]);
  EXPECT_EQ(h.scene()->m_slowMoCar, nullptr);
  const kvtest::SceneCallLog& log = h.scene()->log;
  EXPECT_NE(std::find(log.begin(), log.end(), "ChangeLogicalFPS(9,10)"), log.end());
  // The slowed rate may be anywhere in the log, but the return to (0,1) must be the last call, or
  // the race would stay slow after the respawn.
  EXPECT_EQ(log.back(), "ChangeLogicalFPS(0,1)");
}

}  // namespace
