// Race events, laps and skill points of a car: the one gate to the point system, the
// detectors that live in the car (near misses, caroms, takedowns, shortcuts, laps, top
// speed, positions), the race position and the nitro exhaust effects.
#include <cstdint>

#include "Assert.h"
#include "CFG.h"
#include "Game.h"
#include "Lib3D/ParticlesOptimized/ParticleEmitterGroup.h"
#include "Lib3D/ParticlesOptimized/ParticleManager.h"
#include "Lib3D/GameCameras/CGameCamera.h"
#include "Physics/CCar.h"
#include "Physics/CarContactSounds.h"
#include "Physics/CarNearMiss.h"
#include "Physics/CarQueries.h"
#include "Physics/CollideCar.h"
#include "Physics/Map.h"
#include "PointsSystem/PointSystem.h"
#include "Scene/CarSceneObject.h"
#include "Scene/Scene.h"
#include "app.h"

namespace {

constexpr int kCfgNitroBonusDrift = 23;
constexpr int kCfgNitroBonusFly = 24;
constexpr int kCfgNitroBonusTakedown = 25;
constexpr int kCfgNearCollisionCooldown = 74;
constexpr int kTakedownChainMs = 20000;
constexpr int kCaromMs = 3000;
// The nitro level is added to this base, so levels 1 to 3 use effects 30803 to 30805.
constexpr int kNitroEffect = 30802;
constexpr uint32_t kContactMask = 0xb00f;

using CarQueries::ForwardSpeed;
using CarQueries::InCrash;
Scene* EventScene() { return CarQueries::CurrentScene(); }
PointSystem* EventPoints() { return CarQueries::Points(); }
// True for police cars driven by the computer as well as for human cars of either side.
bool HumanOrPolice(const CCar& car) { return (car.m_flags & CarFlag::kHuman) || car.m_isPolice; }

// Touched by a human car at most the near-miss cooldown ago.
bool RecentlyTouched(const CCarBase& car) {
  // Zero stands for never touched and must be ruled out before the subtraction.
  if (car.m_lastHumanHitTime == 0) return false;
  const int cooldown = static_cast<int>(CFG::Get(kCfgNearCollisionCooldown));
  return GetCurrentTimeMiliseconds() - car.m_lastHumanHitTime <= cooldown;
}

// Section numbers from the main section count upwards lie off the main track. They are converted
// so that lap and position sums can treat the road as a single ring.
int MainIndex(const RoadStruct& road, int section) {
  return section >= road.m_mainSectionCount ? road.ConvertIndexToMainTrack(section) : section;
}

}  // namespace

void CCar::NotifyEvent(int event, int count) {
  Game* game = g_pMainGameClass;
  Scene* scene = game ? game->m_scene : nullptr;
  if (scene && scene->IsRaceOver()) return;
  // Event 27 comes from UpdateCaromEvent, which sends it only between two cars that are neither
  // human nor police. It must pass here, or it would never reach the point system.
  if (event != 27 && (m_flags & CarFlag::kHuman) == 0) return;
  if (event == 2 && (m_flags & CarFlag::kWrongWay)) return;
  PointSystem* points = game ? game->m_pointSystem : nullptr;
  GAME_ASSERT(points != nullptr);
  if (!points) return;
  points->ManageEvent(static_cast<PointSystem::EEvent>(event), *this, count);
}

bool CCar::IsPlayerCar() const {
  const Scene* scene = g_pMainGameClass ? g_pMainGameClass->m_scene : nullptr;
  return scene && scene->GetPlayerCar() == this;
}

// ------------------------------------------------------------------ skill points

void CCar::UpdateSkillPoints() {
  if (m_raceFinished) return;
  // Drifting and flying pay on each call while their flag is set, and a car doing both gets both
  // bonuses.
  if (m_flags & CarFlag::kDrifting) AddNitro(CFG::Get(kCfgNitroBonusDrift));
  if (m_flags & CarFlag::kAirborne) AddNitro(CFG::Get(kCfgNitroBonusFly));
  // The reward disarms itself, so holding top speed pays once until the flag is armed again.
  if (m_topSpeedRewardArmed && ForwardSpeed(*this) >= GetMaxSpeed()) {
    m_topSpeedRewardArmed = false;
    m_skillPending[1] += 500;
    const Scene* scene = EventScene();
    // The car in slot 0 banks the points at once. Another car leaves them pending for
    // ApplySkillPoints, which skips human cars.
    if (scene && scene->m_cars[0] == this) {
      m_skillTotal += m_skillPending[1];
      m_skillPending[1] = 0;
      if (m_skillTotal < 0) m_skillTotal = 0;
      NotifyEvent(21, 1);
    }
  }
  const Scene* scene = EventScene();
  const int field = scene ? scene->m_carList.Count() : 0;
  // Only ranks from 1 to one below the car count are used: with 8 cars, 1 to 7. Last place and an
  // unset rank change nothing.
  if (m_rank >= 1 && m_rank <= field - 1) {
    if (m_bestRank < 1) {
      // The first usable rank is just the starting mark and earns nothing.
      m_bestRank = m_rank;
    } else if (m_rank < m_bestRank) {
      if (!(m_flags & CarFlag::kHuman)) ++m_positionsGained;
      // Going from a best rank of 5 to 3 adds 500 * 2 = 1000. The best rank never gets worse here,
      // so losing a place and winning it back pays nothing.
      m_skillPending[2] += 500 * (m_bestRank - m_rank);
      m_bestRank = m_rank;
    }
  }
  if (m_collisionFlags & kContactMask) ++m_contactSteps;
}

void CCar::ApplySkillPoints() {
  if (m_flags & CarFlag::kHuman) return;
  // Slot 0 stays pending until the drift ends, while slots 1 to 6 are banked on each call.
  if (!(m_flags & CarFlag::kDrifting)) {
    m_skillTotal += m_skillPending[0];
    m_skillPending[0] = 0;
  }
  for (int k = 1; k < 7; ++k) {
    m_skillTotal += m_skillPending[k];
    m_skillPending[k] = 0;
  }
  // Pending amounts may be negative, so the total is held at 0 or above after they are added.
  if (m_skillTotal < 0) m_skillTotal = 0;
}

// ------------------------------------------------------------------ takedowns, near misses, caroms

void CCar::NotifyTakeDown(CCar& victim) {
  Scene* scene = EventScene();
  if (scene && scene->IsRaceOver()) return;
  AddNitro(CFG::Get(kCfgNitroBonusTakedown));
  const int now = GetCurrentTimeMiliseconds();
  const bool aiPolice = victim.m_isPolice && !(victim.m_flags & CarFlag::kHuman);
  // Police cars driven by the computer neither extend the chain nor move its clock.
  if (!aiPolice) {
    ++m_takedownChain;
    // The window runs from the previous takedown, not from the start of the chain. With an empty
    // chain and a takedown at 100 s, further ones at 110, 125 and 140 s count 1, 2 and 3. The last
    // sends event 10, although 30 s have passed since the first of them.
    const bool within = now - m_lastTakedownTime <= kTakedownChainMs;
    if (m_takedownChain >= 3 && within) {
      NotifyEvent(10, 1);
      m_takedownChain = 0;
    } else {
      NotifyEvent(9, 1);
      if (!within) m_takedownChain = 0;
    }
    m_lastTakedownTime = now;
  } else if (m_eventCounts[15] < 3) {
    NotifyEvent(15, 1);
  } else {
    PointSystem* points = EventPoints();
    // The multiplier is shared by the whole point system, so it is changed only around this one
    // event and then put back.
    const int kept = points ? points->m_moneyMultiplier : 1;
    if (points) points->m_moneyMultiplier = 2;
    NotifyEvent(16, 1);
    if (points) points->m_moneyMultiplier = kept;
  }
  if (IsPlayerCar()) CarContactSounds::PlayWreck(*this);
}

void SettleNearMissEvents(CCar& car, CCarBase& other) {
  if (!other.m_nearMissOncoming && !other.m_nearMissOvertake) return;
  if (!car.IsPlayerCar()) return;
  int d2 = 0;
  // A negative d2 means the cars are still within 500 of each other. The marks then wait, which
  // leaves time for a touch to cancel them before they pay.
  if (CCollideCar::TestDistance2(car.m_pos, other.m_pos, 500, d2) && d2 < 0) return;
  PointSystem* points = EventPoints();
  auto send = [&](int event) {
    // The multiplier is saved first and restored last, so whatever the calls between do to it
    // doesn't outlast the event.
    const int kept = points ? points->m_moneyMultiplier : 1;
    car.NotifyEvent(event, points ? points->GetTimeExpMultiplier(event) : 1);
    if (points) {
      points->MarkTimeExpMultiplierCall(event);
      points->m_moneyMultiplier = kept;
    }
  };
  if (other.m_nearMissOncoming) send(0);
  if (other.m_nearMissOvertake) send(28);
  // Clearing both marks makes each near miss pay once.
  other.m_nearMissOncoming = other.m_nearMissOvertake = false;
}

void CCar::UpdateNearCollisionEvent(CCar* other) {
  if (!other || !(m_flags & CarFlag::kHuman) || InCrash(*this) || InCrash(*other)) return;
  const int r = 2 * GetLengthFront();
  int d2 = 0;
  // The slot test keeps one car from being taken twice in a row when the cars drive side by side.
  if (m_nearMissCooldown == 0 && other->m_slot != m_nearMissLast && CCollideCar::TestDistance2(m_pos, other->m_pos, r, d2)) {
    m_nearMissCooldown = 4;
    m_nearMissLast = other->m_slot;
    const int64_t lf = GetLengthFront();
    // d2 is the squared distance minus the squared range, so adding r * r gives the squared
    // distance back. With a front length of 200, r is 400; at distance 150, d2 is -137500 and the
    // sum 22500 is below 40000. The 64-bit sums avoid overflow.
    if (static_cast<int64_t>(d2) + static_cast<int64_t>(r) * r < lf * lf) {
      const int p = other->ComputePlayerPositionFrontBehind();
      bool marked = false;
      if (m_flags & CarFlag::kWrongWay) {
        if (p == 5) marked = other->m_nearMissOncoming = true;
      } else if (p == 2 && m_speed > other->m_speed) {
        marked = other->m_nearMissOvertake = true;
      }
      // The car was close enough but in the wrong place or too fast. Giving up the claim lets the
      // next call try the same car again.
      if (!marked) {
        m_nearMissCooldown = 0;
        m_nearMissLast = -1;
      }
    }
  }
  // Must come before the settling below: a recent touch wipes the marks, so a scrape doesn't pay
  // as a near miss.
  if (RecentlyTouched(*other)) other->m_nearMissOncoming = other->m_nearMissOvertake = false;
  SettleNearMissEvents(*this, *other);
}

void CCar::UpdateCaromEvent(CCar* other) {
  if (!other) return;
  const int now = GetCurrentTimeMiliseconds();
  // Contact with a human or police car stamps the other car. When two remaining cars meet and
  // either stamp is under 3000 ms old, it is a carom: a car hit at 10000 ms that strikes another
  // at 12500 ms sends event 27.
  if (HumanOrPolice(*this)) {
    other->m_lastHumanHitTime = now;
  } else if (HumanOrPolice(*other)) {
    m_lastHumanHitTime = now;
  } else {
    auto recent = [now](const CCar& c) { return c.m_lastHumanHitTime != 0 && now - c.m_lastHumanHitTime < kCaromMs; };
    if (recent(*this) || recent(*other)) NotifyEvent(27, 1);
  }
}

// ------------------------------------------------------------------ shortcuts and laps

void CCar::UpdateNewSectionEvent(int section) {
  if (!(m_flags & CarFlag::kHuman)) return;
  Game* game = g_pMainGameClass;
  Scene* scene = EventScene();
  const CMap* map = scene ? scene->m_map : nullptr;
  if (!map) {
    AssertFailed("src/Physics/CCar_Events", "UpdateNewSectionEvent", 200);
    return;
  }
  const RoadStruct& road = map->m_roadData;
  if (!game || !road.m_shortcutFirstSections || !road.m_shortcutSectionCounts) return;
  for (int i = 0; i < road.m_shortcutCount && i < Game::kShortcutCount; ++i) {
    // An unlocked shortcut is skipped, so event 26 comes once for each.
    if (game->GetCrtScene_ShortcutUnlocked(i)) continue;
    const int first = road.m_shortcutFirstSections[i], n = road.m_shortcutSectionCounts[i];
    // The ends don't count, and longer shortcuts get a wider margin. With n = 20 the margin is 4
    // and sections first + 6 to first + 14 unlock it; with n = 9 it is 0 and first + 2 to first +
    // 7 do.
    const int m = n - 2 > 7 ? 4 : 0;
    if (section > first + m + 1 && section < first + n - m - 1) {
      game->SetCrtScene_ShortcutUnlocked(i, true);
      NotifyEvent(26, 1);
    }
  }
}

void CCar::UpdateLap() {
  const RoadStruct* road = m_road;
  if (!road || road->m_mainSectionCount < 1 || !road->IsValidIndex(m_prevSection)) return;
  const int main = road->m_mainSectionCount;
  // Section 130 of 200 gives 520 / 200 = 2, the third quarter. The product is 64-bit, and the
  // clamps below keep the result in 0 to 3.
  int q = static_cast<int>(static_cast<int64_t>(MainIndex(*road, m_prevSection)) * 4 / main);
  if (q < 0) q = 0;
  if (q > 3) q = 3;
  // m_lapQuarter follows the car's quarter call by call; m_prevLapQuarter is the quarter the
  // lap count last stood on, -1 while disarmed (a car that starts behind the line, or one
  // that drove back over it): its next forward crossing only arms the count again.
  const int before = m_lapQuarter;
  m_lapQuarter = q;
  if (m_prevLapQuarter == -1) {
    if (before == 3 && q == 0) m_prevLapQuarter = 0;
    return;
  }
  // Going from the first quarter back into the last means the line was crossed backwards.
  // Disarming the count stops a driver from collecting laps by going to and fro over it.
  if (m_prevLapQuarter == 0 && q == 3) {
    m_prevLapQuarter = -1;
    return;
  }
  // Only a step from quarter 3 to quarter 0 with the count armed completes a lap.
  if (m_prevLapQuarter == 3 && q == 0) {
    Game* game = g_pMainGameClass;
    Scene* scene = EventScene();
    m_lastLapTime = m_lapTime;
    // A best time of 0 frames means none is set yet, so the first lap always qualifies.
    const bool best = m_bestLapTime.frames == 0 || m_lastLapTime.frames < m_bestLapTime.frames;
    const bool kept = best && IsPlayerCar() && !m_raceFinished && m_lastLapTime.frames > 0;
    if (kept) {
      m_bestLapTime = m_lastLapTime;
      if (game) game->SetCrtScene_BestTime(m_lastLapTime.GetTimeInMilliSeconds());
      m_skillPending[3] += 1000;
    }
    // The ghost's recording restarts at the line, and a kept lap becomes the shown ghost.
    if (scene && IsPlayerCar() && !m_raceFinished) scene->GhostLapCompleted(m_lastLapTime.GetTimeInMilliSeconds(), kept);
    ++m_lapsDone;
    // Reset only after the finished time has been copied to m_lastLapTime, which the best time,
    // the ghost and the test below still read.
    m_lapTime.frames = 0;
    m_lapCentreSteps = m_lapAiSteps = 0;
    if (m_rank == 1 && m_lastLapTime.frames > 0) {
      ++m_lapsLed;
      if ((m_flags & CarFlag::kHuman) && !(game && game->m_noOpponents)) NotifyEvent(24, 1);
    }
    if (scene) scene->RespawnPowerups();
  }
  m_prevLapQuarter = q;
}

int CCar::GetAbsoluteRacePosition() const {
  // During a crash or without a usable road, the last known position is returned, so the car keeps
  // its place in the order.
  if (InCrash(*this) || !m_road || m_road->m_mainSectionCount < 1) return m_lastRacePosition;
  const int64_t main = m_road->m_mainSectionCount;
  int64_t p = static_cast<int64_t>(MainIndex(*m_road, m_prevSection)) * 4096 + m_roadFactor;
  // A disarmed car is still behind the line, so one lap is taken off. At the start of section 190
  // of 200 it gets -10 * 4096, behind a car that has just crossed.
  if (m_prevLapQuarter == -1) p -= main * 4096;
  p += static_cast<int64_t>(m_lapsDone) * main * 4096;
  m_lastRacePosition = static_cast<int>(p);
  return m_lastRacePosition;
}

int CCar::GetDistanceAheadOfCar(const CCar* other) const {
  if (!other) return 0;
  const int64_t dx = static_cast<int64_t>(m_pos.x) - other->m_pos.x, dy = static_cast<int64_t>(m_pos.y) - other->m_pos.y,
                dz = static_cast<int64_t>(m_pos.z) - other->m_pos.z;
  auto small = [](int64_t v) { return v >= -500 && v <= 500; };
  // Within 500 units (250000 squared) the real offset is projected onto the road's direction,
  // which is finer than counting sections. The test on each axis comes first and keeps the squares
  // small.
  if (small(dx) && small(dy) && small(dz) && dx * dx + dy * dy + dz * dz <= 250000) {
    Vector4s r = GetRoadVectorUnderCar();
    if (!r.SafeNormalize()) return 0;
    // The road vector is in fixed point with 4096 as one, so the shift by 12 brings the product
    // back to world units.
    return static_cast<int>((dx * r.x + dy * r.y + dz * r.z) >> 12);
  }
  if (!m_road || m_road->m_mainSectionCount < 1 || !m_road->IsValidIndex(m_section)) return 0;
  const int main = m_road->m_mainSectionCount;
  // The loops below bring the difference to the shorter way round the ring: 190 on a road of 200
  // sections becomes -10.
  int s = m_road->GetSectionDiff(m_section, other->m_section);
  while (s > main / 2) s -= main;
  while (s < -main / 2) s += main;
  const int64_t length = m_road->GetSection(m_section).m_length;
  // This car's section length stands for all the sections between, so the result is an estimate.
  // With length 300, two sections and a factor difference of 2048, it is 600 + 150 = 750.
  const int64_t d = length * s + (static_cast<int64_t>(m_roadFactor - other->m_roadFactor) * length) / 4096;
  return d > INT32_MAX ? INT32_MAX : (d < INT32_MIN ? INT32_MIN : static_cast<int>(d));
}

// ------------------------------------------------------------------ nitro exhausts

void CCar::UpdateNitroEmitters() {
  ParticleManager* manager = ParticleManager::_this;
  Scene* scene = EventScene();
  const bool intro = scene && scene->m_camera && scene->m_camera->m_animating;
  // While the camera plays its animation, the cutscene's own level is shown instead of the car's
  // real one.
  const int shown = intro ? m_cutsceneNitroLevel : m_nitroLevel;
  const int level = shown < 0 ? 0 : (shown > 3 ? 3 : shown);
  const int exhausts = (m_flags & CarFlag::kBike) ? 1 : 2;
  CarSceneObject* drawable = scene && m_slot >= 0 && m_slot < Scene::kRacerSlots ? scene->m_racerObjects[m_slot] : nullptr;
  for (int i = 0; i < exhausts; ++i) {
    NitroEffect& e = m_nitroEffects[i];
    // Emitters are touched only when the shown level changes, so a steady level costs nothing per
    // step.
    if (e.level == level) continue;
    if (level == 0 && e.group) {
      if (manager) manager->RemoveEmitter(e.group);
      e.group = nullptr;
    }
    e.level = level;
    if (level > 0) {
      if (!e.group) {
        if (manager && drawable) e.group = manager->AddEmitter(kNitroEffect + level, drawable, i);
      } else {
        // A change between two lit levels reloads the existing group, which keeps its place on the
        // car's exhaust.
        e.group->LoadEmitter(kNitroEffect + level);
      }
      // Five updates in a row carry the new effect past its first steps, so the flame doesn't
      // start from nothing.
      if (e.group)
        for (int k = 0; k < 5; ++k) e.group->Update();
    }
  }
}

void CCar::CleanEmitters() {
  ParticleManager* manager = ParticleManager::_this;
  for (NitroEffect& e : m_nitroEffects) {
    if (e.group && manager) manager->RemoveEmitter(e.group);
    // Dropped even without a manager, so a later call can't remove the same group twice.
    e.group = nullptr;
  }
}
