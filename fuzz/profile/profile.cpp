// "data.sav": a full or a language-only load of the file, then saves, loads and the
// profile's per-slot and per-list calls picked by the control bytes. A refused file
// leaves the profile as it was; a loaded one holds every checked field in its range and
// saves back to a file that loads to the same bytes.
#include <cmath>
#include <vector>

#include "CGameSettings.h"
#include "CSingleton.h"
#include "Game.h"
#include "IO/SaveFile.h"
#include "content/ProfileFile.h"
#include "support/FuzzProfile.h"
#include "support/FuzzTarget.h"

namespace {

using kvfuzz::Fail;

// Puts the input in place as the save file, loads it once and compares the result with a verdict
// worked out here from the file's size and first four bytes. Serialised bodies act as snapshots,
// so a refused load or a repeated round trip can be tested for equality. After that, control bytes
// pick up to kMaxOps operations, all of which act on the one profile that Profile() returns, so
// each step starts from what the last one left.
constexpr int kMaxOps = 16;
// A control byte modulo kOpCount picks the operation, so 7 gives 1, kLoadSlot. Seeds writes these
// values straight into its control bytes: reordering them changes what a stored input does, and
// kOpCount has to stay last.
enum Op : uint8_t { kSaveLoad, kLoadSlot, kSaveSlot, kTutorial, kEventWon, kReset, kOpCount };


// Serialises to memory without touching the file. Two bodies compare only what Save writes, so a
// field that Save leaves out has to be compared on its own.
std::vector<uint8_t> Body() {
  SaveWriter w;
  if (Profile()->Save(&w) < 0) Fail("the profile cannot be saved");
  return w.Data();
}

// Holds the limits that a full load must establish whatever the file contained; both calls follow
// a full load, never a language-only one. It reads the live fields rather than the saved bytes,
// and takes the achievements from Game's static table.
void CheckRanges() {
  const CGameSettings* p = Profile();
  if (p->m_language < -1 || p->m_language > 7) Fail("language %d", p->m_language);
  // -1 is allowed here and for the language, while the other three volumes start at 0.
  if (p->m_masterVolume < -1 || p->m_masterVolume > 100) Fail("master volume %d", p->m_masterVolume);
  for (int v : {p->m_soundVolume, p->m_musicVolume, p->m_engineVolume})
    if (v < 0 || v > 100) Fail("volume %d", v);
  if (p->m_controlMode > 3) Fail("control mode %d", p->m_controlMode);
  if (p->m_assistLevel > 7) Fail("assist level %d", p->m_assistLevel);
  if (p->m_steeringSensitivity < 50 || p->m_steeringSensitivity > 150) Fail("sensitivity %d", p->m_steeringSensitivity);
  if (p->m_cameraView < 4 || p->m_cameraView > 6) Fail("camera view %d", p->m_cameraView);
  if (p->m_minimapStyle < 0 || p->m_minimapStyle > 2) Fail("minimap style %d", p->m_minimapStyle);
  if (p->m_money < 0 || p->m_money > CGameSettings::kMoneyCap) Fail("money %d", p->m_money);
  if (p->m_eventsWon < 0 || p->m_eventsWon > 48) Fail("events won %d", p->m_eventsWon);
  if (p->m_tutorialCount < 0 || p->m_tutorialCount > 29) Fail("tutorials %d", p->m_tutorialCount);
  if (p->m_lastGarageCar < 0 || p->m_lastGarageCar >= 6) Fail("last garage car %d", p->m_lastGarageCar);
  for (int car = 0; car < CGameSettings::kCarCount; ++car) {
    if (p->m_ownedCars[car] > 1 || p->m_newCarMarks[car] > 2) Fail("car %d flags", car);
    for (int k = 0; k < CGameSettings::kKitBytes; ++k)
      if (p->m_tuningKits[car][k] > 1) Fail("kit byte %d of car %d", k, car);
  }
  for (const StoredAspect* slots : {p->m_storedAspects, p->m_confirmedAspects})
    for (int s = 0; s < CCarAspect::kSlotCount; ++s) {
      // Both tests are needed: a NaN compares false with 1.0e6f and would slip past the second,
      // while 1.0e30f is finite and is caught only by it.
      for (const auto& g : slots[s].groups)
        for (float v : g)
          if (!std::isfinite(v) || std::fabs(v) > 1.0e6f) Fail("aspect slot %d value %g", s, v);
      if (slots[s].decal < -1 || slots[s].decal > 49) Fail("aspect slot %d decal %d", s, slots[s].decal);
    }
  // Only the lowest three bits may be set: 6 passes, while 8 or -1 fails.
  for (const AchievementRecord& a : Game::m_achievements)
    if (a.flags & ~7) Fail("achievement flags 0x%X", a.flags);
}

int FuzzOne(const uint8_t* data, size_t size) {
  kvfuzz::Input in(data, size);
  kvfuzz::ProfileGame setup;
  Game* game = setup.game();
  if (!setup.Put("data.sav", in.File(), in.FileSize())) return 0;

  const bool languageOnly = in.Bool();
  // Taken before LoadData, as the state a refused file must leave behind.
  const std::vector<uint8_t> before = Body();
  const int language = Profile()->m_language;
  const int result = game->LoadData(false, languageOnly);
  // The size test comes first, so the four byte reads never touch an empty or short file. The
  // bytes 59 00 77 77 are 0x77770059 stored low byte first. Nothing else may cause a refusal: a
  // file with bad field values still has to load and give 0.
  const bool whole = in.FileSize() == static_cast<size_t>(CGameSettings::kFileSize) && in.File()[0] == 0x59 &&
                     in.File()[1] == 0 && in.File()[2] == 0x77 && in.File()[3] == 0x77;
  if (result != (whole ? 0 : -1)) Fail("LoadData gave %d for %zu bytes", result, in.FileSize());
  if (result != 0 && (Body() != before || Profile()->m_language != language)) Fail("a refused load changed the profile");
  if (result == 0 && !languageOnly) CheckRanges();

  for (int step = 0; step < kMaxOps && !in.Exhausted(); ++step) {
    switch (in.U8() % kOpCount) {
      case kSaveLoad: {
        // Only the size of this snapshot is compared later, because the first load may set flags
        // and so change the contents. The body taken after that load must then survive a second
        // round byte for byte.
        const std::vector<uint8_t> saved = Body();
        if (game->SaveData(true) != 0) Fail("SaveData failed");
        if (game->LoadData(false, false) != 0) Fail("a saved profile did not load");
        CheckRanges();
        // Loading sets the one-time flags; a second round changes nothing more.
        const std::vector<uint8_t> once = Body();
        if (game->SaveData(true) != 0 || game->LoadData(false, false) != 0) Fail("second round failed");
        if (Body() != once) Fail("a save and load changed the profile");
        if (saved.size() != once.size()) Fail("saves of %zu and %zu bytes", saved.size(), once.size());
        break;
      }
      case kLoadSlot: {
        CCarAspect a;
        const int slot = in.Range(-2, 82);
        const int got = a.LoadFrom(slot);
        // Checked in one direction only: a slot from 0 to 79 may or may not load, but a slot
        // outside that range must not.
        if (got && (slot < 0 || slot >= 80)) Fail("slot %d loaded", slot);
        break;
      }
      case kSaveSlot: {
        CCarAspect a;
        // The decal is drawn from the range CheckRanges accepts, so a later save and load cannot
        // fail on a value planted here. The slot below may still fall outside the table at either
        // end.
        a.m_decal = static_cast<signed char>(in.Range(-1, 49));
        a.SaveTo(in.Range(-2, 82), in.Bool());
        break;
      }
      case kTutorial: {
        const int count = Profile()->m_tutorialCount;
        const bool added = Profile()->markTutorialAsSeen(in.I32());
        // The answer must depend on room alone: with 28 entries any id is added, even one already
        // listed, and with 29 it is refused and the count stays.
        if (added != (count < 29) || Profile()->m_tutorialCount > 29) Fail("tutorial list of %d", count);
        break;
      }
      case kEventWon: {
        // Separate declarators fix the order, so the city is always drawn before the slot.
        const int city = in.Range(-2, 62), slot = in.Range(-1, 4);
        Profile()->SetEventWon(city, slot);
        const bool inside = city >= 0 && city < 60 && slot >= 0 && slot < 4;
        // An event inside the 60 by 4 table must read back as won. For one outside, such as city
        // 60, the set must be ignored and the query must answer false.
        if (Profile()->IsEventWon(city, slot) != inside) Fail("event %d of city %d", slot, city);
        break;
      }
      case kReset:
        Profile()->Reset();
        break;
    }
  }
  return 0;
}

void Seeds(std::vector<kvfuzz::Seed>& out) {
  content::ProfileDescription fresh;
  out.push_back({"new_career", kvfuzz::MakeInput(content::WriteProfile(fresh), {0, kSaveLoad})});
  out.push_back({"language_only", kvfuzz::MakeInput(content::WriteProfile(fresh), {1, kLoadSlot, 12, kSaveLoad})});

  content::ProfileDescription career;
  career.language = 3;
  career.totalPoints = 2500;
  career.money = 80000;
  career.eventsWon = 2;
  career.SetEventWon(0, 0);
  career.SetEventWon(1, 2);
  career.ownedCars[3] = career.ownedCars[11] = 1;
  career.tuningKits[3][0] = career.tuningKits[3][1] = 1;
  career.storedAspects[12].groups[0][0] = 40.0f;
  career.storedAspects[12].decal = 5;
  career.tutorialCount = 2;
  career.tutorials[0] = 1500;
  career.tutorials[1] = 1510;
  career.achievements[3] = {6, 1200};
  out.push_back({"career", kvfuzz::MakeInput(content::WriteProfile(career),
                                            {0, kLoadSlot, 14, kSaveSlot, 30, 14, 1, kTutorial, 7, 0, 0, 0, kSaveLoad})});

  // Size and magic stay right, so this file must load, and every value changed here must be
  // brought back into range: language 9 is above 7, camera view 0 below 4, garage car 70 above 5,
  // tutorial count 40 above 29 and decal 90 above 49.
  content::ProfileDescription spoilt = career;
  spoilt.language = 9;
  spoilt.cameraView = 0;
  spoilt.lastGarageCar = 70;
  spoilt.tutorialCount = 40;
  spoilt.storedAspects[3].groups[1][1] = 1.0e30f;
  spoilt.storedAspects[4].decal = 90;
  spoilt.achievements[0] = {-1, 5};
  out.push_back({"out_of_range", kvfuzz::MakeInput(content::WriteProfile(spoilt), {0, kSaveLoad, kReset, kSaveLoad})});

  std::vector<uint8_t> cut = content::WriteProfile(career);
  // The length is now wrong, so the load must be refused and the event operation runs on the
  // untouched profile.
  cut.resize(cut.size() - 100);
  out.push_back({"cut_short", kvfuzz::MakeInput(cut, {0, kEventWon, 3, 2})});
  content::ProfileDescription magic = career;
  // Differs from the accepted magic only in its lowest byte, 0x58 for 0x59, which is the first
  // byte FuzzOne compares.
  magic.magic = 0x77770058;
  out.push_back({"wrong_magic", kvfuzz::MakeInput(content::WriteProfile(magic), {1})});
}

KV_FUZZ_TARGET("profile", FuzzOne, Seeds);

}  // namespace
