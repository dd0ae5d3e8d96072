// One race step (Scene::Update after the start) of the demo race, as a share of the 40 ms
// step: the level's grid (the player, with no key held, and 7 AI racers), the 7 police cars
// in play among them, 20 traffic cars round the loop, the level's animated objects and their
// sounds; what the heap holds more after 6,000 steps (four minutes) than after the first
// 250; and the first 1,000 steps of the race alone, for scripts/step-instructions.sh to
// count under callgrind (the count switched on around the steps only; outside valgrind the
// switches do nothing).
#include <benchmark/benchmark.h>
#include <malloc.h>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_TOGGLE_COLLECT
#endif

#include "DemoRaceTraffic.h"
#include "StepShare.h"

namespace {

// Starts the demo race, hands its scene to run and frees it; false (the benchmark skipped)
// without the demo content.
template <class Run>
bool WithDemoRace(benchmark::State& state, Run run) {
  kvtest::DemoLevelGame g;
  if (!g.ok) {
    state.SkipWithError("no demo content");
    return false;
  }
  Scene* scene = kvbench::StartDemoRace(state, g.game);
  run(*scene);
  kvbench::FreeDemoRace(g.game, scene);
  return true;
}

void BM_SceneUpdate(benchmark::State& state) {
  WithDemoRace(state, [&](Scene& scene) {
    kvbench::TimeSteps(state, [&] {
      scene.Update();
      benchmark::DoNotOptimize(scene.m_racerRanks[0]);
    });
    state.counters["racers"] = scene.m_racerCount;
  });
}
BENCHMARK(BM_SceneUpdate)->Unit(benchmark::kMicrosecond);

void BM_SceneUpdateMemoryOver6000Steps(benchmark::State& state) {
  for (auto _ : state) {
    const bool ran = WithDemoRace(state, [&](Scene& scene) {
      for (int i = 0; i < 250; ++i) scene.Update();
      const size_t early = mallinfo2().uordblks;
      for (int i = 250; i < 6000; ++i) scene.Update();
      const size_t late = mallinfo2().uordblks;
      state.counters["heap_growth_bytes"] = static_cast<double>(late) - static_cast<double>(early);
    });
    if (!ran) return;
  }
}
BENCHMARK(BM_SceneUpdateMemoryOver6000Steps)->Unit(benchmark::kMillisecond)->Iterations(1);

constexpr int kCountedSteps = 1000;

void BM_SceneUpdateCounted(benchmark::State& state) {
  for (auto _ : state) {
    const bool ran = WithDemoRace(state, [&](Scene& scene) {
      CALLGRIND_TOGGLE_COLLECT;
      for (int i = 0; i < kCountedSteps; ++i) scene.Update();
      CALLGRIND_TOGGLE_COLLECT;
      benchmark::DoNotOptimize(scene.m_racerRanks[0]);
      state.counters["steps"] = kCountedSteps;
    });
    if (!ran) return;
  }
}
BENCHMARK(BM_SceneUpdateCounted)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
