// The AI driver: lane, target speed, braking and steering of every racing car the player
// does not drive, the rubber band of its AI state, the place relative to the player, the
// personality perks and the escort state nothing switches into.
#include <climits>
#include <cstdint>

#include "Assert.h"
#include "Game.h"
#include "Physics/CCar.h"
#include "Physics/CTrafficCar.h"
#include "Physics/FixedMath.h"
#include "Physics/Map.h"
#include "Random.h"
#include "Scene/Scene.h"

using Lib3D_NameSpace::GetYOrient;
using Lib3D_NameSpace::GroundDistance;
using Lib3D_NameSpace::ISqrt;

// The wall clock of the platform (milliseconds).
int GetCurrentTimeMiliseconds();

namespace {

constexpr int kFps = 25;
constexpr int kAiValueG1 = 35;  // a percentage
constexpr int kAiValueG2 = 38;  // a distance in units
constexpr int kStuckPeriod = 64;
constexpr int kLaneHysteresis = 8;
// Escort: how long a car rides with the player before it leaves the escort.
constexpr int kEscortSteps = 20 * kFps;

Game* TheGame() { return g_pMainGameClass; }
Scene* CurrentScene() { return g_pMainGameClass ? g_pMainGameClass->m_scene : nullptr; }
// Speeds are kept in units of which 160 equal 225 km/h, and the division truncates: 120 km/h gives
// 19200 / 225 = 85.
int KmhToUnits(int kmh) { return kmh * 160 / (25 * 9); }

int AiValue(int index) {
  const Game* g = TheGame();
  return g && index >= 0 && index < static_cast<int>(sizeof g->m_aiTiming / sizeof(short)) ? g->m_aiTiming[index] : 0;
}

// k of the follow and chase rules: min(d, G2) x scale x G1 / G2, 0 when G2 is 0.
int GapShare(int d, int scale) {
  // From G2 upward the result stays at scale x G1. With G1 = 30 and G2 = 200, d = 50 at scale 4
  // gives 6000 / 200 = 30.
  const int g1 = AiValue(kAiValueG1), g2 = AiValue(kAiValueG2);
  if (g2 == 0) return 0;
  const int64_t m = d < g2 ? d : g2;
  return static_cast<int>(m * scale * g1 / g2);
}

int LaneBit(int lane) { return lane == -1 ? 1 : lane == 0 ? 2 : lane == 1 ? 4 : 0; }

// Section difference a - b on the main loop, within half a lap.
int WrappedSectionDiff(const RoadStruct& road, int a, int b) {
  // On a loop of 100 sections a difference of -96 becomes 4, so a car just past the start line
  // counts as ahead of one just before it.
  int d = road.GetSectionDiff(a, b);
  const int m = road.m_mainSectionCount;
  if (m > 0) {
    if (d >= m / 2) d -= m;
    if (d < -m / 2) d += m;
  }
  return d;
}

int Wrap1024(int a) {
  while (a > 1024) a -= 2048;
  while (a < -1024) a += 2048;
  return a;
}

}  // namespace

// ------------------------------------------------------------------ the AI step

void CCar::UpdateAIBeforeCollisions(const RoadStruct* road, CMultiArray<CCar*>& cars) {
  if (m_frozen) {
    ComputeWheelPositionAndLanes(road);
    UpdateDirectionVector();
    return;
  }
  if (m_flags & CarFlag::kDisabled) return;
  Game* game = TheGame();
  Scene* scene = CurrentScene();
  if (!game || !scene || !road || road->m_sectionCount < 1) return;
  CCar* player = scene->GetPlayerCar();
  const bool drivingOn = game->m_drivingSwitch != 0;

  UpdateAIPerks();
  // Has to run before the lane and speed steps: it also refreshes m_playerGap, which
  // GetAiOpponentsLane reads, and ComputeAITargetSpeed and the curve braking branch on the place.
  m_playerPlace = ComputePlayerPosition();

  // Stuck check.
  bool stuck = false;
  const int raceSteps = m_raceTime.frames;
  // The position is compared with the one saved 64 race steps earlier. As the count must also
  // exceed 150, the first check that can report a stuck car is at step 192.
  if (scene->m_startCountdown < 1 && raceSteps % kStuckPeriod == 0) {
    const Vector4s moved = m_pos - m_stuckCheckPos;
    if (raceSteps > 150 && scene->m_startPhase >= 4 && moved.x <= 99 && moved.x >= -99 && moved.y <= 99 &&
        moved.y >= -99 && moved.z <= 99 && moved.z >= -99 && moved.SafeLength() <= 99) {
      // The flag lasts for this step only and makes the steering aim at the car's own section. The
      // respawn is limited to cars more than 500 ahead of or behind the player, so one close to
      // him is not moved.
      stuck = true;
      if (player && player != this) {
        const int ahead = GetDistanceAheadOfCar(player);
        if (ahead > 500 || ahead < -500) SafeRespawn(3072, road, cars);
      }
    }
    m_stuckCheckPos = m_pos;
  }

  if (player && game->m_stepCount % 6 == 0) m_playerDistance = GroundDistance(m_pos, player->m_pos);

  // Lane, with hysteresis.
  int input = 0;
  const int lane = GetAiOptimalLane(input);
  // The first choice is taken at once. Later the wanted lane must differ from m_aiLane on eight
  // steps in a row, and one step that agrees sets the count back to 0. The new lane need not be
  // the same throughout: the one wanted on the eighth step wins.
  if (!m_aiLaneSet) {
    m_aiLane = lane;
    m_aiLaneTimer = 0;
    m_aiLaneSet = true;
  } else if (lane == m_aiLane) {
    m_aiLaneTimer = 0;
  } else if (++m_aiLaneTimer >= kLaneHysteresis) {
    m_aiLane = lane;
    m_aiLaneTimer = 0;
  }
  m_aiLaneChosen = m_aiLane;

  ComputeAITargetSpeed();
  if (m_gearChangeTimer == 0 && GetSpeed() < m_aiTargetSpeed && m_brakeAnimState == -1) input |= CarInput::kAccelerate;

  // Curve braking (a road's end has no next section).
  const bool hasNext = road->IsValidIndex(m_nextSection);
  // The 4096 used at a road's end lies above the limit of 3191 below, so it does not cause
  // braking.
  const int nextTurn = hasNext ? road->GetSection(m_nextSection).m_turn : 4096;
  const int turn = nextTurn < 0 ? -nextTurn : nextTurn;
  // Places 4 and 5, near the player or with him behind, are exempt from braking for the curve.
  if (drivingOn && turn <= 3191 && GetSpeed() > KmhToUnits(120) && m_playerPlace != 4 && m_playerPlace != 5) {
    input = (input & ~CarInput::kAccelerate) | CarInput::kBrake;
    m_flags |= CarFlag::kBrakeLights;
  } else if ((input & CarInput::kBrake) == 0) {
    m_flags &= ~CarFlag::kBrakeLights;
  }

  if (drivingOn && m_raceFinished && !IsPlayerCar()) {
    input &= ~(CarInput::kAccelerate | CarInput::kReverse | CarInput::kAINitro);
    input |= CarInput::kBrake;
    m_flags |= CarFlag::kBrakeLights;
    m_brakeLightTimer = 10;
  }

  // Look-ahead braking.
  {
    // Takes off the 1024 that separates m_yaw from the section headings. One addition is enough
    // because UpdateAfterCollisions brings m_yaw back into 0 to 2047.
    int h = m_yaw - 1024;
    if (h < 0) h += 2048;
    int largest = 0;
    int64_t D = -1;
    bool sharp = false;
    int dist = road->IsValidIndex(m_section) ? road->GetSection(m_section).m_length : 0;
    int s = m_nextSection;
    for (int n = 0; n < road->m_sectionCount && dist <= 15000 && road->IsValidIndex(s); ++n) {
      const RoadSection& sec = road->GetSection(s);
      int diff = Wrap1024(sec.m_heading - h);
      if (diff < 0) diff = -diff;
      // Only a larger difference moves the braking point, so D belongs to the sharpest section
      // found so far. At 512, a quarter turn, the search ends.
      if (diff > largest) {
        largest = diff;
        D = static_cast<int64_t>(static_cast<float>(dist) * m_brakeDistancePct);
        if (diff > 511) {
          sharp = true;
          break;
        }
      }
      dist += sec.m_length;
      s = road->GetNextSectionIndex(s, 1);
    }
    // The allowed speed in km/h falls with the sharpest turn ahead: 320 for none, 220 for a
    // difference of 256 (120 + 256 x 200 / 512) and 120 from a quarter turn on.
    const int V = sharp ? 120 : 120 + (512 - largest) * 200 / 512;
    const int kmh = static_cast<int>(m_driveSpeed * 225.0f / 160.0f);
    // No differing section ahead leaves no braking distance: no braking.
    if (drivingOn && D >= 0 && D < static_cast<int64_t>(kmh - V) * 150) {
      input = (input & ~CarInput::kAccelerate) | CarInput::kBrake;
      m_flags |= CarFlag::kBrakeLights;
    }
  }

  // Steering.
  if ((m_flags & CarFlag::kAirborne) == 0) {
    Vector4s target = m_pos;
    if (stuck && road->IsValidIndex(m_section)) {
      target = road->GetSection(m_section).m_points[m_lane == -1 ? 2 : 6];
    } else if (!stuck && hasNext) {
      const RoadSection& ahead = road->GetSection(m_nextSection);
      const int L = m_aiLaneChosen;
      // Lane 1 aims halfway between points 4 and 3, lane -1 halfway between 4 and 5. A number out
      // of range, such as a m_aiLaneTarget that is still 999, steers like lane 0.
      if (L < -1 || L > 1 || L == 0) {
        target = ahead.m_points[4];
        ++m_lapCentreSteps;
      } else {
        target = (ahead.m_points[4] + ahead.m_points[4 - L]) / 2;
      }
      ++m_lapAiSteps;
    }
    Vector2s aim(target.x - m_pos.x, target.z - m_pos.z);
    if (m_isPolice && (m_flags & CarFlag::kHuman) == 0) input |= UpdateAICop(aim, road);
    if (aim.x != 0 || aim.y != 0) {
      aim.SafeNormalize();
      int heading = GetYOrient(Vector4s(), Vector4s(aim.x, 0, aim.y)) + 1024;
      while (heading - m_yaw > 1024) heading -= 2048;
      while (heading - m_yaw < -1024) heading += 2048;
      // The wanted yaw change grows with the heading error, and a difference of up to 8 is
      // tolerated so that the car does not steer to and fro. With m_turnLimit 16 and an error of
      // 64, e is 32; a m_yawDelta of 20 leaves 12 and sets the positive bit.
      const int e = m_turnLimit * (heading - m_yaw) / 32;
      if (e - m_yawDelta >= 9) input |= CarInput::kSteerPositive;
      if (m_yawDelta - e >= 9) input |= CarInput::kSteerNegative;
    }
    // For a car facing the wrong way the wall normal decides the steering instead of the target. A
    // cross product of 0 steers positive.
    if (m_flags & CarFlag::kWrongWay) {
      input &= ~(CarInput::kSteerPositive | CarInput::kSteerNegative);
      const int64_t side = static_cast<int64_t>(m_wallNormal[0]) * m_forward.z - static_cast<int64_t>(m_wallNormal[1]) * m_forward.x;
      input |= side < 0 ? CarInput::kSteerNegative : CarInput::kSteerPositive;
    }
  }

  m_lastInput = input;
  UpdateBeforeCollisions(input, road, cars);
}

// ------------------------------------------------------------------ states

void CCar::SwitchAIState(int state) {
  // Asking for the current state again leaves its start time and counters running. ExitAIState
  // must run before the assignment and EnterAIState after it, because both test m_aiState.
  if (state == m_aiState) return;
  ExitAIState();
  m_aiState = state;
  m_aiStateTime = GetCurrentTimeMiliseconds();
  EnterAIState();
}

void CCar::EnterAIState() {
  if (m_aiState == AI_STATE_NEUTRAL) m_aiRandomFlag = getRandInGame(0, 10) < 3 ? 1 : 0;
  if (m_aiState == AI_STATE_ESCORT) {
    m_escortSteps = 0;
    m_escortPhase = 0;
    m_escortPhaseSteps = 0;
  }
}

void CCar::ExitAIState() {
  // Only a car that leaves catch-up at a place below 4 and faster than the player has its speed
  // reset.
  if (m_aiState != AI_STATE_CATCHUP_WITH_PLAYER || m_playerPlace >= 4) return;
  Scene* scene = CurrentScene();
  CCar* player = scene ? scene->GetPlayerCar() : nullptr;
  if (!player || player == this || GetSpeed() <= player->GetSpeed()) return;
  // The new speed is the player's, but at least half his top speed. With a top speed of 200 and
  // the player at 40, a car doing 60 is set to 100, so this can also raise the speed.
  const int half = player->GetMaxSpeed() / 2;
  int s;
  if (player->GetSpeed() > half) {
    s = player->GetSpeed();
    m_gearCursor = m_gearCursor * 3 / 4;
  } else {
    s = half;
  }
  m_aiTargetSpeed = s;
  m_speed = s;
  Vector4s dir = m_pos - m_launchPoint;
  const int length = player->m_velocity.SafeLength();
  if ((dir.x != 0 || dir.y != 0 || dir.z != 0) && dir.SafeResize(length)) {
    // The previous position moves too, so that m_pos - m_prevPos equals the new velocity.
    m_prevPos = m_pos - dir;
    m_velocity = dir;
  }
}

// The result goes into m_aiTargetSpeed; the return value is 0 on every path. Without a player the
// earlier target stays.
int CCar::ComputeAITargetSpeed() {
  Game* game = TheGame();
  Scene* scene = CurrentScene();
  CCar* P = scene ? scene->GetPlayerCar() : nullptr;
  if (!game || !P) return 0;
  const bool human = (m_flags & CarFlag::kHuman) != 0;
  const int N = game->m_opponentCount + 1;
  // With five opponents N is 6, so rank 1 gives a pct of 100 and rank 6 gives 100 / 6 = 16. A
  // police car driven by the AI is treated as rank 1.
  const int r = (m_isPolice && !human) ? 0 : m_rank - 1;
  const int pct = N > 0 ? (N - r) * 100 / N : 100;

  int ps = P->GetSpeed();
  // A player touching a wall counts as 1.4 times as fast, 100 as 140, so the cars paced by him do
  // not slow down with him in full.
  if (P->m_collisionFlags & CarContact::kWall) ps = static_cast<int>(ps * 1.4);
  const int c = game->GetCompletionPercent() / 5;
  const int pMax = P->GetMaxSpeed();
  const int pm = pMax + pMax * c / 100;
  // sp follows the player's present speed, mx his top speed. The waiting, catch-up and neutral
  // states take the larger of a share of each, so a stopped player does not bring these cars to a
  // halt.
  const int sp = Blend(95, 99, pct) * (ps + ps * c / 100) / 100;
  const int mx = Blend(95, 100, pct) * (pm + m_aiSpeedBonus * pm / 100) / 100;
  const int g1 = AiValue(kAiValueG1);
  const auto larger = [](int a, int b) { return a > b ? a : b; };
  // Factors are doubles, as the literals are; the product is truncated.
  const auto scaled = [](double f, int v) { return static_cast<int>(f * v); };

  switch (m_aiState) {
    case AI_STATE_WAIT_FOR_PLAYER:
      m_aiTargetSpeed = larger(sp * Blend(80, 90, pct) / 100, mx * Blend(81, 86, pct) / 100);
      break;
    case AI_STATE_CATCHUP_WITH_PLAYER:
      m_aiTargetSpeed = larger(sp * Blend(107, 112, pct) / 100, mx * Blend(91, 96, pct) / 100);
      break;
    case AI_STATE_NEUTRAL:
    case AI_STATE_NEUTRAL2:
      m_aiTargetSpeed = larger(sp * Blend(95, 99, pct) / 100, mx * Blend(88, 93, pct) / 100);
      if (m_aiState == AI_STATE_NEUTRAL && GetSpeed() > m_aiTargetSpeed) m_flags &= ~CarFlag::kBrakeLights;
      break;
    case AI_STATE_FOLLOW: {
      // Below two thirds of his top speed the player is not matched: the car drives at mx plus G1
      // percent.
      if (ps * 3 < P->GetMaxSpeed() * 2) {
        m_aiTargetSpeed = mx * (100 + g1) / 100;
        break;
      }
      double factor = 1.0;
      if (m_playerPlace == 4) {
        factor = 1.0;
      } else {
        // The factor slows a car that has the player behind it and speeds up the others. k = 10
        // gives 0.90 or 1.10; small gaps use the fixed 0.97 or 1.05.
        const int k = GapShare(GroundDistance(m_launchPoint, P->m_launchPoint), 1);
        if (m_playerPlace == 5)
          factor = k < 3 ? 0.97 : 1.0 - k / 100.0;
        else
          factor = k < 5 ? 1.05 : 1.0 + k / 100.0;
      }
      m_aiTargetSpeed = scaled(factor, ps);
      if (m_aiTargetSpeed > pMax && P->m_nitroLevel == 3) m_aiTargetSpeed = scaled(0.97, ps);
      break;
    }
    case AI_STATE_ESCORT:
      // A car not ranked ahead of the player keeps the target it had before.
      if (m_rank < P->m_rank) m_aiTargetSpeed = mx * (100 + g1) / 100;
      break;
    case AI_STATE_RACE_BEGINING: m_aiTargetSpeed = pMax * Blend(70, 130, pct) / 100; break;
    case AI_STATE_COP_CHASE: {
      int b = ps;
      if (m_playerPlace < 3 && ps < mx / 2) b = mx / 2;
      // g is the distance still to gain: positive speeds the car up, negative slows it, and within
      // 49 it holds the base speed. In the cutoff state it aims 200 ahead of its target. Being 60
      // ahead leaves g = 140; with G1 = 20 and G2 = 400 GapShare gives 28, a factor of 1.28.
      const int g = (m_copChaseState == COP_CHASE_CUTOFF ? 200 : 0) - (m_copTarget ? GetDistanceAheadOfCar(m_copTarget) : 0);
      double factor = 1.0;
      if (g < 0 && g < -49) {
        const int k = GapShare(-g, 4);
        factor = k < 5 ? 0.95 : 1.0 - k / 100.0;
      } else if (g > 49) {
        const int k = GapShare(g, 4);
        factor = k < 15 ? 1.15 : 1.0 + k / 100.0;
      }
      m_aiTargetSpeed = scaled(factor, b);
      if (m_copChaseState == COP_CHASE_GOTAWAY) {
        if (m_aiTargetSpeed > pMax) m_aiTargetSpeed = pMax;
      } else if (m_aiTargetSpeed > pMax && P->m_nitroLevel == 3) {
        m_aiTargetSpeed = scaled(0.95, b);
      }
      break;
    }
    default: break;
  }

  // Rewritten at each call for cars the AI drives, so a nitro level set elsewhere does not outlast
  // the next call.
  if (m_aiState != AI_STATE_RACE_BEGINING && !human) {
    if (!m_crashing && GetSpeed() > pMax + 10) {
      m_nitroLevel = 2;
      m_nitroRequest = 1;
    } else {
      m_nitroLevel = 0;
    }
  }
  return 0;
}

// The place is a code: 4 is nearer than 1000, 5 is farther with the player behind, 3 is up to
// 2499, 2 is below 4000 and 1 is the rest. On the same section 3 covers both directions. A
// finished car returns 2 and keeps its old m_playerGap.
int CCar::ComputePlayerPosition() {
  Scene* scene = CurrentScene();
  CCar* P = scene ? scene->GetPlayerCar() : nullptr;
  if (!P || !m_road || m_road->m_sectionCount < 1) return m_playerPlace;
  if (m_raceFinished) return 2;
  if (m_section == P->m_section) {
    const int g = GroundDistance(m_pos, P->m_pos);
    m_playerGap = g;
    if (g < 1000) return 4;
    if (g <= 2499) return 3;
    // Far away on the same section: ahead or behind as for different sections.
    if (ComputePlayerPositionFrontBehind() == 5) return 5;
    return g >= 4000 ? 1 : 2;
  }
  // The gap adds whole section lengths from the lower index to the higher and does not wrap at the
  // start line. With lengths of 400 and sections 5 and 8 it is 1200: place 5 if the player is in
  // section 5, place 3 if he is in section 8.
  const int lo = m_section < P->m_section ? m_section : P->m_section;
  const int hi = m_section < P->m_section ? P->m_section : m_section;
  int64_t g = 0;
  // The lengths of sections lo to hi - 1: from the road's running sums where every index is
  // one of its sections, else read one by one (this sum spans up to the whole road for every
  // AI car each step).
  const int count = m_road->m_sectionCount;
  int i = lo;
  if (const int64_t* sums = m_road->SectionLengthSums(); sums && i >= 0 && hi <= count) {
    // sums[k] is the length before section k, so two reads give the whole span. Setting i to hi
    // lets the checked loop below end at once.
    g = sums[hi] - sums[i];
    i = hi;
  } else if (i >= 0) {
    const RoadSection* sections = m_road->m_sections;
    const int end = hi < count ? hi : count;
    for (; i + 4 <= end; i += 4)
      g += static_cast<int64_t>(sections[i].m_length) + sections[i + 1].m_length + sections[i + 2].m_length +
           sections[i + 3].m_length;
    for (; i < end; ++i) g += sections[i].m_length;
  }
  for (; i < hi; ++i) {
    if (i >= count) {
      AssertFailed(__FILE__, "ComputePlayerPosition", __LINE__);
      break;
    }
    g += m_road->GetSection(i).m_length;
  }
  m_playerGap = g > INT_MAX ? INT_MAX : static_cast<int>(g);
  if (g < 1000) return 4;
  if (hi != P->m_section) return 5;
  if (g <= 2499) return 3;
  if (g >= 4000) return 1;
  return 2;
}

// ------------------------------------------------------------------ lanes

void CCar::GetAiOpponentsLane(int& obstacles, int& opponents, int& traffic, int& playerSide) {
  // -2 means nothing found. Users must test for >= 0 before they look at the bits: -2 has bit 4
  // set and would block lane 1.
  obstacles = opponents = traffic = playerSide = -2;
  Scene* scene = CurrentScene();
  const RoadStruct* road = m_road;
  if (!scene || !road || road->m_sectionCount < 1) return;

  // (Every car and section this asks for is in range: the loops read them directly.)
  int nearest = INT_MAX;
  scene->m_carList.ForEachFrom(1, [&](const CCar* other) {
    if (!other || other == this || other->m_section != m_section) return;
    const int d = GroundDistance(m_pos, other->m_pos);
    if (d < nearest) {
      nearest = d;
      opponents = LaneBit(other->m_aiLaneChosen);
    }
  });

  // The search starts with the car's own section, takes the first one that has any of the three
  // low tag bits and gives up once the lengths pass 5999.
  int s = m_section, sum = 0;
  for (int n = 0; n < road->m_sectionCount && road->IsValidIndex(s); ++n) {
    const RoadSection& sec = road->m_sections[s];
    if (sec.m_tag & 7) {
      obstacles = sec.m_tag & 7;
      break;
    }
    sum += sec.m_length;
    if (sum > 5999) break;
    s = road->GetNextSectionIndex(s, 1);
  }

  const int trafficCount = scene->m_trafficCars.Size();
  if (scene->m_trafficEnabled && trafficCount > 0) {
    const CTrafficCar* const cars = &scene->m_trafficCars[0];
    int bits = 0;
    for (int i = 0; i < trafficCount; ++i) {
      const CTrafficCar& t = cars[i];
      if (t.m_trafficFlags & 1) continue;
      if (WrappedSectionDiff(*road, t.m_section, m_section) < 0) continue;
      if (GroundDistance(m_pos, t.m_pos) > 5999) continue;
      bits |= (t.m_trafficFlags & 2) ? 2 : 1;
    }
    if (bits) traffic = bits;
  }

  CCar* P = scene->GetPlayerCar();
  if (P && m_playerGap <= 9999) playerSide = P->m_roadSide;
}

int CCar::GetAiOptimalLane(int&) {
  int obstacles, opponents, traffic, playerSide;
  GetAiOpponentsLane(obstacles, opponents, traffic, playerSide);
  Scene* scene = CurrentScene();
  CCar* P = scene ? scene->GetPlayerCar() : nullptr;
  // The sources number their bits differently, so the masks cannot be merged. For opponents bit 1
  // is lane -1 and bit 4 lane 1; for traffic bit 1 is lane 1 and bit 2 lane -1; for obstacles bits
  // 1, 2 and 4 are lanes -1, 0 and 1. An opponent in lane 0 blocks nothing.
  bool free[3] = {true, true, true};  // lanes -1, 0, +1
  const auto take = [&free](int lane) {
    if (lane >= -1 && lane <= 1) free[lane + 1] = false;
  };
  const bool raceStart = m_aiState == AI_STATE_RACE_BEGINING;
  if (!raceStart && opponents >= 0) {
    if (opponents & 1) take(-1);
    if (opponents & 4) take(1);
  }
  if (traffic >= 0) {
    if (traffic & 1) take(1);
    if (traffic & 2) take(-1);
  }
  if (obstacles >= 0) {
    if (obstacles & 1) take(-1);
    if (obstacles & 2) take(0);
    if (obstacles & 4) take(1);
  }
  bool behind = false;
  if (P && P != this && m_road) behind = WrappedSectionDiff(*m_road, P->m_section, m_section) > 0;
  if (!raceStart && scene && scene->m_aiAvoidPlayer == 0 && behind && playerSide != -2) take(playerSide);

  int lane;
  bool avoiding = false;
  // Lane 1 is preferred, then -1, then 0. A car behind a player on side 1 takes lane -1 instead if
  // that is free, and avoiding then stops the later line from putting it back in its old lane.
  if (free[2]) {
    if (behind && P && P->m_roadSideAny == 1) {
      if (!free[0] || P == this) {
        lane = 1;
      } else {
        lane = -1;
        avoiding = true;
      }
    } else {
      lane = 1;
    }
  } else if (free[0]) {
    lane = -1;
  } else if (free[1]) {
    lane = 0;
  } else {
    lane = (playerSide == -1 || playerSide == 0) ? 1 : -1;
  }
  if (!avoiding && m_aiLaneChosen >= -1 && m_aiLaneChosen <= 1 && free[m_aiLaneChosen + 1]) lane = m_aiLaneChosen;
  // Comes last and overrides the choice above: with no traffic found and m_aiLaneChange at 0 the
  // car holds m_aiLaneTarget, even if that lane was marked as blocked.
  if (traffic == -2 && scene && scene->m_aiLaneChange == 0) lane = m_aiLaneTarget;
  return lane;
}

// ------------------------------------------------------------------ perks

void CCar::UpdateAIPerks() {
  Game* game = TheGame();
  if (!game || IsPlayerCar()) return;
  const int t = m_raceTime.GetTimeInMilliSeconds();
  switch (m_perkGroup) {
    case 3:
      if (m_perkDone[3] == 0 && t > 30000) {
        m_personalityKept = m_personality;
        if (m_personality > 0) --m_personality;
        m_perkTimes[0] = t;
        m_perkDone[3] = 1;
      } else if (m_perkDone[3] == 1 && t - m_perkTimes[0] > 30000) {
        m_personality = m_personalityKept;
        m_perkDone[3] = 2;
      }
      break;
    case 2:
      if (m_perkDone[2] == 0 && t > 30000) {
        m_personalityKept = m_personality;
        if (m_personality < 2) ++m_personality;
        m_perkTimes[1] = t;
        m_perkDone[2] = 1;
      } else if (m_perkDone[2] == 1 && t - m_perkTimes[1] > 30000) {
        // Group 4 sets m_perkDone[4] before it switches to group 2, so a car that came that way
        // keeps the raised personality.
        if (!m_perkDone[4]) m_personality = m_personalityKept;
        m_perkDone[2] = 2;
      }
      break;
    case 1:
      // The triple is shared by every car of the personality and kept for the process.
      if (!m_perkDone[1] && m_personality >= 0 && m_personality <= 2) {
        // Each car of this group applies the shift once, so two cars of the same personality move
        // the values by 20.
        game->m_aiPerks[m_personality][0] = static_cast<short>(game->m_aiPerks[m_personality][0] - 10);
        game->m_aiPerks[m_personality][2] = static_cast<short>(game->m_aiPerks[m_personality][2] + 10);
        m_perkDone[1] = 1;
      }
      break;
    case 4:
      if (m_perkDone[4]) break;
      // The clock restarts on each step ranked lower than second, so the 20 seconds must be held
      // without a break. Gaining more than 3 positions needs no wait.
      if (m_rank > 2 || m_perkTimes[2] == 0) m_perkTimes[2] = t;
      if (t - m_perkTimes[2] > 20000 || m_positionsGained > 3) {
        m_perkDone[4] = 1;
        m_perkGroup = 2;
      }
      break;
    case 0:
      if (m_hitCount > 2) m_perkDone[0] = 1;
      break;
    default: break;
  }
}

// ------------------------------------------------------------------ escort (state 4)

void CCar::UpdateAIDesiredVelocity(const RoadStruct*, CMultiArray<CCar*>&) {
  Scene* scene = CurrentScene();
  CCar* P = scene ? scene->GetPlayerCar() : nullptr;
  if (!P || P == this) return;
  ++m_escortSteps;
  ++m_escortPhaseSteps;
  const int playerSpeed = P->GetSpeed();
  if (playerSpeed < 100 || playerSpeed - GetSpeed() > 50 || GetSpeed() - playerSpeed > 50 ||
      m_escortSteps > kEscortSteps) {
    SwitchAIState(AI_STATE_NEUTRAL);
    return;
  }
  Vector4s pf, pr;
  P->GetCarForwardAndRight3dShifted12(pf, pr);
  const Vector4s toPlayer = P->m_pos - m_pos;
  const int dist = GroundDistance(m_pos, P->m_pos);
  const int side = static_cast<int64_t>(toPlayer.x) * pr.x + static_cast<int64_t>(toPlayer.z) * pr.z < 0 ? 1 : -1;
  const auto go = [this](int phase) {
    m_escortPhase = phase;
    m_escortPhaseSteps = 0;
  };
  // Phase 0 closes in, phase 1 waits 50 steps and then draws 2 or 3, and 3 leads to 4 after 30
  // steps. Phases 2 and 4 have no exit here; the distance test below or the end of the escort
  // stops them.
  switch (m_escortPhase) {
    case 0:
      if (dist < 400) go(1);
      break;
    case 1:
      if (m_escortPhaseSteps > 2 * kFps) go(getRand(0, 3) == 0 ? 2 : 3);
      break;
    case 3:
      if (m_escortPhaseSteps > 30) go(4);
      break;
    default: break;
  }
  // Far behind the player: approach again.
  if (m_escortPhase != 0 && dist > 200 &&
      static_cast<int64_t>(toPlayer.x) * pf.x + static_cast<int64_t>(toPlayer.z) * pf.z > 0)
    go(0);

  // The escort point: behind by both lengths, alongside, or in contact.
  int back = 0, lateral = 0, cap = 300;
  const int lengths = GetLengthFront() + GetLengthRear() + P->GetLengthFront() + P->GetLengthRear();
  switch (m_escortPhase) {
    case 2: back = lengths / 2; break;
    // With half widths of 100 for both cars phase 3 keeps 600 to the side. Phase 4 aims at 150, 50
    // less than the 200 at which the sides meet, so the cars press together.
    case 3: lateral = GetHalfWidth() + P->GetHalfWidth() + 4 * GetHalfWidth(); break;
    case 4:
      lateral = GetHalfWidth() + P->GetHalfWidth() - 50;
      cap = 120;
      break;
    default: break;
  }
  const Vector4s point = P->m_pos - Vector4s(pf.x * back / 4096, 0, pf.z * back / 4096) -
                         Vector4s(pr.x * lateral * side / 4096, 0, pr.z * lateral * side / 4096);
  Vector4s way = point - m_pos;
  way.y = 0;
  Vector4s v = P->m_velocity + way;
  if (v.SafeLength() > cap) v.SafeResize(cap);
  m_desiredVelocity = v;
  m_grip = 4096;
  if (way.x != 0 || way.z != 0) {
    const int wayHeading = GetYOrient(Vector4s(), way) + 1024;
    int diff = Wrap1024(wayHeading - P->m_yaw);
    // The nose turns toward the escort point, but by at most 40, about 7 degrees, away from the
    // player's yaw.
    if (diff > 40) diff = 40;
    if (diff < -40) diff = -40;
    const int target = P->m_yaw + diff;
    const int turn = Wrap1024(target - m_yaw);
    const int shift = dist > 1000 ? 2 : dist > 400 ? 3 : 4;
    // The car makes a quarter of the remaining turn per step beyond 1000 units, an eighth beyond
    // 400 and a sixteenth closer in: 64 at distance 500 gives 8.
    m_yaw += turn >> shift;
    UpdateDirectionVector();
  }
}

void CCar::UpdateAIPositionConstraints(const RoadStruct*, CMultiArray<CCar*>&) {
  Scene* scene = CurrentScene();
  CCar* P = scene ? scene->GetPlayerCar() : nullptr;
  if (!P || P == this || scene->m_startCountdown >= 1) return;
  Vector4s u = m_pos - P->m_pos;
  const int d = u.SafeLength();
  if (!u.SafeNormalize()) return;
  Vector4s pf, pr;
  P->GetCarForwardAndRight3dShifted12(pf, pr);
  int64_t c = (static_cast<int64_t>(u.x) * pf.x + static_cast<int64_t>(u.z) * pf.z) / 4096;
  if (c < 0) c = 0;
  const int64_t c2 = c * c / 4096;
  const int64_t base = 1000 + 5 * static_cast<int64_t>(P->GetSpeed());
  // The limit goes from the base, beside or behind the player, to 2000 straight ahead, weighted by
  // the squared cosine. At speed 100 the base is 1500; at 45 degrees ahead c is 2896, c2 is 2047
  // and the limit is 1749.
  const int64_t limit = ((4096 - c2) * base + c2 * 2000) / 4096;
  if (d > limit) {
    m_pos = P->m_pos + Vector4s(static_cast<int>(u.x * limit / 4096), static_cast<int>(u.y * limit / 4096),
                                static_cast<int>(u.z * limit / 4096));
    SetInitialVelocity(P->m_velocity);
  }
}
