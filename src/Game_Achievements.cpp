// The achievements table: its reset, the part of it "data.sav" keeps, its progress and
// unlocking.
#include <android/log.h>

#include <algorithm>

#include "Assert.h"
#include "CSingleton.h"
#include "Game.h"
#include "IO/SaveFile.h"

namespace {
constexpr int kAchievementCount = 16;
// Bits 0-2: locked, newly unlocked, not yet seen in the menu.
constexpr int kFlagBits = 7;
}  // namespace

// Every entry starts locked (flags 1). The -1 targets depend on the game or are set later by
// ResetAchievements, which also gives entry 11 the target 5000000.
AchievementRecord Game::m_achievements[16] = {
    {1, 0, 1, 0},    {1, 0, 1, 0},  {1, 0, 5, 0},        {1, 0, 1000, 0},     {1, 0, 407, 0},  {1, 0, 200, 0},
    {1, 0, 100, 0},  {1, 0, 6, 0},  {1, 0, 50, 0},       {1, 0, 1000000, 0},  {1, 0, 20, 0},   {1, 0, 10000000, 0},
    {1, 0, -1, 0},   {1, 0, -1, 0}, {1, 0, -1, 0},       {1, 0, -1, 0}};

int Game::ResetAchievements() {
  const Game* game = g_pMainGameClass;
  // Without a game the counts are 0, which makes target 12 equal to -1 and target 14 equal to 0.
  // With 50 generic cars, target 12 is 49.
  const int baseCars = game ? game->GetCar_GenericCount() : 0;
  const int cities = game ? game->m_cityCount : 0;
  const int targets[kAchievementCount] = {1,  1,       5,  1000,    407,          200, 100, 6,
                                          50, 1000000, 20, 5000000, baseCars - 1, 5,   cities, 15};
  for (int i = 0; i < kAchievementCount; ++i) m_achievements[i] = {1, 0, targets[i], 0};
  return baseCars - 1;
}

// Writes 16 pairs of flags and current value with no index or count, so LoadAchievements must read
// them in exactly this order. Targets and blink counts are not saved.
void Game::SaveAchievements(SaveWriter* file) {
  for (const AchievementRecord& a : m_achievements) {
    file->I32(a.flags);
    file->I32(a.current);
  }
}

void Game::LoadAchievements(SaveReader* file) {
  for (int i = 0; i < kAchievementCount; ++i) {
    AchievementRecord& a = m_achievements[i];
    const int flags = file->I32();
    // Stray bits are dropped with a warning: a stored 0xD becomes 5.
    a.flags = flags & kFlagBits;
    if (a.flags != flags)
      __android_log_print(ANDROID_LOG_WARN, "Profile", "data.sav: achievement %d flags 0x%X keep bits 0-2 only", i, flags);
    a.current = file->I32();
  }
}

// ------------------------------------------------------------------ progress and unlocking

namespace {

constexpr int kFlagLocked = 1, kFlagNew = 2, kFlagNewInMenu = 4;
// Updates an achievement stays shown as new.
constexpr int kBlinkUpdates = 50;
constexpr int kTopSpeed = 4;
constexpr int kRaceTypeNoCareer = 12;

bool Valid(int index) {
  const bool ok = index >= 0 && index < kAchievementCount;
  GAME_ASSERT(ok);
  return ok;
}

// Whether at least `need` of the generic cars are unlocked: the count GetUnlockedCarsCount
// makes, given up once the cars left cannot reach it (the race checks this every step).
bool UnlockedCarsReach(const Game& game, int need) {
  // The smaller count keeps the loop inside the car table; without a table no car is looked at.
  const int cars = game.m_cars ? std::min(game.m_genericCarCount, game.m_carCount) : 0;
  int n = 0;
  for (int i = 0; i < cars; ++i) {
    n += !game.IsCarLocked(game.m_cars[i].model, game.m_cars[i].package);
    // With 10 cars and 9 needed, one locked car is tolerated; at a second one directly after it, 0
    // unlocked plus 8 left cannot reach 9, and the loop stops.
    if (n + (cars - 1 - i) < need) return false;
  }
  return n >= need;
}

bool InRaceOfType12() { return g_pMainGameClass && g_pMainGameClass->m_raceType == kRaceTypeNoCareer; }

}  // namespace

// In a race of type 12 only entries 1 to 6 may progress. This guards the stored values alone;
// UpdateAchievements does not ask it before unlocking.
bool Game::CanAchievementBeUnlocked(int index) {
  if (!InRaceOfType12()) return true;
  return index >= 1 && index <= 6;
}

void Game::SetAchievementCrtStatus(int index, int value) {
  if (Valid(index) && CanAchievementBeUnlocked(index)) m_achievements[index].current = value;
}

void Game::IncAchievementCrtStatus(int index) {
  if (Valid(index) && CanAchievementBeUnlocked(index)) ++m_achievements[index].current;
}

int Game::GetAchievementCrtStatus(int index) {
  if (!Valid(index)) return 0;
  const Game* game = g_pMainGameClass;
  switch (index) {
    case kTopSpeed:
      // The stored speed stays raw and is converted only for the caller; GetSpeedDemonCrtValue
      // returns it unconverted.
      return GetSpeedValue(m_achievements[index].current);
    case 12:
      return game ? game->GetUnlockedCarsCount() : 0;
    case 13:
      return game ? game->GetUnlockedGirlsCount() : 0;
    case 14:
      return game ? game->GetUnlockedCitiesCount() : 0;
    case 15: {
      int n = 0;
      // Counts conditions that hold now, not cleared locked flags, so the number can differ from
      // what the unlocking of entry 15 looks at.
      for (int i = 0; i < 15; ++i) n += CheckUnlockCondition(i);
      return n;
    }
    default:
      return m_achievements[index].current;
  }
}

int Game::GetAchievementTargetStatus(int index) {
  if (!Valid(index)) return 0;
  const int target = m_achievements[index].target;
  // Converted the same way as the current value, so the two can be shown side by side.
  return index == kTopSpeed ? GetSpeedValue(target) : target;
}

bool Game::CheckUnlockCondition(int index) {
  if (index < 0 || index >= kAchievementCount) return false;
  const Game* game = g_pMainGameClass;
  switch (index) {
    case 12:
      // All generic cars but one are enough.
      return game && UnlockedCarsReach(*game, game->m_genericCarCount - 1);
    case 13:
      return game && game->GetUnlockedGirlsCount() == 5;
    case 14:
      return game && game->GetUnlockedCitiesCount() == game->m_cityCount;
    case 15:
      // Goes by the locked flags of the other fifteen. UpdateAchievements runs in index order, so
      // entry 15 can unlock in the same call as the last of them.
      for (int i = 0; i < 15; ++i)
        if (m_achievements[i].flags & kFlagLocked) return false;
      return true;
    default:
      // Both sides are raw stored values, for the speed entry too.
      return m_achievements[index].current >= m_achievements[index].target;
  }
}

// A bad index counts as locked, and in IsAchievementNewUnlocked as not new.
bool Game::IsAchievementLocked(int index) { return Valid(index) ? (m_achievements[index].flags & kFlagLocked) != 0 : true; }

bool Game::IsAchievementNewUnlocked(int index) {
  return Valid(index) ? (m_achievements[index].flags & kFlagNew) != 0 : false;
}

void Game::UpdateAchievements() {
  for (int i = 0; i < kAchievementCount; ++i) {
    AchievementRecord& a = m_achievements[i];
    const bool locked = (a.flags & kFlagLocked) != 0;
    if (a.flags & kFlagNew) {
      // The count must exceed 50, so the flag goes on the 51st update after the one that unlocked
      // the entry. kFlagNewInMenu is not timed and stays until ResetAchievementsNewMenuFlags.
      if (++a.blink > kBlinkUpdates) {
        a.blink = 0;
        a.flags &= ~kFlagNew;
      }
    }
    // Once the locked flag is cleared the condition is not tested again, so an unlocked entry
    // stays unlocked even if its value falls later.
    if (locked && CheckUnlockCondition(i)) {
      a.flags &= ~kFlagLocked;
      a.flags |= kFlagNew | kFlagNewInMenu;
    }
  }
}

int Game::GetSpeedDemonCrtValue() { return m_achievements[kTopSpeed].current; }

void Game::ResetAchievementsNewFlags() {
  // In a race of type 12 the marks are left as they are.
  if (InRaceOfType12()) return;
  for (AchievementRecord& a : m_achievements) a.flags &= ~kFlagNew;
}

void Game::ResetAchievementsNewMenuFlags() {
  if (InRaceOfType12()) return;
  for (AchievementRecord& a : m_achievements) a.flags &= ~kFlagNewInMenu;
}
