/*
 * Reads one car record front to back, keeping a few values and handing the rest of the item to the
 * car as its collision mesh. The order of reads is the file layout, so even unwanted fields must
 * be stepped over exactly. The car's old mesh is dropped first, so a refusal leaves it with none.
 */
#include "Scene/TrafficCarRecord.h"

#include <android/log.h>

#include "IO/ItemReader.h"
#include "Physics/CCarBase.h"
#include "Physics/CMesh.h"
#include "Scene/LevelItem.h"

namespace {

constexpr const char* kTag = "TrafficRecord";
constexpr int kGearBytes = 10;
// Handling, camera and shake blocks between the gears and the mass.
constexpr int kSkippedBlocks[] = {6, 2, 8, 4, 8, 26, 8, 2, 8};
constexpr int kKeptBytes = 16;
constexpr int kPresetFloats = 12;

int Refuse(const char* why, int rc) {
  __android_log_print(ANDROID_LOG_ERROR, kTag, "car record: %s", why);
  return rc;
}

}  // namespace

int TrafficCarRecord::Read(int index, CCarBase& car) {
  car.DeleteMesh();
  LevelItem item;
  const int rc = item.Open(kPackage, kLib, index);
  if (rc == LevelItem::kNoSubFile) return Refuse("no lib 2 in package 0", kNoLib);
  if (rc != LevelItem::kOk) {
    __android_log_print(ANDROID_LOG_ERROR, kTag, "car record %d is not in lib 2", index);
    return kNoRecord;
  }
  ItemReader in(item.m_file, item.m_size);
  return Read(in, car);
}

int TrafficCarRecord::Read(ItemReader& in, CCarBase& car) {
  car.DeleteMesh();
  const int gears = in.U8();
  in.Skip(static_cast<int64_t>(gears) * kGearBytes);
  for (int n : kSkippedBlocks) in.Skip(n);
  mass = in.S32();
  const int stored = in.U8();
  // Stored 1 stays 1, while stored 5 becomes 2.
  carClass = (stored == 0 || stored == 1 || stored == 3) ? stored : 2;
  in.Skip(kKeptBytes);
  const int count = in.S32();
  in.Skip(8);
  if (!in.ok()) return Refuse("cut short before the presets", kCutShort);
  // Checked before the loop, so a corrupt count cannot drive it: 3 presets need 3 * 12 * 4 = 144
  // bytes.
  if (count < 0 || !in.Fits(static_cast<int64_t>(count) * kPresetFloats * 4))
    return Refuse("the presets do not fit the record", kCutShort);
  presetCount = count;
  for (int p = 0; p < count; ++p) {
    float v[kPresetFloats];
    in.Floats(v, kPresetFloats);
    // Presets past the table are still read, because the mesh starts right after the last one.
    if (p >= kMaxPresets) continue;
    presets[p][0] = v[0];
    presets[p][1] = v[1] * 100.0f;
    presets[p][2] = v[2] * 100.0f;
  }
  if (!in.ok()) return Refuse("presets cut short", kCutShort);
  LZMAFile* file = in.File();
  // LoadMesh wants an absolute end: at offset 500 with 200 bytes left it is 700.
  const int64_t end = static_cast<int64_t>(file->ftell()) + in.Left();
  // A car is collided by its mesh's vertices: a mesh without any is none.
  if (!car.LoadMesh(file, end) || !car.GetMesh() || car.GetMesh()->m_vertices.Count() < 1) {
    car.DeleteMesh();
    return Refuse("no collision mesh", kNoMesh);
  }
  return kOk;
}
