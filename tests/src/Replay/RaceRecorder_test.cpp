// Recording into "replay.sav", byte for byte against files laid out by hand with the test
// writer: the header's size and fields, the frame blocks (masks, the records' fields and
// widths, the camera and event records), the input runs, the parameters' packing, the
// flush points, and what a failed file operation leaves.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Random.h"
#include "Replay/ReplayFile.h"
#include "src/Replay/ReplayFixture.h"

namespace {

using kvtest::FakeRace;
namespace rf = kvtest::replayfile;

constexpr int kRanks2 = 0x21;  // racers 0 and 1 at ranks 1 and 2

int HeaderSize(int n) { return 241245 + 94 * n; }

// The frame blocks of a file: everything after its header.
std::vector<uint8_t> Blocks(const std::vector<uint8_t>& file, int n) {
  if (file.size() < static_cast<size_t>(HeaderSize(n))) return {};
  return std::vector<uint8_t>(file.begin() + HeaderSize(n), file.end());
}

int32_t I32At(const std::vector<uint8_t>& b, size_t at) {
  int32_t v = 0;
  if (at + 4 <= b.size()) std::memcpy(&v, b.data() + at, 4);
  return v;
}

// A block of two racers' fake race whose only event is the ranks.
rf::Block RanksBlock(int frame) {
  rf::Block k = rf::EmptyBlock(frame);
  k.events = {{2, kRanks2}};
  return k;
}

TEST(ReplayRecording, TheHeaderIsItsSizeForTheRacerCountAndHoldsTheRace) {
  for (int n : {1, 6, 8}) {
    FakeRace race(n);
    race.game()->m_sceneNumber = 7;
    for (int i = 0; i < n; ++i) race.game()->m_racerCarIds[i] = static_cast<uint8_t>(20 + i);
    race.game()->StartRecordRace();
    EXPECT_EQ(race.FileBytes().size(), static_cast<size_t>(HeaderSize(n))) << n;  // the first header, at creation
    race.game()->EndRecordRace();
    const std::vector<uint8_t> file = race.FileBytes();
    ASSERT_EQ(file.size(), static_cast<size_t>(HeaderSize(n))) << n;
    EXPECT_EQ(I32At(file, 0), 0);
    EXPECT_EQ(I32At(file, 4), 7);
    EXPECT_EQ(file[12], n);
    for (int i = 0; i < n; ++i) EXPECT_EQ(file[13 + 50 * i], 20 + i);
    EXPECT_EQ(I32At(file, 13 + 50 * n), -1);  // no input
    // The racers' start records: x of racer i, then the count of frames with a record.
    for (int i = 0; i < n; ++i) EXPECT_EQ(I32At(file, 240017 + 50 * n + 44 * i + 40), 0);
  }
  EXPECT_EQ(HeaderSize(6), 241809);
  EXPECT_EQ(HeaderSize(8), 241997);
}

TEST(ReplayRecording, ABlockWhereNothingMovedHoldsItsMasksTheCameraAndTheEvents) {
  FakeRace race(2);
  race.game()->StartRecordRace();
  race.scene()->m_startCountdown = 2;
  race.Step();  // the countdown's last step: the start values
  race.Step();  // nothing moved
  race.Step();
  race.game()->EndRecordRace();
  const std::vector<uint8_t> blocks = Blocks(race.FileBytes(), 2);
  // The first block carries both rank events: the countdown's and its own.
  rf::Block first = RanksBlock(0);
  first.events = {{2, kRanks2}, {2, kRanks2}};
  std::vector<uint8_t> want = rf::WriteBlock(first);
  const std::vector<uint8_t> second = rf::WriteBlock(RanksBlock(1));
  EXPECT_EQ(second.size(), 16u + 44u + 3u + 8u);
  want.insert(want.end(), second.begin(), second.end());
  EXPECT_EQ(blocks, want);
  EXPECT_EQ(I32At(race.FileBytes(), 0), 2);  // frame count
}

TEST(ReplayRecording, RecordsCarryOnlyWhatChangedInItsOwnWidth) {
  FakeRace race(2, {0}, {}, 1);
  race.game()->StartRecordRace();
  race.scene()->m_startCountdown = 2;
  race.Step();  // the countdown's last step: the start values
  // Racer 1 moves up by 5: a record of frame number, flags and one 16-bit change (8 bytes);
  // racer 0 did not move: no record, bit 0 clear.
  race.racer(1)->m_pos.y += 5;
  race.Step();
  // Traffic: set 0 value a is a signed byte, value c 16 bits; the police car moves 70,000
  // units in x, a 32-bit change.
  race.recorder().RecordTrafficRotation(0, -3, 0, 9, 0);
  FakeRace::Put(*race.police(0), race.police(0)->m_pos + Vector4s(70000, 0, 0));
  race.Step();
  race.game()->EndRecordRace();

  rf::Block a = RanksBlock(0);
  a.events.push_back({2, kRanks2});
  rf::Record r;
  r.frame = 0;
  r.flags = 0x40;
  r.pos[1] = 5;
  a.racers = {{1, r}};
  rf::Block b = RanksBlock(1);
  rf::Record t;
  t.frame = 1;
  t.flags = 0x10 | 0x04;
  t.rot0[0] = -3;
  t.rot0[2] = 9;
  b.traffic = {{0, t}};
  rf::Record p;
  p.frame = 1;
  p.flags = 0x80;
  p.pos[0] = 70000;
  b.police = {{0, p}};
  std::vector<uint8_t> want = rf::WriteBlock(a);
  const std::vector<uint8_t> more = rf::WriteBlock(b);
  want.insert(want.end(), more.begin(), more.end());
  const std::vector<uint8_t> blocks = Blocks(race.FileBytes(), 2);
  EXPECT_EQ(blocks, want);
  // The racer record itself: after the racer mask (4 bytes), 2 + 4 + 2 bytes.
  ASSERT_GE(blocks.size(), 12u);
  EXPECT_EQ(I32At(blocks, 0), 0x2);
  EXPECT_EQ(I32At(blocks, 6), 0x40);
  EXPECT_EQ(static_cast<int16_t>(blocks[10] | blocks[11] << 8), 5);
}

TEST(ReplayRecording, TheFirstRecordAfterTheStartHoldsTheChangeFromTheStartValues) {
  FakeRace race(1);
  race.game()->StartRecordRace();
  race.scene()->m_startCountdown = 3;
  CCar* car = race.racer(0);
  for (int step = 0; step < 3; ++step) {
    car->m_pos = Vector4s(100 * step, 10, 2000);  // the last countdown step's values count
    race.recorder().RecordRotation(0, 4, 5, 6, 0);
    race.Step();
  }
  EXPECT_EQ(race.scene()->m_startCountdown, 0);
  race.game()->EndRecordRace();
  const std::vector<uint8_t> file = race.FileBytes();
  // Racer 0's start record: (100, 10, 2000), set 0 (4, 5, 6); one frame with a record.
  const size_t start = 240017 + 50;
  EXPECT_EQ(I32At(file, start), 100);
  EXPECT_EQ(I32At(file, start + 4), 10);
  EXPECT_EQ(I32At(file, start + 8), 2000);
  EXPECT_EQ(I32At(file, start + 12), 4);
  EXPECT_EQ(I32At(file, start + 20), 6);
  EXPECT_EQ(I32At(file, start + 40), 1);
  rf::Block k = rf::EmptyBlock(0);
  k.events = {{2, 1}, {2, 1}, {2, 1}};
  rf::Record r;
  r.flags = 0x80;
  r.pos[0] = 100;  // at 200 after the step that ended the countdown
  k.racers = {{0, r}};
  EXPECT_EQ(Blocks(file, 1), rf::WriteBlock(k));
}

TEST(ReplayRecording, InputRunsAndTheirLimit) {
  FakeRace race(1);
  race.game()->StartRecordRace();
  race.scene()->m_startCountdown = 1;
  race.recorder().RecordInput(4);  // before the start: not recorded
  race.Step();
  for (int i = 0; i < 100; ++i) race.recorder().RecordInput(8);
  for (int i = 0; i < 50; ++i) race.recorder().RecordInput(0);
  race.game()->EndRecordRace();
  const std::vector<uint8_t> file = race.FileBytes();
  EXPECT_EQ(I32At(file, 13 + 50), 1);
  EXPECT_EQ(I32At(file, 17 + 50), 8);
  EXPECT_EQ(I32At(file, 17 + 50 + 4), 0);
  EXPECT_EQ(I32At(file, 120017 + 50), 100);
  EXPECT_EQ(I32At(file, 120017 + 50 + 4), 50);
  EXPECT_EQ(I32At(file, 120017 + 50 + 8), 0);
  EXPECT_EQ(race.recorder().m_inputRunCount, 2);

  // A recorder of 3 runs: the fourth value marks it incomplete and nothing more is kept.
  race.recorder().Init(3, false, nullptr);
  race.game()->StartRecordRace();
  for (int v : {1, 2, 3, 4, 3}) race.recorder().RecordInput(v);
  EXPECT_TRUE(race.recorder().IsIncomplete());
  EXPECT_EQ(race.recorder().m_lastInputRun, 2);
  EXPECT_EQ(race.recorder().m_inputValues[2], 3);
  EXPECT_EQ(race.recorder().m_inputLengths[2], 1);
}

TEST(ReplayRecording, ParametersPackIntoTheirWords) {
  struct Case {
    std::vector<std::pair<int, int>> params;  // type, value, recorded in this order
    uint32_t flags;
    int packed, word56, p7, p8, p9;
  };
  const Case cases[] = {
      {{{1, -80}}, 0x2, 0x40 | 63, 0, 0, 0, 0},                                  // clamped, sign in bit 6
      {{{1, 17}, {2, 200}}, 0x3, 17 | 200 << 10, 0, 0, 0, 0},
      {{{3, 13}, {4, 16383}}, 0x1000 | 0x2000, 5 << 7 | 16383 << 18, 0, 0, 0, 0},  // gear masked to 3 bits
      {{{6, 9}}, 0x8000, 0, 0x123456 | 9 << 24, 0, 0, 0},                       // type 5 keeps its current value
      {{{7, -5}}, 0x10000, 0, 0, -5, 0, 0},
      {{{8, 77}}, 0x20000, 0, 0, 0, 77, 31},                                     // type 9's current value goes too
      {{{2, 40}}, 0, 0, 0, 0, 0, 0},                                             // unchanged: nothing
  };
  for (const Case& c : cases) {
    FakeRace race(1);
    race.game()->StartRecordRace();
    race.scene()->m_startCountdown = 1;
    RaceRecorder& rec = race.recorder();
    rec.RecordParameter(0, 5, 0x123456);  // the countdown's values are the last values
    rec.RecordParameter(0, 9, 31);
    rec.RecordParameter(0, 2, 40);
    race.scene()->m_startCountdown = 0;
    for (auto [type, value] : c.params) rec.RecordParameter(0, type, value);
    rec.RecordParameter(1, 2, 99);  // not a racer: ignored
    rec.IncrementFrame();
    race.game()->EndRecordRace();
    rf::Block k = rf::EmptyBlock(0);
    if (c.flags) {
      rf::Record r;
      r.flags = c.flags;
      r.packed = c.packed;
      r.word56 = c.word56;
      r.param7 = c.p7;
      r.param8 = c.p8;
      r.param9 = c.p9;
      k.racers = {{0, r}};
    }
    EXPECT_EQ(Blocks(race.FileBytes(), 1), rf::WriteBlock(k)) << c.flags;
  }
}

TEST(ReplayRecording, TheThirtyFirstEventOfAFrameIsDropped) {
  FakeRace race(1);
  race.game()->StartRecordRace();
  for (int e = 0; e < 31; ++e) race.recorder().AddEventToFrame(8, 100 + e);
  race.recorder().IncrementFrame();
  race.recorder().AddEventToFrame(1, 4);  // the next frame has room again
  race.recorder().IncrementFrame();
  race.game()->EndRecordRace();
  rf::Block a = rf::EmptyBlock(0), b = rf::EmptyBlock(1);
  for (int e = 0; e < 30; ++e) a.events.push_back({8, 100 + e});
  b.events = {{1, 4}};
  std::vector<uint8_t> want = rf::WriteBlock(a);
  const std::vector<uint8_t> more = rf::WriteBlock(b);
  want.insert(want.end(), more.begin(), more.end());
  EXPECT_EQ(Blocks(race.FileBytes(), 1), want);
}

TEST(ReplayRecording, TheCameraRecordTakesChangedComponentsAndKeepsItsFlags) {
  FakeRace race(1);
  race.game()->StartRecordRace();
  race.scene()->m_startCountdown = 1;
  RaceRecorder& rec = race.recorder();
  rec.RecordCamera(0, 1.0f, 2.0f, 3.0f);  // start values
  rec.RecordCamera(3, 48.0f, 0.0f, 0.0f);
  rec.RecordCamera(5, 4.0f, 0.0f, 0.0f);
  race.scene()->m_startCountdown = 0;
  rec.RecordCamera(0, 1.0f, 2.5f, 3.0f);  // y changed
  rec.IncrementFrame();
  rec.RecordCamera(1, 9.0f, 0.0f, 0.0f);  // look-at x; the position's flag stays
  rec.RecordCamera(5, 6.0f, 0.0f, 0.0f);  // the view number the header keeps
  rec.IncrementFrame();
  race.game()->EndRecordRace();
  const std::vector<uint8_t> file = race.FileBytes();
  EXPECT_EQ(I32At(file, 8), 6);
  rf::Block a = rf::EmptyBlock(0), b = rf::EmptyBlock(1);
  a.cameraFlags = 0x2;
  const float values[10] = {1.0f, 2.5f, 3.0f, 0, 0, 0, 0, 0, 0, 48.0f};
  std::memcpy(a.camera, values, sizeof values);
  b.cameraFlags = 0x2 | 0x8;
  std::memcpy(b.camera, values, sizeof values);
  b.camera[3] = 9.0f;
  std::vector<uint8_t> want = rf::WriteBlock(a);
  const std::vector<uint8_t> more = rf::WriteBlock(b);
  want.insert(want.end(), more.begin(), more.end());
  EXPECT_EQ(Blocks(file, 1), want);
  // The camera's start values close the header.
  float fov;
  std::memcpy(&fov, file.data() + HeaderSize(1) - 4, 4);
  EXPECT_EQ(fov, 48.0f);
}

TEST(ReplayRecording, AQuitRaceIsCompletedByTheNextRecording) {
  FakeRace race(1);
  setRandInGame(4242);
  race.game()->StartRecordRace();
  for (int i = 0; i < 5; ++i) race.Step();
  // The race is quit: the file stays open, its header still the first one.
  EXPECT_EQ(I32At(race.FileBytes(), 0), 0);
  std::vector<uint8_t> quit;
  SaveFileOps ops = SaveFile::LibraryOps();
  static std::vector<uint8_t>* s_seen;
  s_seen = &quit;
  static std::string s_path;
  s_path = race.Path();
  ops.close = [](FILE* f) {
    const int r = std::fclose(f);
    if (FILE* in = std::fopen(s_path.c_str(), "rb")) {  // the old file as it was closed
      uint8_t b[16];
      const size_t n = std::fread(b, 1, sizeof b, in);
      s_seen->assign(b, b + n);
      std::fclose(in);
    }
    return r;
  };
  SaveFile::SetOps(&ops);
  race.game()->StartRecordRace();
  SaveFile::SetOps(nullptr);
  ASSERT_GE(quit.size(), 4u);
  EXPECT_EQ(I32At(quit, 0), 5);  // completed with its frame count, then truncated
  EXPECT_EQ(race.FileBytes().size(), static_cast<size_t>(HeaderSize(1)));
  EXPECT_EQ(I32At(race.FileBytes(), 0), 0);
}

TEST(ReplayRecording, TheBytesAreTheSameWhateverTheFlushPoints) {
  // Enough changes for more than one buffer: every car moves every frame.
  auto record = [](int margin) {
    FakeRace race(8, {0, 1, 2, 3, 4, 5, 6}, {}, 20);
    race.recorder().m_flushMargin = margin;
    race.game()->StartRecordRace();
    for (int f = 0; f < 600; ++f) {
      for (int i = 0; i < 8; ++i) race.racer(i)->m_pos += Vector4s(3 + i, 1, 7);
      for (int p = 0; p < 7; ++p) FakeRace::Put(*race.police(p), race.police(p)->m_pos + Vector4s(5, 2, 1));
      for (int t = 0; t < 20; ++t) FakeRace::Put(race.traffic(t), race.traffic(t).m_pos + Vector4s(1, 0, 9));
      race.Step();
    }
    race.game()->EndRecordRace();
    return race.FileBytes();
  };
  const std::vector<uint8_t> buffered = record(ReplayFile::kFlushMargin);
  const std::vector<uint8_t> blockByBlock = record(ReplayFile::kStreamBytes);  // a flush after every block
  EXPECT_GT(buffered.size(), static_cast<size_t>(HeaderSize(8) + ReplayFile::kStreamBytes));
  EXPECT_EQ(buffered, blockByBlock);
}

TEST(ReplayRecording, AMoveBeyondSixteenBitsIsCarriedOverTheNextFrames) {
  FakeRace race(1);
  race.game()->StartRecordRace();
  race.scene()->m_startCountdown = 2;
  race.Step();  // the countdown's last step: the start values
  race.racer(0)->m_pos.x += 70000;  // a respawn far along the road
  race.Step();
  race.Step();
  race.Step();
  race.game()->EndRecordRace();
  // 32,767 + 32,767 + 4,466: the replay is where the car is after three frames.
  rf::Block a = RanksBlock(0), b = RanksBlock(1), c = RanksBlock(2);
  a.events = {{2, 1}, {2, 1}};
  b.events = c.events = {{2, 1}};
  rf::Record r;
  r.flags = 0x80;
  r.pos[0] = 32767;
  a.racers = {{0, r}};
  r.frame = 1;
  b.racers = {{0, r}};
  r.frame = 2;
  r.pos[0] = 70000 - 2 * 32767;
  c.racers = {{0, r}};
  std::vector<uint8_t> want;
  for (const rf::Block* k : {&a, &b, &c}) {
    const std::vector<uint8_t> bytes = rf::WriteBlock(*k);
    want.insert(want.end(), bytes.begin(), bytes.end());
  }
  EXPECT_EQ(Blocks(race.FileBytes(), 1), want);
}

// --- failed file operations ---

SaveFileOps g_failing;
int g_writesLeft = 0;

TEST(ReplayRecording, AFileThatCannotBeCreatedLeavesTheRecordingInMemory) {
  FakeRace race(1);
  kvtest::LogCapture log;
  g_failing = SaveFile::LibraryOps();
  g_failing.open = [](const char*, const char*) -> FILE* { return nullptr; };
  SaveFile::SetOps(&g_failing);
  race.game()->StartRecordRace();
  for (int i = 0; i < 3; ++i) race.Step();
  race.game()->EndRecordRace();
  SaveFile::SetOps(nullptr);
  EXPECT_TRUE(race.FileBytes().empty());
  EXPECT_EQ(race.recorder().GetFrameCounter(), 3);  // the frames were made
  EXPECT_TRUE((log.Count("RaceRecorder", "recording in memory only") > 0));
  // No replay of whatever another race left there.
  race.game()->StartReplay();
  EXPECT_TRUE(race.game()->IsReplayEnded());
  race.game()->EndReplay();
}

TEST(ReplayRecording, AFailedWriteStopsWritingAndTheHeaderSaysNoFrames) {
  for (bool failSeek : {false, true}) {
    FakeRace race(1);
    kvtest::LogCapture log;
    g_failing = SaveFile::LibraryOps();
    g_writesLeft = 1 << 30;
    g_failing.write = [](const void* p, size_t s, size_t n, FILE* f) -> size_t {
      if (g_writesLeft-- <= 0) return 0;
      return std::fwrite(p, s, n, f);
    };
    if (failSeek) g_failing.seek = [](FILE*, long, int) { return -1; };
    SaveFile::SetOps(&g_failing);
    race.recorder().m_flushMargin = ReplayFile::kStreamBytes;  // every block its own write
    race.game()->StartRecordRace();
    for (int i = 0; i < 3; ++i) race.Step();
    g_writesLeft = 0;  // the disk is full
    for (int i = 0; i < 3; ++i) race.Step();
    g_writesLeft = 1 << 30;
    race.game()->EndRecordRace();
    SaveFile::SetOps(nullptr);
    const std::vector<uint8_t> file = race.FileBytes();
    EXPECT_TRUE((log.Count("RaceRecorder", "a write failed") > 0)) << failSeek;
    if (failSeek) {
      EXPECT_TRUE((log.Count("RaceRecorder", "the header cannot be rewritten") > 0));
      EXPECT_EQ(I32At(file, 0), 0);  // the first header stays: no frames
    } else {
      ASSERT_GE(file.size(), static_cast<size_t>(HeaderSize(1)));
      EXPECT_EQ(I32At(file, 0), 0);
    }
    race.game()->StartReplay();
    race.scene()->m_startCountdown = 0;
    race.Step();
    EXPECT_TRUE(race.game()->IsReplayEnded()) << failSeek;
    race.game()->EndReplay();
  }
}

}  // namespace
