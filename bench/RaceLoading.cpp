// A race load on the demo content: the whole load of the demo race (scene 1 with its level,
// grid, police and cars, step 0 to the last) against its 250 ms budget (counter
// "of_budget", the share of 250 ms it takes); the same with a scene whose level steps
// succeed at once (the loader's own steps and the race's textures); the texture steps alone,
// per texture (counter "s_per_texture"); then a resume after a lost context over the loaded
// race, from its push until it has gone.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "Game.h"
#include "GameStates/StartUp_States.h"
#include "Lib3D/TexturesLibrary.h"
#include "Scene/Scene.h"
#include "app.h"
#include "support/DemoGame.h"
#include "support/GLFixture.h"

namespace {

// The level's steps answer success; everything else is the engine's own.
class InstantScene : public Scene {
 public:
  int LoadSceneScripts(int) override { return 0; }
  int LoadScene(int) override { return 0; }
  int LoadVisibility(int) override { return 0; }
  int LoadCars(int) override { return 0; }
  int RunStartupSceneScript() override { return 0; }
  int InitSkyboxAndRoadReflection() override { return 0; }
};

struct RaceDemo {
  RaceDemo() {
    if (!kvtest::EnsureGLContext() || !demo.StartWithStrings()) return;
    game = demo.game();
    ok = game->InitStrings() == 0 && game->InitGame() == 0;
  }
  // Runs LoadGame from step `from` to `to` (exclusive); the scene step installs the
  // instant scene unless the level is loaded. False on a failing step.
  bool Run(GS_LoadGame& loader, int from, int to, bool level = false) {
    int step = from, count = 0;
    for (; step < to && step < loader.LastStep(); ++step) {
      if (step == 33 && !level) {
        delete game->m_scene;
        game->m_scene = new InstantScene;
        continue;
      }
      if (game->LoadGame(step, loader.LastStep(), count, 122, 0) < 0) {
        failed = step;
        return false;
      }
    }
    last = step;
    return true;
  }
  kvtest::DemoGame demo;
  Game* game = nullptr;
  int last = 0;
  int failed = -1;
  bool ok = false;
};

RaceDemo& Demo() {
  static RaceDemo d;
  return d;
}

// The budget of a whole race load.
constexpr double kLoadBudgetSeconds = 0.250;

void BM_DemoRaceLoadWhole(benchmark::State& state) {
  RaceDemo& d = Demo();
  if (!d.ok) {
    state.SkipWithError("no demo game");
    return;
  }
  // The demo race as the career's first event starts it: scene 1, a single race of 7
  // opponents.
  Game* game = d.game;
  game->m_sceneNumber = 1;
  game->m_raceType = 1;
  game->m_careerRace = 0;
  game->m_opponentCount = 7;
  double seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    GS_LoadGame loader(0);
    loader.Create();
    if (!d.Run(loader, 0, loader.LastStep(), true)) {
      state.SkipWithError(("loading step " + std::to_string(d.failed) + " failed").c_str());
      break;
    }
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  state.counters["of_budget"] = benchmark::Counter(seconds / kLoadBudgetSeconds, benchmark::Counter::kAvgIterations);
  // What the load made: the cars in the race, the traffic, the textures resident.
  state.counters["cars"] = game->m_scene ? game->m_scene->m_carList.Count() : 0;
  state.counters["traffic"] = game->m_scene ? game->m_scene->m_trafficCars.Size() : 0;
  state.counters["textures"] = g_pTexLib ? g_pTexLib->GetSlotCount(0) : 0;
}
BENCHMARK(BM_DemoRaceLoadWhole)->Unit(benchmark::kMillisecond);

void BM_RaceLoadAll(benchmark::State& state) {
  RaceDemo& d = Demo();
  if (!d.ok) {
    state.SkipWithError("no demo game");
    return;
  }
  for (auto _ : state) {
    GS_LoadGame loader(0);
    loader.Create();
    if (!d.Run(loader, 0, loader.LastStep())) state.SkipWithError("a loading step failed");
  }
}
BENCHMARK(BM_RaceLoadAll)->Unit(benchmark::kMillisecond);

void BM_RaceTextureSteps(benchmark::State& state) {
  RaceDemo& d = Demo();
  if (!d.ok) {
    state.SkipWithError("no demo game");
    return;
  }
  double textures = 0;
  for (auto _ : state) {
    state.PauseTiming();
    GS_LoadGame loader(0);
    loader.Create();
    if (!d.Run(loader, 0, 61)) state.SkipWithError("a loading step failed");
    const int waiting = d.game->GetTexturesCountToLoad();
    state.ResumeTiming();
    if (!d.Run(loader, 61, loader.LastStep())) state.SkipWithError("a texture step failed");
    textures += waiting;
  }
  state.counters["textures"] = benchmark::Counter(textures, benchmark::Counter::kAvgIterations);
  // Seconds of texture steps per texture loaded.
  state.counters["s_per_texture"] = benchmark::Counter(textures, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RaceTextureSteps)->Unit(benchmark::kMillisecond);

void BM_ResumeAfterLostContext(benchmark::State& state) {
  RaceDemo& d = Demo();
  if (!d.ok) {
    state.SkipWithError("no demo game");
    return;
  }
  {
    GS_LoadGame loader(0);
    loader.Create();
    if (!d.Run(loader, 0, loader.LastStep())) state.SkipWithError("a loading step failed");
  }
  for (auto _ : state) {
    d.game->ClearStateStack(false);
    mbOGLLostContext = 1;
    auto* resume = new GS_ResumeManager;
    d.game->PushState(resume);
    int updates = 0;
    while (d.game->CurrentState() == resume && updates++ < 100000) resume->Update();
  }
  state.counters["restored"] = static_cast<double>(g_pTexLib ? g_pTexLib->GetSlotCount(0) : 0);
}
BENCHMARK(BM_ResumeAfterLostContext)->Unit(benchmark::kMillisecond);

}  // namespace
