// Scoring one race event of a car: nitro, points with the girl's bonus, the event's own
// effects, money through the ticker, crime points and level, the event's counter and its
// message.
#include <cmath>
#include <limits>

#include "Assert.h"
#include "CGameSettings.h"
#include "Game.h"
#include "Physics/CCar.h"
#include "Physics/Map.h"
#include "PointsSystem/PointSystem.h"
#include "PointsSystem/money_queue.h"
#include "Scene/Scene.h"

namespace {

constexpr int kBustGirl = 3;
constexpr int kNoPointsRaceType = 12;

// Float to int toward zero, held to the int range (a product of outside values may leave it).
int Truncate(float v) {
  if (std::isnan(v)) return 0;
  if (v >= 2147483520.0f) return std::numeric_limits<int>::max();
  if (v <= -2147483648.0f) return std::numeric_limits<int>::min();
  return static_cast<int>(v);
}

bool BustGirlChosen() { return Profile()->m_selectedGirl == kBustGirl; }

}  // namespace

int PointSystem::GetMoneyReward(EEvent e) const {
  if (e == EVENT_BUSTED && BustGirlChosen()) return GetPoints(EVENT_BUSTED, POINTS_BASE) >> 1;
  const int p = GetPoints(e, POINTS_BASE);
  return p > 0 ? p * m_moneyMultiplier : p;
}

void PointSystem::ManageEvent(EEvent e, CCar& car, int n) {
  // 1. The tables have one row per event: anything else is logged and not scored.
  if (e < 0 || e >= kEventCount) {
    AssertFailed(__FILE__, "ManageEvent", 159);
    return;
  }
  Game* game = g_pMainGameClass;
  Scene* scene = game ? game->m_scene : nullptr;
  // 2.
  car.AddNitro(static_cast<float>(GetPoints(e, POINTS_NITRO)));
  // 3.
  int p = GetPoints(e, POINTS_BASE);
  if (p > 0) p = Truncate(static_cast<float>(p) * (static_cast<float>(n) + (game ? game->GetGirlBonus(0) : 0.0f)));
  // 4.
  const bool player = car.IsPlayerCar();
  if (player && e == EVENT_BUSTED) ++car.m_busts;
  // 5. A car in a crash keeps only the nitro of an event that pays.
  const bool crashing = car.m_crashFrame != -1 || (car.m_flags & CarFlag::kCrashed);
  if (crashing && p != 0) return;
  // 6.
  switch (e) {
    case EVENT_NEAR_MISS:
      if (CCar* pc = scene ? scene->GetPlayerCar() : nullptr)
        pc->AddNitro(static_cast<float>(pc->m_nitroCapacity) * 5.0f / 100.0f);
      break;
    case EVENT_BUSTED:
      p = BustGirlChosen() ? -(car.m_raceMoney >> 2) : -(car.m_raceMoney >> 1);
      break;
    case EVENT_DRIFT:
      if (car.DriftPoints() > Game::GetAchievementCrtStatus(3)) Game::SetAchievementCrtStatus(3, car.DriftPoints());
      car.DriftPoints() += GetPoints(EVENT_DRIFT, POINTS_BASE);
      break;
    case EVENT_NEW_SECTION:
      Game::IncAchievementCrtStatus(1);
      break;
    case EVENT_UNUSED_1:
    case EVENT_OBJECT_SMASHED:
      Game::IncAchievementCrtStatus(5);
      break;
    default:
      break;
  }
  // 7.
  if (game && game->m_raceType == kNoPointsRaceType) return;
  // 8. Money: the player's amounts (and another car's carom) pass through the ticker.
  const bool toTicker = player ? (p != 0 && e != EVENT_DRIFT) : (e == EVENT_CAROM && p != 0);
  CMoneyQueue* ticker = scene ? scene->m_moneyQueue : nullptr;
  if (toTicker && p < 0) {
    if (ticker) ticker->Push(p, 1);
  } else if (p > 0) {
    if (toTicker && ticker) ticker->Push(p, m_moneyMultiplier);
    p *= m_moneyMultiplier;
  }
  car.m_raceMoney += p;
  if (p < 0) car.m_penalties += p;
  if (car.m_raceMoney < 0) car.m_raceMoney = 0;
  // 9. Crime, at most one level an event.
  if (!car.m_isPolice) {
    const int product = GetPoints(e, POINTS_CRIME) * n;
    const float kept = 1.0f - (game ? game->GetGirlBonus(3) : 0.0f);
    car.m_crimePoints = Truncate(static_cast<float>(car.m_crimePoints) + static_cast<float>(product) * kept);
    const int level = car.m_crimeLevel;
    if (level >= 0 && level <= kCrimeLevelCount - 1 && car.m_crimePoints >= m_crimeThresholds[level]) {
      car.m_crimeLevel = level + 1;
      car.OnCrimeLevelReached(level + 1);
    }
  }
  // 10.
  ++car.m_eventCounts[e];
  // 11. One message an event at a time; a full ring drops it.
  if (k_ActionMessages[e].text != -1 && !IsQueued(e) && m_count < kRingSize) {
    m_lastIndex = (m_lastIndex + 1) % kRingSize;
    m_ring[m_lastIndex] = {e, 0};
    ++m_count;
  }
  // 12.
  if (player && e == EVENT_TAKEDOWN) ++car.m_takedowns;
}
