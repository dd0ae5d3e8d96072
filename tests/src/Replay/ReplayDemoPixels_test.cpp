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
#include "demo/DemoCars.h"
#include "src/Lib3D/Lib3DFixture.h"
#include "support/CarTopView.h"
#include "support/DemoGame.h"
#include "support/GLFixture.h"
#include "support/RaceStep.h"
#include "support/ScriptedDriver.h"
#include "support/TrafficDriver.h"

namespace {

class ReplayDemo : public kvtest::GLTest {};

constexpr int kRacers = 8;
constexpr int kPoliceSlot = 8;
constexpr int kTraffic = 20;
constexpr int kCountdown = 3;

// The in-race state of this demo: the race step of the cars (the countdown moves nothing),
// and what the cars' display step records and replays of their headings.
class DemoRace : public GS_Run {
 public:
  DemoRace() : GS_Run(false) {}

  int Create() override {
    Game* game = g_pMainGameClass;
    if (!game->m_pointSystem) game->m_pointSystem = new PointSystem;
    m_scene = std::make_unique<Scene>();
    CMap* map = new CMap;
    if (map->InitFromEntry(0, 1, 1, 0) != 0) {
      delete map;
      return -1;
    }
    m_scene->SetRoadMap(map);
    game->m_scene = m_scene.get();
    game->m_opponentCount = kRacers - 1;
    for (int i = 0; i < 49; ++i) game->m_completionThresholds[i] = 0;
    const RoadStruct& road = map->m_roadData;
    for (int slot = 0; slot <= kPoliceSlot; ++slot) {
      const int section = slot == kPoliceSlot ? 2 : 8 + 3 * (kRacers - 1 - slot);
      Vector4s pos, rot;
      kvtest::StartOn(road, section, pos, rot);
      CCarSettings s;
      s.recordIndex = slot == kPoliceSlot ? demo::kDemoPoliceRecords[0] : demo::kDemoFirstCarModel + slot % 3;
      s.startSection = section;
      s.position = &pos;
      s.rotation = &rot;
      s.human = slot == 0;
      s.grid = slot == 0 || slot == kPoliceSlot ? -1 : kRacers - slot;
      s.personality = slot == 0 || slot == kPoliceSlot ? -1 : slot % 3;
      s.group = slot % 5;
      m_cars[slot] = std::make_unique<CCar>(slot);
      m_scene->m_cars[slot] = m_cars[slot].get();
      m_scene->SetCarList(slot < kRacers ? slot + 1 : kRacers, slot < kRacers ? 0 : 1);
      if (m_cars[slot]->InitCar(s, slot == kPoliceSlot ? 0 : slot % 3, false, false) != 0) return -2;
      CCar& car = *m_cars[slot];
      car.m_rank = slot + 1;
      car.m_aiState = slot == kPoliceSlot ? CCar::AI_STATE_COP_CHASE : CCar::AI_STATE_NEUTRAL;
    }
    CCar& player = *m_cars[0];
    player.m_flags |= CarFlag::kHuman;
    player.m_crimeLevel = 1;
    CCar& cop = *m_cars[kPoliceSlot];
    cop.m_isPolice = true;
    cop.m_copType = CCar::POLICE_NORMAL;
    cop.m_copTarget = &player;
    cop.m_copChaseState = CCar::COP_CHASE_START;
    cop.m_copRoles[0] = true;
    // Traffic at rest round the loop, as the traffic set-up leaves it.
    const auto made = kvtest::MakeTraffic(road, kTraffic);
    m_scene->m_traffic.Init(kTraffic);
    for (int i = 0; i < kTraffic; ++i) {
      CTrafficCar& t = m_scene->m_traffic[i];
      const CTrafficCar& m = *made[i];
      t.m_road = &road;
      t.m_topSpeed = m.m_topSpeed;
      t.m_maxSpeed = m.m_maxSpeed;
      t.m_mass = m.m_mass;
      t.m_laneOffset = m.m_laneOffset;
      t.m_section = m.m_section;
      t.m_prevSection = m.m_prevSection;
      t.m_nextSection = m.m_nextSection;
      t.m_pos = t.m_prevPos = m.m_pos;
      t.SetRotation(Vector4s(0, m.m_trafficYaw, 0));
      t.m_dir = m.m_dir;
      t.ResetFactors();
    }
    m_scene->m_trafficActive = true;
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
    for (int i = 0; i < s.m_traffic.Size(); ++i) {
      CTrafficCar& t = s.m_traffic[i];
      if (game.IsReplay())
        t.SetRotation(game.GetReplayRotation(i, 0, true));
      else if (game.IsRecordingRace())
        game.RecordRotation(i, 0, t.m_trafficYaw, 0, 0, true);
      t.m_displayPosInt = t.m_pos;
    }
  }

  void Render() override {
    const CCar& player = *m_cars[0];
    kvtest::BeginTopView(player.m_pos.x, player.m_pos.z, 4096.0f);
    m_scene->m_map->DrawDebug();
    for (int i = 0; i < m_scene->m_traffic.Size(); ++i) {
      const CTrafficCar& t = m_scene->m_traffic[i];
      const float v[12] = {-(t.m_pos.x - 80.0f), t.m_pos.z - 80.0f, t.m_pos.y + 100.0f, -(t.m_pos.x + 80.0f),
                           t.m_pos.z - 80.0f,    t.m_pos.y + 100.0f, -(t.m_pos.x + 80.0f), t.m_pos.z + 80.0f,
                           t.m_pos.y + 100.0f,   -(t.m_pos.x - 80.0f), t.m_pos.z + 80.0f, t.m_pos.y + 100.0f};
      g_pLib3D->EnableClientStateColorArray(false);
      glColor4f(0.2f, 0.9f, 0.3f, 1.0f);
      glVertexPointer(3, GL_FLOAT, 0, v);
      glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
    }
    for (int slot = kPoliceSlot; slot >= 0; --slot) {
      if (slot == 0)
        kvtest::DrawCarBox(*m_cars[slot], 1.0f, 0.0f, 0.0f);
      else if (slot == kPoliceSlot)
        kvtest::DrawCarBox(*m_cars[slot], 1.0f, 1.0f, 1.0f);
      else
        kvtest::DrawCarBox(*m_cars[slot], 0.0f, 0.3f, 1.0f);
    }
    kvtest::EndTopView();
  }

  std::unique_ptr<Scene> m_scene;
  std::unique_ptr<CCar> m_cars[kPoliceSlot + 1];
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
  EXPECT_EQ(written, kRecordedSteps - kCountdown + 1);

  // The replay: a new race on the grid, the cars moved by the file.
  game->StartReplay();
  game->PopState(false);
  auto* replay = new DemoRace;
  game->PushState(replay);
  ASSERT_EQ(game->CurrentState(), replay);
  std::vector<uint8_t> replayedShot;
  int lastRead = -1;
  while (!game->IsReplayEnded() && replay->m_steps < kRecordedSteps + 10) {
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
