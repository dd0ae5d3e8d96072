// The front-end loader on the demo content: each of its 21 steps (one frame each, drawn),
// and the whole run from the movie placeholder's hand-over to the title screen. The logo's
// fixed 101 frames are left aside; its initialisation runs once before.
#include <benchmark/benchmark.h>

#include "Game.h"
#include "GameStates/StartUp_States.h"
#include "Lib3D/StringManager.h"
#include "support/DemoGame.h"
#include "support/GLFixture.h"

namespace {

struct LoaderDemo {
  LoaderDemo() {
    if (!kvtest::EnsureGLContext() || !demo.StartWithStrings()) return;
    game = demo.game();
    ok = game->InitStrings() == 0 && game->InitGame() == 0;
  }
  GS_LoadMainMenu* Push() {
    game->ClearStateStack(false);
    auto* loader = new GS_LoadMainMenu(true);
    loader->SetGame(game);
    game->PushState(loader);
    return loader;
  }
  kvtest::DemoGame demo;
  Game* game = nullptr;
  bool ok = false;
};

LoaderDemo& Demo() {
  static LoaderDemo d;
  return d;
}

void BM_LoaderStep(benchmark::State& state) {
  LoaderDemo& d = Demo();
  if (!d.ok) {
    state.SkipWithError("no demo game");
    return;
  }
  const int step = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    GS_LoadMainMenu* loader = d.Push();
    while (d.game->CurrentState() == loader && loader->Step() < step) d.demo.Frame();
    state.ResumeTiming();
    d.demo.Frame();
  }
}
// Each iteration first replays the steps before its own (untimed): a fixed few iterations
// bound the run, whatever the minimum time asked for.
BENCHMARK(BM_LoaderStep)->DenseRange(0, 20)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_LoaderAll(benchmark::State& state) {
  LoaderDemo& d = Demo();
  if (!d.ok) {
    state.SkipWithError("no demo game");
    return;
  }
  for (auto _ : state) {
    GS_LoadMainMenu* loader = d.Push();
    int frames = 0;
    while (d.game->CurrentState() == loader && frames < 40) {
      d.demo.Frame();
      ++frames;
    }
    benchmark::DoNotOptimize(frames);
  }
}
BENCHMARK(BM_LoaderAll)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
