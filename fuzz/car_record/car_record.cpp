// Lib 2 of a package, the car records: InitCar reads a control-chosen record (or only its
// data, as the garage does); a car that loads must hold a sound gear table, presets and a
// mesh, and one that fails must hold no mesh. A loaded car then drives a few steps on a
// small road with control-chosen input, and the race camera follows it through its views;
// the garage's stat bars read every record's display stats.
#include <vector>

#include "CSingleton.h"
#include "Lib3D/GameCameras/CGameCamera.h"
#include "Menu/GS_CarTuningMenu.h"
#include "Packages/GamePackageMgr.h"
#include "Physics/CCar.h"
#include "Physics/CMesh.h"
#include "Physics/Map.h"
#include "content/CarRecord.h"
#include "content/TrackWriter.h"
#include "demo/DemoCars.h"
#include "demo/DemoRoad.h"
#include "support/FuzzPackage.h"
#include "support/FuzzTarget.h"

namespace {

using kvfuzz::Fail;

void CheckCar(const CCar& car, bool dataOnly) {
  if (car.m_presetCount < 1 || car.m_presetCount > CCar::kMaxPresets) Fail("preset count %d", car.m_presetCount);
  if (dataOnly) {
    if (car.m_mesh) Fail("a data-only read loaded the mesh");
    return;
  }
  if (car.m_topGear < 0 || car.m_topGear >= CCarBase::kMaxGears) Fail("top gear %d", car.m_topGear);
  if (car.m_topSpeed < 1) Fail("top speed %d", car.m_topSpeed);
  if (!car.m_mesh || car.m_mesh->m_vertices.Count() < 1) Fail("a loaded car without a mesh");
}

int FuzzOne(const uint8_t* data, size_t size) {
  kvfuzz::Input in(data, size);
  const kvfuzz::PackageAround around(2, in.File(), in.FileSize());

  std::vector<uint8_t> entry;
  content::TrackRoad road = demo::CityLoop();
  road.main.resize(24);
  road.shortcuts.clear();
  road.gates.clear();
  road.boxes.clear();
  content::WriteTrackEntry(road, entry, nullptr);
  CMap map;
  const bool haveRoad = map.InitFromData(entry.data(), static_cast<uint32_t>(entry.size()), 1, 0) == 0;

  for (int load = 0; load < 3 && !in.Exhausted(); ++load) {
    CCar car(in.Range(-1, 8));
    const RoadStruct* r = haveRoad ? &map.m_roadData : nullptr;
    car.m_road = r;
    Vector4s pos = r ? r->GetSection(2).Centre() : Vector4s();
    Vector4s rot(0, in.Range(0, 2047), 0);
    CCarSettings s;
    s.recordIndex = in.Range(-2, 60);
    s.startSection = 2;
    s.position = &pos;
    s.rotation = &rot;
    s.human = in.Bool();
    const bool dataOnly = in.Bool();
    const int result = car.InitCar(s, in.Range(-1, 30), in.Bool(), dataOnly);
    if (result != 0 && result != -1) Fail("result %d", result);
    if (result != 0) {
      if (car.m_mesh) Fail("a refused record left a mesh");
      continue;
    }
    CheckCar(car, dataOnly);
    // The garage's stat bars from the record's display stats and control-chosen deltas.
    const int d = in.Range(-1, 1) * 0x7FFFFFF0;
    GS_CarTuningMenu::ComputeBarProps(&car, d, -d, in.Range(-200, 200), in.Range(-200, 200), d, in.Range(-3, 3));
    for (int k = 0; k < GS_CarTuningMenu::kBarRows; ++k)
      if (GS_CarTuningMenu::m_pBarProps[k].frame != 39 && GS_CarTuningMenu::m_pBarProps[k].frame != 40)
        Fail("bar %d frame %d", k, GS_CarTuningMenu::m_pBarProps[k].frame);
    if (dataOnly || !r) continue;
    car.m_flags |= in.Bool() ? CarFlag::kHuman : 0;
    CCar* list[1] = {&car};
    CMultiArray<CCar*> cars(list, 1, nullptr, 0);
    for (int step = 0; step < 12 && !in.Exhausted(); ++step) {
      car.UpdateBeforeCollisions(in.Range(0, 255), r, cars);
      car.ClearCollision();
      car.UpdateSectionAndGroundY(r, true);
      car.UpdateVelocity();
      if (!r->IsValidIndex(car.m_section)) Fail("section %d", car.m_section);
    }
    // The race camera follows it through control-chosen views, on the record's camera values.
    CGameCamera camera;
    for (int u = 0; u < 24 && !in.Exhausted(); ++u) {
      if (u % 6 == 0) camera.SetView(in.Range(0, 8));
      camera.Update(in.Bool(), r, &car, in.Range(0, 3), 0, 0, 0);
    }
  }
  CSingleton<GamePackageMgr>::GetInstance()->FreeAllData();
  return 0;
}

void Seeds(std::vector<kvfuzz::Seed>& out) {
  const std::vector<uint8_t> control = {10, 0, 0, 1, 1, 0, 0, 4, 5, 4, 4, 5, 9, 13, 4, 8, 4, 6, 0x25, 4, 1, 2, 0, 0, 5, 1, 1, 1, 0, 4};
  std::vector<content::CarRecord> records = demo::DemoCarRecords();
  records.resize(12);
  out.push_back({"demo_cars", kvfuzz::MakeInput(content::WriteCarLib(records), control)});
  std::vector<uint8_t> cut = content::WriteCarLib(records);
  cut.resize(cut.size() * 2 / 3);
  out.push_back({"demo_cars_cut", kvfuzz::MakeInput(cut, control)});
  content::CarRecord odd = content::SampleCarRecord(8, 3, 5000);
  odd.presetCountOverride = 0;
  content::CarRecord one = content::SampleCarRecord(1, 0, 100);
  one.mesh = content::BoxMesh(2, 2, 2, 2);
  out.push_back({"odd_records", kvfuzz::MakeInput(content::WriteCarLib({odd, one, odd, one}), {0, 1, 0, 1, 0, 0, 0, 1, 1, 1, 0, 0})});
}

KV_FUZZ_TARGET("car_record", FuzzOne, Seeds);

}  // namespace
