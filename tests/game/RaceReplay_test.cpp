// The replay of a race the player drove: the demo race under the menus, restarted and
// recorded from the last second of its countdown, driven flat out with the nitro (into a
// crash's slow motion); then the race played back the way the replay menu's watch row plays
// it (Game::quitToMainMenu restarting the race with Game::StartReplay), drawn in the race
// camera: race_recorded_*.png and race_replayed_*.png are saved at the same frames after
// the go, and every played-back frame puts the cars where the race showed them.
#include <map>
#include <string>
#include <vector>

#include "Physics/CCar.h"
#include "Replay/RaceRecorder.h"
#include "app.h"
#include "src/Menu/RaceMenuFixture.h"

namespace {

using racemenu::RaceMenuTest;

class RaceReplay : public RaceMenuTest {};

// Every racer's position, in the scene's car order.
std::vector<int> Positions(Scene& s) {
  std::vector<int> out;
  for (int i = 0; i < s.m_carList.Count(); ++i)
    if (const CCar* car = s.m_carList[i]) out.insert(out.end(), {car->m_pos.x, car->m_pos.y, car->m_pos.z});
  return out;
}

// Where the race showed every car in this frame, as the recorder takes it: a racer at its
// position, or while slow motion runs (a frame recorded per displayed frame) at its
// displayed one; a police car at its displayed position.
std::vector<int> ShownPositions(Game& game, Scene& s) {
  std::vector<int> out;
  for (int i = 0; i < s.m_carList.Count(); ++i)
    if (const CCar* car = s.m_carList[i]) {
      const Vector4s& p = i < s.m_racerCount && game.m_slowMotionDivisor <= 0 ? car->m_pos : car->m_displayPosInt;
      out.insert(out.end(), {p.x, p.y, p.z});
    }
  return out;
}

// Distinct colours in the picture's middle band: a drawn race has hundreds.
size_t Colours(const std::vector<uint8_t>& rgba) {
  std::map<uint32_t, int> seen;
  const size_t w = 854;
  for (size_t y = 60; y < 420; y += 3)
    for (size_t x = 0; x < w; x += 3) {
      const uint8_t* p = &rgba[(y * w + x) * 4];
      seen[static_cast<uint32_t>(p[0]) << 16 | p[1] << 8 | p[2]]++;
    }
  return seen.size();
}

// The race at its countdown's last tick (a second before the go). The steps before the go
// are where the recorder takes every car's start values and where a replay puts the cars at
// them: a race let off with its countdown skipped is recorded against no start and played
// back from wherever the recording left the cars (every position out by that much).
void ToTheLastTick(Scene* scene) {
  scene->m_startPhase = 4;
  scene->m_startCountdown = 12;
  scene->m_lastTickTime = GetCurrentTimeMiliseconds();
}

// Every racer's position after each frame, by the recorder's frame: key 0 holds the grid
// the countdown ended on (the start values), key k the race after its k-th step.
using Frames = std::map<int, std::vector<int>>;

// The race restarted (as the pause menu restarts it: recorded again from its loading) and
// recorded through the last second of its countdown and 160 frames after the go, flat out
// on the accelerator (a second finger) with the nitro after a second; the race saved at the
// frames after the go in `shots` as race_recorded_N.png.
Frames RecordRace(kvtest::MenuHarness& menu, Game* game, Scene* scene, const std::vector<int>& shots) {
  Frames recorded;
  game->quitToMainMenu(true, false, true);
  ToTheLastTick(scene);
  menu.Press(792, 395, 1);
  for (int i = 0; i < 100 && scene->m_startCountdown > 0; ++i) {
    menu.Frames(1);
    recorded[game->Recorder().GetFrameCounter()] = ShownPositions(*game, *scene);
  }
  for (int frame = 1; frame <= 160; ++frame) {
    if (frame == 30) menu.Tap(783, 430);
    menu.Frames(1);
    recorded[game->Recorder().GetFrameCounter()] = ShownPositions(*game, *scene);
    for (int s : shots)
      if (s == frame) menu.Save("race_recorded_" + std::to_string(frame));
  }
  menu.Release(792, 395, 1);
  menu.Frames(1);
  return recorded;
}

// Watch, as the replay menu's row does: the race is set up again and played back from the
// recording, from the same last second of its countdown.
void Watch(Game* game, Scene* scene) {
  game->quitToMainMenu(true, true, true);
  ToTheLastTick(scene);
}

TEST_F(RaceReplay, TheRecordedRaceIsPlayedBackAndDrawnInTheRaceCamera) {
  ASSERT_TRUE(game->IsRecordingRace());
  const std::vector<int> shots = {30, 90, 150};
  const Frames recorded = RecordRace(menu, game, scene, shots);
  ASSERT_FALSE(recorded.empty());
  ASSERT_NE(recorded.begin()->second, recorded.rbegin()->second) << "the cars moved";

  Watch(game, scene);
  ASSERT_TRUE(game->IsReplay());
  ASSERT_EQ(menu.TopId(), STATE_RUN);
  EXPECT_GT(game->Recorder().GetTotalFrames(), 100);
  for (int i = 0; i < 100 && scene->m_startCountdown > 0; ++i) menu.Frames(1);
  const std::vector<int> first = Positions(*scene);
  for (int frame = 1; frame <= 150 && !game->IsReplayEnded(); ++frame) {
    menu.Frames(1);
    for (int s : shots)
      if (s == frame) {
        menu.Save("race_replayed_" + std::to_string(frame));
        EXPECT_GT(Colours(menu.Capture()), 200u) << "the replay drawn at frame " << frame;
      }
  }
  EXPECT_GT(game->Recorder().GetFrameCounter(), 100) << "frames played back";
  EXPECT_FALSE(Positions(*scene) == first) << "the cars move in the replay";
}

// The replay's countdown holds every car on the recorded grid; after the go each played-back
// frame puts every car where the race had it after that step.
TEST_F(RaceReplay, APlayedBackRaceRepeatsTheRaceFrameByFrame) {
  ASSERT_TRUE(game->IsRecordingRace());
  const Frames recorded = RecordRace(menu, game, scene, {});
  ASSERT_EQ(recorded.count(0), 1u);
  Watch(game, scene);
  ASSERT_TRUE(game->IsReplay());
  int countdown = 0, compared = 0;
  for (int frame = 1; frame <= 200 && !game->IsReplayEnded(); ++frame) {
    menu.Frames(1);
    const int counter = game->Recorder().GetFrameCounter();
    // (Before the go the replay's counter stands at -1.)
    auto it = recorded.find(counter < 0 ? 0 : counter);
    if (it == recorded.end()) continue;
    const std::vector<int> now = Positions(*scene);
    ASSERT_EQ(now.size(), it->second.size());
    for (size_t k = 0; k < now.size(); ++k)
      ASSERT_EQ(now[k], it->second[k]) << "car " << k / 3 << " axis " << k % 3 << " at played-back frame " << counter;
    ++(counter < 0 ? countdown : compared);
  }
  EXPECT_GT(countdown, 20) << "countdown frames compared";
  EXPECT_GT(compared, 150) << "frames after the go compared";
}

}  // namespace
