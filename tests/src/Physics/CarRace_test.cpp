// Digest of a whole race on the demo loop: 6,000 steps of the player's car, seven AI
// racers, a police car and 20 traffic cars through the race step (driving, collisions,
// after-collision step, crime level, engine sounds). The same seeds and inputs repeat it.
//
// The digest moves whenever the cars' behaviour changes: the failure prints the new value
// (KV_UPDATE_DIGESTS=1 prints it too); once the change is meant, put it in kRaceDigest.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "Random.h"
#include "RepeatDigest.h"
#include "support/RaceSetup.h"

namespace {

constexpr uint64_t kRaceDigest = 0x6cd0ee3e100251a1ull;
constexpr int kSteps = 6000;

uint64_t RunRace() {
  setRand(4242);
  setRandInGame(777);
  kvtest::RaceHarness h;
  EXPECT_TRUE(kvtest::SetUpDemoRace(h));
  Digest d;
  for (int step = 0; step < kSteps; ++step) {
    h.Step();
    for (int i = 0; i < h.scene()->m_carList.Count(); ++i) {
      const CCar* car = h.scene()->m_carList[i];
      d.Add(car->m_pos);
      d.Add(car->m_speed);
      d.Add(car->m_section);
      d.Add(car->m_yaw);
      d.Add(static_cast<int>(car->m_flags));
      d.Add(car->m_aiLaneChosen);
      d.Add(car->m_aiTargetSpeed);
      d.Add(car->m_playerPlace);
      d.Add(car->m_copChaseState);
      d.Add(car->m_lastInput);
    }
    for (int i = 0; i < h.scene()->m_trafficCars.Size(); ++i) d.Add(h.scene()->m_trafficCars[i].m_pos);
  }
  return d.h;
}

TEST(CarRace, SixThousandStepsOfAWholeRaceRepeat) {
  const uint64_t first = RunRace();
  EXPECT_TRUE(RepeatsAs(first, RunRace(), kRaceDigest, "kRaceDigest")) << " (replace kRaceDigest with it once the change is meant)";
}

}  // namespace
