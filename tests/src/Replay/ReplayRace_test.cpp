// The harness's demo race (eight racers, a police car chasing the player, 20 traffic cars)
// recorded for 1,500 steps after a short countdown, then played back: every car stands at
// its recorded position at every step, the playback starts from the recording's in-race
// seed, and the file is the same at every run (its digest below).
//
// The digest moves whenever the race or the file's layout changes: the failure prints the
// new value (KV_UPDATE_DIGESTS=1 prints it too); once the change is meant, put it here.
#include <gtest/gtest.h>
#include <platform/Platform.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Random.h"
#include "support/RaceSetup.h"
#include "support/TestDirs.h"

namespace {

constexpr uint64_t kReplayFileDigest = 0xa75bf2284c4a9f7eull;
constexpr int kSteps = 1500;
constexpr int kCountdown = 3;

uint64_t Fnv(const std::vector<uint8_t>& bytes) {
  uint64_t h = 1469598103934665603ull;
  for (uint8_t b : bytes) {
    h ^= b;
    h *= 1099511628211ull;
  }
  return h;
}

std::vector<uint8_t> ReadAll(const std::string& path) {
  std::vector<uint8_t> out;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    uint8_t buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.insert(out.end(), buf, buf + n);
    std::fclose(f);
  }
  return out;
}

// The next draws of the in-race stream, which is left as it was.
std::vector<int> NextInRaceDraws() {
  const unsigned kept = g_nRandomSeedInGame;
  std::vector<int> draws;
  for (int i = 0; i < 32; ++i) draws.push_back(getRandInGame());
  setRandInGame(kept);
  return draws;
}

// (A traffic car out of play is recorded at no position: only the ones in play compare.)
struct Positions {
  std::vector<Vector4s> cars, traffic;
  std::vector<bool> inPlay;
};

Positions Take(Scene& s) {
  Positions p;
  for (int i = 0; i < s.m_carList.Count(); ++i) p.cars.push_back(s.m_carList[i]->m_pos);
  for (int i = 0; i < s.m_trafficCars.Size(); ++i) {
    p.traffic.push_back(s.m_trafficCars[i].m_pos);
    p.inPlay.push_back((s.m_trafficCars[i].m_trafficFlags & Scene::kTrafficOutOfPlay) == 0);
  }
  return p;
}

class ReplayRace : public ::testing::Test {
 protected:
  void SetUp() override { dir = kvtest::MakeTempDir("kvreplayrace"); }
  void TearDown() override { platform_SetDataDir(nullptr); }

  // Records the race; the positions after each step, the file's bytes.
  std::vector<Positions> Record(kvtest::RaceHarness& h, unsigned& seed, std::vector<int>& draws) {
    setRand(4242);
    setRandInGame(777);
    EXPECT_TRUE(kvtest::SetUpDemoRace(h));
    platform_SetDataDir(dir.c_str());  // after the harness put the engine's globals back
    Game* game = h.game();
    game->m_recorder.Init(30000, false, nullptr);
    h.scene()->m_startCountdown = kCountdown;
    game->StartRecordRace();
    seed = game->m_recorder.m_savedSeed;
    draws = NextInRaceDraws();
    std::vector<Positions> after;
    for (int s = 0; s < kSteps; ++s) {
      h.RecordedStep();
      after.push_back(Take(*h.scene()));
    }
    EXPECT_TRUE(game->IsRecordingRace());  // the player has not finished yet
    game->EndRecordRace();
    return after;
  }
  std::string dir;
};

TEST_F(ReplayRace, TheDemoRacePlaysBackAsRecorded) {
  kvtest::RaceHarness h;
  unsigned seed = 0;
  std::vector<int> recordedDraws;
  const std::vector<Positions> recorded = Record(h, seed, recordedDraws);
  const std::vector<uint8_t> file = ReadAll(dir + "/replay.sav");
  ASSERT_GT(file.size(), 241245u + 94u * 8u);
  Game* game = h.game();
  EXPECT_EQ(game->m_recorder.GetFrameCounter(), kSteps - kCountdown + 1);
  // The race ran: the player's car went a long way, the traffic too.
  const Vector4s moved = recorded.back().cars[0] - recorded.front().cars[0];
  EXPECT_GT(std::abs(moved.x) + std::abs(moved.z), 20000);
  int inPlay = 0;
  for (const Positions& p : recorded)
    for (bool b : p.inPlay) inPlay += b;
  EXPECT_GT(inPlay, 100);

  // Played back in the same scene: the cars start where the recording left them.
  setRandInGame(1);
  game->StartReplay();
  EXPECT_EQ(g_nRandomSeedInGame, seed);
  EXPECT_EQ(NextInRaceDraws(), recordedDraws);  // the replayed race draws what the recorded one drew
  h.scene()->m_startCountdown = kCountdown;
  int mismatches = 0;
  for (int p = 0; p <= kSteps; ++p) {
    const Positions& want = recorded[p == 0 ? 0 : p - 1];
    h.RecordedStep([&] {
      const Positions got = Take(*h.scene());
      for (size_t i = 0; i < want.cars.size(); ++i) mismatches += !(got.cars[i] == want.cars[i]);
      for (size_t i = 0; i < want.traffic.size(); ++i) mismatches += want.inPlay[i] && !(got.traffic[i] == want.traffic[i]);
      if (mismatches == 1) ADD_FAILURE() << "step " << p << " is off";
    });
  }
  EXPECT_EQ(mismatches, 0);
  EXPECT_TRUE(game->IsReplayEnded());
  game->EndReplay();

  // The same race gives the same file.
  const uint64_t digest = Fnv(file);
  if (getenv("KV_UPDATE_DIGESTS")) printf("kReplayFileDigest = 0x%016llxull\n", static_cast<unsigned long long>(digest));
  EXPECT_EQ(digest, kReplayFileDigest) << std::hex << "0x" << digest << " (replace kReplayFileDigest once the change is meant)";
}

}  // namespace
