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
#include "support/DemoRaceGrid.h"
#include "support/DemoGame.h"
#include "support/GLFixture.h"
#include "support/RaceStep.h"
#include "support/ScriptedDriver.h"

namespace {

class CarRaceDemo : public kvtest::GLTest {};

class RaceFromAbove : public gxGameState {
 public:
  static constexpr int kRacers = kvtest::kDemoRacers;
  static constexpr int kPoliceSlot = kvtest::kDemoPoliceSlot;

  int Create() override {
    m_scene = std::make_unique<Scene>();
    return kvtest::PlaceDemoRace(*m_scene, m_cars);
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
  void Render() override { kvtest::DrawDemoRaceFromAbove(*m_scene, m_cars, [] {}); }

  std::unique_ptr<Scene> m_scene;
  kvtest::DemoRaceCars m_cars;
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
