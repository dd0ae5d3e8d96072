// Career progression: the completion level and the two unlock passes over the trees.
#include <android/log.h>

#include "CGameSettings.h"
#include "CSingleton.h"
#include "Game.h"

namespace {

constexpr const char* kTag = "Career";
constexpr int kLockCities = 12;  // 48 lock bytes, four a city
constexpr int kKitUnlockWord = 9;

enum { kUnlockCar = 1, kUnlockKit = 2, kUnlockDecal = 3, kUnlockRims = 4, kUnlockCityEvent = 5 };

int EntryCount(const UnlockNode& node) {
  if (node.count < 0) return 0;
  return node.count < 32 ? node.count : 32;
}

}  // namespace

int Game::GetCompletionPercent() const {
  const int points = CSingleton<CGameSettings>::GetInstance()->m_totalPoints;
  int level = -1;
  while (level < 48 && m_completionThresholds[level + 1] <= points) ++level;
  return level;
}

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
  if (game->IsCityLocked(city)) game->m_newCityMarks[city] = 1;
  game->m_cityEventLocks[4 * city + slot] = 0;
  return true;
}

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
          ok = SetKitUnlockLevel(this, e.a, e.b, node.level);
          break;
        default:
          break;
      }
      if (!ok) Refused("A", n, e);
    }
  }
}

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
