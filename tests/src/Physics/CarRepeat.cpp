// Digest of the demo's first car driven round the demo city loop by the scripted driver.
// Built at -O0 and -O2 with the physics' sources; both must give the digest below, and a
// second run the same trajectory. (The traffic's digest runs through the scene:
// tests/src/Scene/TrafficRepeat_test.cpp.)
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "CGameSettings.h"
#include "CSingleton.h"
#include "Physics/CTrafficCar.h"
#include "Physics/Map.h"
#include "RepeatDigest.h"
#include "content/CollisionMesh.h"
#include "content/TrackWriter.h"
#include "demo/DemoRoad.h"
#include "Physics/CCar.h"
#include "demo/DemoCars.h"
#include "support/CarDriver.h"
#include "support/ScriptedDriver.h"

// The repeat builds' lib 2 (RepeatSupport.cpp).
extern std::vector<uint8_t> g_repeatLib2;

namespace {

// The demo's first car driven 3,000 steps round the loop by the scripted driver: position,
// drive speed, gear and revs of every step. When the driving, collision or after-collision
// steps change on purpose, run with KV_UPDATE_DIGESTS=1 to print the new value and put it
// in kDemoCarDigest.
constexpr uint64_t kDemoCarDigest = 0x570371edbee6408full;

uint64_t RunDemoCar(const CMap& map, int* laps) {
  CSingleton<CGameSettings>::GetInstance()->m_topSpeedPercent = 100;
  const RoadStruct& road = map.m_roadData;
  g_repeatLib2 = content::WriteCarLib(demo::DemoCarRecords());
  CCar car(0);
  car.m_road = &road;
  const int start = 4;
  Vector4s pos, rot;
  Digest d;
  if (kvtest::StartHumanCar(car, demo::kDemoFirstCarModel, road, start, pos, rot) != 0) return 0;
  CCar* list[1] = {&car};
  CMultiArray<CCar*> cars;
  cars.Set(list, 1, nullptr, 0);
  *laps = 0;
  for (int step = 0; step < 3000; ++step) {
    const int before = road.ConvertIndexToMainTrack(car.m_section);
    kvtest::DriveCar(car, kvtest::ScriptedInput(car, road), &road, cars);
    if (before - road.ConvertIndexToMainTrack(car.m_section) > road.m_mainSectionCount / 2) ++*laps;
    d.Add(car.m_pos);
    d.Add(car.m_driveSpeed);
    d.Add(car.m_gear);
    d.Add(car.m_rpm);
    d.Add(car.m_section);
  }
  g_repeatLib2.clear();
  return d.h;
}

TEST(CarRepeat, TheDemoCarRoundTheDemoLoop) {
  std::vector<uint8_t> entry;
  ASSERT_TRUE(content::WriteTrackEntry(demo::CityLoop(), entry, nullptr));
  CMap map;
  ASSERT_EQ(map.InitFromData(entry.data(), static_cast<uint32_t>(entry.size()), 8, 0), 0);
  int laps = 0, again = 0;
  const uint64_t first = RunDemoCar(map, &laps);
  ASSERT_NE(first, 0u) << "the demo car's record does not load";
  EXPECT_GE(laps, 1);
  EXPECT_TRUE(RepeatsAs(first, RunDemoCar(map, &again), kDemoCarDigest, "kDemoCarDigest"));
}

}  // namespace
