// The scene's fixed-step glue: the slow-motion ramp and the crash slow motion, the replay
// step's encodings both ways (steering degrees, state flags, impact speed, ranks), no frame
// closed before the start, the display positions and slow-motion bases, the lap quadrant,
// the debug view's car switch, the ghost reset and the step counter nothing calls.
#include <gtest/gtest.h>
#include <platform/Platform.h>

#include <climits>
#include <cstdio>
#include <vector>

#include "src/Replay/ReplayFixture.h"

namespace {

using kvtest::FakeRace;
namespace rf = kvtest::replayfile;

std::vector<int> Divisors(Scene& scene, int frames) {
  std::vector<int> out;
  for (int f = 0; f < frames; ++f) {
    scene.UpdateLogicalFPS();
    out.push_back(g_pMainGameClass->m_slowMotionDivisor);
  }
  return out;
}

TEST(SceneReplayGlue, TheSlowMotionRampReachesItsTargetOverItsFrames) {
  FakeRace race(1);
  Scene& s = *race.scene();
  EXPECT_EQ(Divisors(s, 3), (std::vector<int>{0, 0, 0}));  // after a reset: no ramp, nothing written
  s.ChangeLogicalFPS(9, 10);
  EXPECT_EQ(Divisors(s, 12), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 9, 9}));
  s.ChangeLogicalFPS(3, 0);  // no frames: one
  EXPECT_EQ(Divisors(s, 2), (std::vector<int>{3, 3}));
  s.ResetLogicalFPS();  // reached by its step: settled one frame later
  EXPECT_EQ(Divisors(s, 2), (std::vector<int>{0, 0}));
  race.game()->m_slowMotionDivisor = 5;  // the ramp has settled: the divisor is not written
  EXPECT_EQ(Divisors(s, 1), (std::vector<int>{5}));
}

TEST(SceneReplayGlue, TheCrashSlowMotionHoldsThenFallsThenEnds) {
  FakeRace race(2);
  Scene& s = *race.scene();
  CCar* crashed = race.racer(0);
  CCar* other = race.racer(1);
  crashed->m_contactCar = other;
  other->m_contactCar = crashed;
  s.m_slowMoCar = crashed;
  s.ChangeLogicalFPS(9, 10);  // as the crash starts it
  std::vector<int> divisors;
  int ended = -1, fallFrom = -1;
  for (int i = 1; i <= 60 && ended < 0; ++i) {
    s.UpdateLogicalFPS();
    const int counter = s.m_slowMoCarCounter;
    s.UpdateCrashSlowMotion();
    divisors.push_back(race.game()->m_slowMotionDivisor);
    if (fallFrom < 0 && s.m_logicalFpsTargets[1] == 0.0f) {
      fallFrom = i;
      EXPECT_EQ(counter + 1, 25);  // once its counter passes 24
    }
    if (!s.m_slowMoCar) ended = i;
  }
  ASSERT_GT(fallFrom, 0);
  ASSERT_GT(ended, 0);
  for (int i = 10; i < fallFrom; ++i) EXPECT_EQ(divisors[i - 1], 9) << i;  // held
  // Falls over 10 frames, and ends once the counter passes 9 at 0.
  EXPECT_EQ(divisors[fallFrom + 9 - 1] <= 1, true);
  for (int i = fallFrom + 1; i < ended; ++i) EXPECT_LE(divisors[i - 1], divisors[i - 2]);
  EXPECT_EQ(divisors.back(), 0);
  EXPECT_GE(ended - fallFrom, 10);
  EXPECT_LE(ended - fallFrom, 12);
  EXPECT_EQ(crashed->m_contactCar, nullptr);
  EXPECT_EQ(other->m_contactCar, nullptr);
  EXPECT_EQ(s.m_slowMoCarCounter, 0);
}

TEST(SceneReplayGlue, AReplayedFrameSetsTheCarsValues) {
  FakeRace race(1);
  rf::Header h;
  h.frames = 1;
  h.racers = 1;
  h.racerStarts[0][0] = 500;
  std::vector<uint8_t> bytes = rf::WriteHeader(h);
  rf::Block k = rf::EmptyBlock(0);
  rf::Record r;
  r.flags = 0x80 | 0x2 | 0x8000 | 0x10000;
  r.pos[0] = -20;
  r.packed = 60;  // degrees
  r.word56 = 0xABCDEF | 7 << 24;
  r.param7 = 0x1234;
  k.racers = {{0, r}};
  k.events = {{2, 0x5}};
  const std::vector<uint8_t> block = rf::WriteBlock(k);
  bytes.insert(bytes.end(), block.begin(), block.end());
  FILE* f = std::fopen(race.Path().c_str(), "wb");
  ASSERT_TRUE(f);
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);

  CCar* car = race.racer(0);
  car->m_flags = 0x5A000000;
  race.game()->StartReplay();
  race.scene()->m_startCountdown = 1;
  race.Step();  // the countdown: the start position
  EXPECT_EQ(car->m_pos.x, 500);
  car->m_pos.x = 1;
  race.Step([&] {
    EXPECT_EQ(car->m_prevPos.x, 1);
    EXPECT_EQ(car->m_pos.x, 480);
    EXPECT_EQ(car->m_displayPos.x, 480.0f);
    EXPECT_EQ(car->m_steer, 4096);
    EXPECT_EQ(car->m_flags, 0x5AABCDEFu);  // the top byte is the car's own
    EXPECT_EQ(car->m_collisionFlags, 0x1234u);
    EXPECT_EQ(car->m_impactSpeed, 8);
    EXPECT_EQ(race.scene()->m_racerRanks[0], 5);
  });
  EXPECT_TRUE(race.game()->IsReplayEnded());
  race.game()->EndReplay();
}

TEST(SceneReplayGlue, RecordingTakesTheCarsValuesAndClosesFramesOnlyAfterTheStart) {
  FakeRace race(2);
  CCar* car = race.racer(0);
  RaceRecorder& rec = race.recorder();
  race.game()->StartRecordRace();
  race.scene()->m_startCountdown = 5;
  for (int s = 0; s < 4; ++s) {
    race.Step();
    EXPECT_EQ(rec.GetFrameCounter(), 0) << s;  // no frame while the pre-start counter is above 0
  }
  race.Step([&] {
    car->m_steer = 4096;
    car->m_impactSpeed = 20;
    car->m_collisionFlags = 0x30;
    car->m_flags = 0x5A000123;
    race.racer(1)->m_rank = 1;
    car->m_rank = 2;
  });
  EXPECT_EQ(rec.GetFrameCounter(), 1);
  EXPECT_EQ(car->m_impactSpeed, 21);  // the live value grows as it is recorded
  EXPECT_EQ(rec.m_racers[0].lastParam[1], 60);
  EXPECT_EQ(rec.m_racers[0].lastParam[5], 0x123);
  EXPECT_EQ(rec.m_racers[0].lastParam[6], 21);
  EXPECT_EQ(rec.m_racers[0].lastParam[7], 0x30);
  car->m_flags |= CarFlag::kBike;  // a bike records no steering
  race.Step();
  EXPECT_EQ(rec.m_racers[0].lastParam[1], 0);
  // The player's finish ends the recording; the frames after it are not written.
  car->m_raceFinished = true;
  race.Step();
  EXPECT_FALSE(race.game()->IsRecordingRace());
  EXPECT_FALSE(rec.IsFileOpen());
  const std::vector<uint8_t> file = race.FileBytes();
  ASSERT_GE(file.size(), 4u);
  EXPECT_EQ(file[0], 2);
  // The rank event of the last written frame: racer 0 second, racer 1 first.
  const size_t end = file.size();
  EXPECT_EQ(file[end - 8], 2);
  EXPECT_EQ(file[end - 4], 0x12);
}

TEST(SceneReplayGlue, DisplayPositionsAndSlowMotionBases) {
  FakeRace race(1, {}, {}, 1);
  CCar* car = race.racer(0);
  car->m_pos = Vector4s(100, 20, 40);
  car->m_displayPos = Vector3d(1, 2, 3);
  race.scene()->SaveCarPositionsConstFPS();
  EXPECT_EQ(car->m_prevDisplayPos.x, 1.0f);
  EXPECT_EQ(car->m_displayPos.z, 40.0f);
  EXPECT_EQ(race.traffic(0).m_displayPos.x, static_cast<float>(race.traffic(0).m_pos.x));

  car->m_slowMoLastPos = Vector3d(60.5f, 20, 0);
  race.game()->m_slowMotionDivisor = 4;
  race.scene()->ResetCarsInSlowMotion();
  EXPECT_EQ(car->m_displayStart.x, 60.5f);
  EXPECT_EQ(car->m_displayStartInt.x, 60);
  EXPECT_EQ(car->m_slowMoStep.x, 39.5f / 4);
  EXPECT_EQ(car->m_slowMoStep.z, 10.0f);
  EXPECT_EQ(car->m_slowMoLastPos.x, 100.0f);
  race.game()->m_slowMotionDivisor = 0;  // off: the whole step
  car->m_pos.x = 110;
  race.scene()->ResetCarsInSlowMotion();
  EXPECT_EQ(car->m_slowMoStep.x, 10.0f);
}

TEST(SceneReplayGlue, QuadrantsCarSwitchGhostAndStepCounter) {
  FakeRace race(3);
  Scene& s = *race.scene();
  race.racer(0)->m_section = 150;
  race.racer(1)->m_prevSection = 101;
  race.racer(2)->m_section = 100;
  race.racer(2)->m_lapQuarter = 2;
  s.ResetCarsQuadrant();
  EXPECT_EQ(race.racer(0)->m_lapQuarter, 3);
  EXPECT_EQ(race.racer(0)->m_prevLapQuarter, -1);
  EXPECT_EQ(race.racer(1)->m_lapQuarter, 3);
  EXPECT_EQ(race.racer(2)->m_lapQuarter, 0);
  EXPECT_EQ(race.racer(2)->m_prevLapQuarter, 0);

  race.racer(1)->m_flags |= CarFlag::kDisabled;
  s.m_viewedCar = 0;
  EXPECT_EQ(s.GetNextCar(), race.racer(2));
  EXPECT_EQ(s.GetNextCar(), race.racer(0));
  race.racer(2)->m_flags |= CarFlag::kDisabled;
  EXPECT_EQ(s.GetNextCar(), race.racer(0));  // only the player: the player
  EXPECT_EQ(s.m_viewedCar, 0);

  s.m_ghostRecCount = 7;
  s.m_ghostBestTime = 3;
  s.m_ghostRecTimes[4799] = 9;
  s.m_ghostShownPositions[0] = Vector3d(1, 1, 1);
  s.InitGhost();
  EXPECT_EQ(s.m_ghostRecCount, 0);
  EXPECT_EQ(s.m_ghostBestTime, INT_MAX);
  EXPECT_EQ(s.m_ghostRecTimes[4799], 0);
  EXPECT_EQ(s.m_ghostShownPositions[0].x, 0.0f);

  platform_SetVirtualClock(40, 5000);
  EXPECT_EQ(s.GetNumUpdates(), 1);  // the first call: nothing elapsed, still one
  platform_AdvanceClockBy(40);
  EXPECT_EQ(s.GetNumUpdates(), 1);
  platform_AdvanceClockBy(130);
  EXPECT_EQ(s.GetNumUpdates(), 2);  // three owed: at most two
  EXPECT_EQ(s.m_numUpdates[2], 130 * 256);
  platform_SetVirtualClock(0, 0);
}

}  // namespace
