// The scene's collision pass and the ranking of a logic step on the demo level, as a share
// of the 40 ms step: the level's grid (8 racers from its spawn places) with the 7 police
// cars in play among them, 20 traffic cars spread round the loop, the track's boxes, the
// knock-away bodies and the level's animated objects.
#include <benchmark/benchmark.h>

#include "DemoRaceTraffic.h"
#include "StepShare.h"

namespace {

void BM_UpdateCarCollisionsAndRanks(benchmark::State& state) {
  kvtest::DemoLevelGame g;
  if (!g.ok) {
    state.SkipWithError("no demo content");
    return;
  }
  Game* game = g.game;
  Scene* scene = kvbench::LoadDemoRaceWithTraffic(state, game);
  kvbench::TimeSteps(state, [&] {
    scene->UpdateCarCollisions();
    scene->ComputeRanks();
    benchmark::DoNotOptimize(scene->m_racerRanks[0]);
  });
  state.counters["animated_objects"] = scene->m_sceneAnimatedObjectCount;
  state.counters["boxes"] = scene->m_map->m_bgBodyCount;
  kvbench::FreeDemoRace(game, scene);
}
BENCHMARK(BM_UpdateCarCollisionsAndRanks)->Unit(benchmark::kMicrosecond);

}  // namespace
