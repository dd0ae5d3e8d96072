// Playback: a fake race recorded and played back through the scene's replay step gives every
// car, traffic car and road-block car what was recorded, step by step; the countdown shows
// the start values; the input runs, the steering's sign and the traffic's out-of-play mark
// come back; the end is reported after the last frame. Hand-built files with bad counts,
// masks or cut-short blocks are refused or end the replay at the bad block.
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "Replay/ReplayFile.h"
#include "src/Replay/ReplayFixture.h"

namespace {

using kvtest::FakeRace;
namespace rf = kvtest::replayfile;

constexpr int kCountdown = 3;
constexpr int kSteps = 20;

struct Seen {
  Vector4s racer[2], cop, block, traffic;
  Vector4s rot0[2], rot1, trafficRot;
  int speed, gear, revs, display8, display9, trafficValue;
  bool trafficOut;
};

// What the race shows after recorded step s (s < 0: the countdown).
Seen At(int s) {
  Seen v{};
  const int k = s < 0 ? -1 : s;
  v.racer[0] = Vector4s(1000 + 37 * k, 10 + (k % 3), 2000 + 400 * k);
  v.racer[1] = Vector4s(2000 - 11 * k, 10, 2000 + 350 * k);
  v.cop = Vector4s(-500 + 90000 * (k > 5), 12, 1500 + 300 * k);  // one jump past 16 bits
  v.block = Vector4s(7000, 10 + k, 9000 - 5 * k);
  v.trafficOut = k >= 8 && k < 12;
  v.traffic = v.trafficOut ? Vector4s() : Vector4s(20000 + 50 * k, 0, 300);
  v.rot0[0] = Vector4s(k % 4, 900 + 3 * k, -k);
  v.rot0[1] = Vector4s(1, 2, 3);
  v.rot1 = Vector4s(k / 5, -7, 0);
  v.trafficRot = Vector4s(-(k % 3), 1024 + k, 0);
  v.speed = 100 + k;
  v.gear = k % 6;
  v.revs = 3000 + 50 * k;
  v.display8 = k * k;
  v.display9 = 5;
  v.trafficValue = 60000 + k;  // more than 15 bits: read back zero-extended
  return v;
}

// The cars as the step leaves them, and the record calls of the display steps.
void Show(FakeRace& race, const Seen& v) {
  for (int i = 0; i < 2; ++i) race.racer(i)->m_pos = v.racer[i];
  FakeRace::Put(*race.police(0), v.cop);
  FakeRace::Put(*race.scene()->m_blockingCars[0], v.block);
  CTrafficCar& t = race.traffic(0);
  FakeRace::Put(t, v.traffic);
  t.m_trafficFlags = v.trafficOut ? CTrafficCar::kInactive : 0;
  Game* g = race.game();
  for (int i = 0; i < 2; ++i) g->RecordRotation(i, v.rot0[i].x, v.rot0[i].y, v.rot0[i].z, 0, false);
  g->RecordRotation(0, v.rot1.x, v.rot1.y, 99, 1, false);
  g->RecordRotation(0, 0, 0, 0, 9, false);  // no such set: ignored
  g->RecordRotation(0, 0, 0, 0, -1, false);
  g->RecordRotation(1, 3, 4, 0, 2, false);
  g->RecordRotation(0, v.rot0[0].x, 0, 0, 0, true);
  g->RecordRotation(0, v.trafficRot.x, v.trafficRot.y, v.trafficRot.z, 0, true);
  g->RecordParameter(0, 2, v.speed, false);
  g->RecordParameter(0, 3, v.gear, false);
  g->RecordParameter(0, 4, v.revs, false);
  g->RecordParameter(1, 8, v.display8, false);
  g->RecordParameter(1, 9, v.display9, false);
  g->RecordParameter(0, 1, v.trafficValue, true);
}

class ReplayRoundTrip : public ::testing::Test {
 protected:
  ReplayRoundTrip() : race(2, {0}, {0}, 1) {
    race.game()->m_raceType = 8;  // a road-block race: road-block car 0 is police slot 7
    race.game()->StartRecordRace();
    race.scene()->m_startCountdown = kCountdown;
    // Two countdown steps (the last one's values are the start values), then 20 frames.
    for (int s = -kCountdown + 1; s < kSteps; ++s) race.Step([&] { Show(race, At(s)); });
    race.game()->EndRecordRace();
  }
  void Scramble() {
    for (int i = 0; i < 2; ++i) race.racer(i)->m_pos = Vector4s(-1, -1, -1);
    race.police(0)->m_pos = race.scene()->m_blockingCars[0]->m_pos = race.traffic(0).m_pos = Vector4s(-1, -1, -1);
    race.police(0)->m_flags |= CarFlag::kDisabled;
  }
  FakeRace race;
};

TEST_F(ReplayRoundTrip, EveryCarTakesWhatWasRecordedStepByStep) {
  ASSERT_EQ(race.recorder().GetFrameCounter(), kSteps);
  Scramble();
  race.game()->StartReplay();
  ASSERT_FALSE(race.game()->IsReplayEnded());
  race.scene()->m_startCountdown = kCountdown;
  Game* g = race.game();
  race.scene()->m_racerRanks[1] = 0;
  int checked = 0;
  // Through the countdown every car stands at its start values; then playback step p shows
  // what recorded frame p - 3 left.
  for (int p = 0; p < kCountdown + kSteps; ++p) {
    const bool countdown = race.scene()->m_startCountdown > 0;
    const Seen v = At(countdown ? -1 : p - kCountdown);
    race.Step([&] {
      SCOPED_TRACE(p);
      for (int i = 0; i < 2; ++i) EXPECT_EQ(race.racer(i)->m_pos, v.racer[i]);
      EXPECT_EQ(race.police(0)->m_pos, v.cop);
      EXPECT_EQ(race.scene()->m_blockingCars[0]->m_pos, v.block);
      EXPECT_EQ(race.traffic(0).m_pos, v.traffic);
      EXPECT_EQ((race.traffic(0).m_trafficFlags & CTrafficCar::kInactive) != 0, v.trafficOut);
      for (int i = 0; i < 2; ++i) EXPECT_EQ(g->GetReplayRotation(i, 0, false), v.rot0[i]);
      EXPECT_EQ(g->GetReplayRotation(0, 1, false), v.rot1);
      EXPECT_EQ(g->GetReplayRotation(1, 2, false), Vector4s(3, 4, 0));
      EXPECT_EQ(g->GetReplayRotation(0, 0, true), v.trafficRot);
      EXPECT_EQ(g->GetReplayRotation(0, 5, false), Vector4s());
      EXPECT_EQ(g->GetReplayRotation(25, 0, true), Vector4s());
      if (!countdown) {
        EXPECT_EQ(g->GetReplayParameter(0, 2, false), v.speed);
        EXPECT_EQ(g->GetReplayParameter(0, 3, false), v.gear);
        EXPECT_EQ(g->GetReplayParameter(0, 4, false), v.revs);
        EXPECT_EQ(g->GetReplayParameter(1, 8, false), v.display8);
        EXPECT_EQ(g->GetReplayParameter(1, 9, false), v.display9);
        EXPECT_EQ(g->GetReplayParameter(0, 1, true), v.trafficValue);
        EXPECT_FALSE(race.police(0)->m_flags & CarFlag::kDisabled);  // back in the race, lights on
        EXPECT_EQ(race.police(0)->m_strobes[1].m_delay, 160);
        EXPECT_EQ(race.scene()->m_racerRanks[1], 2);  // the frame's rank event
      }
      EXPECT_EQ(g->GetReplayParameter(2, 2, false), 0);  // not a racer
      EXPECT_EQ(g->GetReplayParameter(0, 10, false), 0);
      EXPECT_EQ(g->GetReplayPosition(21, true), Vector4s());
      ++checked;
    });
  }
  EXPECT_EQ(checked, kCountdown + kSteps);
  EXPECT_TRUE(g->IsReplayEnded());
  // Past the end: no block is read, the cars stay where the last one put them.
  const int pos = race.recorder().m_streamPos;
  const Seen last = At(kSteps - 1);
  race.Step([&] { EXPECT_EQ(race.racer(0)->m_pos, last.racer[0]); });
  EXPECT_EQ(race.recorder().m_streamPos, pos);
  EXPECT_EQ(race.recorder().GetFrameCounter(), kSteps);
  g->EndReplay();
  EXPECT_FALSE(race.recorder().IsFileOpen());
}

TEST(ReplayPlayback, SteeringAndInputRunsComeBack) {
  FakeRace race(1);
  Game* g = race.game();
  g->StartRecordRace();
  race.scene()->m_startCountdown = 2;
  for (int s = 0; s < 151; ++s)
    race.Step([&] {
      // -80 degrees for a few frames (recorded -63), straight before and after.
      race.racer(0)->m_steer = s >= 10 && s < 14 ? -5461 : 0;
      if (race.scene()->m_startCountdown > 0) return;
      g->RecordInput(s - 1 < 100 ? 8 : 0);
    });
  g->EndRecordRace();
  EXPECT_EQ(race.recorder().m_lastInputRun, 1);

  g->StartReplay();
  race.scene()->m_startCountdown = 2;
  std::vector<int> inputs, degrees, steers;
  for (int s = 0; s < 160; ++s)
    race.Step([&] {
      if (race.scene()->m_startCountdown > 0) {
        EXPECT_EQ(g->GetReplayInput(), 0);  // before the start
        return;
      }
      inputs.push_back(g->GetReplayInput());
      degrees.push_back(g->GetReplayParameter(0, 1, false));
      steers.push_back(race.racer(0)->m_steer);
    });
  ASSERT_EQ(inputs.size(), 159u);
  for (int i = 0; i < 159; ++i) EXPECT_EQ(inputs[i], i < 100 ? 8 : 0) << i;  // past the runs the last value stays
  // Recorded frames 9-12 held the turn; frame k plays back at step k + 2.
  for (int i = 0; i < 20; ++i) {
    const bool turning = i >= 10 && i < 14;
    EXPECT_EQ(degrees[i], turning ? -63 : 0) << i;
    EXPECT_EQ(steers[i], turning ? -4300 : 0) << i;
  }
  g->EndReplay();
}

TEST(ReplayPlayback, AStartedReplayRestoresTheRecordedSeedAndKeepsTheHeadersRace) {
  FakeRace race(2);
  Game* g = race.game();
  g->m_sceneNumber = 3;
  g->m_racerCarIds[1] = 9;
  g->m_raceAspects[1].m_decal = 4;
  g->StartRecordRace();
  race.Step();
  g->EndRecordRace();
  race.recorder().m_carIds[1] = 0;
  race.recorder().m_aspects[1].m_decal = 0;
  race.recorder().m_sceneId = 0;
  g->StartReplay();
  EXPECT_EQ(race.recorder().m_carIds[1], 9);
  EXPECT_EQ(race.recorder().m_aspects[1].m_decal, 4);
  EXPECT_EQ(race.recorder().m_sceneId, 3);
  EXPECT_EQ(race.recorder().GetFrameCounter(), -1);
  EXPECT_EQ(race.recorder().GetTotalFrames(), 1);
  g->EndReplay();
}

// --- hand-built files ---

struct BadFile {
  const char* what;
  rf::Header header;
  std::vector<rf::Block> blocks;
  int cut = 0;            // bytes taken off the end
  bool refused = false;   // no replay at all; else it ends at block `endsAt`
  int endsAt = 0;
};

std::vector<BadFile> BadFiles() {
  auto good = [] {
    rf::Header h;
    h.frames = 3;
    h.racers = 2;
    h.lastRun = 0;
    h.runs = {{8, 5}};
    h.racerStarts[0][0] = 100;
    return h;
  };
  auto blocks = [] { return std::vector<rf::Block>{rf::EmptyBlock(0), rf::EmptyBlock(1), rf::EmptyBlock(2)}; };
  std::vector<BadFile> out;
  out.push_back({"a good file", good(), blocks(), 0, false, 3});
  BadFile f{"nine racers", good(), blocks(), 0, true, 0};
  f.header.racers = 9;
  out.push_back(f);
  f = {"a negative frame count", good(), blocks(), 0, true, 0};
  f.header.frames = -1;
  out.push_back(f);
  f = {"a last run past the arrays", good(), blocks(), 0, true, 0};
  f.header.lastRun = 30000;
  out.push_back(f);
  f = {"a last run below -1", good(), blocks(), 0, true, 0};
  f.header.lastRun = -2;
  out.push_back(f);
  f = {"a negative run length", good(), blocks(), 0, true, 0};
  f.header.runs = {{8, -5}};
  out.push_back(f);
  f = {"a header cut short", good(), {}, 100, true, 0};
  out.push_back(f);
  f = {"31 events", good(), blocks(), 0, false, 1};
  f.blocks[1].forcedEventCount = 31;
  out.push_back(f);
  const int64_t masks[4] = {1 << 8, 1 << 20, 1 << 7, int64_t(1) << 30};
  for (int m = 0; m < 4; ++m) {
    f = {"a mask bit beyond its cars", good(), blocks(), 0, false, 2};
    f.blocks[2].forcedMasks[m] = masks[m];
    out.push_back(f);
  }
  f = {"a block past the end of the file", good(), blocks(), 5, false, 2};
  out.push_back(f);
  f = {"more frames than blocks", good(), blocks(), 0, false, 3};
  f.header.frames = 40;
  out.push_back(f);
  return out;
}

TEST(ReplayPlayback, BadFilesAreRefusedOrEndAtTheBadBlock) {
  for (const BadFile& c : BadFiles()) {
    SCOPED_TRACE(c.what);
    FakeRace race(2);
    kvtest::LogCapture log;
    std::vector<uint8_t> bytes = rf::WriteHeader(c.header);
    for (const rf::Block& k : c.blocks) {
      const std::vector<uint8_t> b = rf::WriteBlock(k);
      bytes.insert(bytes.end(), b.begin(), b.end());
    }
    bytes.resize(bytes.size() - static_cast<size_t>(c.cut));
    FILE* f = std::fopen(race.Path().c_str(), "wb");
    ASSERT_TRUE(f);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    Game* g = race.game();
    g->StartReplay();
    EXPECT_EQ(g->IsReplayEnded(), c.refused);
    if (c.refused) {
      EXPECT_GT(log.Count("RaceRecorder", "no replay"), 0);
      EXPECT_EQ(g->GetReplayInput(), 0);
      g->EndReplay();
      continue;
    }
    int played = -1;
    for (int s = 0; s < 45 && !g->IsReplayEnded(); ++s) {
      race.Step();
      played = race.recorder().GetFrameCounter();
    }
    EXPECT_TRUE(g->IsReplayEnded());
    EXPECT_EQ(played, c.endsAt);
    EXPECT_EQ(race.recorder().GetTotalFrames(), c.endsAt);
    g->EndReplay();
  }
}

TEST(ReplayPlayback, AMissingFileGivesNoReplay) {
  FakeRace race(1);
  kvtest::LogCapture log;
  race.game()->StartReplay();
  EXPECT_TRUE(race.game()->IsReplayEnded());
  race.game()->EndReplay();
  EXPECT_GT(log.Count("RaceRecorder", "cannot be opened"), 0);
}

}  // namespace
