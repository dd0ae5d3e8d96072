// The demo race step repeats bit for bit: the race of the step benchmark (8 racers, the 7
// police cars among them, 20 traffic cars round the loop) run for 2,000 steps, every car's
// position, angles and matrix and every traffic car's position and matrix folded into one
// digest after each step, held to the value below and to a second run's. A faster race step
// must be the same step: when the race changes on purpose, run with KV_UPDATE_DIGESTS=1 to
// print the new value and put it in kDigest.
#include <gtest/gtest.h>

#include <cstdlib>

#include "Random.h"
#include "src/Physics/RepeatDigest.h"
#include "support/DemoRaceTraffic.h"

namespace {

constexpr uint64_t kDigest = 0x2a9d27d623c52f9dull;
constexpr int kSteps = 2000;

void AddCar(Digest& d, const CCarBase& car) {
  d.Add(car.m_pos);
  d.Add(car.m_pitch);
  d.Add(car.m_yaw);
  d.Add(car.m_roll);
  d.Add(car.m_matrix);
}

uint64_t RunDemoRace() {
  setRandInGame(1234);
  setRand(5678);
  srand48(42);
  kvtest::DemoLevelGame g;
  EXPECT_TRUE(g.ok);
  if (!g.ok) return 0;
  const char* error = nullptr;
  Scene* scene = kvtest::StartDemoRace(g.game, &error);
  EXPECT_EQ(error, nullptr) << error;
  Digest d;
  if (!error) {
    const CCar* racer = scene->m_cars[1];
    const Vector4s grid = racer->m_pos;
    for (int step = 0; step < kSteps; ++step) {
      scene->Update();
      for (int i = 0; i < scene->m_carList.Count(); ++i)
        if (const CCar* car = scene->m_carList[i]) AddCar(d, *car);
      for (int i = 0; i < scene->m_trafficCars.Size(); ++i) AddCar(d, scene->m_trafficCars[i]);
    }
    // The race went somewhere: an AI racer drove off its grid place.
    EXPECT_FALSE(racer->m_pos.x == grid.x && racer->m_pos.z == grid.z);
  }
  kvtest::FreeDemoRace(g.game, scene);
  return d.h;
}

TEST(DemoRaceStep, TwoThousandStepsRepeatBitForBit) {
  const uint64_t first = RunDemoRace();
  EXPECT_TRUE(RepeatsAs(first, RunDemoRace(), kDigest, "kDigest"));
}

}  // namespace
