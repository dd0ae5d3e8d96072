/*
 * Serialises a package's scenes, map offsets and car tables into lib 0. Table sizes and slot
 * lengths are checked before anything is written, so the casts to 16 bits lose nothing. Each table
 * has its own count, and an empty one still writes it as two zero bytes.
 */
#include "content/PackageConfig.h"

#include "content/ByteWriter.h"

namespace content {

namespace {

bool FitsU16(size_t n) { return n <= 0xffff; }

void WriteScene(ByteWriter& w, const Lib0Scene& s) {
  // The array fixes the file order of the 13 leading words; moving an entry moves its field in the
  // file.
  const int32_t first[13] = {s.pictureSprite, s.locationMenuIndex, s.regionStringId, s.nameStringId,
                             s.minimapSprite, s.bestTime,          s.bestScore,      s.unused[0],
                             s.unused[1],     s.unused[2],         s.unused[3],      s.musicTrack,
                             s.sceneNumber};
  for (int32_t v : first) w.i32(v);
  for (int32_t v : s.objectives) w.i32(v);
  for (int32_t v : s.extra) w.i32(v);
  // One length serves all four slots, which is why WriteLib0 refuses slots that differ. With 3
  // values each, a scene takes 88 + 2 + 48 = 138 bytes.
  w.u16(static_cast<uint16_t>(s.slots[0].size()));
  for (const auto& slot : s.slots)
    for (int32_t v : slot) w.i32(v);
}

void WritePairs(ByteWriter& w, const std::vector<Lib0GenericCar>& cars) {
  w.u16(static_cast<uint16_t>(cars.size()));
  for (const Lib0GenericCar& c : cars) {
    w.i32(c.a);
    w.i32(c.b);
  }
}

}  // namespace

std::vector<uint8_t> WriteLib0(const Lib0Content& lib) {
  if (!FitsU16(lib.scenes.size()) || !FitsU16(lib.mapOffsets.size()) || !FitsU16(lib.playerCars.size()) ||
      !FitsU16(lib.policeCars.size()) || !FitsU16(lib.trafficCars.size()))
    return {};
  for (const Lib0Scene& s : lib.scenes)
    for (const auto& slot : s.slots)
      if (slot.size() != s.slots[0].size() || !FitsU16(slot.size())) return {};

  ByteWriter w;
  w.u16(static_cast<uint16_t>(lib.scenes.size()));
  for (const Lib0Scene& s : lib.scenes) WriteScene(w, s);
  w.u16(static_cast<uint16_t>(lib.mapOffsets.size()));
  for (const Lib0MapOffsets& m : lib.mapOffsets) {
    w.i32(m.extentX);
    w.i32(m.extentY);
    w.i32(m.offsetX);
    w.i32(m.offsetY);
  }
  w.u16(static_cast<uint16_t>(lib.playerCars.size()));
  // 4 + 10 + 4 words make the 18 of a player car, 72 bytes.
  for (const Lib0PlayerCar& c : lib.playerCars) {
    w.i32(c.model);
    w.i32(c.animatedObject);
    w.i32(c.nameStringId);
    w.i32(c.carClass);
    for (int32_t v : c.values) w.i32(v);
    w.i32(c.engineSound);
    w.i32(c.buyPrice);
    w.i32(c.sellValue);
    w.i32(c.carType);
  }
  WritePairs(w, lib.policeCars);
  WritePairs(w, lib.trafficCars);
  return w.data();
}

}  // namespace content
