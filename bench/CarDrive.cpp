// The racing car on the race harness and the demo city loop, as a share of the 40 ms logic
// step (the time of one iteration over 40 ms): the driving step of 8 cars driven by the
// scripted driver, and InitCar of one car from its record (a share of the race load).
#include <benchmark/benchmark.h>

#include <memory>

#include "Physics/CCar.h"
#include "demo/DemoCars.h"
#include "support/CarDriver.h"
#include "support/RaceHarness.h"
#include "support/ScriptedDriver.h"

namespace {

void BM_DrivingStep8Cars(benchmark::State& state) {
  kvtest::RaceHarness h(nullptr, demo::DemoCarRecords());
  if (!h.Ready()) state.SkipWithError("no harness");
  h.scene()->m_startPhase = 6;
  CCar* cars[8] = {};
  for (int i = 0; i < 8; ++i) {
    cars[i] = h.AddCar(i, 10 + 30 * i, demo::kDemoFirstCarModel + i, i);
    if (!cars[i]) state.SkipWithError("a demo car does not load");
  }
  for (auto _ : state) {
    for (CCar* car : cars) {
      if (!car) continue;
      kvtest::DriveCar(*car, kvtest::ScriptedInput(*car, *h.road()), h.road(), h.scene()->m_carList);
    }
    h.game()->m_frameStartTime += 40;
  }
}
BENCHMARK(BM_DrivingStep8Cars)->Unit(benchmark::kMicrosecond);

void BM_InitCar(benchmark::State& state) {
  kvtest::RaceHarness h(nullptr, demo::DemoCarRecords());
  if (!h.Ready()) state.SkipWithError("no harness");
  Vector4s pos = h.OnSection(20), rot(0, h.HeadingAt(19), 0);
  CCarSettings s;
  s.recordIndex = demo::kDemoFirstCarModel;
  s.startSection = 20;
  s.position = &pos;
  s.rotation = &rot;
  s.human = 1;
  for (auto _ : state) {
    auto car = std::make_unique<CCar>(3);
    benchmark::DoNotOptimize(car->InitCar(s, 0, true, false));
  }
}
BENCHMARK(BM_InitCar)->Unit(benchmark::kMicrosecond);

}  // namespace
