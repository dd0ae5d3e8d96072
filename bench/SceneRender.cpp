// The race frame on the demo content as the in-race state draws it: scene 1 with its grid
// of seven opponents, their drawable cars and the police, a few seconds after the start
// behind the player's car. driver_share_pct is the part of the frame spent inside the GL
// driver; the rain's frame (scene 3 at full strength, 500 streaks) gives the weather's own
// time outside the driver as a share of the frame (weather_cpu_pct, against the frame's
// 10 % outside the driver); the three-minute race keeps its heap flat (the growth over its
// second and third minutes, drawing a frame every fourth step) and says what the heap holds
// in the race (heap_mb).
#include <GLES/gl.h>
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <chrono>

#include "CGameSettings.h"
#include "CSingleton.h"
#include "DriverTime.h"
#include "HeapGrowth.h"
#include "Game.h"
#include "GameStates/GS_Run.h"
#include "GameStates/GamePad.h"
#include "Lib3D/Lib3D.h"
#include "Physics/CCar.h"
#include "Physics/Map.h"
#include "Scene/CWeatherManager.h"
#include "Scene/Scene.h"
#include "SpriteManager.h"
#include "platform/Platform.h"
#include "support/DemoGame.h"
#include "support/DemoRace.h"
#include "support/GLFixture.h"
#include "support/ScriptedDriver.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ns(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::nano>(b - a).count(); }

// A race of scene n under the in-race state, started and driven `seconds` along the road.
struct DemoRaceFrame {
  bool Start(benchmark::State& state, int sceneNumber, int laps) {
    if (!kvtest::EnsureGLContext()) return state.SkipWithError("no headless context"), false;
    if (!demo.StartGame()) return state.SkipWithError("the game does not start on the demo content"), false;
    game = demo.game();
    CGameSettings* profile = CSingleton<CGameSettings>::GetInstance();
    profile->SetControlMode(2);
    for (int id = 3137; id <= 3171; id += 2) profile->markTutorialAsSeen(id);
    game->m_opponentCount = 7;
    scene = kvtest::LoadDemoLevel(game, 33, nullptr, true, sceneNumber);
    if (!scene || !kvtest::LoadInterfaceSprites()) return state.SkipWithError("the demo level does not load"), false;
    for (int n = 0; n < Scene::kCarLoadSteps; ++n)
      if (scene->Scene::LoadCars(n) != 0) return state.SkipWithError("the cars do not load"), false;
    SpriteManager* sprites = CSingleton<SpriteManager>::GetInstance();
    for (int s : {3, 9, 45}) sprites->SetSpriteNeeded(s, true, 0);
    for (int f : {10, 13, 66, 67}) sprites->SetSpriteNeeded(game->GetLanguageFontIndex(f), true, 0);
    sprites->Package_RefreshSprites(0, true);
    if (!kvtest::FinishDemoLevel(game)) return state.SkipWithError("the race's textures do not load"), false;
    game->m_raceType = 1;
    game->m_lapCount = laps;
    run = new GS_Run(false);
    game->PushState(run);
    scene->m_camera->SkipIntro();
    player = scene->GetPlayerCar();
    return player != nullptr;
  }
  ~DemoRaceFrame() {
    if (scene) scene->DeleteCars();
    if (scene)
      for (CCar*& c : scene->m_cars) c = nullptr;
  }
  void Step() {
    unsigned want = 0;
    if (scene->m_startPhase == 6) {
      const int input = kvtest::ScriptedInput(*player, scene->m_map->m_roadData, 5);
      want = (input & 3) | ((input & 4) ? 8u : 0u);
    }
    GamePadManager* pads = GamePadManager::GetInstance();
    pads->m_pad->KeyboardKeyReleased(0xF & ~want);
    pads->m_pad->KeyboardKeyPressed(want);
    run->Update();
    platform_AdvanceClockBy(40);
    ++game->m_stepCount;
  }
  void Steps(int n) {
    for (int i = 0; i < n && game->CurrentState() == run; ++i) Step();
  }
  void Draw() {
    run->UpdateCarsConstFPS();
    run->Render();
  }
  kvtest::DemoGame demo;
  Game* game = nullptr;
  kvtest::CarsDoubleScene* scene = nullptr;
  GS_Run* run = nullptr;
  CCar* player = nullptr;
};

constexpr int kStartSteps = 68 + 12 + 4 * 25;

void BM_DemoRaceFrame(benchmark::State& state) {
  DemoRaceFrame race;
  if (!race.Start(state, 1, 50)) return;
  race.Steps(kStartSteps + 4 * 25);
  // A race step between the frames, outside the frame's time.
  kvbench::FrameShare share;
  for (auto _ : state) {
    share.Frame([&] { race.Draw(); });
    race.Step();
  }
  state.counters["driver_share_pct"] = share.SharePct();
  state.counters["frame_us"] = share.FrameUs(static_cast<long>(state.iterations()));
}
BENCHMARK(BM_DemoRaceFrame)->Unit(benchmark::kMicrosecond);

void BM_RainFrameWeatherShare(benchmark::State& state) {
  DemoRaceFrame race;
  if (!race.Start(state, 3, 50)) return;
  race.Steps(290);
  CWeatherManager* w = race.scene->m_weather;
  if (!w || w->m_activeDrops != 500) return state.SkipWithError("the rain is not at full strength");
  kvbench::FrameShare share;
  double weatherNs = 0, weatherDriverNs = 0;
  for (auto _ : state) {
    share.Frame([&] {
      race.Draw();
      // The weather once more on its own, timed apart from the driver.
      const double before = kvbench::g_driverNs;
      const auto t0 = Clock::now();
      w->Render(true);
      weatherNs += Ns(t0, Clock::now());
      weatherDriverNs += kvbench::g_driverNs - before;
    });
    race.Step();
  }
  if (share.frameNs > 0) state.counters["weather_cpu_pct"] = 100.0 * (weatherNs - weatherDriverNs) / share.frameNs;
  state.counters["driver_share_pct"] = share.SharePct();
  state.counters["streaks"] = w->m_activeDrops;
}
BENCHMARK(BM_RainFrameWeatherShare)->Unit(benchmark::kMicrosecond);

void BM_ThreeMinuteRaceMemory(benchmark::State& state) {
  DemoRaceFrame race;
  if (!race.Start(state, 1, 50)) return;
  // A minute's warm-up, then two more minutes of the race, a frame every fourth step.
  const int minute = 60 * 25;
  kvbench::HeapGrowth(
      state,
      [&](int n) {
        for (int i = 0; i < n; ++i) {
          race.Step();
          if (i % 4) continue;
          g_pLib3D->BeginRendering();
          race.Draw();
          g_pLib3D->EndRendering();
        }
      },
      minute, minute);
  state.counters["heap_mb"] = static_cast<double>(mallinfo2().uordblks) / (1024.0 * 1024.0);
  state.counters["player_laps"] = race.player->m_lapsDone;
}
BENCHMARK(BM_ThreeMinuteRaceMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
