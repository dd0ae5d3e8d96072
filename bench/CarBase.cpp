// The car base on the demo city loop, as a share of the 40 ms logic step (the time of one
// iteration over 40 ms): 20 traffic cars' section, ground, velocity and direction update
// (the traffic step's share of the base), and 8 cars' body animations (suspensions,
// displayed rotation, balance, bounce and nose dive).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "Physics/CCar.h"
#include "Physics/CTrafficCar.h"
#include "Physics/Map.h"
#include "content/TrackWriter.h"
#include "demo/DemoRoad.h"
#include "support/TrafficDriver.h"

namespace {

struct DemoLoop {
  DemoLoop() {
    std::vector<uint8_t> entry;
    content::WriteTrackEntry(demo::CityLoop(), entry, nullptr);
    ok = map.InitFromData(entry.data(), static_cast<uint32_t>(entry.size()), 8, 0) == 0;
  }
  CMap map;
  bool ok = false;
};

void BM_TrafficBaseStep20Cars(benchmark::State& state) {
  DemoLoop loop;
  if (!loop.ok) state.SkipWithError("no road");
  auto cars = kvtest::MakeTraffic(loop.map.m_roadData, 20);
  for (auto _ : state) {
    for (int i = 0; i < 20; ++i) {
      cars[i]->ClearCollision();
      kvtest::DriveTraffic(*cars[i], loop.map.m_roadData, 30 + (i % 5) * 5);
    }
  }
}
BENCHMARK(BM_TrafficBaseStep20Cars)->Unit(benchmark::kMicrosecond);

void BM_BodyAnimations8Cars(benchmark::State& state) {
  DemoLoop loop;
  if (!loop.ok) state.SkipWithError("no road");
  std::vector<std::unique_ptr<CCar>> cars;
  for (int i = 0; i < 8; ++i) {
    cars.push_back(std::make_unique<CCar>(i + 1));
    CCar& car = *cars.back();
    car.m_road = &loop.map.m_roadData;
    car.m_maxSpeed = 130;
    car.m_speed = 40 + i * 10;
    car.m_section = 20 + i * 30;
    car.m_prevSection = car.m_section - 1;
    car.m_nextSection = car.m_section + 1;
    car.m_pos = loop.map.m_roadData.GetSection(car.m_section).Centre();
    car.UpdateDirectionVector();
    car.ComputeWheelPositionAndLanes(&loop.map.m_roadData);
  }
  int step = 0;
  for (auto _ : state) {
    for (int i = 0; i < 8; ++i) {
      CCar& car = *cars[i];
      if ((step + i * 7) % 40 == 0) {
        car.m_bounceAnimState = 0;
        car.m_bodyAnimStep = -1.0f;
        car.m_bodyAnimStrength = 0.5f;
        car.m_brakeAnimState = 0;
        car.m_animPitchRate = -1.0f;
      }
      car.UpdateSuspensions();
      int p, r, y, tp, tr, ty;
      car.ComputeCarRotation(p, r, y, tp, tr, ty);
      car.ComputeCarBalance(p, r, y);
      benchmark::DoNotOptimize(p + r + y);
    }
    ++step;
  }
}
BENCHMARK(BM_BodyAnimations8Cars)->Unit(benchmark::kMicrosecond);

}  // namespace
