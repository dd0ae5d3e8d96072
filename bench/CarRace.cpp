// The whole race step of the cars on the demo loop, as a share of the 40 ms logic step (the
// time of one iteration over 40 ms): the player's car, seven AI racers, a police car and
// 20 traffic cars (driving, collisions, after-collision step, crime level, engine sounds);
// and one car's engine-sound step.
#include <benchmark/benchmark.h>

#include "CarSounds.h"
#include "support/RaceSetup.h"

namespace {

void BM_RaceStep8RacersPoliceAnd20Traffic(benchmark::State& state) {
  kvtest::RaceHarness h;
  if (!kvtest::SetUpDemoRace(h)) state.SkipWithError("no race");
  for (int i = 0; i < 50; ++i) h.Step();
  for (auto _ : state) h.Step();
}
BENCHMARK(BM_RaceStep8RacersPoliceAnd20Traffic)->Unit(benchmark::kMicrosecond);

void BM_UpdateCarSoundsOneCar(benchmark::State& state) {
  kvtest::RaceHarness h;
  if (!kvtest::SetUpDemoRace(h, 0)) state.SkipWithError("no race");
  CCar::RegisterCarSoundsCallbacks();
  CCar* car = h.scene()->m_cars[1];
  if (!car->m_sounds) state.SkipWithError("no engine-sound model");
  car->StartEngineSounds();
  int step = 0;
  for (auto _ : state) {
    car->m_rpm = 1500 + (step++ * 37) % 5000;
    car->UpdateCarSounds();
  }
  CarSounds::Clean();
}
BENCHMARK(BM_UpdateCarSoundsOneCar)->Unit(benchmark::kMicrosecond);

}  // namespace
