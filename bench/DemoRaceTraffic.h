// The demo race of the test support for the race-step benchmarks: a piece that does not
// load skips the benchmark.
#pragma once
#include <benchmark/benchmark.h>

#include "support/DemoRaceTraffic.h"

namespace kvbench {

using kvtest::FreeDemoRace;

inline Scene* LoadDemoRaceWithTraffic(benchmark::State& state, Game* game) {
  const char* error = nullptr;
  Scene* scene = kvtest::LoadDemoRaceWithTraffic(game, &error);
  if (error) state.SkipWithError(error);
  return scene;
}

inline Scene* StartDemoRace(benchmark::State& state, Game* game) {
  const char* error = nullptr;
  Scene* scene = kvtest::StartDemoRace(game, &error);
  if (error) state.SkipWithError(error);
  return scene;
}

}  // namespace kvbench
