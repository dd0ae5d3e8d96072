// The recording and replay front: the two flags against the recorder's own calls, the
// in-race seed across a recording and its playback, and the forwarding of every per-step
// record and query to the racer or traffic variant.
#include <gtest/gtest.h>
#include <platform/Platform.h>

#include <functional>
#include <string>
#include <vector>

#include "Game.h"
#include "Random.h"
#include "Replay/RaceRecorder.h"
#include "support/EngineGlobals.h"

namespace {

// Logs each call by name (with its arguments where they matter) and answers from them.
class SpyRecorder : public RaceRecorder {
 public:
  // Kept in call order and compared whole, so an extra, missing or swapped recorder call fails a
  // test just as a wrong argument does.
  std::vector<std::string> calls;
  void Log(std::string s) { calls.push_back(std::move(s)); }
  // Puts a comma before a number only once the string holds something, so {1, 2, 3} gives
  // "(1,2,3)". A bool in the list arrives as 0 or 1, which is why the expected names read "(2,1)"
  // for index 2 and true.
  static std::string Args(std::initializer_list<int> v) {
    std::string s;
    for (int x : v) s += (s.empty() ? "" : ",") + std::to_string(x);
    return "(" + s + ")";
  }

  // Goes on into the real recorder after logging. The real method calls EndRecordRace, which is
  // virtual and lands back in this spy, so one start leaves two entries in the log.
  void StartRecordRace() override {
    Log("StartRecordRace");
    RaceRecorder::StartRecordRace();
  }
  void EndRecordRace() override { Log("EndRecordRace"); }
  void StartReplay() override { Log("StartReplay"); }
  void EndReplay() override { Log("EndReplay"); }
  // Also runs the real method, so the seed is handled as in a normal playback. The file calls
  // around it, StartReplay and EndReplay, are only logged and open nothing.
  void RestoreGameRandomSeed() override {
    Log("RestoreGameRandomSeed");
    RaceRecorder::RestoreGameRandomSeed();
  }
  bool IsReplayEnded() override { Log("IsReplayEnded"); return true; }
  void IncrementFrame() override { Log("IncrementFrame"); }
  void AddEventToFrame(int t, int v) override { Log("AddEventToFrame" + Args({t, v})); }
  void RecordSettings() override { Log("RecordSettings"); }
  unsigned GetReplaySettings() override { Log("GetReplaySettings"); return 77; }
  void RecordPosition(int c) override { Log("RecordPosition" + Args({c})); }
  void RecordTrafficPosition(int c) override { Log("RecordTrafficPosition" + Args({c})); }
  // The index comes back in x, and the constants 1 and 2 mark the racer variant, where the traffic
  // variant below answers 3 and 4. A front that logged the right call but returned another one's
  // result would still be caught.
  Vector4s GetReplayPosition(int c) override { Log("GetReplayPosition" + Args({c})); return {c, 1, 2}; }
  Vector4s GetTrafficReplayPosition(int c) override { Log("GetTrafficReplayPosition" + Args({c})); return {c, 3, 4}; }
  void RecordRotation(int c, int a, int b, int d, int s) override { Log("RecordRotation" + Args({c, a, b, d, s})); }
  void RecordTrafficRotation(int c, int a, int b, int d, int s) override {
    Log("RecordTrafficRotation" + Args({c, a, b, d, s}));
  }
  Vector4s GetReplayRotation(int c, int s) override { Log("GetReplayRotation" + Args({c, s})); return {c, s, 5}; }
  Vector4s GetTrafficReplayRotation(int c, int s) override {
    Log("GetTrafficReplayRotation" + Args({c, s}));
    return {c, s, 6};
  }
  void RecordParameter(int c, int t, int v) override { Log("RecordParameter" + Args({c, t, v})); }
  void RecordTrafficParameter(int c, int t, int v) override { Log("RecordTrafficParameter" + Args({c, t, v})); }
  int GetReplayParameter(int c, int t) override { Log("GetReplayParameter" + Args({c, t})); return 10 * c + t; }
  // The racer formula with its sign turned, so the two variants cannot be confused: index 5 and
  // type 1 give -51 here and 51 there.
  int GetTrafficReplayParameter(int c, int t) override {
    Log("GetTrafficReplayParameter" + Args({c, t}));
    return -(10 * c + t);
  }
  bool IsReplayCrashing(int c, bool t) override { Log("IsReplayCrashing" + Args({c, t})); return t; }
  void SaveCrashQuat(int c, bool t) override { Log("SaveCrashQuat" + Args({c, t})); }
  // Both arguments travel back in x and y, so the caller's index and flag can be checked in the
  // result as well as in the log.
  Quat4s GetCrashQuat(int c, bool t) override { Log("GetCrashQuat" + Args({c, t})); return {c, t, 0, 65536}; }
  void RecordInput(int i) override { Log("RecordInput" + Args({i})); }
  int GetReplayInput() override { Log("GetReplayInput"); return 8; }
  // Only the index and the first float are logged, the float cut to an int: 2.0f becomes 2. The
  // other two values are not checked by these tests.
  void RecordCamera(int i, float x, float, float) override { Log("RecordCamera" + Args({i, int(x)})); }
  Vector3d GetCamera(int i) override { Log("GetCamera" + Args({i})); return {float(i), 0.5f, 0.25f}; }
};

// Game reaches its recorder through the virtual Recorder(), and this override puts the spy in its
// place. The spy is a member of the derived class, so it is built after Game and destroyed before
// it; Game's own constructor and destructor cannot reach it through this override.
class SpyGame : public Game {
 public:
  SpyGame() : Game(const_cast<char*>("test"), 854, 480, 0, 0) {}
  RaceRecorder& Recorder() override { return spy; }
  SpyRecorder spy;
};

class ReplayFront : public ::testing::Test {
 protected:
  void SetUp() override {
    kvtest::EngineGlobals::Reset();
    // Set before the game is built, because the Game constructor takes its starting game time from
    // this clock.
    platform_SetVirtualClock(16, 100000);
    game = new SpyGame;
    g_pMainGameClass = game;
  }
  void TearDown() override {
    delete game;
    kvtest::EngineGlobals::Reset();
  }
  std::vector<std::string>& calls() { return game->spy.calls; }
  SpyGame* game = nullptr;
};

using Calls = std::vector<std::string>;

// Walks one game through the whole life of both flags, so each block starts from the state the
// block before it left behind. The log is cleared between blocks to hold only the calls of the
// step under test.
TEST_F(ReplayFront, RecordingAndPlaybackKeepTheFlagsInStepWithTheRecorder) {
  game->StartRecordRace();
  EXPECT_TRUE(game->IsRecordingRace());
  EXPECT_FALSE(game->IsReplay());
  EXPECT_EQ(calls(), (Calls{"StartRecordRace", "EndRecordRace"}));  // the recorder closes an earlier file first

  // A playback asked for during a recording ends the recording before opening the file.
  calls().clear();
  game->StartReplay();
  EXPECT_FALSE(game->IsRecordingRace());
  EXPECT_TRUE(game->IsReplay());
  EXPECT_EQ(calls(), (Calls{"EndRecordRace", "StartReplay", "RestoreGameRandomSeed"}));

  // During a playback no recording starts: its file is not touched.
  calls().clear();
  game->StartRecordRace();
  EXPECT_TRUE(calls().empty());
  EXPECT_FALSE(game->IsRecordingRace());
  EXPECT_TRUE(game->IsReplay());

  game->EndReplay();
  EXPECT_FALSE(game->IsReplay());
  EXPECT_EQ(calls(), (Calls{"EndReplay"}));

  // Without a playback, ending one leaves the recorder alone.
  calls().clear();
  game->EndReplay();
  EXPECT_TRUE(calls().empty());

  // A playback after the recording ended opens the file straight away.
  game->StartRecordRace();
  game->EndRecordRace();
  EXPECT_FALSE(game->IsRecordingRace());
  calls().clear();
  game->StartReplay();
  // No EndRecordRace here, unlike the first playback: the recording flag was already down when
  // StartReplay looked at it.
  EXPECT_EQ(calls(), (Calls{"StartReplay", "RestoreGameRandomSeed"}));
}

// The lock masks the flag in IsRecordingRace and does not end the recording: once the lock is back
// at 0 the same recording is reported again, without a second start.
TEST_F(ReplayFront, ReplayLockHidesTheRecordingFlag) {
  game->StartRecordRace();
  game->m_replayLocked = 1;
  EXPECT_FALSE(game->IsRecordingRace());
  game->m_replayLocked = 0;
  EXPECT_TRUE(game->IsRecordingRace());
}

// The real recorder (no spy): the playback repeats the in-race draws the recording began with.
TEST(ReplaySeed, PlaybackRestoresTheSeedTheRecordingBeganWith) {
  kvtest::EngineGlobals::Reset();
  Game game(const_cast<char*>("test"), 854, 480, 0, 0);
  g_pMainGameClass = &game;
  // The seed has to be in place before StartRecordRace, since the start of the recording is the
  // moment whose seed the playback brings back.
  setRandInGame(12345);
  game.StartRecordRace();
  std::vector<int> recorded;
  // Both loops must ask for the same range and the same number of draws. The values are compared
  // one by one, so a different range would give other numbers even from the right seed.
  for (int i = 0; i < 5; ++i) recorded.push_back(getRandInGame(0, 1000));
  game.EndRecordRace();
  // Moves the generator well past the recorded draws. Without a restored seed the playback would
  // continue from here and produce a different run of numbers.
  for (int i = 0; i < 7; ++i) getRandInGame();  // the race went on after the recording
  game.StartReplay();
  std::vector<int> replayed;
  for (int i = 0; i < 5; ++i) replayed.push_back(getRandInGame(0, 1000));
  EXPECT_EQ(replayed, recorded);
  game.EndReplay();
  // The game is a local that dies at the end of this scope, so the global pointer to it is cleared
  // first.
  g_pMainGameClass = nullptr;
  kvtest::EngineGlobals::Reset();
}

TEST_F(ReplayFront, EveryForwarderReachesItsRacerOrTrafficVariant) {
  // One row of the table: the forwarder to run, the single log entry it must leave and its printed
  // result. Forwarders that return nothing answer an empty string, so one comparison serves them
  // as well.
  struct Case {
    std::function<std::string()> call;  // answers the result, printed
    const char* expectedCall;
    const char* expectedResult;
  };
  // Prints the three components with spaces between them, so the spy's {6, 1, 2} reads "6 1 2".
  auto v = [](Vector4s p) { return std::to_string(p.x) + " " + std::to_string(p.y) + " " + std::to_string(p.z); };
  Game* g = game;
  // Mostly in pairs, racer then traffic, with different indices so that a row cannot pass on its
  // neighbour's call. For the record and get pairs the last bool chooses the recorder method and
  // is not passed on. For the crash calls it is an argument of one shared method, so it shows up
  // in the log.
  const Case cases[] = {
      {[&] { g->RecordPosition(3, false); return std::string(); }, "RecordPosition(3)", ""},
      {[&] { g->RecordPosition(4, true); return std::string(); }, "RecordTrafficPosition(4)", ""},
      {[&] { g->RecordRotation(1, 2, 3, 4, 2, false); return std::string(); }, "RecordRotation(1,2,3,4,2)", ""},
      {[&] { g->RecordRotation(5, 6, 7, 8, 0, true); return std::string(); }, "RecordTrafficRotation(5,6,7,8,0)", ""},
      {[&] { g->RecordParameter(2, 4, 900, false); return std::string(); }, "RecordParameter(2,4,900)", ""},
      {[&] { g->RecordParameter(9, 1, -5, true); return std::string(); }, "RecordTrafficParameter(9,1,-5)", ""},
      {[&] { return v(g->GetReplayPosition(6, false)); }, "GetReplayPosition(6)", "6 1 2"},
      {[&] { return v(g->GetReplayPosition(7, true)); }, "GetTrafficReplayPosition(7)", "7 3 4"},
      {[&] { return v(g->GetReplayRotation(2, 1, false)); }, "GetReplayRotation(2,1)", "2 1 5"},
      {[&] { return v(g->GetReplayRotation(3, 2, true)); }, "GetTrafficReplayRotation(3,2)", "3 2 6"},
      {[&] { return std::to_string(g->GetReplayParameter(4, 3, false)); }, "GetReplayParameter(4,3)", "43"},
      {[&] { return std::to_string(g->GetReplayParameter(5, 1, true)); }, "GetTrafficReplayParameter(5,1)", "-51"},
      {[&] { return std::to_string(g->IsReplayCrashing(1, false)); }, "IsReplayCrashing(1,0)", "0"},
      {[&] { return std::to_string(g->IsReplayCrashing(2, true)); }, "IsReplayCrashing(2,1)", "1"},
      {[&] { g->SaveCrashQuat(3, true); return std::string(); }, "SaveCrashQuat(3,1)", ""},
      {[&] {
         // The z component is left out of the printed text, so this row checks x, y and w only.
         Quat4s q = g->GetCrashQuat(4, true);
         return std::to_string(q.x) + " " + std::to_string(q.y) + " " + std::to_string(q.w);
       },
       "GetCrashQuat(4,1)", "4 1 65536"},
      {[&] { g->RecordInput(0x4001); return std::string(); }, "RecordInput(16385)", ""},
      {[&] { return std::to_string(g->GetReplayInput()); }, "GetReplayInput", "8"},
      {[&] { g->RecordCamera(5, 2.0f, 0, 0); return std::string(); }, "RecordCamera(5,2)", ""},
      {[&] {
         // std::to_string prints a float with six decimals, hence "2.000000 0.500000" for the
         // spy's 2 and 0.5.
         Vector3d c = g->GetCamera(2);
         return std::to_string(c.x) + " " + std::to_string(c.y);
       },
       "GetCamera(2)", "2.000000 0.500000"},
      {[&] { g->AddEventToFrame(8, 150); return std::string(); }, "AddEventToFrame(8,150)", ""},
      {[&] { g->IncrementFrame(); return std::string(); }, "IncrementFrame", ""},
      {[&] { return std::to_string(g->IsReplayEnded()); }, "IsReplayEnded", "1"},
      {[&] { g->RecordSettings(); return std::string(); }, "RecordSettings", ""},
      {[&] { return std::to_string(g->GetReplaySettings()); }, "GetReplaySettings", "77"},
  };
  for (const Case& c : cases) {
    calls().clear();
    const std::string result = c.call();
    // Compared with a list of exactly one call, so a forwarder that reached both variants, or the
    // same one twice, fails.
    EXPECT_EQ(calls(), (Calls{c.expectedCall})) << c.expectedCall;
    EXPECT_EQ(result, c.expectedResult) << c.expectedCall;
  }
}

}  // namespace
