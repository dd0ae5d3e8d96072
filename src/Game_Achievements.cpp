// The achievements table: its reset and the part of it "data.sav" keeps.
#include <android/log.h>

#include "Game.h"
#include "IO/SaveFile.h"

namespace {
constexpr int kAchievementCount = 16;
// Bits 0-2: locked, newly unlocked, not yet seen in the menu.
constexpr int kFlagBits = 7;
}  // namespace

AchievementRecord Game::m_achievements[16] = {
    {1, 0, 1, 0},    {1, 0, 1, 0},  {1, 0, 5, 0},        {1, 0, 1000, 0},     {1, 0, 407, 0},  {1, 0, 200, 0},
    {1, 0, 100, 0},  {1, 0, 6, 0},  {1, 0, 50, 0},       {1, 0, 1000000, 0},  {1, 0, 20, 0},   {1, 0, 10000000, 0},
    {1, 0, -1, 0},   {1, 0, -1, 0}, {1, 0, -1, 0},       {1, 0, -1, 0}};

int Game::ResetAchievements() {
  const Game* game = g_pMainGameClass;
  const int baseCars = game ? game->GetCar_GenericCount() : 0;
  const int cities = game ? game->m_cityCount : 0;
  const int targets[kAchievementCount] = {1,  1,       5,  1000,    407,          200, 100, 6,
                                          50, 1000000, 20, 5000000, baseCars - 1, 5,   cities, 15};
  for (int i = 0; i < kAchievementCount; ++i) m_achievements[i] = {1, 0, targets[i], 0};
  return baseCars - 1;
}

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
    a.flags = flags & kFlagBits;
    if (a.flags != flags)
      __android_log_print(ANDROID_LOG_WARN, "Profile", "data.sav: achievement %d flags 0x%X keep bits 0-2 only", i, flags);
    a.current = file->I32();
  }
}
