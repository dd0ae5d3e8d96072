// Lib 2 of package 0 as the traffic and the road blocks read it: a control-chosen record of
// a control-chosen car read into a traffic car and into a road-block car. A record that is
// kept must have its counts in range and a mesh; one that is refused must leave no mesh.
#include <vector>

#include "CSingleton.h"
#include "Packages/GamePackageMgr.h"
#include "Physics/CCar.h"
#include "Physics/CMesh.h"
#include "Physics/CTrafficCar.h"
#include "Scene/TrafficCarRecord.h"
#include "content/CarRecord.h"
#include "demo/DemoCars.h"
#include "support/FuzzPackage.h"
#include "support/FuzzTarget.h"

namespace {

using kvfuzz::Fail;

void Check(const TrafficCarRecord& record, int rc, const CCarBase& car) {
  if (rc == TrafficCarRecord::kOk) {
    if (!car.GetMesh() || car.GetMesh()->m_vertices.Count() < 1) Fail("a kept record without a mesh");
    if (record.presetCount < 0) Fail("preset count %d", record.presetCount);
    if (record.carClass < 0 || record.carClass > 3) Fail("class %d", record.carClass);
  } else {
    if (car.GetMesh()) Fail("a refused record (%d) left a mesh", rc);
    if (rc != TrafficCarRecord::kNoLib && rc != TrafficCarRecord::kNoRecord && rc != TrafficCarRecord::kCutShort &&
        rc != TrafficCarRecord::kNoMesh)
      Fail("result %d", rc);
  }
}

int FuzzOne(const uint8_t* data, size_t size) {
  kvfuzz::Input in(data, size);
  const kvfuzz::PackageAround around(2, in.File(), in.FileSize());
  for (int load = 0; load < 4 && !in.Exhausted(); ++load) {
    const int index = in.Range(-2, 60);
    TrafficCarRecord record;
    if (in.Bool()) {
      CTrafficCar car;
      const int rc = record.Read(index, car);
      Check(record, rc, car);
      // A second read into the same car replaces its mesh.
      if (rc == TrafficCarRecord::kOk) Check(record, record.Read(index, car), car);
    } else {
      CCar car(in.Range(0, 29));
      car.m_isBlockingCar = true;
      Check(record, record.Read(index, car), car);
    }
  }
  CSingleton<GamePackageMgr>::GetInstance()->FreeAllData();
  return 0;
}

void Seeds(std::vector<kvfuzz::Seed>& out) {
  const std::vector<uint8_t> control = {50, 1, 51, 0, 52, 1, 3, 0};
  const std::vector<uint8_t> lib = content::WriteCarLib(demo::DemoCarRecords());
  out.push_back({"demo_records", kvfuzz::MakeInput(lib, control)});
  std::vector<uint8_t> cut = lib;
  cut.resize(cut.size() - 700);
  out.push_back({"demo_records_cut", kvfuzz::MakeInput(cut, {52, 1, 51, 1, 50, 0})});
  content::CarRecord none = content::SampleCarRecord(4, 2, 1500);
  none.presets.clear();
  content::CarRecord many = content::SampleCarRecord(4, 9, 1500);
  many.presets.resize(20);
  content::CarRecord huge = content::SampleCarRecord(4, 2, 1500);
  huge.presetCountOverride = 0x7FFFFFFF;
  content::CarRecord noGears = content::SampleCarRecord(1, 0, 100);
  noGears.gearCountOverride = -1;
  out.push_back({"odd_records", kvfuzz::MakeInput(content::WriteCarLib({none, many, huge, noGears}),
                                                  {0, 1, 1, 0, 2, 1, 3, 0})});
}

KV_FUZZ_TARGET("traffic_record", FuzzOne, Seeds);

}  // namespace
