// The garage economy: the car table, ownership and locks of cars, tuning kits, rims, decals
// and girls, purchases, the money cap, and the objects the garage shows.
#include <android/log.h>

#include <new>

#include "Assert.h"
#include "CGameSettings.h"
#include "CSingleton.h"
#include "Game.h"
#include "GameStates/gxGameState.h"
#include "Lib3D/Animation/CAniObj.h"
#include "Lib3D/ObjectsLibrary.h"
#include "Lib3D/TexturesLibrary.h"
#include "Physics/CCar.h"
#include "Scene/CarSceneObject.h"
#include "Scene/Scene.h"
#include "Scene/StaticSceneObject.h"
#include "Sound/SoundManager.h"

namespace {

constexpr const char* kTag = "Garage";
// Unlock tree entry kinds.
constexpr int kEntryCar = 1, kEntryKit = 2, kEntryDecal = 3, kEntryRims = 4;
// TUNING_KIT words.
constexpr int kKitCategory = 0, kKitType = 1, kKitPrice = 8, kKitUnlock = 9;
// Limits the scans of the kit table together with m_tuningKitCount, so a larger count does not
// carry them past this many entries.
constexpr int kMaxKits = 30;
constexpr int kGarageRoomModel = 300;
constexpr int kTuningButtonsModel = 600;
// The working copy among the racer aspects while a car loads outside a race.
constexpr int kWorkingAspect = 6;



// Guards the use of a model number as an index into the profile's owned-car and tuning-kit tables.
bool ValidModel(int model) { return model >= 0 && model < CGameSettings::kCarCount; }

int TexIdx(int id, int package) { return g_pTexLib ? g_pTexLib->GetTexIdx(id, package) : -1; }

void RefreshTextures(int firstId, int lastId, int extra, int package) {
  // The ids are turned into table indexes first, and extra then moves the last index, not the last
  // id.
  if (g_pTexLib) g_pTexLib->RefreshRange(TexIdx(firstId, package), TexIdx(lastId, package) + extra, package, false);
}

void CleanTextures(int firstId, int lastId, int package) {
  if (g_pTexLib) g_pTexLib->CleanRange(TexIdx(firstId, package), TexIdx(lastId, package), package);
}

// Releases a model the objects library holds (a model that never loaded has nothing to free).
void ReleaseModel(int model, int package) {
  if (g_pObjLib && g_pObjLib->GetObjIndex(model, package) >= 0) g_pObjLib->CleanAni(static_cast<unsigned short>(model), package);
}

// RefreshLoadedCar calls this between its loading steps, so that the sound manager is still
// updated during that long call.
void UpdateSound(Game* game) {
  if (game->m_soundManager) game->m_soundManager->update();
}

}  // namespace

// ------------------------------------------------------------------ car table

int Game::GetCarModel(int car) const {
  const bool ok = car >= 0 && car < m_carCount && m_cars;
  // A bad index is asserted here, while the getters below quietly return -1 or 0 for it.
  GAME_CLASS_ASSERT(ok);
  return ok ? m_cars[car].model : -1;
}

int Game::GetCarSettings(int car) const { return car >= 0 && car < m_carCount && m_cars ? m_cars[car].model : -1; }
int Game::GetCarAnmObject(int car) const {
  return car >= 0 && car < m_carCount && m_cars ? m_cars[car].animatedObject : -1;
}
int Game::GetCarBuyPrice(int car) const { return car >= 0 && car < m_carCount && m_cars ? m_cars[car].buyPrice : 0; }
int Game::GetCarBuySell(int car) const { return car >= 0 && car < m_carCount && m_cars ? m_cars[car].sellValue : 0; }
int Game::GetCarType(int car) const { return car >= 0 && car < m_carCount && m_cars ? m_cars[car].carType : 0; }

// The first match wins. An unknown model gives 0, which is also the answer for the first car, so
// the result alone does not show that the model exists.
int Game::GetCarIndex(int model) const {
  for (int i = 0; i < m_carCount && m_cars; ++i)
    if (m_cars[i].model == model) return i;
  return 0;
}

int Game::getCarModelPrice(int model, int addOn) const { return addOn ? 0 : GetCarBuyPrice(GetCarIndex(model)); }

// ------------------------------------------------------------------ cars

bool Game::IsCarModelOwned(int model, int addOn) const {
  // The grounds for ownership are tried in turn: add-on cars count as owned, then the car that
  // achievement 15 gives, then the unlock-all switch, and last the profile's own byte.
  if (addOn) return true;
  if (!IsAchievementLocked(15) && GetCarIndex(model) == kAchievementCarIndex) return true;
  if (m_unlockAll) return true;
  const CGameSettings* profile = Profile();
  return ValidModel(model) && profile->m_ownedCars && profile->m_ownedCars[model] == 1;
}

int Game::getCarUnlockLevel(int model, int tree) const {
  // The flag first: the model's search through the car table is needed only once the
  // achievement is open.
  if (!IsAchievementLocked(15) && GetCarIndex(model) == kAchievementCarIndex) return 0;
  if (tree == 0) {
    // 100 means that the tree has no entry for the car. A car found in tree 1 alone gives -1 when
    // tree 0 is asked, which lies below any completion level from 0 up, so IsCarLocked does not
    // hold it back.
    const int level = FindUnlockLevel(0, kEntryCar, model, 0, false, false, 100);
    if (level != 100) return level;
    return FindUnlockLevel(1, kEntryCar, model, 0, false, false, 100) != 100 ? -1 : 100;
  }
  if (tree == 1) return FindUnlockLevel(1, kEntryCar, model, 0, false, false, 100);
  return 100;
}

bool Game::IsCarLocked(int model, int addOn) const {
  // Unlock-all does not open everything: a model is open if it appears among the generic cars at
  // the head of the table with package 0, and locked otherwise.
  if (m_unlockAll) {
    for (int i = 0; i < m_genericCarCount && i < m_carCount && m_cars; ++i)
      if (m_cars[i].package == 0 && m_cars[i].model == model) return false;
    return true;
  }
  if (addOn) return false;
  return Profile()->m_completionLevel < getCarUnlockLevel(model, 0);
}

bool Game::CanBuyCarModel(int model, int addOn) const {
  // The lock is asked about just when unlock-all is on. Without it, ownership and money decide,
  // and money equal to the price is enough.
  if (m_unlockAll && IsCarLocked(model, addOn)) return false;
  if (IsCarModelOwned(model, addOn)) return false;
  return Profile()->m_money >= GetCarBuyPrice(GetCarIndex(model));
}

void Game::BuyCarModel(int model, int addOn) {
  // Money and ownership are not checked in this method, so CanBuyCarModel has to be asked first.
  // Add-on cars are not sold here.
  if (addOn) return;
  CGameSettings* profile = Profile();
  // The model is checked before anything changes, because it indexes the ownership table; a
  // refused purchase costs nothing.
  if (!ValidModel(model) || !profile->m_ownedCars) {
    __android_log_print(ANDROID_LOG_ERROR, kTag, "car model %d cannot be owned, not bought", model);
    return;
  }
  const int price = GetCarBuyPrice(GetCarIndex(model));
  profile->m_ownedCars[model] = 1;
  profile->m_money -= price;
  // Achievement 9 adds up the prices of the cars bought; tuning kits do not count towards it.
  m_achievements[9].current += price;
  // A failed save keeps the old file; the purchase stays in memory for the next save.
  if (SaveData(false) != 0) __android_log_print(ANDROID_LOG_ERROR, kTag, "car model %d bought but not saved", model);
}

int Game::GetOwnedCarsCount() const {
  int n = 0;
  for (int model = 0; model < CGameSettings::kCarCount; ++model) {
    const int car = GetCarIndex(model);
    // The package is passed as the add-on flag, so a car from any package other than 0 counts as
    // owned.
    n += IsCarModelOwned(model, car < m_carCount && m_cars ? m_cars[car].package : 0);
  }
  return n;
}

int Game::GetUnlockedCarsCount() const {
  int n = 0;
  for (int i = 0; i < m_genericCarCount && i < m_carCount && m_cars; ++i)
    n += !IsCarLocked(m_cars[i].model, m_cars[i].package);
  return n;
}

int Game::GetFirstUnlockedCarId() {
  // The result is a position in the car table, not a model number, and is 0 when every car is
  // locked.
  for (int i = 0; i < m_carCount && m_cars; ++i)
    if (!IsCarLocked(m_cars[i].model, m_cars[i].package)) return i;
  return 0;
}

// ------------------------------------------------------------------ tuning kits

int Game::GetTuningKitIndex(int category, int type, int level) const {
  const bool ok = category >= 0 && category <= 2 && type >= 0 && type <= 9;
  GAME_CLASS_ASSERT(ok);
  if (!ok) return -1;
  // The level is not read from the kit: it is the kit's rank among the entries of the same
  // category and type, in table order. If those sit at 4, 7 and 9, level 1 is kit 7. Reordering
  // the table therefore changes the levels, and a level with no entry gives -1.
  int counted = 0;
  for (int k = 0; k < m_tuningKitCount && k < kMaxKits; ++k) {
    const TUNING_KIT& kit = m_tuningKits[k];
    if (kit.words[kKitCategory] != category || kit.words[kKitType] != type) continue;
    if (counted == level) return k;
    ++counted;
  }
  return -1;
}

TUNING_KIT* Game::GetTuningKit(int category, int type, int level) {
  // The pointer leads into the game's own table, so the caller must not free it.
  const int k = GetTuningKitIndex(category, type, level);
  return k >= 0 ? &m_tuningKits[k] : nullptr;
}

int Game::GetTuningKitUnlockLevel(int kit) const {
  const bool ok = kit >= 0 && kit < kMaxKits;
  GAME_CLASS_ASSERT(ok);
  return ok ? m_tuningKits[kit].words[kKitUnlock] : 100;
}

int Game::GetTuningCategoryKitsCount(int category) const {
  int n = 0;
  for (int k = 0; k < m_tuningKitCount && k < kMaxKits; ++k) n += m_tuningKits[k].words[kKitCategory] == category;
  return n;
}

int Game::GetTuningCategoryTypesCount(int category) const {
  int n = 0;
  for (int type = 0; type <= 9; ++type) {
    bool found = false;
    // The search stops at the first kit of a type, so each type counts once: kits of types 0, 0
    // and 2 make two types.
    for (int k = 0; k < m_tuningKitCount && k < kMaxKits && !found; ++k)
      found = m_tuningKits[k].words[kKitCategory] == category && m_tuningKits[k].words[kKitType] == type;
    n += found;
  }
  return n;
}

bool Game::IsTuningKitLocked(int category, int type, int level) const {
  if (m_unlockAll) return false;
  const int k = GetTuningKitIndex(category, type, level);
  const bool ok = k >= 0 && k < kMaxKits;
  GAME_CLASS_ASSERT(ok);
  // A kit that cannot be found is reported as locked.
  if (!ok) return true;
  return Profile()->m_completionLevel < m_tuningKits[k].words[kKitUnlock];
}

int Game::getTuningUnlockValue(int type, int level, int tree) const {
  const bool ok = type >= 0 && type <= 9 && level >= 0 && level <= 2;
  GAME_CLASS_ASSERT(ok);
  // An unknown tree gives 100 without an assertion, unlike a type or level out of range.
  if (!ok || (tree != 0 && tree != 1)) return 100;
  return FindUnlockLevel(tree, kEntryKit, type, level, true, true, 100);
}

namespace {

// The car's {owned, equipped} bytes of every kit, and the kit's table index; null when
// either is missing (asserted, in the caller's name, for arguments out of range).
unsigned char* CarKits(const Game* game, const char* func, unsigned line, int model, int category, int type, int level,
                       int* kit) {
  // The level is not tested here; one without a kit makes GetTuningKitIndex return -1, and the
  // result is then null.
  const bool ok = ValidModel(model) && category >= 0 && category <= 2 && type >= 0 && type <= 9;
  if (!ok) GameAssertFailed(func, line);
  CGameSettings* profile = Profile();
  *kit = ok ? game->GetTuningKitIndex(category, type, level) : -1;
  return *kit >= 0 && profile->m_tuningKits ? profile->m_tuningKits[model] : nullptr;
}

}  // namespace

int Game::BuyTuningKit(int model, int category, int type, int level) {
  int k = -1;
  unsigned char* kits = CarKits(this, __func__, __LINE__, model, category, type, level, &k);
  if (!kits) return 0;
  CGameSettings* profile = Profile();
  // Each kit takes two bytes in the car's row, so kit 5 has its owned byte at 10 and its equipped
  // byte at 11.
  unsigned char* pair = &kits[2 * k];
  const int price = m_tuningKits[k].words[kKitPrice];
  // Returns 0 for a kit already owned or too expensive, before anything has changed. The unlock
  // level plays no part here, and a bought kit is not yet equipped.
  if (pair[0] || profile->m_money < price) return 0;
  pair[0] = 1;
  profile->m_money -= price;
  if (SaveData(false) != 0) __android_log_print(ANDROID_LOG_ERROR, kTag, "kit %d of car model %d bought but not saved", k, model);
  return 1;
}

int Game::EquipTuningKit(int model, int category, int type, int level) {
  int chosen = -1;
  unsigned char* kits = CarKits(this, __func__, __LINE__, model, category, type, level, &chosen);
  // A kit must be owned before it can be equipped. Unlike a purchase, the choice is not saved
  // here; it stays in the profile in memory.
  if (!kits || !kits[2 * chosen]) return 0;
  // One level of a type at a time.
  for (int k = 0; k < m_tuningKitCount && k < kMaxKits; ++k)
    if (m_tuningKits[k].words[kKitCategory] == category && m_tuningKits[k].words[kKitType] == type)
      kits[2 * k + 1] = k == chosen ? 1 : 0;
  return 1;
}

int Game::GetIconForTuningKit(int, int type, int level) {
  GAME_CLASS_ASSERT(level >= 0 && level <= 2);
  // Each type has three icons in a row, starting from 5: type 2 at level 1 gives 1 + 6 + 5 = 12.
  return level + 3 * type + 5;
}

int Game::GetTuningTypeNameStringIdx(int category, int type) {
  constexpr int kNames[10] = {1587, 1588, 1589, 1590, 1591, 1595, 1221, 1594, 1599, 1598};
  // Category c covers the types from entry c up to, but not including, entry c + 1: 0 to 3, 4 to
  // 7, and 8 to 9. The fourth entry closes the last range. Category 1 with type 5 gives 1595,
  // while category 0 with type 5 gives -1.
  constexpr int kFirstType[4] = {0, 4, 8, 10};
  if (category < 0 || category > 2 || type < kFirstType[category] || type >= kFirstType[category + 1]) return -1;
  return kNames[type];
}

// ------------------------------------------------------------------ rims and decals

int Game::getRimsUnlockLevel(int rims) const {
  const bool ok = rims >= 0 && rims < kRimsCount;
  GAME_CLASS_ASSERT(ok);
  if (!ok) return 100;
  // Rims 0 are available from the start and need no entry in either tree.
  if (rims == 0) return 0;
  const int level = FindUnlockLevel(0, kEntryRims, rims, 0, false, true, 100);
  if (level != 100) return level;
  // As with cars, -1 marks rims listed in tree 1 alone, and 100 marks those listed in neither.
  return FindUnlockLevel(1, kEntryRims, rims, 0, false, true, 100) != 100 ? -1 : 100;
}

bool Game::IsRimsLocked(int rims) const {
  if (m_unlockAll) return false;
  return Profile()->m_completionLevel < getRimsUnlockLevel(rims);
}

int Game::getDecalUnlockLevel(int decal, int tree) const {
  const bool ok = decal >= 0 && decal < kDecalCount;
  GAME_CLASS_ASSERT(ok);
  if (!ok) return 100;
  if (decal == 0 && tree == 0) return 0;
  // Tree 0 is searched first whichever tree was asked for, and a level found there is returned.
  // The argument matters for a decal listed in tree 1 alone: at level 12 there, tree 1 gives 12
  // and tree 0 gives -1.
  const int level = FindUnlockLevel(0, kEntryDecal, decal, 0, false, true, 100);
  if (level != 100) return level;
  const int levelB = FindUnlockLevel(1, kEntryDecal, decal, 0, false, true, 100);
  if (levelB == 100) return 100;
  return tree == 1 ? levelB : -1;
}

bool Game::IsDecalLocked(int decal) const {
  if (m_unlockAll || decal >= kDecalCount) return false;
  // Decals are measured against the events won, whereas cars, kits and rims use the completion
  // level.
  return Profile()->m_eventsWon < getDecalUnlockLevel(decal, 1);
}

int Game::GetUnlockedDecals() const {
  int n = 0;
  for (int d = 0; d < 15; ++d) n += !IsDecalLocked(d);
  return n;
}

// ------------------------------------------------------------------ girls and money

int Game::getGirlUnlockLevel(int girl) const { return girl >= 0 && girl < kGirlCount ? m_girlUnlockLevel[girl] : 0; }

bool Game::IsGirlUnlocked(int girl) const {
  // Unlock-all comes before the range check, so with it even an index outside the table counts as
  // unlocked.
  if (m_unlockAll) return true;
  if (girl < 0 || girl >= kGirlCount) return false;
  return GetCompletionPercent() >= m_girlUnlockLevel[girl];
}

int Game::GetUnlockedGirlsCount() const {
  if (m_unlockAll) return kGirlCount;
  // The achievements check counts these every race step: the level is worked out once.
  const int level = GetCompletionPercent();
  int n = 0;
  for (int g = 0; g < kGirlCount; ++g) n += level >= m_girlUnlockLevel[g];
  return n;
}

float Game::GetGirlBonus(int index) const {
  const int girl = Profile()->m_selectedGirl;
  // Without a valid selected girl, or with an index outside 0 to 3, there is no bonus.
  if (girl < 0 || girl >= kGirlCount || index < 0 || index > 3) return 0.0f;
  // The table holds percentages: 15 becomes 0.15.
  return static_cast<float>(m_girlBonus[girl][index] / 100.0);
}

int Game::GetPlayerMoney() const { return Profile()->m_money; }

// Both totals are lowered to the cap when above it and otherwise left alone. Nothing is saved
// here.
void Game::LimitArcadeMoney() {
  CGameSettings* profile = Profile();
  if (profile->m_totalPoints > CGameSettings::kMoneyCap) profile->m_totalPoints = CGameSettings::kMoneyCap;
  if (profile->m_money > CGameSettings::kMoneyCap) profile->m_money = CGameSettings::kMoneyCap;
}

// ------------------------------------------------------------------ garage objects

void Game::LoadGarage() {
  delete m_garageRoom;
  m_garageRoom = new (std::nothrow) StaticSceneObject(0, 0);
  // If the allocation fails, the pointer is null, which the release methods take to mean that
  // there is no room to free.
  if (!m_garageRoom) return;
  m_garageRoom->Load(kGarageRoomModel, 0);
  RefreshTextures(22000, 23000, 0, 0);
  if (m_garageRoom->m_aniMgr) m_garageRoom->m_aniMgr->SetAnim(0, true, 100);
}

void Game::Load3DTuningBtns() {
  delete m_tuningButtons;
  m_tuningButtons = new (std::nothrow) StaticSceneObject(0, 0);
  if (!m_tuningButtons) return;
  m_tuningButtons->Load(kTuningButtonsModel, 0);
  RefreshTextures(22090, 22110, 1, 0);
}

void Game::Clean3DTuningBtns() {
  if (m_tuningButtons) {
    delete m_tuningButtons;
    m_tuningButtons = nullptr;
  }
  // The textures are released even when no button object exists.
  CleanTextures(22090, 22110, 0);
}

void Game::CleanLoadedCar() {
  if (m_loadedCar) {
    // Model and package are copied out first because they are still needed once the object is
    // gone. The object is deleted before the model it shows is released.
    const int model = m_loadedCar->m_modelId;
    const int package = m_loadedCar->m_packageIndex;
    delete m_loadedCar;
    m_loadedCar = nullptr;
    ReleaseModel(model, package);
    CleanTextures(20000, 22999, package);
  }
  // Each part is tested and set to null on its own, so calling this again, or with some parts
  // absent, does nothing for the missing ones.
  if (m_garageCar) {
    delete m_garageCar;
    m_garageCar = nullptr;
  }
  if (m_garageRoom) {
    delete m_garageRoom;
    m_garageRoom = nullptr;
    ReleaseModel(kGarageRoomModel, 0);
    CleanTextures(22000, 23000, 0);
  }
}

bool Game::IsGarageCarModelUsedIngame() const {
  if (!m_loadedCar || !m_scene) return false;
  // With no racers and no police the racer objects are not looked at.
  if (m_scene->m_racerCount == 0 && m_scene->m_policeCount == 0) return false;
  // Model and package must both match, since the two together identify a model in the objects
  // library.
  for (const CarSceneObject* racer : m_scene->m_racerObjects)
    if (racer && racer->m_modelId == m_loadedCar->m_modelId && racer->m_packageIndex == m_loadedCar->m_packageIndex)
      return true;
  return false;
}

void Game::ReleaseGarageSetAfterRace() {
  if (!m_garageRoom) return;
  delete m_garageRoom;
  m_garageRoom = nullptr;
  ReleaseModel(kGarageRoomModel, 0);
  // Releases a few of the room's textures, where CleanLoadedCar clears the whole range from 22000
  // to 23000.
  CleanTextures(22034, 22036, 0);
  CleanTextures(22039, 22039, 0);
}

void Game::ReleaseGarageCarUnlessRaced() {
  // A car whose model a racer is using is left whole, because releasing the model would take it
  // from the racer as well.
  if (IsGarageCarModelUsedIngame() || !m_loadedCar) return;
  m_loadedCar->CleanTextures();
  const int model = m_loadedCar->m_modelId;
  const int package = m_loadedCar->m_packageIndex;
  delete m_loadedCar;
  m_loadedCar = nullptr;
  ReleaseModel(model, package);
}

void Game::RefreshLoadedCar(int carIndex) {
  if (carIndex < 0 || carIndex >= m_carCount || !m_cars) {
    __android_log_print(ANDROID_LOG_ERROR, kTag, "car index %d is outside the car table, nothing shown", carIndex);
    return;
  }
  const CarInfo_Player& car = m_cars[carIndex];
  // Asking for the car already on show changes nothing, so paint being edited is kept.
  if (m_loadedCar && m_loadedCar->m_modelId == car.animatedObject) return;

  // Stays 1 for the whole load; the exit for lack of memory has to clear it too.
  m_carLoading = 1;
  if (m_loadedCar) {
    m_loadedCar->CleanTextures();
    // Each car keeps its paint in its own slot.
    m_editedAspect.SaveTo(m_loadedCar->m_modelId, false);
    // This must be asked before the delete, because the check compares the racers with
    // m_loadedCar.
    const bool shared = IsGarageCarModelUsedIngame();
    const int model = m_loadedCar->m_modelId;
    const int package = m_loadedCar->m_packageIndex;
    delete m_loadedCar;
    m_loadedCar = nullptr;
    if (!shared) ReleaseModel(model, package);
  }
  // A one-time request, carried out after the old car's paint has been saved, so the reset does
  // not reach that car's slot.
  if (m_resetAspects) {
    m_resetAspects = 0;
    m_editedAspect.Reset();
    m_raceAspects[0].Reset();
  }
  // A reference, so what is loaded below lands directly in slot 6. It starts as the edited paint
  // and is replaced if the new car has paint of its own.
  CCarAspect& working = m_raceAspects[kWorkingAspect];
  working = m_editedAspect;

  m_loadedCar = new (std::nothrow) CarSceneObject(0, 0);
  delete m_garageCar;
  // Set to null at once, because the sound update runs before the new car exists and must not
  // leave a pointer to the deleted one behind.
  m_garageCar = nullptr;
  UpdateSound(this);
  m_garageCar = new (std::nothrow) CCar(0);
  if (!m_loadedCar || !m_garageCar) {
    __android_log_print(ANDROID_LOG_ERROR, kTag, "no memory for the garage car %d", carIndex);
    delete m_loadedCar;
    m_loadedCar = nullptr;
    m_carLoading = 0;
    return;
  }
  CCarSettings settings;
  // The physics record is chosen by model, while the visible object and the saved paint go by
  // animatedObject. The two numbers may differ.
  settings.recordIndex = car.model;
  settings.packageId = car.package;
  m_garageCar->InitCar(settings, -1, false, true);

  // Saved paint comes first, and the car's default colours are the fallback. Those are read from
  // m_garageCar, so this has to follow InitCar.
  if (!working.LoadFrom(car.animatedObject)) working.LoadFrom(m_garageCar->m_defaultColors);
  gxGameState* top = CurrentState();
  gxGameState* below = ParentState();
  // The player's race paint follows the shown car when the main menu is on the stack, while it is
  // being loaded, or on resuming, unless the state below is the new-cars one. Elsewhere slot 0
  // keeps its paint.
  const bool loadRaceAspect = IsStateActive(STATE_MAIN_MENU) || (top && top->isKindOf(STATE_LOAD_MAIN_MENU)) ||
                              (top && top->isKindOf(STATE_RESUME_MANAGER) && !(below && below->isKindOf(STATE_NEW_CARS)));
  if (loadRaceAspect && !m_raceAspects[0].LoadFrom(car.animatedObject)) m_raceAspects[0].LoadFrom(m_garageCar->m_defaultColors);

  UpdateSound(this);
  m_loadedCar->LoadCar(car.animatedObject, 6, carIndex, &working, car.package, 0);
  UpdateSound(this);
  RefreshTextures(20000, 20999, 0, car.package);

  m_carLoading = 0;
  // A locked car is still loaded and shown, but the flag stays 0 and SetAspect is not called for
  // it.
  m_carPainted = IsCarLocked(car.model, car.package) ? 0 : 1;
  UpdateSound(this);
  if (m_carPainted) m_loadedCar->SetAspect(&working, true);
  // Editing goes on from the paint just loaded. The next call saves m_editedAspect under this car,
  // so without the copy it would store the previous car's paint there.
  m_editedAspect = working;
}
