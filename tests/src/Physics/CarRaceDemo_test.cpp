// A race on the demo content: the player's car driven by the AI against seven AI racers on
// the demo city loop, a police car called at crime level 1, all built by InitCar from the
// demo package's records. The log shows each racer's laps, place and AI state and the chase
// state every ten seconds; then the cars are drawn from above as boxes over the road's
// debug drawing (the player red, the AI racers blue, the police car white).
#include <GLES/gl.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "GameStates/gxGameState.h"
#include "Lib3D/Lib3D.h"
#include "Physics/CCar.h"
#include "Physics/Map.h"
#include "PointsSystem/PointSystem.h"
#include "Scene/Scene.h"
#include "demo/DemoCareer.h"
#include "demo/DemoCars.h"
#include "src/Lib3D/Lib3DFixture.h"
#include "support/CarTopView.h"
#include "support/DemoGame.h"
#include "support/GLFixture.h"
#include "support/RaceStep.h"
#include "support/ScriptedDriver.h"

namespace {

class CarRaceDemo : public kvtest::GLTest {};

class RaceFromAbove : public gxGameState {
 public:
  static constexpr float kHalfWidth = 4096.0f;
  static constexpr int kRacers = 8;
  static constexpr int kPoliceSlot = 8;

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
    game->m_opponentCount = 7;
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
      car.StartEngineSounds();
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
    m_scene->m_startPhase = 6;
    m_scene->m_startCountdown = 0;
    return 0;
  }
  void Release() override {
    if (g_pMainGameClass && g_pMainGameClass->m_scene == m_scene.get()) g_pMainGameClass->m_scene = nullptr;
    for (CCar*& c : m_scene->m_cars) c = nullptr;
  }
  void Update() override {}
  void Step() {
    kvtest::RunRaceStep(*g_pMainGameClass, *m_scene, 0, true);
    ++g_pMainGameClass->m_stepCount;
  }
  void Render() override {
    const CCar& player = *m_cars[0];
    kvtest::BeginTopView(player.m_pos.x, player.m_pos.z, kHalfWidth);
    m_scene->m_map->DrawDebug();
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
};

}  // namespace

TEST_F(CarRaceDemo, SevenAIRacersThePlayerAndAPoliceCarOnTheDemoLoop) {
  kvtest::ResetGLState();
  kvtest::DemoGame demo;
  ASSERT_TRUE(demo.Start());
  auto* state = new RaceFromAbove;
  demo.game()->PushState(state);
  ASSERT_EQ(demo.game()->CurrentState(), state);
  const Scene& scene = *state->m_scene;
  int maxLaps = 0;
  for (int step = 0; step < 3000; ++step) {
    state->Step();
    if (step % 250 == 249) {
      printf("second %3d:", (step + 1) / 25);
      for (int i = 0; i < RaceFromAbove::kRacers; ++i) {
        const CCar& car = *state->m_cars[i];
        printf(" [%d: lap %d place %d ai %d sec %d]", i, car.m_lapsDone, car.m_playerPlace, car.m_aiState, car.m_section);
      }
      const CCar& cop = *state->m_cars[RaceFromAbove::kPoliceSlot];
      printf(" police: chase %d%s\n", cop.m_copChaseState, (cop.m_flags & CarFlag::kDisabled) ? " (left)" : "");
    }
  }
  for (int i = 0; i < RaceFromAbove::kRacers; ++i) {
    const CCar& car = *state->m_cars[i];
    if (car.m_lapsDone > maxLaps) maxLaps = car.m_lapsDone;
    EXPECT_TRUE(scene.m_map->m_roadData.IsValidIndex(car.m_section)) << i;
  }
  EXPECT_GE(maxLaps, 1) << "two minutes of racing without a lap";
  // Every AI racer moved off its start.
  for (int i = 1; i < RaceFromAbove::kRacers; ++i) EXPECT_GT(state->m_cars[i]->m_speed + state->m_cars[i]->m_lapsDone, 0) << i;

  demo.Frame();
  const std::vector<uint8_t> screen = kvtest::ReadScreen();
  kvtest::SaveScreen("demo_race_from_above");
  // The player's car sits in the middle of the view.
  EXPECT_EQ(kvtest::PixelAt(screen, 427, 240) >> 8, 0xFF0000u);
}
