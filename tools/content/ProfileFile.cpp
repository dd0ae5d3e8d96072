/*
 * Writes the profile save and the results file, and sets up the profile's starting values. The
 * profile has no field tags or lengths, so the order of the writes is the format, and lists of
 * variable size are padded or cut to fixed slots. Results are a count followed by fixed-size
 * records.
 */
#include "content/ProfileFile.h"

#include "content/ByteWriter.h"

namespace content {

ProfileAspect EmptyAspect() {
  ProfileAspect a;
  a.groups[0][0] = -1.0f;
  a.decal = -1;
  return a;
}

// Sets the array values that are not plain zeros, after the member defaults have run.
ProfileDescription::ProfileDescription() {
  bestRank.fill(255);
  reservedEventBytes.fill(255);
  cityEventLocks.fill(1);
  cityEventLocks[0] = 0;  // slot 0 of cities 0 and 1
  cityEventLocks[4] = 0;
  newCarMarks[11] = 1;
  for (auto& a : achievements) a = {1, 0};
}

// City 3, slot 2 sets bit 1 of byte 1. The slot must be 0 to 3: slot 4 of city 0 would set slot 0
// of city 1. A city of 60 or more makes at() throw. The eventsWon total is a separate field and is
// not changed here.
void ProfileDescription::SetEventWon(int city, int slot) {
  eventWonBits.at(city / 2) |= static_cast<uint8_t>(1 << (7 - 4 * (city % 2) - slot));
}

namespace {
template <size_t N>
void Put(ByteWriter& w, const std::array<uint8_t, N>& a) {
  w.bytes(a.data(), N);
}

void PutAspects(ByteWriter& w, const std::vector<ProfileAspect>& slots) {
  // Always 80 slots of 49 bytes: extra ones are dropped and missing ones filled with EmptyAspect,
  // whose decal is -1 even in the confirmed list, where the default is 0.
  for (size_t s = 0; s < 80; ++s) {
    const ProfileAspect a = s < slots.size() ? slots[s] : EmptyAspect();
    for (const auto& group : a.groups)
      for (float v : group) w.f32(v);
    w.i8(a.decal);
  }
}
}  // namespace

std::vector<uint8_t> WriteProfile(const ProfileDescription& p) {
  ByteWriter w;
  w.u32(p.magic);
  w.i32(p.language);
  w.i32(p.masterVolume);
  w.i32(p.effectsVolume);
  w.i32(p.musicVolume);
  w.i32(p.engineVolume);
  w.u8(p.controlMode);
  w.u8(p.buttonVariant);
  Put(w, p.handlingSwitches);
  Put(w, p.reservedBytes);
  w.u16(p.assistLevel);
  w.i32(p.steeringSensitivity);
  w.i32(p.speedUnit);
  w.u8(p.altButtons);
  Put(w, p.oneTimeFlags);
  Put(w, p.trackFlags);
  w.i32(p.cameraView);
  w.u8(p.showRankBadges);
  Put(w, p.visualBlock);
  Put(w, p.ownedCars);
  w.i32(p.reservedWordC);
  w.i32(p.totalPoints);
  w.i32(p.money);
  w.i32(p.eventsWon);
  Put(w, p.eventWonBits);
  w.i32(p.lastGarageCar);
  w.i32(p.reservedWordA);
  w.i32(p.reservedWordB);
  w.u8(p.selectedGirl);
  w.i32(p.highestCompletionLevel);
  for (int32_t s : p.bestScore) w.i32(s);
  Put(w, p.bestRank);
  Put(w, p.wins);
  Put(w, p.reservedEventBytes);
  // Cars without an entry get 60 zero bytes, which keeps the block at 6,000 bytes.
  for (size_t car = 0; car < 100; ++car) {
    if (car < p.tuningKits.size()) Put(w, p.tuningKits[car]);
    else w.zeros(60);
  }
  PutAspects(w, p.storedAspects);
  PutAspects(w, p.confirmedAspects);
  Put(w, p.cityEventLocks);
  Put(w, p.newCarMarks);
  for (int32_t v : p.gameWords) w.i32(v);
  for (const auto& a : p.achievements) {
    w.i32(a[0]);
    w.i32(a[1]);
  }
  // The count is written as given, and all 29 ids follow whatever it says.
  w.i32(p.tutorialCount);
  for (int32_t id : p.tutorials) w.i32(id);
  w.i32(p.minimapStyle);
  w.i32(p.reservedCounter);
  return w.data();
}

std::vector<uint8_t> WriteResults(const std::vector<SceneResult>& records) {
  ByteWriter w;
  // Each record takes 22 bytes, so 3 records make a file of 4 + 66 = 70.
  w.i32(static_cast<int32_t>(records.size()));
  for (const SceneResult& r : records) {
    w.i32(r.numberInPackage);
    w.i32(r.bestTime);
    w.i32(r.bestScore);
    w.bytes(r.shortcuts.data(), r.shortcuts.size());
  }
  return w.data();
}

std::string ResultsFileName(const std::string& packageName) { return packageName + ".sav"; }

}  // namespace content
