// The traffic's step and the display matrices of the traffic and the road blocks, as a share
// of the 40 ms logic step: the race's 20 traffic cars generated round the demo loop around
// the player's car, both matrix updates with ten road blocks standing; and the road blocks'
// own step with the race strategy.
#include <benchmark/benchmark.h>

#include <vector>

#include "StepShare.h"
#include "support/RaceSetup.h"
#include "support/RaceStep.h"

namespace {

// Ten road-block waypoints along the road ahead of the player's car, and every road-block
// car given the harness's mesh (the harness has no models to load).
struct Blocks {
  explicit Blocks(kvtest::RaceHarness& h) {
    Scene& s = *h.scene();
    h.game()->m_raceType = Scene::kRaceTypeRoadBlocks;
    s.InitBlockingCars();
    for (CCar* car : s.m_blockingCars)
      if (car) h.LoadHarnessMesh(*car);
    const CCar* player = s.GetPlayerCar();
    params.resize(20, 0);
    waypoints.resize(10);
    for (int i = 0; i < 10; ++i) {
      // One a section: the ten lie within the 9999 units at which a block stands.
      const Vector4s p = h.OnSection((player->m_section + 2 + i) % h.road()->m_mainSectionCount);
      WAYPOINT& w = waypoints[i];
      w.position[0] = static_cast<float>(-p.x);
      w.position[1] = static_cast<float>(p.z);
      w.type = static_cast<int16_t>(Scene::kFirstBlockType + i % 3);
      w.paramCount = 2;
      params[2 * i + 1] = static_cast<int16_t>(30 * i);
      w.params = &params[2 * i];
    }
    s.m_missionResource.m_waypoints = waypoints.data();
    s.m_missionResource.m_waypointCount = 10;
    s.UpdateBlockages();
  }
  ~Blocks() = default;
  std::vector<WAYPOINT> waypoints;
  std::vector<int16_t> params;
};

void Detach(kvtest::RaceHarness& h) {
  h.scene()->m_missionResource.m_waypoints = nullptr;
  h.scene()->m_missionResource.m_waypointCount = 0;
}

void BM_TrafficStepAndMatrices20CarsAnd10Blocks(benchmark::State& state) {
  kvtest::RaceHarness h;
  if (!kvtest::SetUpDemoRace(h)) state.SkipWithError("no race");
  Blocks blocks(h);
  if (h.scene()->m_blockageCount != 10) state.SkipWithError("the ten blocks do not stand");
  for (int i = 0; i < 50; ++i) h.Step();
  Scene& s = *h.scene();
  kvbench::TimeSteps(state, [&] {
    kvtest::StepTraffic(s);
    s.UpdateTrafficCarsMatrices(1);
    s.UpdateBlockingCarsMatrices(1);
  });
  Detach(h);
}
BENCHMARK(BM_TrafficStepAndMatrices20CarsAnd10Blocks)->Unit(benchmark::kMicrosecond);

void BM_RoadBlocksAndRaceStrategy(benchmark::State& state) {
  kvtest::RaceHarness h;
  if (!kvtest::SetUpDemoRace(h)) state.SkipWithError("no race");
  Blocks blocks(h);
  Scene& s = *h.scene();
  kvbench::TimeSteps(state, [&] {
    s.UpdateBlockages();
    s.UpdateAIStrategy();
    s.UpdateAICopsStrategy();
  });
  Detach(h);
}
BENCHMARK(BM_RoadBlocksAndRaceStrategy)->Unit(benchmark::kMicrosecond);

}  // namespace
