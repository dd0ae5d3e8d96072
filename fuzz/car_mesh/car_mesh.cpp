// Lib 2 of a package, the collision mesh that follows a car record: read at a
// control-chosen offset into a car through the package's reader; a mesh that loads must
// match its vertices, and one that fails must leave the car without a mesh. The car is then
// placed on a small road and its wheels, box and ground computed from the extents read.
#include <cstdlib>
#include <vector>

#include "CSingleton.h"
#include "Packages/GamePackageMgr.h"
#include "Packages/Package.h"
#include "Physics/CMesh.h"
#include "Physics/CTrafficCar.h"
#include "Physics/Map.h"
#include "content/CollisionMesh.h"
#include "content/IndexedSubFile.h"
#include "content/TrackWriter.h"
#include "demo/DemoRoad.h"
#include "support/FuzzPackage.h"
#include "support/FuzzTarget.h"

namespace {

using kvfuzz::Fail;

// Recomputes the extents from the vertices and holds the car to them. The mesh must exist, so call
// this only after a successful load. With no vertices the starting values stand, and both lengths
// would have to be -99999.
void CheckMesh(const CTrafficCar& car) {
  const Vector4sArray& v = car.m_mesh->m_vertices;
  int minZ = 99999, maxZ = -99999, maxX = 0;
  for (int i = 0; i < v.Count(); ++i) {
    // A negative odd value leaves -1, which also counts as a failure, so the test works for either
    // sign.
    if (v[i].x % 2 || v[i].y % 2 || v[i].z % 2) Fail("vertex %d not doubled", i);
    minZ = v[i].z < minZ ? v[i].z : minZ;
    maxZ = v[i].z > maxZ ? v[i].z : maxZ;
    maxX = std::abs(v[i].x) > maxX ? std::abs(v[i].x) : maxX;
  }
  // The front lies towards negative z: vertices with z from -140 to 128 and x within 96 of zero
  // must give 140, 128 and 96.
  if (car.GetLengthFront() != -minZ || car.GetLengthRear() != maxZ || car.GetHalfWidth() != maxX)
    Fail("extents %d %d %d", car.GetLengthFront(), car.GetLengthRear(), car.GetHalfWidth());
}

// Loads into the same car up to three times, so later rounds also test replacing or dropping a
// mesh that an earlier round left.
int FuzzOne(const uint8_t* data, size_t size) {
  kvfuzz::Input in(data, size);
  const kvfuzz::PackageAround around(2, in.File(), in.FileSize());
  CGamePackage* package = around.package();

  std::vector<uint8_t> entry;
  content::TrackRoad road = demo::CityLoop();
  road.main.resize(24);
  road.shortcuts.clear();
  road.gates.clear();
  road.boxes.clear();
  content::WriteTrackEntry(road, entry, nullptr);
  CMap map;
  // A road that fails to load does not end the run: the meshes are still checked, and only the
  // placement is skipped.
  const bool haveRoad = map.InitFromData(entry.data(), static_cast<uint32_t>(entry.size()), 1, 0) == 0;

  CTrafficCar car;
  for (int load = 0; load < 3 && !in.Exhausted(); ++load) {
    LZMAFile* file = package ? package->GetLZMAFile(2) : nullptr;
    if (!file) break;
    // The current position is the base, so the offset counts from where the package left the
    // reader, not from the file's start.
    file->fseek(static_cast<uint32_t>(in.Range(0, 64)), file->ftell());
    const bool ok = car.LoadMesh(in.Bool() ? file : nullptr);
    package->CloseLZMA(2);
    // This covers reloads too: a failed load must also drop the mesh of an earlier round.
    if (ok != (car.m_mesh != nullptr)) Fail("result %d with mesh %p", ok, static_cast<void*>(car.m_mesh));
    if (!ok) continue;
    CheckMesh(car);
    if (!haveRoad) continue;
    const RoadStruct& r = map.m_roadData;
    car.m_road = &r;
    // Stays within the road's sections, because the centre is read from this index directly.
    car.m_section = in.Range(0, r.m_sectionCount - 1);
    car.m_prevSection = r.GetPrevSectionIndex(car.m_section, 1);
    car.m_nextSection = r.GetNextSectionIndex(car.m_section, 1);
    car.m_pos = r.GetSection(car.m_section).Centre();
    car.SetRotation(Vector4s(0, in.Range(0, 2047), 0));
    car.m_dir = Vector2s(0, -4096).GetRotated(car.m_trafficYaw);
    // The car is reused, so the body from an earlier round is marked stale before it is computed
    // from the new extents and pose.
    car.m_bodyValid = false;
    car.ComputeCollisionBody();
    car.UpdateSectionAndGroundY(&r, true);
    for (int s : car.m_wheelSection)
      if (!r.IsValidIndex(s)) Fail("wheel section %d", s);
  }
  // The package data belongs to a singleton that outlives this call; freeing it keeps one input's
  // data from reaching the next.
  CSingleton<GamePackageMgr>::GetInstance()->FreeAllData();
  return 0;
}

// The cut halves the item before the index is written around it, so the container stays whole and
// only the mesh inside ends early.
std::vector<uint8_t> Lib(const std::vector<content::MeshVertex>& v, bool cut) {
  content::IndexedItem item;
  content::AppendCollisionMesh(v, item.data, nullptr);
  if (cut) item.data.resize(item.data.size() / 2);
  return content::WriteIndexedSubFile({item});
}

void Seeds(std::vector<kvfuzz::Seed>& out) {
  const std::vector<uint8_t> control = {8, 1, 0x40, 0x10, 8, 1, 3, 0x22, 0, 1, 9, 1};
  out.push_back({"box", kvfuzz::MakeInput(Lib(content::BoxMesh(96, 80, 140, 128), false), control)});
  out.push_back({"empty", kvfuzz::MakeInput(Lib({}, false), control)});
  out.push_back({"box_cut_short", kvfuzz::MakeInput(Lib(content::BoxMesh(96, 80, 140, 128), true), control)});
  // 65,534 is twice 32,767, so these extents no longer fit in a signed 16-bit value.
  out.push_back({"wide", kvfuzz::MakeInput(Lib({{-65534, 2, 65534}, {400, -900, 0}, {0, 0, -32768}}, false), control)});
  // The largest count the mesh holds: 65,535 vertices.
  std::vector<content::MeshVertex> many(65535);
  // All values are even, as the doubling check needs: x runs from -180 to 180, y from 0 to 60 and
  // z from -256 to 256.
  for (size_t i = 0; i < many.size(); ++i) many[i] = {static_cast<int>(i % 181) * 2 - 180, static_cast<int>(i % 7) * 10, static_cast<int>(i % 257) * 2 - 256};
  out.push_back({"all_vertices", kvfuzz::MakeInput(Lib(many, false), control)});
}

KV_FUZZ_TARGET("car_mesh", FuzzOne, Seeds);

}  // namespace
