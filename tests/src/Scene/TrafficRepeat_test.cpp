// Digest of the race's traffic round the demo loop: 20 cars set up, generated and displayed
// for 4,000 steps around the player's car (its section moving on one section in two), with
// every car's position, section, flags and display matrix and every entry's offset and
// state. Built twice, with the engine as the suite builds it and unoptimised, both held to
// the digest below and a second run to the same one. When the traffic's behaviour changes on
// purpose, run with KV_UPDATE_DIGESTS=1 to print the new value and put it in kDigest.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Random.h"
#include "src/Physics/RepeatDigest.h"
#include "support/RaceHarness.h"
#include "support/RaceStep.h"

namespace {

constexpr uint64_t kDigest = 0x922c42607404f3feull;
constexpr int kSteps = 4000;

uint64_t RunTraffic() {
  setRandInGame(1234);
  setRand(5678);
  srand48(42);
  kvtest::RaceHarness h;
  EXPECT_TRUE(h.Ready());
  CCar* player = h.AddRacer(0, 4);
  EXPECT_TRUE(h.SetUpTraffic());
  Scene& s = *h.scene();
  const int main = h.road()->m_mainSectionCount;
  Digest d;
  for (int step = 0; step < kSteps; ++step) {
    if (step % 2 == 0) h.Place(*player, (4 + step / 2) % main);
    kvtest::StepTraffic(s);
    s.UpdateTrafficCarsMatrices(1);
    for (int i = 0; i < s.m_trafficCars.Size(); ++i) {
      const CTrafficCar& c = s.m_trafficCars[i];
      d.Add(c.m_pos);
      d.Add(c.m_section);
      d.Add(c.m_trafficFlags);
      d.Add(c.m_trafficYaw);
      d.Add(c.m_velocity);
      for (int k = 0; k < 16; ++k) d.Add(s.m_trafficMatrices[i][k]);
    }
    for (int dir = 0; dir < 2; ++dir)
      for (int e = 0; e < s.m_trafficDistrib[dir].Size(); ++e) {
        d.Add(s.m_trafficDistrib[dir][e].offset);
        d.Add(static_cast<int>(s.m_trafficDistrib[dir][e].state));
      }
  }
  return d.h;
}

TEST(TrafficRepeat, TwentyTrafficCarsRoundTheDemoLoop) {
  const uint64_t first = RunTraffic();
  EXPECT_TRUE(RepeatsAs(first, RunTraffic(), kDigest, "kDigest"));
}

}  // namespace
