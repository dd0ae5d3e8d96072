/*
 * Serialises car records into bytes and fills in a sample one. Each record is built in its own
 * buffer, its collision mesh is appended last, and the result is then handed over whole; the
 * library writer does this once per record and wraps the results as indexed items. The mesh offset
 * is computed separately from the writing, so the two must change together.
 */
#include "content/CarRecord.h"

#include "content/ByteWriter.h"
#include "content/IndexedSubFile.h"

namespace content {

// 106 is the sum of the fixed fields, the count byte included; a gear adds five u16 and a preset
// twelve floats. Six gears and two presets give 106 + 60 + 96 = 262. It uses the vectors' sizes,
// not the count overrides.
size_t CarRecordMeshOffset(const CarRecord& r) { return 106 + 10 * r.gears.size() + 48 * r.presets.size(); }

bool AppendCarRecord(const CarRecord& r, std::vector<uint8_t>& out, std::string* error) {
  // The count is stored as a signed byte, so 127 is the largest that stays positive.
  if (r.gears.size() > 127) {
    if (error) *error = "more than 127 gears";
    return false;
  }
  ByteWriter w;
  // An override changes only the stored number; the loop below still writes every gear in the
  // vector.
  w.i8(static_cast<int8_t>(r.gearCountOverride == INT32_MIN ? static_cast<int>(r.gears.size()) : r.gearCountOverride));
  for (const CarRecordGear& g : r.gears) {
    w.u16(g.topSpeedKmh);
    w.u16(g.duration);
    w.u16(g.rpmLow);
    w.u16(g.rpmHigh);
    w.u16(g.angle);
  }
  w.bytes(r.reservedA, sizeof r.reservedA);
  w.u8(r.brake);
  w.u8(r.slideSlowdown);
  w.bytes(r.reservedB, sizeof r.reservedB);
  w.u16(r.maxSlide);
  w.u16(r.driftShift);
  w.u16(r.steerSpeed);
  w.u16(r.handling2);
  for (uint16_t v : r.camera5) w.u16(v);
  for (int16_t v : r.camera6) w.i16(v);
  for (float v : r.values7) w.f32(v);
  w.u8(r.gearChangeTime);
  w.u8(r.reservedC);
  for (float v : r.shake9) w.f32(v);
  w.i32(r.mass);
  w.u8(r.carClass);
  w.bytes(r.kept, sizeof r.kept);
  w.i32(r.presetCountOverride == INT32_MIN ? static_cast<int32_t>(r.presets.size()) : r.presetCountOverride);
  w.i32(r.presetExtra[0]);
  w.i32(r.presetExtra[1]);
  for (const auto& p : r.presets)
    for (float v : p) w.f32(v);
  // The mesh goes into the local buffer, so a refusal here leaves `out` untouched.
  if (!AppendCollisionMesh(r.mesh, w.data(), error)) return false;
  out.insert(out.end(), w.data().begin(), w.data().end());
  return true;
}

std::vector<uint8_t> WriteCarLib(const std::vector<CarRecord>& records, std::string* error) {
  std::vector<IndexedItem> items(records.size());
  // The first refused record drops the whole library.
  for (size_t i = 0; i < records.size(); ++i)
    if (!AppendCarRecord(records[i], items[i].data, error)) return {};
  return WriteIndexedSubFile(items);
}

CarRecord SampleCarRecord(int gearCount, uint8_t carClass, int32_t mass) {
  CarRecord r;
  for (int g = 0; g < gearCount; ++g) {
    CarRecordGear gear;
    gear.topSpeedKmh = static_cast<uint16_t>(g == 0 ? 0 : 40 + 40 * g);
    gear.duration = static_cast<uint16_t>(g == 0 ? 50 : 120 + 40 * g);
    gear.rpmLow = static_cast<uint16_t>(g == 0 ? 900 : 2500 + 100 * g);
    gear.rpmHigh = static_cast<uint16_t>(g == 0 ? 1000 : 6500 + 100 * g);
    // Gear 1 gets 98 and gear 5 gets 50; the value stays positive through gear 9.
    gear.angle = static_cast<uint16_t>(g == 0 ? 120 : 110 - 12 * g);
    r.gears.push_back(gear);
  }
  r.brake = 60;
  r.slideSlowdown = 20;
  r.maxSlide = 40;
  r.driftShift = 300;
  r.steerSpeed = 150;
  r.handling2 = 100;
  const uint16_t camera5[4] = {120, 90, 40, 20};
  for (int i = 0; i < 4; ++i) r.camera5[i] = camera5[i];
  // The race camera's values (chase height and distance offsets, interior eye height, view
  // 5's and view 6's distance and height, two spare), then the four values the car reads.
  const int16_t camera6[13] = {0, 0, 60, 430, 135, 830, 250, 0, 0, 30, 45, 10, 5};
  for (int i = 0; i < 13; ++i) r.camera6[i] = camera6[i];
  r.values7[0] = 12.0f;
  r.values7[1] = 2.5f;
  r.gearChangeTime = 4;
  r.shake9[0] = 1.5f;
  r.shake9[1] = 3.0f;
  r.mass = mass;
  r.carClass = carClass;
  r.presets.push_back({0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f});
  r.presets.push_back({120.0f, 0.1f, 0.05f, 0.0f, 0.0f, 0.0f, 200.0f, 0.2f, 0.0f, 0.0f, 0.0f, 0.0f});
  // 1.5 m wide, 1.25 m high, 2.2 m ahead of and 2 m behind the position.
  r.mesh = BoxMesh(96, 80, 140, 128);
  return r;
}

}  // namespace content
