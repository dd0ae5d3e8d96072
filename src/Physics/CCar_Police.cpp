// Police pursuit and crime level: the police a crime level calls, the chase state machine of
// a police car with its aim points, the bust, the unreachable-target leash and the strobes.
#include <cstring>
#include <cwchar>

#include "Assert.h"
#include "CFG.h"
#include "Game.h"
#include "Physics/CCar.h"
#include "Physics/FixedMath.h"
#include "Physics/Map.h"
#include "Scene/Scene.h"
#include "Sound/SoundManager.h"

// The wall clock of the platform (milliseconds).
int GetCurrentTimeMiliseconds();

namespace {

constexpr int kBustSample = 182;
constexpr int kEventBusted = 17;
constexpr int kEventGotAway = 14;
constexpr int kBrakeInput = 8;
constexpr int kBrakeBlend = 1048576;
constexpr int kFps = 25;

// Per crime level 1 to 5: how many police cars and their types.
struct CrimeLevelRow {
  int count;
  int types[3];
};
// Indexed by level - 1. Only the first count types of a row are read; level 3, for example, asks
// for one car of type 1 and one of type 2.
constexpr CrimeLevelRow crime_level[5] = {{1, {1}}, {2, {1, 1}}, {2, {1, 2}}, {3, {1, 1, 2}}, {3, {1, 2, 3}}};

const wchar_t* const kChaseStateNames[9] = {
    L"COP_CHASE_BEFORESTART", L"COP_CHASE_START",   L"COP_CHASE_ALIGN",
    L"COP_CHASE_CUTOFF",      L"COP_CHASE_WINDUP",  L"COP_CHASE_SMASH",
    L"COP_CHASE_BUSTED",      L"COP_CHASE_GOTAWAY", L"COP_CHASE_OVER_TUNNEL"};

Scene* CurrentScene() { return g_pMainGameClass ? g_pMainGameClass->m_scene : nullptr; }
int RaceType() { return g_pMainGameClass ? g_pMainGameClass->m_raceType : 0; }

// Searches the table by name on each call. An unknown key gives 0, the same as an entry set to 0.
float CfgByKey(const char* key) {
  for (int i = 0; i < CFG::kCount; ++i)
    if (std::strcmp(CFG::m_entries[i].key, key) == 0) return CFG::Get(i);
  return 0.0f;
}

// Accepts null, and gives false for it as for anything that is not a CCar. A police car driven by
// a human does not count.
bool IsAIPolice(const CCarBase* car) {
  const CCar* c = car ? car->CastToCCar() : nullptr;
  return c && c->m_isPolice && (c->m_flags & CarFlag::kHuman) == 0;
}

bool IsCrashed(const CCar& car) { return car.m_crashing || (car.m_flags & CarFlag::kCrashed); }

// Leaves out the height, so slopes do not affect it, and multiplies in 64 bits because products of
// world coordinates can exceed an int.
int64_t Dot2(const Vector4s& a, const Vector4s& b) {
  return static_cast<int64_t>(a.x) * b.x + static_cast<int64_t>(a.z) * b.z;
}

}  // namespace

// ------------------------------------------------------------------ strobe

void CStrobe::Start(int n, int interval, int pause, int delay) {
  // Each flash takes two toggles. The count is kept in one byte, so n has to stay at 127 or below.
  m_toggles = static_cast<uint8_t>(2 * n);
  m_interval = interval;
  m_pause = pause;
  m_delay = delay;
  m_toggleCount = 0;
  m_on = false;
  m_lastToggle = static_cast<unsigned>(GetCurrentTimeMiliseconds());
  m_state = delay ? 1 : 2;
}

// State 1 waits out the delay, 2 blinks and 3 pauses before the next burst; 0 is off. With 4
// toggles, the fifth ends the burst: the first burst starts dark and shows two flashes, later ones
// start lit and show three.
void CStrobe::UpdateStrobe() {
  if (m_state == 0) return;
  const unsigned now = static_cast<unsigned>(GetCurrentTimeMiliseconds());
  // The unsigned difference stays right when the clock value wraps round.
  const unsigned e = now - m_lastToggle;
  switch (m_state) {
    case 1:
      if (e >= static_cast<unsigned>(m_delay)) m_state = 2;
      break;
    case 2:
      if (e >= static_cast<unsigned>(m_interval)) {
        m_on = !m_on;
        m_lastToggle = now;
        if (++m_toggleCount > m_toggles) {
          m_state = 3;
          m_on = false;
        }
      }
      break;
    case 3:
      if (e >= static_cast<unsigned>(m_pause)) {
        m_state = 2;
        m_on = true;
        m_toggleCount = 0;
        m_lastToggle = now;
        m_burstFlag = false;
      }
      break;
    default: m_state = 0; break;
  }
}

// Takes away from a its projection on b, leaving the part at right angles: (3, 4) against (10, 0)
// gives 3 * 10 = 30 over 100, so (0, 4) remains.
Vector2s VectorPartNotInSameDirection(const Vector2s& a, const Vector2s& bIn) {
  Vector2s b = bIn;
  int64_t p = static_cast<int64_t>(a.x) * b.x + static_cast<int64_t>(a.y) * b.y;
  int64_t q = static_cast<int64_t>(b.x) * b.x + static_cast<int64_t>(b.y) * b.y;
  // The halvings keep the numbers small without changing the quotient b * p / q beyond rounding: p
  // shrinks together with q, and in the next loop b does.
  while (p > 45000) {
    p /= 2;
    q /= 2;
  }
  while (b.x > 45000 || b.x < -45000 || b.y > 45000 || b.y < -45000) {
    b = b / 2;
    q /= 2;
  }
  // A zero b has no direction to remove, so a comes back unchanged.
  if (q == 0) return a;
  return Vector2s(a.x - static_cast<int>(b.x * p / q), a.y - static_cast<int>(b.y * p / q));
}

// ------------------------------------------------------------------ crime level

void CCar::UpdateCrimeLevel() {
  if ((m_flags & CarFlag::kHuman) == 0 || (m_flags & CarFlag::kDisabled)) return;
  if (RaceType() == 8) {
    m_crimeLevel = 5;
    // In race type 8 the level is fixed at once, but the police are held back for the first 5
    // seconds of race time, 125 frames.
    if (m_raceTime.GetTimeInMilliSeconds() < 5000) return;
  }
  if (m_crimeLevel > 0) {
    GAME_ASSERT(CurrentScene() != nullptr);
    if (CurrentScene()) OnCrimeLevelReached(m_crimeLevel);
  }
}

void CCar::OnCrimeLevelReached(int level) {
  // A level outside the table is logged and calls nobody.
  if (level < 1 || level > 5) {
    AssertFailed(__FILE__, "OnCrimeLevelReached", __LINE__);
    return;
  }
  Game* game = g_pMainGameClass;
  // No police come while completion is at 2 percent or less, except in race type 8.
  if (!game || (game->GetCompletionPercent() <= 2 && game->m_raceType != 8)) return;
  Scene* scene = game->m_scene;
  if (!scene) return;
  const CrimeLevelRow& row = crime_level[level - 1];
  for (int i = 0; i < row.count; ++i) {
    const int type = row.types[i];
    int needed = 0;
    // Counts how often this type occurs in the row. At level 4 type 1 needs two cars, so an entry
    // asks for one more only while fewer than two are active. That lets UpdateCrimeLevel call this
    // repeatedly without piling up police.
    for (int j = 0; j < row.count; ++j) needed += row.types[j] == type;
    if (scene->GetActiveCopsByType(type) < needed) scene->SpawnCopBehind(this, 1, 2048, static_cast<CopType>(type));
  }
}

void CCar::ResetCrimeLevel() {
  m_crimeLevel = 0;
  m_crimePoints = 0;
}

// Called on the car being chased. The first check makes repeated calls harmless, and the flag is
// tested before it is set so that the event goes out once. A crashed car gets no bust time, others
// get 75 steps.
void CCar::CopBust() {
  if (m_copChaseState == COP_CHASE_BUSTED || m_raceFinished) return;
  if ((m_flags & CarFlag::kBusted) == 0) NotifyEvent(kEventBusted, 1);
  m_copChaseState = COP_CHASE_BUSTED;
  m_flags |= CarFlag::kBusted;
  m_bustSteps = (m_crashing || m_crashHold > 0) ? 0 : 3 * kFps;
  if (RaceType() != 8) ResetCrimeLevel();
  if (SoundManager* s = g_pMainGameClass ? g_pMainGameClass->m_soundManager : nullptr)
    s->SampleStartIfNotPlaying(kBustSample, false, 0, 0);
}

// ------------------------------------------------------------------ the chase

int CCar::UpdateAICop(Vector2s& aim, const RoadStruct*) {
  CCar* target = m_copTarget;
  // The sign is turned so that g is positive when the target is ahead of the police car and
  // negative when it is behind.
  const int g = target ? -GetDistanceAheadOfCar(target) : 0;
  if (!target || m_copChaseState == COP_CHASE_GOTAWAY || g < -999 || g > 999) {
    // A police car that has not yet come into range starts over and waits. One that has gives up
    // only if the lead exceeds 4000 after more than 300 chase steps, and those are counted only
    // while the target is within 999.
    if (!m_copInRange) {
      m_copChaseState = COP_CHASE_START;
      m_copStateTime = 0;
      return 0;
    }
    if (m_copChaseState != COP_CHASE_GOTAWAY) {
      if (target && m_copChaseTime > 12 * kFps && g > 4000) {
        m_copChaseState = COP_CHASE_GOTAWAY;
        m_copStateTime = 0;
      }
      return 0;
    }
    // Having given up, the car brakes until the target leads by more than ten lengths of the
    // current section, then reports the escape and switches itself off.
    if (target && m_road && m_road->IsValidIndex(m_section) && g > 10 * m_road->GetSection(m_section).m_length) {
      target->NotifyEvent(kEventGotAway, 1);
      m_flags |= CarFlag::kDisabled;
    }
    m_aiBlend = kBrakeBlend;
    return kBrakeInput;
  }
  ++m_copChaseTime;
  ++m_copStateTime;

  const bool targetBusted = (target->m_flags & CarFlag::kBusted) != 0;
  // A crash busts the target first, so the check below sees the flag and stops the chase in the
  // same step.
  if (m_copChaseState != COP_CHASE_BUSTED && IsCrashed(*target) && !targetBusted) target->CopBust();
  if (m_copChaseState != COP_CHASE_BUSTED && (target->m_flags & CarFlag::kBusted)) {
    m_copChaseState = COP_CHASE_BUSTED;
    m_copStateTime = 0;
  }
  if (m_copChaseState == COP_CHASE_BUSTED) {
    if ((target->m_flags & CarFlag::kBusted) == 0 && !IsCrashed(*target)) m_flags |= CarFlag::kDisabled;
    m_aiBlend = kBrakeBlend;
    return kBrakeInput;
  }

  const int64_t ownSpeed = GetSpeed(), targetSpeed = target->GetSpeed();
  // In whole numbers this means an own speed of at most 35 and a target speed of at most 22.
  // Either that or driving the wrong way leads to a bust, but only after 12 chase steps and with
  // the police car in front.
  if (((ownSpeed * ownSpeed < 1250 && targetSpeed * targetSpeed < 500) || (target->m_flags & CarFlag::kWrongWay)) &&
      m_copChaseTime > kFps / 2 && g < 0)
    target->CopBust();

  // For the cutoff the distance is measured to a point 200 ahead of the target, so h is 0 when the
  // police car leads by 200.
  const int h = m_copChaseState == COP_CHASE_CUTOFF ? g + 200 : g;
  if (h < -399 || h > 399) return 0;
  m_copInRange = true;

  const auto go = [this](int state) {
    m_copChaseState = state;
    m_copStateTime = 0;
  };
  switch (m_copChaseState) {
    case COP_CHASE_START:
      if (h >= -199 && h <= 199 && (m_copRoles[0] || m_copRoles[1] || m_copRoles[2])) go(COP_CHASE_ALIGN);
      break;
    case COP_CHASE_ALIGN:
      // After 4 seconds alongside, role 0 takes precedence over role 2. A car with neither stays
      // in this state.
      if (m_copStateTime > 4 * kFps) {
        if (m_copRoles[0])
          go(COP_CHASE_WINDUP);
        else if (m_copRoles[2])
          go(COP_CHASE_CUTOFF);
      }
      break;
    case COP_CHASE_WINDUP:
      if (m_copStateTime > kFps / 2 && h >= 1 && h <= 99) go(COP_CHASE_SMASH);
      break;
    case COP_CHASE_SMASH: {
      const CCarBase* hit = m_carHit ? m_carHit : m_lastCarHit;
      const int since = m_carHit ? 0 : m_stepsSinceCarHit;
      // A hit counts only if it came after this state began, so an old contact does not end the
      // attack. After a hit the car swings out again; if it drifts more than 150 away it lines up
      // anew.
      if (hit == target && since < m_copStateTime && m_copStateTime > kFps / 2)
        go(COP_CHASE_WINDUP);
      else if (h > 150 || h < -150)
        go(COP_CHASE_ALIGN);
      break;
    }
    default: break;
  }

  Vector4s forward, right;
  target->GetCarForwardAndRight3dShifted12(forward, right);
  const Vector4s toTarget = target->m_pos - m_pos;
  // Picks the side of the target on which the police car already is, 1 for its right, so that it
  // need not cross over.
  const int s = Dot2(toTarget, right) < 1 ? 1 : -1;
  const int hw = GetHalfWidth(), hwt = target->GetHalfWidth();
  int lateral = 0;
  switch (m_copChaseState) {
    // With both half widths at 50 the aim lies 200 to the side when aligning and 250 when swinging
    // out. For the smash it is -100, beyond the target's centre line, which steers the car through
    // it.
    case COP_CHASE_ALIGN: lateral = s * (3 * hw + hwt); break;
    case COP_CHASE_WINDUP: lateral = s * (4 * hw + hwt); break;
    case COP_CHASE_SMASH: lateral = s * (-2 * hw); break;
    case COP_CHASE_CUTOFF:
      if (h >= -99 && h <= 99) break;
      return 0;
    default: return 0;
  }

  int result = 0;
  if (m_copChaseState == COP_CHASE_CUTOFF && m_copStateTime > kFps / 2 && h <= 99) {
    // Removing the part along the target's velocity leaves the sideways offset. If that is less
    // than the target's half width, the police car is in its path and brakes.
    const Vector2s side = VectorPartNotInSameDirection(Vector2s(toTarget.x, toTarget.z),
                                                       Vector2s(target->m_velocity.x, target->m_velocity.z));
    if (side.SafeLength() < hwt) {
      result = kBrakeInput;
      m_aiBlend = kBrakeBlend;
    }
  }

  // After contact with another police car, now or within the last 25 steps, aim is left as the
  // caller set it.
  const bool pushedByPolice = (m_carHit && IsAIPolice(m_carHit)) ||
                              (!m_carHit && m_lastCarHit && m_stepsSinceCarHit < 25 && IsAIPolice(m_lastCarHit));
  if (!pushedByPolice) {
    // The direction vectors are in 4096ths. The aim is the target's position plus the side offset
    // and 1000 units ahead, relative to this car.
    const int64_t ax = toTarget.x + static_cast<int64_t>(right.x) * lateral / 4096 + forward.x * 1000LL / 4096;
    const int64_t az = toTarget.z + static_cast<int64_t>(right.z) * lateral / 4096 + forward.z * 1000LL / 4096;
    aim = Vector2s(static_cast<int>(ax), static_cast<int>(az));
  }
  return result;
}

// The buffer must hold at least 100 wide characters, because the last one is written whatever the
// length of the name.
void CCar::DEBUG_OUT_COP_STATE_NAME(wchar_t* out) {
  GAME_ASSERT(m_isPolice && (m_flags & CarFlag::kHuman) == 0);
  if (!out) return;
  const wchar_t* name = m_copChaseState >= 0 && m_copChaseState <= 8 ? kChaseStateNames[m_copChaseState]
                                                                     : L"ERROR - code unknown";
  std::wcsncpy(out, name, 99);
  out[99] = L'\0';
}

// A leash for a target the police car cannot reach; nothing calls it.
void CCar::UpdateCopPositionConstraints(const RoadStruct*, CMultiArray<CCar*>&) {
  CCar* target = m_copTarget;
  if (!m_isPolice || !target || m_copChaseState == COP_CHASE_GOTAWAY) return;
  Vector4s u = m_pos - target->m_pos;
  const int d = u.SafeLength();
  if (!u.SafeNormalize()) u = Vector4s();
  Vector4s forward, right;
  target->GetCarForwardAndRight3dShifted12(forward, right);
  // The cosine, in 4096ths, between the target's forward direction and the line to the police car.
  // Anything behind the target counts as 0.
  int64_t c = (static_cast<int64_t>(u.x) * forward.x + static_cast<int64_t>(u.y) * forward.y +
               static_cast<int64_t>(u.z) * forward.z) / 4096;
  if (c < 0) c = 0;
  const int targetSpeed = target->GetSpeed(), ownSpeed = GetSpeed();
  // The base leash shrinks with speed but not below 300: target speed 100 and own speed 40 give
  // the lesser of 500 and 400, so 600 remains.
  const int slow = 5 * targetSpeed < 10 * ownSpeed ? 5 * targetSpeed : 10 * ownSpeed;
  const int base = 1000 - slow > 300 ? 1000 - slow : 300;
  const int top = GetTopSpeedIncludingNitros();
  // The share by which the target exceeds its top speed, in 4096ths; 1024 is a quarter too fast.
  int64_t over = top > 0 ? static_cast<int64_t>(targetSpeed) * 4096 / top - 4096 : 0;
  if (over < 0) over = 0;
  const int64_t c2 = c * c / 4096;
  // Blends by the squared cosine from the base beside or behind the target to 2000 straight ahead
  // of it. Excess speed lengthens the leash: 1024 adds 1250.
  const int64_t limit = ((4096 - c2) * base + c2 * 2000) / 4096 + over * 5000 / 4096;
  if (d > limit) {
    // Puts the car back on the same line at the allowed distance and gives it the target's
    // velocity, so that it does not fall behind again at once.
    m_pos = target->m_pos + Vector4s(static_cast<int>(u.x * limit / 4096), static_cast<int>(u.y * limit / 4096),
                                     static_cast<int>(u.z * limit / 4096));
    SetInitialVelocity(target->m_velocity);
    if (over > 1024) m_copChaseState = COP_CHASE_GOTAWAY;
  }
  const int64_t forwardSpeed = Dot2(target->m_velocity, forward) / 4096;
  // Here m_copInRange marks that the escape timer is running. A target below the set speed stops
  // it, so the time has to be reached in one unbroken stretch.
  if (forwardSpeed * 100 < static_cast<int64_t>(target->GetMaxSpeed() * CfgByKey("GOTAWAY_SPEED_PERCENT"))) {
    m_copInRange = false;
  } else {
    const unsigned now = static_cast<unsigned>(GetCurrentTimeMiliseconds());
    if (!m_copInRange) {
      m_copInRange = true;
      m_copInRangeTime = now;
    } else if (now - m_copInRangeTime >= static_cast<unsigned>(CfgByKey("GOTAWAY_SPEED_DURATION") * 1000.0f)) {
      m_copChaseState = COP_CHASE_GOTAWAY;
    }
  }
}
