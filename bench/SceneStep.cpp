// One race step (Scene::Update after the start) of the demo race, as a share of the 40 ms
// step: the level's grid (the player, with no key held, and 7 AI racers), the 7 police cars in play among them,
// 20 traffic cars round the loop, the level's animated objects and their sounds; and what
// the heap holds more after 6,000 steps (four minutes) than after the first 250.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include "DemoRaceTraffic.h"
#include "StepShare.h"

namespace {

// The demo race after its start, no finish within the run.
Scene* StartDemoRace(benchmark::State& state, Game* game) {
  game->m_raceType = 1;
  game->m_lapCount = 50;
  Scene* scene = kvbench::LoadDemoRaceWithTraffic(state, game);
  for (int i = 0; i < Scene::kRacerSlots; ++i)
    if (CCar* car = scene->m_cars[i]; car && car != scene->GetPlayerCar()) car->m_aiState = CCar::AI_STATE_NEUTRAL;
  scene->m_startCountdown = 0;
  scene->m_startPhase = 6;
  scene->m_startSamplePending = 0;
  return scene;
}

void BM_SceneUpdate(benchmark::State& state) {
  kvbench::DemoLevelGame g;
  if (!g.ok) {
    state.SkipWithError("no demo content");
    return;
  }
  Scene* scene = StartDemoRace(state, g.game);
  kvbench::TimeSteps(state, [&] {
    scene->Update();
    benchmark::DoNotOptimize(scene->m_racerRanks[0]);
  });
  state.counters["racers"] = scene->m_racerCount;
  kvbench::FreeDemoRace(g.game, scene);
}
BENCHMARK(BM_SceneUpdate)->Unit(benchmark::kMicrosecond);

void BM_SceneUpdateMemoryOver6000Steps(benchmark::State& state) {
  for (auto _ : state) {
    kvbench::DemoLevelGame g;
    if (!g.ok) {
      state.SkipWithError("no demo content");
      return;
    }
    Scene* scene = StartDemoRace(state, g.game);
    for (int i = 0; i < 250; ++i) scene->Update();
    const size_t early = mallinfo2().uordblks;
    for (int i = 250; i < 6000; ++i) scene->Update();
    const size_t late = mallinfo2().uordblks;
    state.counters["heap_growth_bytes"] = static_cast<double>(late) - static_cast<double>(early);
    kvbench::FreeDemoRace(g.game, scene);
  }
}
BENCHMARK(BM_SceneUpdateMemoryOver6000Steps)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
