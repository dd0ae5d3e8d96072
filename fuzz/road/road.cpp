// Lib 12 of a package, the track road data: the entry a scene's number picks is loaded
// into a map; a loaded road is then walked, searched and tracked along control-chosen
// points, and every index the queries give must be a section.
#include <cstring>
#include <vector>

#include "CSingleton.h"
#include "Physics/CCar.h"
#include "Physics/CollideCar.h"
#include "Physics/Map.h"
#include "Packages/GamePackageMgr.h"
#include "content/TrackWriter.h"
#include "demo/DemoRoad.h"
#include "support/FuzzAssets.h"
#include "support/FuzzPackage.h"
#include "support/FuzzTarget.h"

namespace {

using kvfuzz::Fail;

// Wraps the input as lib 12 of a package, loads one entry into a CMap and drives road queries with
// the control bytes. CheckLoaded has to pass first, because the walk draws its indices from the
// section count: the main road and the shortcuts must add up to that count, and crossings must be
// -1 or a real section. A single CCar lives through all steps, so tracking continues from the
// section the last step left. Seeds cuts, shortens and repeats the demo city loop.
void CheckLoaded(const CMap& map) {
  const RoadStruct& r = map.m_roadData;
  if (r.m_mainSectionCount < 1 || r.m_mainSectionCount > r.m_sectionCount) Fail("main %d of %d", r.m_mainSectionCount, r.m_sectionCount);
  int total = r.m_mainSectionCount;
  for (int s = 0; s < r.m_shortcutCount; ++s) total += r.m_shortcutSectionCounts[s];
  if (total != r.m_sectionCount) Fail("sections %d, counted %d", r.m_sectionCount, total);
  for (int i = 0; i < r.m_sectionCount; ++i) {
    const RoadSection& s = r.m_sections[i];
    if (s.m_crossing < -1 || s.m_crossing >= r.m_sectionCount) Fail("crossing %d of section %d", s.m_crossing, i);
  }
  for (int s = 0; s < r.m_shortcutCount; ++s) {
    const ShortcutGate& g = r.m_shortcutGates[s];
    // The upper limit is inclusive, unlike that of a crossing: with 4 bodies a gate may name 0 to
    // 4.
    if (g.m_entryBody < 0 || g.m_entryBody > map.m_bgBodyCount || g.m_exitBody < 0 || g.m_exitBody > map.m_bgBodyCount)
      Fail("gate bodies %d, %d of %d", g.m_entryBody, g.m_exitBody, map.m_bgBodyCount);
  }
}

int FuzzOne(const uint8_t* data, size_t size) {
  kvfuzz::Input in(data, size);
  const std::vector<uint8_t> archive = kvfuzz::GeneralPackageWith({{12, {in.File(), in.File() + in.FileSize()}}});
  kvfuzz::FuzzAssets assets;
  assets.SetPackage(archive.data(), archive.size(), kvfuzz::FuzzAssets::kPlain);
  GamePackageMgr* mgr = CSingleton<GamePackageMgr>::GetInstance();
  char name[64];
  IFileReadI::ChunkName(1, name, sizeof name);
  if (mgr->Package_Register(name) != 0) Fail("the package around lib 12 did not bind");

  CMap map;
  const int k = in.Range(-1, 4);
  const int result = map.InitFromEntry(0, k, 2, 0);
  if (result != 0) {
    if (result != CMap::kMalformed && result != CMap::kNoRoad) Fail("Init gave %d", result);
    // After either error the map must be empty, with both pointers null and the section count 0.
    if (map.m_roadData.m_sections || map.m_bgBodies || map.m_roadData.m_sectionCount) Fail("a failed load kept data");
  } else {
    CheckLoaded(map);
    const RoadStruct& r = map.m_roadData;
    CCar car;
    for (int step = 0; step < 64 && !in.Exhausted(); ++step) {
      // The range is never empty, because CheckLoaded has made sure of at least one main section.
      const int i = in.Range(0, r.m_sectionCount - 1);
      const int n = in.Range(-5, 5);
      // The walks take a distance without sign, so -3 becomes 3 in both directions; the lap query
      // below gets the signed n.
      const int next = r.GetNextSectionIndex(i, n < 0 ? -n : n);
      const int prev = r.GetPrevSectionIndex(i, n < 0 ? -n : n);
      if (!r.IsValidIndex(next) || !r.IsValidIndex(prev)) Fail("walk from %d by %d left the road: %d, %d", i, n, next, prev);
      int lap = 0;
      r.GetSectionIndexAndLap(i, lap, n);
      r.ConvertIndexToMainTrack(i);
      r.ConvertIndexToMainTrack2(i);
      const RoadSection& s = r.GetSection(i);
      // p is a copy, so moving it leaves the road's own points alone. A shift of up to 2000 on x
      // and z can put it off the section, and the search must still answer with a valid one.
      Vector4s p = s.m_points[in.Range(0, 8)];
      p.x += in.Range(-2000, 2000);
      p.z += in.Range(-2000, 2000);
      // The section passed as the starting hint may be -1, which is no section at all.
      const int found = map.GetRoadSectionForPosition(p, in.Range(-1, r.m_sectionCount - 1), in.Bool());
      if (!r.IsValidIndex(found)) Fail("section search gave %d", found);
      int out = 0;
      CCollideCar::UpdateSection(car, r, p, out, in.Bool());
      if (!r.IsValidIndex(car.m_section)) Fail("tracking left the road: %d", car.m_section);
      CCollideCar::GetGroundY(p.x, p.z, s, r.GetPrevSection(i, 1), in.Range(0, 7), in.Bool());
      r.CheckShortcutSwitch(p, i);
    }
  }
  // Undoes the registration, so that the next run can bind a package of its own.
  mgr->FreeAllData();
  return 0;
}

// Writes the road as the only entry of a lib.
std::vector<uint8_t> Lib(const content::TrackRoad& road) {
  std::vector<uint8_t> entry;
  content::WriteTrackEntry(road, entry, nullptr);
  return content::WriteTrackLib({entry});
}

void Seeds(std::vector<kvfuzz::Seed>& out) {
  const std::vector<uint8_t> walk = {1, 0, 0x10, 0x20, 3, 0x40, 0x11, 0x22, 1, 1, 5, 9, 0x30, 0x31, 0x32, 2, 1};
  content::TrackRoad city = demo::CityLoop();
  out.push_back({"city_loop_v7", kvfuzz::MakeInput(Lib(city), walk)});
  content::TrackRoad small;
  small.version = 4;
  // Takes just the first 12 sections, so the road no longer runs round to its start.
  small.main.assign(city.main.begin(), city.main.begin() + 12);
  std::vector<uint8_t> v4 = Lib(small);
  out.push_back({"open_v4", kvfuzz::MakeInput(v4, walk)});
  small.version = 0;
  small.main.assign(city.main.begin(), city.main.begin() + 8);
  out.push_back({"legacy_v0", kvfuzz::MakeInput(Lib(small), walk)});
  std::vector<uint8_t> cut = Lib(city);
  cut.resize(cut.size() / 2);
  out.push_back({"city_cut_short", kvfuzz::MakeInput(cut, walk)});
  // A long loop: thousands of sections, as a large city's lib has.
  content::TrackRoad longLoop = city;
  // Whole copies of the city's sections are appended until there are at least 4000, then the
  // surplus is trimmed. They come from city, not longLoop, since a vector may not insert a range
  // of itself, and city.main must not be empty or the loop would never end.
  longLoop.main.clear();
  while (longLoop.main.size() < 4000) longLoop.main.insert(longLoop.main.end(), city.main.begin(), city.main.end());
  longLoop.main.resize(4000);
  out.push_back({"four_thousand_sections", kvfuzz::MakeInput(Lib(longLoop), walk)});
}

KV_FUZZ_TARGET("road", FuzzOne, Seeds);

}  // namespace
