// The road of the demo city loop: Init from the package (a race-load step), and one
// logic step's section tracking and ground queries for 28 cars (a share of the 40 ms
// step: the time of one iteration over 40 ms).
#include <benchmark/benchmark.h>

#include <vector>

#include "CSingleton.h"
#include "Packages/GamePackageMgr.h"
#include "Physics/CCar.h"
#include "Physics/CollideCar.h"
#include "Physics/Map.h"
#include "content/GeneralPackage.h"
#include "content/TrackWriter.h"
#include "demo/DemoRoad.h"
#include "support/GeneralPackageAssets.h"
#include "support/MemoryAssets.h"

namespace {

std::vector<uint8_t> DemoLib() {
  std::vector<uint8_t> entry;
  content::WriteTrackEntry(demo::CityLoop(), entry, nullptr);
  return content::WriteTrackLib(std::vector<std::vector<uint8_t>>(demo::kDemoRoadEntries, entry));
}

struct DemoPackage {
  DemoPackage() {
    content::GeneralPackageContent general;
    general.libs[12] = DemoLib();
    general.strings.resize(1);
    kvtest::ServeGeneralPackage(assets, content::BuildGeneralArchive(general));
    ok = CSingleton<GamePackageMgr>::GetInstance()->Package_Register("package_general.bar_001.cnk") == 0;
  }
  ~DemoPackage() { CSingleton<GamePackageMgr>::GetInstance()->FreeAllData(); }
  kvtest::MemoryAssets assets;
  bool ok = false;
};

void BM_InitDemoRoad(benchmark::State& state) {
  DemoPackage package;
  if (!package.ok) state.SkipWithError("no package");
  for (auto _ : state) {
    CMap map;
    benchmark::DoNotOptimize(map.InitFromEntry(0, 1, 8, 0));
  }
}
BENCHMARK(BM_InitDemoRoad)->Unit(benchmark::kMillisecond);

// 28 cars spread round the loop, each moved on by a fifth of a section per step: the
// section update with shortcuts, the lane and the road height under the car.
void BM_TrackingStep28Cars(benchmark::State& state) {
  std::vector<uint8_t> entry;
  content::WriteTrackEntry(demo::CityLoop(), entry, nullptr);
  CMap map;
  if (map.InitFromData(entry.data(), static_cast<uint32_t>(entry.size()), 28, 0) != 0) state.SkipWithError("no road");
  const RoadStruct& road = map.m_roadData;
  const int M = road.m_mainSectionCount;
  std::vector<CCar> cars(28);
  std::vector<int> along(28);
  for (int c = 0; c < 28; ++c) {
    cars[c].m_section = (c * M) / 28;
    cars[c].m_prevSection = road.GetPrevSectionIndex(cars[c].m_section, 1);
    cars[c].m_nextSection = road.GetNextSectionIndex(cars[c].m_section, 1);
    along[c] = cars[c].m_section * 5;
  }
  for (auto _ : state) {
    for (int c = 0; c < 28; ++c) {
      along[c] = (along[c] + 1) % (5 * M);
      const int i = along[c] / 5, f = along[c] % 5;
      const Vector4s a = road.m_sections[i].m_points[3 + c % 3];
      const Vector4s b = road.GetNextSection(i, 1).m_points[3 + c % 3];
      const Vector4s p = a + (b - a) * f / 5;
      int out = 0;
      CCollideCar::UpdateSection(cars[c], road, p, out, true);
      const RoadSection& s = road.GetSection(cars[c].m_section);
      const RoadSection& prev = road.GetSection(cars[c].m_prevSection);
      const int lane = CCollideCar::ComputeLaneForPosition(p, s, prev);
      benchmark::DoNotOptimize(CCollideCar::GetGroundY(p.x, p.z, s, prev, lane, false));
    }
  }
}
BENCHMARK(BM_TrackingStep28Cars)->Unit(benchmark::kMicrosecond);

}  // namespace
