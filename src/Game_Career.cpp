// Career progression: the completion level, the two unlock passes over the trees, the event
// and city locks, the race results, the race-type vocabulary and the replay's events.
#include <android/log.h>

#include <cstring>
#include <new>

#include "Assert.h"
#include "CGameSettings.h"
#include "CSingleton.h"
#include "Game.h"
#include "GameStates/StartUp_States.h"
#include "Lib3D/GameCameras/CGameCamera.h"
#include "Lib3D/ObjectsLibrary.h"
#include "Lib3D/TexturesLibrary.h"
#include "Random.h"
#include "Scene/Scene.h"
#include "Sound/SoundManager.h"

namespace {

constexpr const char* kTag = "Career";
constexpr int kLockCities = 12;  // 48 lock bytes, four a city
// Index into a kit's words, where the passes below write the level at which the kit opens.
constexpr int kKitUnlockWord = 9;

// The kind decides what an entry's a and b mean: a is a car for cars, a kit type with level b for
// kits, a city with slot b for city events.
enum { kUnlockCar = 1, kUnlockKit = 2, kUnlockDecal = 3, kUnlockRims = 4, kUnlockCityEvent = 5 };

// Node counts are held to 0-32, the room in a node's entry array, so the loops over entries cannot
// leave it.
int EntryCount(const UnlockNode& node) {
  if (node.count < 0) return 0;
  return node.count < 32 ? node.count : 32;
}

}  // namespace

// Despite the name this is a level from -1 to 48: the last threshold reached before the first one
// above the points. With thresholds 0, 100, 250 and 120 points it gives 1; below the first
// threshold it gives -1.
int Game::GetCompletionPercent() const {
  const int points = CSingleton<CGameSettings>::GetInstance()->m_totalPoints;
  CompletionLookup& last = m_lastCompletion;
  // The thresholds are compared along with the points, since a reload of the configuration can
  // change them while the points stay the same.
  if (last.valid && last.points == points &&
      std::memcmp(last.thresholds, m_completionThresholds, sizeof last.thresholds) == 0)
    return last.level;
  // The bound is tested first, so the highest index read is 48, the last of the 49 thresholds.
  int level = -1;
  while (level < 48 && m_completionThresholds[level + 1] <= points) ++level;
  last.valid = true;
  last.points = points;
  std::memcpy(last.thresholds, m_completionThresholds, sizeof last.thresholds);
  last.level = level;
  return level;
}

// One open slot opens the city. A city outside the tables counts as unlocked here, while
// isCityEventLocked calls its events locked.
bool Game::IsCityLocked(int city) const {
  if (city < 0 || city >= m_cityCount || city >= kLockCities || m_unlockAll) return false;
  for (int s = 0; s < 4; ++s)
    if (!m_cityEventLocks[4 * city + s]) return false;
  return true;
}

namespace {

// Opens event (city, slot) and marks a city that was locked as new; false for an event
// outside the career.
bool OpenCityEvent(Game* game, int city, int slot) {
  if (city < 0 || city >= game->m_cityCount || city >= kLockCities || slot < 0 || slot > 3) return false;
  // The mark must be set before the lock byte is cleared, because clearing it already makes the
  // city count as unlocked.
  if (game->IsCityLocked(city)) game->m_newCityMarks[city] = 1;
  game->m_cityEventLocks[4 * city + slot] = 0;
  return true;
}

// Kits are found by position, three levels to a type: type 2, level 1 is kit 7. This holds only if
// the table is sorted by type, then level.
bool SetKitUnlockLevel(Game* game, int type, int level, int unlockLevel) {
  const int kit = 3 * type + level;
  if (type < 0 || level < 0 || level > 2 || kit >= game->m_tuningKitCount || kit >= 30) return false;
  game->m_tuningKits[kit].words[kKitUnlockWord] = unlockLevel;
  return true;
}

void Refused(const char* tree, int node, const UnlockEntry& e) {
  __android_log_print(ANDROID_LOG_ERROR, kTag, "tree %s node %d: entry {%d, %d, %d} names nothing, skipped", tree, node,
                      e.kind, e.a, e.b);
}

}  // namespace

// Applies again every node up to the level, not just the newest, so it can be repeated without
// harm. If two reached nodes name the same kit, the later one in the table sets its level.
void Game::UnlockItemsForCompletionLevel(int level, bool) {
  CGameSettings* profile = CSingleton<CGameSettings>::GetInstance();
  for (int n = 0; n < m_unlockTreeACount && m_unlockTreeA; ++n) {
    const UnlockNode& node = m_unlockTreeA[n];
    if (node.level > level) continue;
    for (int i = 0; i < EntryCount(node); ++i) {
      const UnlockEntry& e = node.entries[i];
      bool ok = true;
      switch (e.kind) {
        case kUnlockCar:
          // Only a new career is given the cars of its level.
          if (level != 0) break;
          ok = e.a >= 0 && e.a < CGameSettings::kCarCount;
          if (ok && profile->m_ownedCars) profile->m_ownedCars[e.a] = 1;
          break;
        case kUnlockCityEvent:
          ok = OpenCityEvent(this, e.a, e.b);
          break;
        case kUnlockKit:
          // The kit receives the level of its node, where the pass over tree B writes 0.
          ok = SetKitUnlockLevel(this, e.a, e.b, node.level);
          break;
        // Decals and rims change nothing here and are not reported as errors; FindUnlockLevel can
        // still look them up.
        default:
          break;
      }
      if (!ok) Refused("A", n, e);
    }
  }
}

// Works like the pass over tree A, but node levels are measured against the number of events won.
void Game::UnlockItemsForEventsWon() {
  const int won = CSingleton<CGameSettings>::GetInstance()->m_eventsWon;
  for (int n = 0; n < m_unlockTreeBCount && m_unlockTreeB; ++n) {
    const UnlockNode& node = m_unlockTreeB[n];
    if (node.level > won) continue;
    for (int i = 0; i < EntryCount(node); ++i) {
      const UnlockEntry& e = node.entries[i];
      bool ok = true;
      if (e.kind == kUnlockCityEvent) ok = OpenCityEvent(this, e.a, e.b);
      if (e.kind == kUnlockKit) ok = SetKitUnlockLevel(this, e.a, e.b, 0);
      if (!ok) Refused("B", n, e);
    }
  }
}

// ------------------------------------------------------------------ queries


namespace {

constexpr int kSoundCount = 187;
constexpr int kCameraViews = 7;
constexpr int kRegionEU = 1239;



}  // namespace

// Only stores the level; UpdateTracksUnlocking opens what it brings. The comparison comes before
// the store, or a rise could never be seen. The current level may fall again, the highest may not.
bool Game::UpdateCompletionLevel() {
  CGameSettings* profile = Profile();
  const int level = GetCompletionPercent();
  if (level > profile->m_highestCompletionLevel) profile->m_highestCompletionLevel = level;
  const bool rose = level > profile->m_completionLevel;
  profile->m_completionLevel = level;
  return rose;
}

// The first slot with the type wins, and -1 means the city has none. Stored types start at 1, as
// the config loader adds one to them.
int Game::GetSlotIdxForCityEventTypePair(int city, int raceType) {
  const bool ok = city >= 0 && city < m_cityCount && city < m_sceneCount && m_scenes && raceType >= 1 && raceType <= 12;
  GAME_CLASS_ASSERT(ok);
  if (!ok) return -1;
  for (int s = 0; s < 4; ++s)
    if (m_scenes[city].eventSlots[s][0] == raceType) return s;
  return -1;
}

int Game::GetTypeForCityEventSlotPair(int city, int slot) {
  const bool ok = city >= 0 && city < m_cityCount && city < m_sceneCount && m_scenes && slot >= 0 && slot < 4;
  GAME_CLASS_ASSERT(ok);
  return ok ? m_scenes[city].eventSlots[slot][0] : -1;
}

// With m_unlockAll set even an event outside the lock bytes counts as open, because that test
// comes first.
bool Game::isCityEventLocked(int city, int slot) const {
  if (m_unlockAll) return false;
  // An event the lock bytes do not hold cannot be raced.
  if (city < 0 || city >= kLockCities || slot < 0 || slot > 3) return true;
  return m_cityEventLocks[4 * city + slot] != 0;
}

int Game::GetUnlockedCityEventsCount(int city) const {
  int n = 0;
  for (int s = 0; s < 4; ++s) n += !isCityEventLocked(city, s);
  return n;
}

int Game::GetUnlockedCitiesCount() const {
  int n = 0;
  for (int c = 0; c < m_cityCount; ++c) n += !IsCityLocked(c);
  return n;
}

// 0 is also the answer when every city is locked, so it does not prove that city 0 is open.
int Game::GetFirstUnlockedCityId() const {
  for (int c = 0; c < m_cityCount; ++c)
    if (!IsCityLocked(c)) return c;
  return 0;
}

int Game::GetLastUnlockedCityId() const {
  for (int c = m_cityCount - 1; c >= 0; --c)
    if (!IsCityLocked(c)) return c;
  return 0;
}

// Prefers the first open event not yet won, then falls back to the last open one. With slots 0 and
// 1 open and both won it gives 1; with nothing open, -1.
int Game::GetNextEventSlotToPlay(int city) const {
  const CGameSettings* profile = Profile();
  for (int s = 0; s < 4; ++s)
    if (!isCityEventLocked(city, s) && !profile->IsEventWon(city, s)) return s;
  for (int s = 3; s >= 0; --s)
    if (!isCityEventLocked(city, s)) return s;
  return -1;
}

// Opening slot 0 is enough, as a city is locked only while all four slots are. Returns 1 only if
// this call opened it, and unlike OpenCityEvent leaves the new-city mark alone.
int Game::DoUnlockCity(int city) {
  if (city < 0 || city >= m_cityCount || city >= kLockCities || !IsCityLocked(city)) return 0;
  m_cityEventLocks[4 * city] = 0;
  return 1;
}

int Game::GetUnlockedBy(int city) {
  GAME_CLASS_ASSERT(city >= 1 && city < m_cityCount);
  return -1;
}

bool Game::GameWonByType() {
  if (!m_scene) return false;
  bool finished = false, won = false;
  int value = 0;
  m_scene->isGameFinished(finished, won, value);
  return won;
}

// Rank 0 stands for no scene or a race type outside 1-12.
int Game::GameRankByType() {
  if (m_raceType < 1 || m_raceType > 12 || !m_scene) return 0;
  return m_scene->m_playerFinalRank;
}

// Counts an event the first time it is won; winning it again returns false, so m_eventsWon stays
// in step with the won bits.
bool Game::UpdateEventsWon() {
  const int slot = GetSlotIdxForCityEventTypePair(m_city, m_raceType);
  GAME_CLASS_ASSERT(slot >= 0 && slot < 4);
  if (slot < 0 || slot > 3) return false;
  CGameSettings* profile = Profile();
  if (profile->IsEventWon(m_city, slot)) return false;
  profile->SetEventWon(m_city, slot);
  // A city the won bits cannot hold leaves the count alone.
  if (!profile->IsEventWon(m_city, slot)) return false;
  ++profile->m_eventsWon;
  return true;
}

// Returns the level of the first matching node in table order, which need not be the lowest. With
// matchB false, b is ignored; with reachedOnly, nodes above the profile's stored progress are
// passed over.
int Game::FindUnlockLevel(int tree, int kind, int a, int b, bool matchB, bool reachedOnly, int missing) const {
  const UnlockNode* nodes = tree == 0 ? m_unlockTreeA : tree == 1 ? m_unlockTreeB : nullptr;
  const int count = tree == 0 ? m_unlockTreeACount : m_unlockTreeBCount;
  if (!nodes) return missing;
  const CGameSettings* profile = Profile();
  const int reached = tree == 0 ? profile->m_completionLevel : profile->m_eventsWon;
  for (int n = 0; n < count; ++n) {
    const UnlockNode& node = nodes[n];
    if (reachedOnly && node.level > reached) continue;
    for (int i = 0; i < EntryCount(node); ++i) {
      const UnlockEntry& e = node.entries[i];
      if (e.kind == kind && e.a == a && (!matchB || e.b == b)) return node.level;
    }
  }
  return missing;
}

// 100 covers both an event the tree does not name and one whose node is not reached yet.
int Game::getEventUnlockLevel(int city, int slot, int tree) const {
  if (tree != 0 && tree != 1) return 100;
  return FindUnlockLevel(tree, kUnlockCityEvent, city, slot, true, true, 100);
}

// Tree A runs second, so its level replaces the 0 from tree B for a kit in both. It uses the
// stored completion level, so UpdateCompletionLevel has to run first to count new points.
int Game::UpdateTracksUnlocking(int, int) {
  UnlockItemsForEventsWon();
  UnlockItemsForCompletionLevel(Profile()->m_completionLevel, false);
  return 1;
}

// The id counts from 1: string 1226 gives 1 and 1237 gives 12.
int Game::GetCityIdFromString(int stringId) { return stringId >= 1226 && stringId <= 1237 ? stringId - 1225 : -1; }

// A plain offset without a range check: 1285 gives 0, and smaller ids come out negative.
int Game::GetCarIdFromString(int stringId) { return stringId - 1285; }

namespace {
// Name and short tip strings of race types 1-12.
constexpr int kRaceTypeName[12] = {1383, 1385, 1387, 1394, 1392, 1396, 1398, 1400, 1389, 1402, 1404, 1390};
constexpr int kRaceTypeTip[12] = {3119, 3133, 1541, 1541, 3131, 3127, 3123, 3125, 3129, 3121, 1541, 3129};
constexpr int kNoRaceTypeString = 1541;
}  // namespace

int Game::getRaceTypeStringID(int raceType, bool) {
  return raceType >= 1 && raceType <= 12 ? kRaceTypeName[raceType - 1] : kNoRaceTypeString;
}

int Game::getEventTipShort(int raceType) {
  return raceType >= 1 && raceType <= 12 ? kRaceTypeTip[raceType - 1] : kNoRaceTypeString;
}

void Game::ActivateFrameEvents(int kind, int value) {
  switch (kind) {
    case 1:
      if (m_scene && m_scene->m_camera && value >= 0 && value < kCameraViews) m_scene->m_camera->SetView(value);
      break;
    case 2: {
      // Four bits a racer: eight racers fill the 32 bits.
      if (!m_scene) break;
      // Unsigned, so that shifting a negative value brings in zeros. A value of 0x21 gives racer 0
      // rank 1 and racer 1 rank 2.
      const unsigned bits = static_cast<unsigned>(value);
      int racers = m_scene->m_racerCount;
      if (racers > Scene::kRacerSlots) racers = Scene::kRacerSlots;
      for (int i = 0; i < racers; ++i) m_scene->m_racerRanks[i] = static_cast<int>((bits >> (4 * i)) & 0xF);
      break;
    }
    case 4:
      if (m_scene) m_scene->RespawnPowerups();
      break;
    case 8:
      if (m_soundManager && value >= 0 && value < kSoundCount) m_soundManager->SampleStart(value, false, 0, 0);
      break;
    default:
      break;
  }
}

int Game::GetRandomSceneIdx_US() {
  getRand();
  return 0;
}

int Game::GetRandomSceneIdx_EU() {
  const int r = getRand();
  int regionScenes = 0;
  for (int i = 0; i < m_sceneCount && m_scenes; ++i) regionScenes += m_scenes[i].regionStringId == kRegionEU;
  // Leaves before the remainder below would divide by zero.
  if (regionScenes == 0) return 0;
  int left = static_cast<int>(static_cast<unsigned>(r) % static_cast<unsigned>(regionScenes));
  for (int i = 0; i < m_sceneCount; ++i) {
    if (m_scenes[i].regionStringId != kRegionEU) continue;
    if (--left <= 0) return i;
  }
  return 0;
}

// The replay and the engine sound are dealt with while the scene still exists. The state stack is
// emptied before the loading state goes on, so the clearing cannot take that state with it.
void Game::AutoloadNextTrack() {
  EndReplay();
  if (m_scene) m_scene->MuteEngineSound(m_muteEngineFlag);
  if (m_soundManager) m_soundManager->stopAllSounds();
  StopMusic(true);
  delete m_scene;
  m_scene = nullptr;
  m_bigBuffer.Clean();
  if (g_pObjLib) g_pObjLib->Clean();
  if (g_pTexLib) g_pTexLib->CleanRange(g_pTexLib->GetTexIdx(1000, 0), g_pTexLib->GetTexIdx(30000, 0), 0);
  ClearStateStack(true);
  GS_LoadGame* loading = new (std::nothrow) GS_LoadGame(0);
  if (loading) loading->SetGame(this);
  PushState(loading);
}

// Looks only at the won bits, not at locks or trees. Once found is set, further calls change
// nothing, so a loop over cities keeps its first hit. The outputs stay untouched when all four
// events are won.
int Game::TraverseUnlockTree(int city, int& outCity, int& outSlot, bool& found) {
  if (found) return 1;
  GAME_CLASS_ASSERT(city >= 0 && city < m_cityCount);
  const CGameSettings* profile = Profile();
  for (int s = 0; s < 4; ++s) {
    if (!profile->IsEventWon(city, s)) {
      found = true;
      outCity = city;
      outSlot = s;
      break;
    }
  }
  return 1;
}
