/*
 * Holds the player's profile and the stored car looks: it sets them to new-career values, packs a
 * few settings into one word and moves the rest to and from the body of "data.sav". Init has to
 * come first, because Save and a full Load refuse to run until the per-car tables exist. Part of
 * the saved state lives in the main Game object, so Reset and Load also write there and then run
 * its unlock functions. Load and Save walk the same fields in the same order with no tags between
 * them, so a change to one needs the same change in the other.
 */
#include "CGameSettings.h"

#include <android/log.h>

#include <cmath>
#include <cstring>
#include <new>

#include "Assert.h"
#include "BaseSoundManager_Android.h"
#include "CFG.h"
#include "CSingleton.h"
#include "Game.h"
#include "IO/LittleEndian.h"
#include "IO/SaveFile.h"
#include "Random.h"
#include "Scene/CarSceneObject.h"

namespace {

constexpr const char* kTag = "Profile";

// Far inside what the recolouring's sector and byte conversions take as integers.
constexpr float kAspectLimit = 1.0e6f;


// The garage shows the car of that index.
bool IsShownGarageCar(const Game* game, int carIndex) {
  if (!game->m_loadedCar || carIndex < 0 || carIndex >= game->GetCarCount() || !game->m_cars) return false;
  // Model and package are both compared, so two table rows that share a model id but come from
  // different packages are told apart.
  const CarInfo_Player& car = game->m_cars[carIndex];
  return game->m_loadedCar->m_modelId == car.animatedObject && game->m_loadedCar->m_packageIndex == car.package;
}

int CarTableSize() { return g_pMainGameClass ? g_pMainGameClass->GetCarCount() : 0; }

// The file's value when it lies in lo..hi, else the default, logged under the field's name.
template <class T>
T Checked(T value, long long lo, long long hi, T fallback, const char* field) {
  // Widened first, so one comparison and one log format serve the byte, short and int fields
  // alike.
  const long long v = static_cast<long long>(value);
  if (v >= lo && v <= hi) return value;
  __android_log_print(ANDROID_LOG_WARN, kTag, "data.sav: %s %lld outside %lld to %lld, %lld used", field, v, lo, hi,
                      static_cast<long long>(fallback));
  return fallback;
}

// A bad byte becomes 0 on its own and the rest of the table stays: with hi 2, a byte of 2 is kept
// and a 3 is logged and zeroed.
void CheckFlags(unsigned char* bytes, int count, unsigned char hi, const char* field) {
  for (int i = 0; i < count; ++i) bytes[i] = Checked<unsigned char>(bytes[i], 0, hi, 0, field);
}

// The hue of -1 that marks an empty slot passes this test, so empty slots are read without a
// warning. NaN and infinity fail, as do decals outside -1 to 49.
bool AspectUsable(const StoredAspect& a) {
  for (const auto& group : a.groups)
    for (float v : group)
      if (!std::isfinite(v) || std::fabs(v) > kAspectLimit) return false;
  return a.decal >= -1 && a.decal < CCarAspect::kDecalCount;
}

// Takes 49 bytes for each slot, whatever they hold: the check comes after the decal is read, so a
// rejected slot does not shift the position of the next one.
void ReadAspects(SaveReader* file, StoredAspect* slots, const char* field) {
  for (int s = 0; s < CCarAspect::kSlotCount; ++s) {
    StoredAspect& a = slots[s];
    for (auto& group : a.groups)
      for (float& v : group) v = file->F32();
    a.decal = file->I8();
    if (!AspectUsable(a)) {
      __android_log_print(ANDROID_LOG_WARN, kTag, "data.sav: %s slot %d holds values the paint cannot use, emptied", field,
                          s);
      // Zeroed first so that no rejected number survives in the other floats. The hue must then go
      // negative, because a hue of 0 would count as a stored look.
      a = StoredAspect{};
      a.groups[0][0] = -1.0f;
      a.decal = -1;
    }
  }
}

// Written value by value and not as one block of memory: alignment pads the struct to 52 bytes,
// while the file holds 49 for each slot.
void WriteAspects(SaveWriter* file, const StoredAspect* slots) {
  for (int s = 0; s < CCarAspect::kSlotCount; ++s) {
    for (const auto& group : slots[s].groups)
      for (float v : group) file->F32(v);
    file->I8(slots[s].decal);
  }
}

// The sound front takes the volumes just read. The master gain goes first, so the volume
// changes the library sends already carry it; -1 (never set) counts as 100, as the loaders
// make it.
void ApplyLoadedVolumes(const CGameSettings& p) {
  const int master = p.m_masterVolume < 0 ? 100 : p.m_masterVolume;
  BaseSoundManager::s_globalVolumeGain = static_cast<float>(master) / 100.0f;
  Game::SetMusicVolume(p.m_musicVolume);
  Game::SetSfxVolume(p.m_soundVolume);
}

// Reset and Load both fall back on this row, so a new career and a rejected file value end with
// the same style.
constexpr int kMinimapStyleRow = 69;  // MINIMAP_STYLE
int DefaultMinimapStyle() { return static_cast<int>(CFG::Get(kMinimapStyleRow)); }

}  // namespace

// ------------------------------------------------------------------ CCarAspect

int CCarAspect::m_lastColors[8] = {-50, -50, -50, -50, -50, -50, -50, -50};
// Runs from 0 to 7 and wraps. The starting entries of -50 lie at least 50 away from any hue of 0
// or more, outside the window of 20 that Randomize tests, so unused entries never clash.
int CCarAspect::m_lastCP = 0;

// Marks all four groups and the decal as pending. The loaders below copy a look without touching
// those bits.
void CCarAspect::Reset() {
  const float defaults[4][3] = {{190.0f, 0.0f, 1.0f}, {211.0f, 0.0f, 0.0f}, {60.0f, -1.0f, 1.0f}, {100.0f, 0.0f, 0.0f}};
  std::memcpy(m_groups, defaults, sizeof m_groups);
  m_decal = -1;
  m_pending = kPendingAll;
}

// Copies 48 bytes, so values must point at twelve readable floats.
void CCarAspect::LoadFrom(const float* values) {
  std::memcpy(m_groups, values, sizeof m_groups);
  m_decal = -1;
}

int CCarAspect::LoadFrom(int slot) {
  if (slot < 0 || slot >= kSlotCount) {
    __android_log_print(ANDROID_LOG_ERROR, kTag, "aspect slot %d is outside the profile", slot);
    return 0;
  }
  const StoredAspect& stored = Profile()->m_storedAspects[slot];
  // The slots start out zeroed and a hue of 0 counts as stored, so Reset or a full Load has to
  // have run before this test can tell an empty slot.
  if (stored.groups[0][0] < 0.0f) return 0;
  std::memcpy(m_groups, stored.groups, sizeof m_groups);
  m_decal = stored.decal;
  return 1;
}

void CCarAspect::SaveTo(int slot, bool confirmed) {
  if (slot < 0 || slot >= kSlotCount) {
    __android_log_print(ANDROID_LOG_ERROR, kTag, "aspect slot %d is outside the profile, not stored", slot);
    return;
  }
  CGameSettings* profile = Profile();
  // One copy is built and assigned to both tables, so after a confirmed save they agree. After an
  // unconfirmed one the confirmed slot still holds its earlier look.
  StoredAspect stored;
  std::memcpy(stored.groups, m_groups, sizeof stored.groups);
  stored.decal = m_decal;
  profile->m_storedAspects[slot] = stored;
  if (confirmed) profile->m_confirmedAspects[slot] = stored;
}

// The out buffer needs room for 49 bytes: the floats fill offsets 0 to 47 and the decal is the
// byte at 48. The pending bits are left out.
void CCarAspect::SaveToStream(void* out) const {
  auto* p = static_cast<uint8_t*>(out);
  for (const auto& group : m_groups)
    for (float v : group) {
      LittleEndian::PutF32(p, v);
      p += 4;
    }
  *p = static_cast<uint8_t>(m_decal);
}

void CCarAspect::LoadFromStream(const void* in) {
  const auto* p = static_cast<const uint8_t*>(in);
  for (auto& group : m_groups)
    for (float& v : group) {
      v = LittleEndian::F32(p);
      p += 4;
    }
  // Goes through signed char so that a stored 0xFF comes back as -1 and not as 255.
  m_decal = static_cast<signed char>(*p);
}

// Reset runs first for its pending bits; the colours and the decal it sets are all replaced below.
void CCarAspect::Randomize(int maxDecal) {
  Reset();
  int hue = getRand(0, 360);
  // The entry at m_lastCP is about to be overwritten, so only the other seven hues count. A start
  // at 300 moves through 305, 310 and 315 to 320, which is outside the forbidden band and is taken
  // if no recent hue lies within 20 of it.
  auto clashes = [](int h) {
    if (h > 280 && h < 320) return true;
    for (int i = 0; i < 8; ++i)
      if (i != m_lastCP && std::abs(h - m_lastColors[i]) <= 20) return true;
    return false;
  };
  // 72 steps of 5 visit every hue of this residue; the windows never cover them all.
  for (int step = 0; step < 72 && clashes(hue); ++step) {
    hue += 5;
    if (hue >= 360) hue -= 360;
  }
  // Recorded only after the search, so the list holds the hue really used, not the first draw.
  m_lastColors[m_lastCP] = hue;
  m_lastCP = (m_lastCP + 1) % 8;
  m_groups[0][0] = static_cast<float>(hue);
  m_groups[0][1] = 0.0f;
  m_groups[0][2] = 1.0f;
  // These three hues are neither compared with earlier ones nor remembered; only group 0 is kept
  // distinct.
  for (int g = 1; g < 4; ++g) {
    m_groups[g][0] = static_cast<float>(getRand(0, 360));
    m_groups[g][1] = 0.0f;
    m_groups[g][2] = 0.0f;
  }
  m_decal = static_cast<signed char>(getRand(-1, maxDecal));
}

// ------------------------------------------------------------------ CGameSettings

CGameSettings::CGameSettings() = default;

// Each byte holds two cities of four slots, the even city in the high half. City 5, slot 2 is byte
// 2, bit 7 - 4 - 2 = 1; city 4, slot 0 is bit 7 of the same byte.
bool CGameSettings::IsEventWon(int city, int slot) const {
  if (city < 0 || city >= 2 * kEventWonBytes || slot < 0 || slot > 3) return false;
  return (m_eventWonBits[city / 2] >> (7 - 4 * (city % 2) - slot)) & 1;
}

void CGameSettings::SetEventWon(int city, int slot) {
  // The limits keep the write inside the 30 bytes. Only the bit is set here: the separate count
  // m_eventsWon does not change.
  if (city < 0 || city >= 2 * kEventWonBytes || slot < 0 || slot > 3) {
    __android_log_print(ANDROID_LOG_ERROR, kTag, "event %d of city %d does not exist", slot, city);
    return;
  }
  m_eventWonBits[city / 2] |= static_cast<unsigned char>(1 << (7 - 4 * (city % 2) - slot));
}

bool CGameSettings::wasTutorialSeen(int id) const {
  // The count is held to the array's size before the loop; a negative count runs no pass and gives
  // false.
  const int count = m_tutorialCount < kTutorialCapacity ? m_tutorialCount : kTutorialCapacity;
  for (int i = 0; i < count; ++i)
    if (m_tutorialsSeen[i] == id) return true;
  return false;
}

// The list is not searched first, so marking the same id twice uses up two places.
bool CGameSettings::markTutorialAsSeen(int id) {
  if (m_tutorialCount < 0 || m_tutorialCount >= kTutorialCapacity) {
    __android_log_print(ANDROID_LOG_ERROR, kTag, "tutorial %d not recorded: the list is full", id);
    return false;
  }
  m_tutorialsSeen[m_tutorialCount++] = id;
  return true;
}

// Reset calls this after its own first step, so these values win: a new career ends with assist
// level 3 and switches A to D off. Switch E is left alone.
void CGameSettings::ApplyPerformanceSettings() {
  m_topSpeedPercent = 100;
  m_handlingBits = 0;
  m_assistLevel = 3;
  for (int s = kSwitchA; s <= kSwitchD; ++s) m_handlingSwitches[s] = 0;
}

// From the low end: control mode in bits 0-1, button variant in 2, switches A to E in 3-7, assist
// level in 8-10, top speed in 11-17, handling bits in 18-21, steering sensitivity less 50 in
// 22-27. Mode 1 with variant 1 gives 5 in the lowest three bits.
void CGameSettings::SaveFlags(uint32_t* out) const {
  uint32_t w = m_controlMode & 3u;
  w |= (m_buttonVariant != 0) << 2;
  for (int s = 0; s < kSwitchCount; ++s) w |= static_cast<uint32_t>(m_handlingSwitches[s] != 0) << (3 + s);
  w |= (m_assistLevel & 7u) << 8;
  w |= (m_topSpeedPercent & 0x7Fu) << 11;
  w |= (m_handlingBits & 0xFu) << 18;
  w |= (static_cast<uint32_t>(m_steeringSensitivity - 50) & 0x3Fu) << 22;
  *out = w;
}

// The shifts and masks must match SaveFlags exactly. A sensitivity of 100 travels as 50 and gets
// its 50 back here; bits 28 to 31 are ignored, and the variant and switches come back as 0 or 1.
void CGameSettings::LoadFlags(uint32_t w) {
  m_controlMode = static_cast<unsigned char>(w & 3);
  m_buttonVariant = (w >> 2) & 1;
  for (int s = 0; s < kSwitchCount; ++s) m_handlingSwitches[s] = (w >> (3 + s)) & 1;
  m_assistLevel = static_cast<unsigned short>((w >> 8) & 7);
  m_topSpeedPercent = static_cast<unsigned char>((w >> 11) & 0x7F);
  m_handlingBits = static_cast<unsigned char>((w >> 18) & 0xF);
  m_steeringSensitivity = static_cast<int>((w >> 22) & 0x3F) + 50;
}

void CGameSettings::Init() {
  // Once only: the first-start loader may run again after a lost context.
  if (!m_ownedCars) {
    m_ownedCars = new (std::nothrow) unsigned char[kCarCount]();
    m_tuningKits = new (std::nothrow) unsigned char[kCarCount][kKitBytes]();
    m_newCarMarks = new (std::nothrow) unsigned char[kCarCount]();
    // One failed allocation gives up all three tables. IsInitialised looks at m_ownedCars alone,
    // so it must never be set while another table is missing.
    if (!m_ownedCars || !m_tuningKits || !m_newCarMarks) {
      __android_log_print(ANDROID_LOG_ERROR, kTag, "no memory for the profile's car tables");
      Release();
      return;
    }
  }
  // Runs on each successful call, even when the tables were already there, so a repeated Init puts
  // the career in memory back to its start.
  Reset();
}

// The pointers are cleared so that a second call does nothing and IsInitialised turns false, which
// makes Save and a full Load refuse.
void CGameSettings::Release() {
  delete[] m_ownedCars;
  delete[] m_tuningKits;
  delete[] m_newCarMarks;
  m_ownedCars = nullptr;
  m_tuningKits = nullptr;
  m_newCarMarks = nullptr;
}

// Without a Game the profile's own fields are still reset; the parts that live in the Game are
// skipped.
int CGameSettings::Reset() {
  Game* game = g_pMainGameClass;
  // 1
  m_controlMode = 1;
  m_steeringSensitivity = 100;
  m_assistLevel = 4;
  m_buttonVariant = 1;
  m_handlingSwitches[kSwitchA] = 1;
  m_handlingSwitches[kSwitchB] = 1;
  m_handlingSwitches[kSwitchC] = m_handlingSwitches[kSwitchD] = m_handlingSwitches[kSwitchE] = 0;
  std::memset(m_reservedBytes, 0, sizeof m_reservedBytes);
  if (game) game->m_visualOption = 2;
  std::memset(m_trackFlags, 0, sizeof m_trackFlags);
  // 2
  m_eventsWon = 0;
  m_reservedWordA = -1;
  m_reservedWordB = 0;
  if (game) game->m_garageCarIndex = 0;
  m_lastGarageCar = 0;
  // 3
  if (game)
    for (int i = 0; i < game->m_sceneCount; ++i) {
      SceneInfo& scene = game->m_scenes[i];
      scene.bestTime = 0x3FFFFFFF;
      scene.bestScore = 0;
      std::memset(scene.shortcutFlags, 0, sizeof scene.shortcutFlags);
    }
  // 4
  m_speedUnit = 1;
  m_altButtons = 0;
  ApplyPerformanceSettings();
  // 5
  m_selectedGirl = -1;
  m_showRankBadges = 1;
  m_highestCompletionLevel = 0;
  m_completionLevel = 0;
  m_totalPoints = 0;
  m_money = 0;
  if (m_ownedCars) std::memset(m_ownedCars, 0, kCarCount);
  m_reservedWordC = 0;
  // 6
  for (int e = 0; e < kEventCount; ++e) {
    m_bestScore[e] = 0;
    m_bestRank[e] = 255;
    m_wins[e] = 0;
    m_reservedEventBytes[e] = 255;
  }
  // 7
  if (m_tuningKits) std::memset(m_tuningKits, 0, static_cast<size_t>(kCarCount) * kKitBytes);
  // 8
  Game::ResetAchievements();
  // 9
  if (game) {
    // The table is indexed by 4 x city + slot. All entries become 1, then entries 0 and 4, the
    // first slot of cities 0 and 1, are cleared.
    std::memset(game->m_cityEventLocks, 1, sizeof game->m_cityEventLocks);
    game->m_cityEventLocks[4 * 0 + 0] = 0;
    game->m_cityEventLocks[4 * 1 + 0] = 0;
  }
  // 10
  if (m_newCarMarks) {
    std::memset(m_newCarMarks, 0, kCarCount);
    m_newCarMarks[kNewCarModel] = 1;
  }
  // 11
  for (StoredAspect& a : m_storedAspects) {
    // The other floats may keep old numbers, since a negative hue alone makes LoadFrom treat the
    // slot as empty.
    a.groups[0][0] = -1.0f;
    a.decal = -1;
  }
  std::memset(m_eventWonBits, 0, sizeof m_eventWonBits);
  // 12
  if (game) {
    game->m_editedAspect.m_groups[0][0] = -1.0f;
    game->m_editedAspect.m_decal = -1;
  }
  // 13
  m_tutorialCount = 0;
  std::memset(m_tutorialsSeen, 0, sizeof m_tutorialsSeen);
  m_selectedGirl = -1;
  // 14
  m_minimapStyle = DefaultMinimapStyle();
  // The steps after this need the Game. The unlock functions come late on purpose: they must find
  // the counters and event locks already at their new-career values.
  if (!game) return 0;
  // 15
  game->UnlockItemsForCompletionLevel(m_completionLevel, false);
  game->UnlockItemsForEventsWon();
  // 16
  m_lastGarageCar = 0;
  game->m_currentCar = 0;
  game->m_resetAspects = 1;
  // 17
  if (IsShownGarageCar(game, game->m_garageCarIndex)) {
    // Replaces the hue of -1 from step 12 with real default colours before the car on show is
    // given this look.
    game->m_editedAspect.Reset();
    game->m_raceAspects[0].Reset();
    game->m_loadedCar->SetAspect(&game->m_editedAspect, false);
  }
  return 0;
}

// ------------------------------------------------------------------ "data.sav" body

int CGameSettings::Load(SaveReader* file, bool languageOnly) {
  if (!file) return -1;
  // Reading the language touches no per-car table, so that is allowed before Init; a full load
  // would write through null pointers.
  if (!languageOnly && !IsInitialised()) {
    __android_log_print(ANDROID_LOG_ERROR, kTag, "profile load before its tables exist, refused");
    return -1;
  }
  Game* game = g_pMainGameClass;
  const size_t start = file->Tell();
  m_language = Checked(file->I32(), -1, kMaxLanguage, -1, "language");
  // The reader is left just past the language, so a later full load has to start again at the
  // beginning of the body.
  if (languageOnly) return 0;

  m_masterVolume = Checked(file->I32(), -1, 100, 100, "master volume");
  m_soundVolume = Checked(file->I32(), 0, 100, 100, "sound-effects volume");
  m_musicVolume = Checked(file->I32(), 0, 100, 100, "music volume");
  m_engineVolume = Checked(file->I32(), 0, 100, 50, "engine volume");
  ApplyLoadedVolumes(*this);

  m_controlMode = Checked<unsigned char>(file->U8(), 0, 3, 1, "control mode");
  m_buttonVariant = file->U8();
  for (unsigned char& s : m_handlingSwitches) s = file->U8();
  file->Bytes(m_reservedBytes, sizeof m_reservedBytes);
  m_assistLevel = Checked<unsigned short>(file->U16(), 0, 7, 3, "assist level");
  m_steeringSensitivity = Checked(file->I32(), 50, 150, 100, "steering sensitivity");
  m_speedUnit = Checked(file->I32(), 0, 1, 1, "speed unit");
  m_altButtons = file->U8();
  for (unsigned char& f : m_oneTimeFlags) {
    // The stored byte is read only to keep the position: after a full load each of these flags is
    // 1, whatever the file held.
    file->U8();
    f = 1;
  }
  file->Bytes(m_trackFlags, sizeof m_trackFlags);
  m_cameraView = Checked(file->I32(), 4, 6, 5, "camera view");
  m_showRankBadges = file->U8();

  // Read into a local buffer so that the bytes are consumed even without a Game and the next field
  // still starts in the right place. The event locks and the two profile words further down do the
  // same.
  unsigned char block[4];
  file->Bytes(block, 4);
  if (game) {
    game->m_visualOption = block[0];
    std::memcpy(game->m_visualBlock, block + 1, 3);
  }

  file->Bytes(m_ownedCars, kCarCount);
  CheckFlags(m_ownedCars, kCarCount, 1, "owned car");
  m_reservedWordC = file->I32();
  m_totalPoints = Checked(file->I32(), 0, kMoneyCap, 0, "total points");
  m_money = Checked(file->I32(), 0, kMoneyCap, 0, "money");
  m_eventsWon = Checked(file->I32(), 0, kEventCount, 0, "events won");
  file->Bytes(m_eventWonBits, sizeof m_eventWonBits);
  const int cars = CarTableSize();
  const int lastCar = file->I32();
  // Index 0 is accepted before the range check because an empty car table makes the range 0 to -1,
  // which would log a warning even for 0.
  m_lastGarageCar = lastCar == 0 ? 0 : Checked(lastCar, 0, cars - 1, 0, "last garage car");
  if (game) game->m_currentCar = static_cast<unsigned char>(m_lastGarageCar);
  m_reservedWordA = file->I32();
  m_reservedWordB = file->I32();
  // Stored as one byte, so a saved -1 comes back as 255, which also counts as none.
  m_selectedGirl = file->U8();
  m_highestCompletionLevel = Checked(file->I32(), -1, kEventCount, 0, "highest completion level");
  // Not in the file: the Game works it out again, and the unlock call near the end uses it.
  m_completionLevel = game ? game->GetCompletionPercent() : 0;

  for (int& score : m_bestScore) score = file->I32();
  file->Bytes(m_bestRank, kEventCount);
  file->Bytes(m_wins, kEventCount);
  file->Bytes(m_reservedEventBytes, kEventCount);

  // Kit k of a car sits at bytes 2k and 2k + 1, so kit 7 is bytes 14 and 15. The owned cars must
  // be read before this loop because the assertions compare against them; a mismatch is logged and
  // the pair kept as read.
  for (int car = 0; car < kCarCount; ++car)
    for (int kit = 0; kit < kKitCount; ++kit) {
      unsigned char* pair = &m_tuningKits[car][2 * kit];
      pair[0] = Checked<unsigned char>(file->U8(), 0, 1, 0, "owned kit");
      pair[1] = Checked<unsigned char>(file->U8(), 0, 1, 0, "equipped kit");
      GAME_ASSERT(!pair[0] || m_ownedCars[car]);
      GAME_ASSERT(!pair[1] || pair[0]);
    }
  ReadAspects(file, m_storedAspects, "stored aspect");
  ReadAspects(file, m_confirmedAspects, "confirmed aspect");

  unsigned char locks[kEventCount];
  file->Bytes(locks, kEventCount);
  if (game) std::memcpy(game->m_cityEventLocks, locks, kEventCount);
  file->Bytes(m_newCarMarks, kCarCount);
  CheckFlags(m_newCarMarks, kCarCount, 2, "new-car mark");
  int words[2];
  words[0] = file->I32();
  words[1] = file->I32();
  if (game) std::memcpy(game->m_profileWords, words, sizeof words);

  Game::ResetAchievements();
  Game::LoadAchievements(file);

  // The count says how many ids are valid, but all 29 are stored: with a count of 3 the loop below
  // still reads 116 bytes.
  m_tutorialCount = Checked(file->I32(), 0, kTutorialCapacity, 0, "tutorials count");
  for (int& id : m_tutorialsSeen) id = file->I32();
  if (game) {
    // Runs once the events won and the locks come from the file, so the unlocking starts from the
    // loaded career and not from the one before it.
    game->UnlockItemsForCompletionLevel(m_completionLevel, false);
    game->UnlockItemsForEventsWon();
  }
  m_minimapStyle = Checked(file->I32(), 0, 2, DefaultMinimapStyle(), "minimap style");
  m_reservedCounter = file->I32();
  return static_cast<int>(file->Tell() - start);
}

// The control count, top speed and handling bits are not written, so a load leaves them as they
// were.
int CGameSettings::Save(SaveWriter* file) const {
  if (!file) return -1;
  if (!IsInitialised()) {
    __android_log_print(ANDROID_LOG_ERROR, kTag, "profile save before its tables exist, refused");
    return -1;
  }
  const Game* game = g_pMainGameClass;
  const size_t start = file->Tell();
  file->I32(m_language);
  file->I32(m_masterVolume);
  file->I32(m_soundVolume);
  file->I32(m_musicVolume);
  file->I32(m_engineVolume);
  file->U8(m_controlMode);
  file->U8(m_buttonVariant);
  file->Bytes(m_handlingSwitches, kSwitchCount);
  file->Bytes(m_reservedBytes, sizeof m_reservedBytes);
  file->U16(m_assistLevel);
  file->I32(m_steeringSensitivity);
  file->I32(m_speedUnit);
  file->U8(m_altButtons);
  file->Bytes(m_oneTimeFlags, sizeof m_oneTimeFlags);
  file->Bytes(m_trackFlags, sizeof m_trackFlags);
  file->I32(m_cameraView);
  file->U8(m_showRankBadges);
  // Without a Game zeros take the place of its data, here and for the locks and words below, so
  // the body keeps its length and later fields their offsets.
  unsigned char block[4] = {};
  if (game) {
    block[0] = game->m_visualOption;
    std::memcpy(block + 1, game->m_visualBlock, 3);
  }
  file->Bytes(block, 4);
  file->Bytes(m_ownedCars, kCarCount);
  file->I32(m_reservedWordC);
  file->I32(m_totalPoints);
  file->I32(m_money);
  file->I32(m_eventsWon);
  file->Bytes(m_eventWonBits, sizeof m_eventWonBits);
  file->I32(m_lastGarageCar);
  file->I32(m_reservedWordA);
  file->I32(m_reservedWordB);
  file->U8(static_cast<uint8_t>(m_selectedGirl));
  file->I32(m_highestCompletionLevel);
  for (int score : m_bestScore) file->I32(score);
  file->Bytes(m_bestRank, kEventCount);
  file->Bytes(m_wins, kEventCount);
  file->Bytes(m_reservedEventBytes, kEventCount);
  for (int car = 0; car < kCarCount; ++car)
    for (int kit = 0; kit < kKitCount; ++kit) {
      const unsigned char* pair = &m_tuningKits[car][2 * kit];
      GAME_ASSERT(!pair[0] || m_ownedCars[car]);
      GAME_ASSERT(!pair[1] || pair[0]);
      file->Bytes(pair, 2);
    }
  WriteAspects(file, m_storedAspects);
  WriteAspects(file, m_confirmedAspects);
  if (game) {
    file->Bytes(game->m_cityEventLocks, kEventCount);
  } else {
    const unsigned char none[kEventCount] = {};
    file->Bytes(none, kEventCount);
  }
  file->Bytes(m_newCarMarks, kCarCount);
  file->I32(game ? game->m_profileWords[0] : 0);
  file->I32(game ? game->m_profileWords[1] : 0);
  Game::SaveAchievements(file);
  file->I32(m_tutorialCount);
  for (int id : m_tutorialsSeen) file->I32(id);
  file->I32(m_minimapStyle);
  file->I32(m_reservedCounter);
  // A difference of positions, so bytes the caller wrote before the body are not counted.
  return static_cast<int>(file->Tell() - start);
}

CGameSettings* Profile() { return CSingleton<CGameSettings>::GetInstance(); }
