// The demo race (8 racers with the 7 police cars among them, 20 traffic cars) with the
// player's car driven by a script of pad keys (throttle, steering both ways, a brake, nitro),
// stepped as the Game's race frame steps it and recorded into "replay.sav" by the Game's own
// recorder. After each step one digest folds every car's position and rotation (its position
// and the angles its body is drawn at; the traffic cars in play by position). The same keys
// give the same digests in a second run and the value below; the recording played back with
// Game::StartReplay gives the recording's digests step for step, in the same process and in
// a fresh one that has only the saved file.
//
// When the race changes on purpose, KV_UPDATE_DIGESTS=1 prints the new kRaceDigest.
#include <gtest/gtest.h>
#include <platform/Platform.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "CGameSettings.h"
#include "CSingleton.h"
#include "GameStates/GamePad.h"
#include "Random.h"
#include "src/Physics/RepeatDigest.h"
#include "support/DemoRaceTraffic.h"

namespace {

constexpr uint64_t kRaceDigest = 0x367a3d982bae8f8dull;
constexpr int kSteps = 1200;
constexpr int kCountdown = 3;
// The child run's switches: the folder holding "replay.sav" and the file it writes its
// digests to.
constexpr const char* kDirVariable = "KV_REPLAY_DIGEST_DIR";
constexpr const char* kOutVariable = "KV_REPLAY_DIGEST_OUT";

// Pad 0's masks as the race reads them.
constexpr unsigned kLeft = 0x1, kRight = 0x2, kBrake = 0x4, kThrottle = 0x8, kNitro = 0x4000;

// The keys held from a step on.
struct Keys {
  int step;
  unsigned held;
};
constexpr Keys kScript[] = {
    {0, kThrottle},           {90, kThrottle | kRight},  {130, kThrottle},         {260, kThrottle | kLeft},
    {300, kThrottle},         {420, kBrake},             {440, kThrottle | kNitro}, {470, kThrottle},
    {600, kThrottle | kLeft}, {660, kThrottle | kRight}, {700, kThrottle},         {900, kBrake | kLeft},
    {930, kThrottle},
};

void SetPad(int step) {
  unsigned held = 0, before = 0;
  for (const Keys& k : kScript) {
    if (k.step <= step - 1) before = k.held;
    if (k.step <= step) held = k.held;
  }
  PadKeysState& pad = GamePadManager::GetInstance()->m_state;
  pad.keys = held;
  pad.pressed = held & ~before;
}

// One step's digest: every car's position and display rotation (the angles the body is
// drawn at, which the recorder keeps whole), then the traffic cars in play by position.
// Recording, they are the step's results; playing back, the position is the one the replay
// put the car at (before the replay's own step touches it) and the rotation the one it
// handed the car.
uint64_t StepDigest(Scene& s, bool replay, const std::vector<Vector4s>& placed) {
  Digest d;
  for (int i = 0; i < s.m_carList.Count(); ++i) {
    const CCar* car = s.m_carList[i];
    if (!car) continue;
    d.Add(replay ? placed[static_cast<size_t>(i)] : car->m_pos);
    if (replay) {
      d.Add(car->m_pitch);
      d.Add(car->m_yaw);
      d.Add(car->m_roll);
    } else {
      for (int a : car->m_storedDisplayAngles) d.Add(a);
    }
  }
  for (int i = 0; i < s.m_trafficCars.Size(); ++i)
    if ((s.m_trafficCars[i].m_trafficFlags & Scene::kTrafficOutOfPlay) == 0) d.Add(s.m_trafficCars[i].m_pos);
  return d.h;
}

// One race step as the Game's race frame runs it: the replay's transfer in, the scene's
// step, the display positions the frame would draw, the recording out; its digest. The last
// steps of the countdown, in which the recorder takes the cars' start positions, are counted
// down here (the start's ticks follow the clock).
uint64_t LogicStep(Game& game, Scene& s) {
  game.InitFrame();
  s.updateReplay(false);
  std::vector<Vector4s> placed;
  for (int i = 0; i < s.m_carList.Count(); ++i) placed.push_back(s.m_carList[i] ? s.m_carList[i]->m_pos : Vector4s());
  if (s.m_startCountdown > 0)
    --s.m_startCountdown;
  else
    s.Update();
  for (int i = 0; i < s.m_carList.Count(); ++i)
    if (CCar* car = s.m_carList[i]) car->m_displayPosInt = car->m_pos;
  for (int i = 0; i < s.m_trafficCars.Size(); ++i) s.m_trafficCars[i].m_displayPosInt = s.m_trafficCars[i].m_pos;
  s.updateReplay(true);
  s.SaveCarPositionsConstFPS();
  return StepDigest(s, game.IsReplay(), placed);
}

// The demo race on `game` with the data folder at `dir`: recorded with the scripted keys, or
// played back from the folder's "replay.sav". The digest after each step.
std::vector<uint64_t> DriveRace(Game& game, const std::string& dir, bool replay) {
  setRandInGame(1234);
  setRand(5678);
  srand48(42);
  platform_SetDataDir(dir.c_str());
  CGameSettings* settings = CSingleton<CGameSettings>::GetInstance();
  const int mode = settings->GetControlMode();
  settings->SetControlMode(2);  // the pad's keys steer
  const char* error = nullptr;
  Scene* scene = kvtest::StartDemoRace(&game, &error);
  EXPECT_EQ(error, nullptr) << error;
  std::vector<uint64_t> digests;
  if (!error) {
    scene->m_startCountdown = kCountdown;
    const Vector4s grid = scene->GetPlayerCar()->m_pos;
    if (replay)
      game.StartReplay();
    else
      game.StartRecordRace();
    for (int step = 0; replay ? !game.IsReplayEnded() && step <= 2 * kSteps : step < kSteps; ++step) {
      SetPad(replay ? -1 : step);
      digests.push_back(LogicStep(game, *scene));
    }
    if (replay) {
      game.EndReplay();
    } else {
      game.EndRecordRace();
      // The keys drove the player's car well away from its grid place.
      const Vector4s moved = scene->GetPlayerCar()->m_pos - grid;
      EXPECT_GT(std::abs(moved.x) + std::abs(moved.z), 20000);
    }
  }
  GamePadManager::GetInstance()->m_state = PadKeysState();
  settings->SetControlMode(mode);
  kvtest::FreeDemoRace(&game, scene);
  platform_SetDataDir(nullptr);
  return digests;
}

// The demo level's game with its race recorder made, as the Game's start-up makes it.
struct RecordingGame : kvtest::DemoLevelGame {
  RecordingGame() {
    if (ok) game->m_recorder.Init(30000, false, nullptr);
  }
};

// The same on a game of its own.
std::vector<uint64_t> RunRace(const std::string& dir, bool replay) {
  RecordingGame g;
  EXPECT_TRUE(g.ok);
  return g.ok ? DriveRace(*g.game, dir, replay) : std::vector<uint64_t>();
}

uint64_t Fold(const std::vector<uint64_t>& digests) {
  Digest d;
  for (uint64_t v : digests) {
    d.Add(static_cast<uint32_t>(v));
    d.Add(static_cast<uint32_t>(v >> 32));
  }
  return d.h;
}

// The first step at which two runs of the race part, or -1.
int FirstDifference(const std::vector<uint64_t>& a, const std::vector<uint64_t>& b) {
  for (size_t i = 0; i < a.size() && i < b.size(); ++i)
    if (a[i] != b[i]) return static_cast<int>(i);
  return a.size() == b.size() ? -1 : static_cast<int>(std::min(a.size(), b.size()));
}

// The first recorded step after the countdown that the playback does not show, or -1: its
// step k + 1 shows the cars where the recorded step k left them, and it ends after the
// recording's last step.
int FirstUnplayedStep(const std::vector<uint64_t>& recorded, const std::vector<uint64_t>& played) {
  for (size_t k = kCountdown; k < recorded.size(); ++k)
    if (k + 1 >= played.size() || played[k + 1] != recorded[k]) return static_cast<int>(k);
  return played.size() == recorded.size() + 1 ? -1 : static_cast<int>(recorded.size());
}

class ReplayDigest : public ::testing::Test {
 protected:
  void SetUp() override { dir = kvtest::MakeTempDir("kvreplaydigest"); }
  std::string dir;
};

TEST_F(ReplayDigest, TheScriptedRaceRepeatsAndPlaysBackStepForStep) {
  std::vector<uint64_t> recorded;
  {
    RecordingGame g;
    ASSERT_TRUE(g.ok);
    recorded = DriveRace(*g.game, dir, false);
    ASSERT_EQ(recorded.size(), static_cast<size_t>(kSteps));
    // The player's car and the race went somewhere.
    EXPECT_NE(recorded[kCountdown], recorded.back());
    // Played back by the same game from the file the recording left, as the end-of-race
    // screen's replay does.
    const std::vector<uint64_t> played = DriveRace(*g.game, dir, true);
    EXPECT_EQ(FirstUnplayedStep(recorded, played), -1) << played.size() << " steps played";
  }
  // The same keys on a fresh game: the same race, step for step, and the recorded value.
  const std::vector<uint64_t> again = RunRace(kvtest::MakeTempDir("kvreplaydigest_again"), false);
  EXPECT_EQ(FirstDifference(recorded, again), -1);
  EXPECT_TRUE(RepeatsAs(Fold(recorded), Fold(again), kRaceDigest, "kRaceDigest"));
}

// The playback in a process of its own, which has only the saved file: this executable run
// again on the test below.
TEST_F(ReplayDigest, ARestartPlaysTheSavedFileBackStepForStep) {
  const std::vector<uint64_t> recorded = RunRace(dir, false);
  ASSERT_EQ(recorded.size(), static_cast<size_t>(kSteps));
  char self[4096];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  ASSERT_GT(n, 0);
  self[n] = 0;
  const std::string out = dir + "/digests.txt";
  const std::string run = "env " + std::string(kDirVariable) + "='" + dir + "' " + kOutVariable + "='" + out + "' '" +
                          self + "' --gtest_filter=ReplayDigest.PlaysBackInThisProcess >'" + dir + "/child.log' 2>&1";
  const int status = std::system(run.c_str());
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the playback process failed: see " << dir << "/child.log";
  std::vector<uint64_t> played;
  std::ifstream in(out);
  for (unsigned long long v; in >> std::hex >> v;) played.push_back(v);
  EXPECT_EQ(FirstUnplayedStep(recorded, played), -1) << played.size() << " steps played";
}

// The child's half: plays the folder's "replay.sav" back and writes each step's digest.
TEST_F(ReplayDigest, PlaysBackInThisProcess) {
  const char* from = std::getenv(kDirVariable);
  const char* to = std::getenv(kOutVariable);
  if (!from || !to) GTEST_SKIP() << "run by ARestartPlaysTheSavedFileBackStepForStep";
  const std::vector<uint64_t> played = RunRace(from, true);
  ASSERT_FALSE(played.empty());
  std::ofstream out(to);
  for (uint64_t v : played) out << std::hex << v << "\n";
}

}  // namespace
