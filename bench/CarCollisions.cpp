// The collision pass of a race step on the demo city loop, as a share of the 40 ms logic
// step (the time of one iteration over 40 ms): 8 racers against each other, against 20
// traffic cars and against the track's boxes, the cars spread round the loop with a few
// pairs touching.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "Physics/CCar.h"
#include "Physics/CTrafficCar.h"
#include "Physics/FixedMath.h"
#include "Physics/Map.h"
#include "content/TrackWriter.h"
#include "demo/DemoRoad.h"
#include "support/SizedCars.h"
#include "support/PutOnRoad.h"

namespace {

void BM_CollisionPass8Racers20Traffic(benchmark::State& state) {
  std::vector<uint8_t> entry;
  content::WriteTrackEntry(demo::CityLoop(), entry, nullptr);
  CMap map;
  if (map.InitFromData(entry.data(), static_cast<uint32_t>(entry.size()), 8, 0) != 0) state.SkipWithError("no road");
  const RoadStruct& road = map.m_roadData;
  std::vector<std::unique_ptr<kvtest::SizedCar>> racers;
  CCar* list[8] = {};
  for (int i = 0; i < 8; ++i) {
    racers.push_back(std::make_unique<kvtest::SizedCar>());
    kvtest::SizedCar& car = *racers.back();
    car.Size();
    car.m_slot = i;
    car.m_topSpeed = 200;
    car.m_maxSpeed = 150;
    // Pairs of racers side by side, touching.
    kvtest::PutOnRoad(car, road, 10 + (i / 2) * 40, (i % 2) ? 90 : -90);
    list[i] = &car;
  }
  CMultiArray<CCar*> cars(list, 8, nullptr, 0);
  std::vector<std::unique_ptr<kvtest::SizedTraffic>> traffic;
  for (int i = 0; i < 20; ++i) {
    traffic.push_back(std::make_unique<kvtest::SizedTraffic>());
    traffic.back()->Size();
    kvtest::PutOnRoad(*traffic.back(), road, (i * 16 + 3) % road.m_mainSectionCount, (i % 2) ? -160 : 160);
  }
  for (auto _ : state) {
    for (auto& t : traffic) t->ClearCollision();
    for (auto& car : racers) car->ClearCollision();
    for (int i = 0; i < 8; ++i)
      for (int j = i + 1; j < 8; ++j) racers[i]->CollideWithCar(racers[j].get(), false);
    for (auto& car : racers)
      for (auto& t : traffic) car->CollideWithTrafic(t.get(), &road, false);
    map.CollideCarsWithBGObjects(cars);
    benchmark::DoNotOptimize(racers[0]->m_collisionFlags);
  }
  state.counters["boxes"] = map.m_bgBodyCount;
}
BENCHMARK(BM_CollisionPass8Racers20Traffic)->Unit(benchmark::kMicrosecond);

}  // namespace
