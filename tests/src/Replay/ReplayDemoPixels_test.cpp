// A race on the demo content recorded and replayed through the Game's own frame: an in-race
// state on the stack whose step drives eight racers (the player's car by the AI), a police
// car and 20 traffic cars; the Game records every step through the state's replay hooks,
// then the race is played back with Game::StartReplay in a new state. The log shows the
// frames written and read; the race from above at one step and at the same step of its
// replay are saved (replay_step_recorded.png, replay_step_replayed.png) and are alike.
#include <GLES/gl.h>
#include <gtest/gtest.h>
#include <platform/Platform.h>

#include <cstdio>
#include <memory>

#include "GameStates/GS_Run.h"
#include "Lib3D/Lib3D.h"
#include "Physics/CCar.h"
#include "Physics/Map.h"
#include "PointsSystem/PointSystem.h"
#include "Scene/Scene.h"
#include "src/Lib3D/Lib3DFixture.h"
#include "support/DemoRaceGrid.h"
#include "support/DemoGame.h"
#include "support/GLFixture.h"
#include "support/RaceStep.h"

namespace {

class ReplayDemo : public kvtest::GLTest {};

constexpr int kCountdown = 3;

// The in-race state of this demo: the race step of the cars (the countdown moves nothing),
// and what the cars' display step records and replays of their headings.
class DemoRace : public GS_Run {
 public:
  DemoRace() : GS_Run(false) {}

  int Create() override {
    m_scene = std::make_unique<Scene>();
    const int placed = kvtest::PlaceDemoRace(*m_scene, m_cars);
    if (placed != 0) return placed;
    // The race's own traffic round the loop.
    g_pMainGameClass->m_noTraffic = 0;
    m_scene->TraficInit(true);
    if (!m_scene->m_trafficEnabled) return -3;
    m_scene->m_startPhase = 6;
    m_scene->m_startCountdown = kCountdown;
    return 0;
  }
  void Release() override {
    if (g_pMainGameClass && g_pMainGameClass->m_scene == m_scene.get()) g_pMainGameClass->m_scene = nullptr;
    for (CCar*& c : m_scene->m_cars) c = nullptr;
  }

  void Update() override {
    Game& game = *g_pMainGameClass;
    Scene& s = *m_scene;
    ++m_steps;
    if (s.m_startCountdown > 0) {
      --s.m_startCountdown;
    } else {
      kvtest::RunRaceStep(game, s, 0, true);
    }
    // The display step: headings recorded, or taken back from the replay.
    for (int i = 0; i < s.m_carList.Count(); ++i) {
      CCar* car = s.m_carList[i];
      if (game.IsReplay()) {
        car->SetRotation(game.GetReplayRotation(i, 0, false));
        car->UpdateDirectionVector();
      } else if (game.IsRecordingRace()) {
        game.RecordRotation(i, car->m_pitch, car->m_yaw, car->m_roll, 0, false);
      }
      car->m_displayPosInt = car->m_pos;
    }
    for (int i = 0; i < s.m_trafficCars.Size(); ++i) {
      CTrafficCar& t = s.m_trafficCars[i];
      if (game.IsReplay())
        t.SetRotation(game.GetReplayRotation(i, 0, true));
      else if (game.IsRecordingRace())
        game.RecordRotation(i, 0, t.m_trafficYaw, 0, 0, true);
      t.m_displayPosInt = t.m_pos;
    }
  }

  void Render() override {
    kvtest::DrawDemoRaceFromAbove(*m_scene, m_cars, [this] {
      for (int i = 0; i < m_scene->m_trafficCars.Size(); ++i) {
        const CTrafficCar& t = m_scene->m_trafficCars[i];
        const float x = static_cast<float>(-t.m_pos.x), z = static_cast<float>(t.m_pos.z), y = t.m_pos.y + 100.0f;
        const float v[12] = {x - 80, z - 80, y, x + 80, z - 80, y, x + 80, z + 80, y, x - 80, z + 80, y};
        g_pLib3D->EnableClientStateColorArray(false);
        glColor4f(0.2f, 0.9f, 0.3f, 1.0f);
        glVertexPointer(3, GL_FLOAT, 0, v);
        glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
      }
    });
  }

  std::unique_ptr<Scene> m_scene;
  kvtest::DemoRaceCars m_cars;
  int m_steps = 0;
};

// One frame 40 ms after the last: one logic step, then the drawing.
void StepFrame(kvtest::DemoGame& demo) {
  platform_AdvanceClockBy(40);
  demo.game()->TimerCallback();
  glFinish();
}

}  // namespace

TEST_F(ReplayDemo, ARecordedRaceReplaysThroughTheGame) {
  constexpr int kShotStep = 400;
  constexpr int kRecordedSteps = 600;
  kvtest::ResetGLState();
  kvtest::DemoGame demo;
  ASSERT_TRUE(demo.Start());
  const std::string data = kvtest::MakeTempDir("kvreplaydemo");
  platform_SetDataDir(data.c_str());
  Game* game = demo.game();

  auto* race = new DemoRace;
  game->PushState(race);
  ASSERT_EQ(game->CurrentState(), race);
  game->StartRecordRace();  // as the race loading's step does
  std::vector<uint8_t> recordedShot;
  while (race->m_steps < kRecordedSteps) {
    StepFrame(demo);
    if (race->m_steps == kShotStep) {
      recordedShot = kvtest::ReadScreen();
      kvtest::SaveScreen("replay_step_recorded");
    }
  }
  const int written = game->m_recorder.GetFrameCounter();
  game->EndRecordRace();
  FILE* f = std::fopen((data + "/replay.sav").c_str(), "rb");
  ASSERT_TRUE(f);
  std::fseek(f, 0, SEEK_END);
  const long size = std::ftell(f);
  std::fclose(f);
  printf("recorded: %d steps, %d frames written, replay.sav %ld bytes\n", kRecordedSteps, written, size);
  // One frame a step after the countdown, and one a displayed frame while a crash with the
  // traffic slows the race down.
  EXPECT_GE(written, kRecordedSteps - kCountdown + 1);

  // The replay: a new race on the grid, the cars moved by the file.
  game->StartReplay();
  game->PopState(false);
  auto* replay = new DemoRace;
  game->PushState(replay);
  ASSERT_EQ(game->CurrentState(), replay);
  std::vector<uint8_t> replayedShot;
  int lastRead = -1;
  while (!game->IsReplayEnded() && replay->m_steps < 3 * kRecordedSteps) {
    StepFrame(demo);
    lastRead = game->m_recorder.GetFrameCounter();
    // Replay step s + 1 shows the cars where recorded step s left them.
    if (replay->m_steps == kShotStep + 1) {
      replayedShot = kvtest::ReadScreen();
      kvtest::SaveScreen("replay_step_replayed");
    }
  }
  printf("replayed: %d steps, %d of %d frames read\n", replay->m_steps, lastRead, game->m_recorder.GetTotalFrames());
  EXPECT_TRUE(game->IsReplayEnded());
  EXPECT_EQ(lastRead, written);
  game->EndReplay();

  ASSERT_FALSE(recordedShot.empty());
  ASSERT_EQ(recordedShot.size(), replayedShot.size());
  size_t differing = 0;
  for (size_t i = 0; i < recordedShot.size(); ++i) differing += recordedShot[i] != replayedShot[i];
  EXPECT_EQ(differing, 0u) << "the replayed step differs from the recorded one";
  // The player's car sits in the middle of both.
  EXPECT_EQ(kvtest::PixelAt(replayedShot, 427, 240) >> 8, 0xFF0000u);
  game->ClearStateStack(false);
}
