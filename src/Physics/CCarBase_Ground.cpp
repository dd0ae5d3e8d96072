// Section update, ground following and jumps of the car base, and the car's progress along
// its section (the road factor).
#include <cmath>

#include "Game.h"
#include "Physics/CCar.h"
#include "Physics/CollideCar.h"
#include "Physics/FixedMath.h"
#include "Physics/Map.h"
#include "Scene/Scene.h"
#include "Sound/SoundManager.h"

namespace {

// Keeps a car at the right height on the road. UpdateSectionAndGroundY drives it: it finds the
// section, collides with the borders, decides whether a drop ahead launches a racing car through
// InitJump, then lets UpdateJumpY or UpdateGroundY set the height and ends with the road factor.
// The kAirborne flag chooses between the two: InitJump sets it, and UpdateJumpY clears it on
// touchdown and starts the landing animation. Both place the wheels first and then take the ground
// from the lowest and highest wheel.
constexpr float kTwoPi = 6.2831853f;
constexpr int kLandingSample = 124;
constexpr int kJumpEvent = 13;

Scene* CurrentScene() { return g_pMainGameClass ? g_pMainGameClass->m_scene : nullptr; }

// Without a scene there is nothing to wait for, so the countdown counts as over.
bool CountdownOver() {
  const Scene* scene = CurrentScene();
  return !scene || scene->m_startCountdown < 1;
}

// Ground distance only, height left out. The sum is 64-bit because a gap of 50000 units squared
// already exceeds 32 bits.
int64_t Dist2(const Vector4s& a, const Vector4s& b) {
  const int64_t dx = a.x - b.x, dz = a.z - b.z;
  return dx * dx + dz * dz;
}

// The lane and triangle of a point of section `section`, as for a wheel.
void LaneAndTriangle(const Vector4s& p, const RoadSection& sec, const RoadSection& prev, int& lane, bool& second) {
  lane = CCollideCar::ComputeLaneForPosition(p, sec, prev);
  // Held to 0..7 because the lane and the lane plus one both index the section's points.
  if (lane < 0) lane = 0;
  if (lane > 7) lane = 7;
  const int r = CCollideCar::CheckPoint2DPosition(p, prev.m_points[lane], sec.m_points[lane + 1]);
  // True only when r is 0; both 1 and 2 give the first triangle.
  second = r != 2 && 1 - r == 1;
}

}  // namespace

// Relies on the section, lane and triangle stored for the wheel, so the wheels must have been
// placed for the current position first. Without a road, or for a wheel outside 0..3, the last
// ground height is the answer.
int CCarBase::GetGroundUnderWheel(const RoadStruct* road, int wheel, int x, int z) const {
  if (!road || road->m_sectionCount < 1 || wheel < 0 || wheel > 3) return m_groundY;
  const int s = m_wheelSection[wheel];
  return CCollideCar::GetGroundY(x, z, road->GetSection(s), road->GetPrevSection(s, 1), m_wheelLane[wheel],
                                 m_wheelTriangle[wheel] != 0);
}

// Samples the road n times 116 units ahead along the car's forward axis, where 4096 stands for 1.
// With n = 2 and a forward x of 2048 the point lies 116 units further along x.
int CCarBase::ComputeForwardGroundY(const RoadStruct* road, int n) {
  if (!road || road->m_sectionCount < 1) return m_groundY;
  Vector4s forward, right;
  GetCarForwardAndRight3dShifted12(forward, right);
  forward.Normalize();
  const int d = n * 116;
  const Vector4s p = m_pos + Vector4s(forward.x * d / 4096, forward.y * d / 4096, forward.z * d / 4096);
  int s = m_section;
  CCollideCar::UpdateSection(*this, *road, p, s, false);
  const RoadSection& sec = road->GetSection(s);
  const RoadSection& prev = road->GetPrevSection(s, 1);
  int lane = 0;
  bool second = false;
  LaneAndTriangle(p, sec, prev, lane, second);
  return CCollideCar::GetGroundY(p.x, p.z, sec, prev, lane, second);
}

// Every wheel's ground, the lowest and highest wheel, and their mean height.
static int WheelGrounds(CCarBase& car, const RoadStruct* road) {
  for (int i = 0; i < 4; ++i) {
    Vector4s& w = car.m_wheelPos[i];
    // On a ramp all four wheels take the ramp's height and the road below is ignored.
    if (car.m_ramp && car.m_ramp->m_kind == CCollisionBody::KIND_RAMP)
      w.y = car.m_ramp->GetGroundY(w.x, w.z);
    else
      w.y = car.GetGroundUnderWheel(road, i, w.x, w.z);
  }
  int lo = 0, hi = 0;
  for (int i = 1; i < 4; ++i) {
    if (car.m_wheelPos[i].y < car.m_wheelPos[lo].y) lo = i;
    if (car.m_wheelPos[i].y > car.m_wheelPos[hi].y) hi = i;
  }
  car.m_lowestWheel = lo;
  car.m_highestWheel = hi;
  // The middle of the extremes, not the average of four: heights 100, 100, 100 and 200 give 150.
  return (car.m_wheelPos[lo].y + car.m_wheelPos[hi].y) / 2;
}

void CCarBase::UpdateGroundY(const RoadStruct* road) {
  if (road && road->m_sectionCount > 0) {
    int out = m_section;
    // Looks from where the velocity will take the car, one step ahead.
    CCollideCar::UpdateSection(*this, *road, m_pos + m_velocity, out, true);
  }
  ComputeWheelPositionAndLanes(road);
  const int mean = WheelGrounds(*this, road);
  int lift = 0;
  if (m_topSpeed > 0 && m_crashFrame == -1 && m_crashHold == 0) {
    float ratio = static_cast<float>(m_speed) / static_cast<float>(m_topSpeed);
    if (ratio > 1.0f) ratio = 1.0f;
    // Raises the car with speed: at half the top speed the player gets 10 units and others 12. A
    // crashing or held car gets none.
    lift = static_cast<int>((IsPlayerCarBase() ? 20.0f : 25.0f) * ratio);
  }
  m_groundY = lift + mean;
  // During a crash only m_groundY is refreshed; the car's own height is left alone.
  if (m_crashFrame == -1) m_pos.y = m_groundY;
}

int CCarBase::ComputeRoadFactor() {
  if (!m_road || m_road->m_sectionCount < 1) return m_roadFactor;
  const RoadSection& prev = m_road->GetSection(m_prevSection);
  const RoadSection& cur = m_road->GetSection(m_section);
  const Vector4s &p1 = prev.m_points[1], &p7 = prev.m_points[7], &p4 = prev.m_points[4];
  const int64_t d1 = Dist2(m_pos, p1), d7 = Dist2(m_pos, p7), d4 = Dist2(m_pos, p4);
  const bool player = IsPlayerCarBase();
  Vector4s kept;
  m_roadSide = 0;
  if (d7 < d1) {
    m_roadSideAny = -1;
    // A player nearer the centre line than the edge keeps side 0, while other cars always get a
    // side. m_roadSideAny is set to a side for both.
    if (!player || d7 < d4) m_roadSide = -1;
    kept = m_pos - (d7 < d4 ? p7 : p4);
  } else {
    m_roadSideAny = 1;
    if (!player || d1 < d4) m_roadSide = 1;
    kept = m_pos - (d1 < d4 ? p1 : p4);
  }
  // m_lane is -1, 0 or +1: line 5 on the -1 side, line 3 on the +1 side, else the centre.
  const int index = m_lane < 0 ? 5 : (m_lane > 0 ? 3 : 4);
  const int64_t lx = cur.m_points[index].x - prev.m_points[index].x;
  const int64_t lz = cur.m_points[index].z - prev.m_points[index].z;
  const int64_t den = (lx * lx + lz * lz) / 256;
  int64_t factor = 0;
  // A line shorter than 16 units (points shared) measures nothing.
  if (den != 0) factor = ((kept.x * lx + kept.z * lz) / 256 * 4096) / den;
  // A car before the line's start or past its end is held at that end, so the factor never reaches
  // 4096.
  if (factor < 0) factor = 0;
  if (factor > 4095) factor = 4095;
  m_roadFactor = static_cast<int>(factor);
  return m_roadFactor;
}

void CCarBase::UpdateSectionAndGroundY(const RoadStruct* road, bool applyShortcuts) {
  if (!road || road->m_sectionCount < 1) return;
  int out = m_section;
  CCollideCar::UpdateSection(*this, *road, m_pos, out, applyShortcuts);
  // Needs the section just updated above, so the two calls cannot trade places.
  CCollideCar::CollideCarWithBorders(*this, m_section, m_prevSection);
  Game* game = g_pMainGameClass;
  // Once the countdown is over, a replay gets only the section and border work; jumps, ground
  // height and road factor are skipped.
  if (game && game->IsReplay() && CountdownOver()) return;

  int h0 = road->GetSection(GetPrevSectionIndexCar(2)).Centre().y;
  int h1 = road->GetSection(m_prevSection).Centre().y;
  const int h2 = road->GetSection(m_section).Centre().y;
  int h3 = road->GetSection(m_nextSection).Centre().y;
  CCar* car = CastToCCar();
  // Going the wrong way, the heights are put in order of travel. h0 becomes equal to h1, so in the
  // step test below the condition on h0 - h1 is then always met.
  if (car && (car->m_flags & CarFlag::kWrongWay)) {
    const int oldH1 = h1;
    h1 = h0 = h3;
    h3 = oldH1;
  }

  const bool airborne = car && (car->m_flags & CarFlag::kAirborne);
  const int maxSpeed = car ? GetMaxSpeed() : 0;
  // Only above a fifth of the maximum speed can a car take off.
  if (car && !airborne && static_cast<int64_t>(m_speed) * 5 > maxSpeed) {
    // Called for the wheel heights and the lowest and highest wheel it stores; the mean is not
    // needed here.
    WheelGrounds(*this, road);
    if (CountdownOver() && (car->m_flags & CarFlag::kReversing) == 0) {
      const int g1 = ComputeForwardGroundY(road, 1);
      const int g2 = ComputeForwardGroundY(road, 2);
      const bool slow = static_cast<int64_t>(m_speed) * 5 <= static_cast<int64_t>(maxSpeed) * 3;
      if (!m_launchPending) {
        // A step is a height change of at least 451 between two section centres with gentler road
        // beside it: 1000, 1000, 500 is a step down.
        const bool step = (h1 - h2 >= 451 && h0 - h1 <= 224) || (h2 - h1 >= 451 && h3 - h2 <= 224);
        // Ground falling more than 50 units between 116 and 232 ahead, a slope of about 23
        // degrees, launches the car at once.
        if (!step && g1 - g2 > 50) {
          m_jumpScale = m_section < road->m_mainSectionCount ? 30 : 50;
          InitJump(road, 0.0f);
          m_launchPending = false;
        } else if (step) {
          // Holds the displayed pitch in angle units for now, and only its sign is read below.
          // InitJump replaces it with radians.
          m_launchAngle = m_displayAngles[0];
          if (g1 - g2 > 50) {
            if (slow) {
              // A slower car, up to three fifths of its maximum speed, waits for the section's
              // edge; a faster one takes off now.
              m_launchPending = true;
            } else {
              m_jumpScale = 30;
              InitJump(road, 0.0f);
            }
          }
        }
      }
      // The branch below notes the section whether or not a jump starts, so a slow car cannot wait
      // for a second launch there until a landing resets it to -1.
      if (m_lastLaunchSection == static_cast<float>(m_section) && slow) {
        // The road factor is still the one from the end of the previous update. With a negative
        // pitch the car waits for the last 46 of 4096 parts of the section, with a positive one
        // for the first 51.
        m_launchPending = false;
      } else if ((m_launchAngle < 0.0f && m_roadFactor > 4049) || (m_launchAngle > 0.0f && m_roadFactor < 51) ||
                 !slow) {
        if (m_launchPending) {
          m_jumpScale = 30;
          InitJump(road, 0.0f);
          m_launchPending = false;
        }
        m_lastLaunchSection = static_cast<float>(m_section);
      }
    } else {
      m_launchPending = false;
    }
  } else {
    m_launchPending = false;
  }

  const Scene* scene = CurrentScene();
  const bool cutscene = scene && scene->m_cutscene;
  if (!(car && car->m_airborneSteps >= 10) && !m_launchPending && !cutscene)
    CCollideCar::CollideCarWithImpassableRoad(*this);

  // Reads the flag afresh instead of using airborne, because InitJump may have set it a moment ago
  // and the arc must begin in this same step.
  if (car && (car->m_flags & CarFlag::kAirborne))
    UpdateJumpY(road);
  else
    UpdateGroundY(road);
  ComputeRoadFactor();

  if (car && car->IsPlayerCar()) {
    _crt_section_y = h2;
    _prev_section_y = h1;
    _next_section_y = h3;
  }
}

void CCarBase::InitJump(const RoadStruct* road, float angle) {
  CCar* car = CastToCCar();
  if (!car) return;
  int pitch = 0, roll = 0, third = 0;
  ComputeGroundRotMtx(pitch, roll, third);
  const bool onShortcut = road && m_section >= road->m_mainSectionCount;
  const bool fast = static_cast<int64_t>(m_speed) * 5 > static_cast<int64_t>(GetMaxSpeed()) * 3;
  const Game* game = g_pMainGameClass;
  if (angle == 0.0f && onShortcut && fast && pitch >= 0 && game && game->m_sceneNumber == 5) {
    // That scene's shortcut ramps launch at a fixed 100 angle units.
    m_launchAngle = 0.30679616f;
    m_flightPitchF = -100.0f;
  } else {
    float x = angle != 0.0f ? angle : static_cast<float>(pitch);
    m_launchAngle = -x * kTwoPi / 2048.0f;
    // Beyond 1 radian, a pitch of -326 or lower, the last stable pitch is used instead.
    if (m_launchAngle > 1.0f) {
      x = m_stablePitch;
      m_launchAngle = -x * kTwoPi / 2048.0f;
    }
    m_flightPitchF = x;
  }
  m_flightPitch = static_cast<int>(m_flightPitchF);
  m_launchAngleAtStart = m_launchAngle;
  // The arc starts from m_launchPoint, not from the present position, so that point must be
  // current before the call.
  m_jumpStart = m_launchPoint;
  m_pos.y = m_launchPoint.y;
  m_launchStep = game ? game->m_stepCount : 0;
  // Stands for no previous height, so the first step of the arc counts as climbing and is not
  // taken for a landing.
  m_flightHeight = -999;
  // A speed of 64 gives 90, and so a launch speed of 24.99. The limit of 30 takes effect from 109
  // upward.
  const int kmh = m_speed * 25 * 9 / 160;
  m_launchSpeed = 0.2777f * static_cast<float>(kmh);
  if (m_launchSpeed > 30.0f) m_launchSpeed = 30.0f;
  m_wrongWayAtLaunch = (car->m_flags & CarFlag::kWrongWay) != 0;
  m_flightRoll = roll;
  m_flightYaw = 0.0f;
  car->m_flags |= CarFlag::kAirborne;
  car->m_airborneSteps = 0;
  if (car->IsPlayerCar()) {
    _jumpAngle = m_launchAngle * 360.0f / kTwoPi;
    _velocity = m_launchSpeed;
    _initialJumpPosition = m_jumpStart;
  }
}

// The height is worked out from the steps since launch, not added up step by step. Each step
// counts as 0.15 of time: with scale 30, angle 0.307, launch speed 24.99 and gravity 9.81, the
// fifth step is 87 units above the start.
void CCarBase::UpdateJumpY(const RoadStruct* road) {
  CCar* car = CastToCCar();
  if (!car) return;
  const Game* game = g_pMainGameClass;
  const int steps = (game ? game->m_stepCount : 0) - m_launchStep;
  float t = static_cast<float>(steps) * 3.0f / 20.0f;
  if (steps == 0) t = 0.0001f;
  int height = m_jumpStart.y + static_cast<int>(static_cast<float>(m_jumpScale) *
                                                (-0.5f * m_gravity * t * t + sinf(m_launchAngle) * m_launchSpeed * t));

  ComputeWheelPositionAndLanes(road);
  m_groundY = WheelGrounds(*this, road);
  if (m_topSpeed > 0)
    m_groundY += static_cast<int>((car->IsPlayerCar() ? 20.0f : 25.0f) * static_cast<float>(m_speed) /
                                  static_cast<float>(m_topSpeed));

  int pitch = 0, roll = 0, third = 0;
  ComputeGroundRotMtx(pitch, roll, third);
  const float groundPitch = -static_cast<float>(pitch) * kTwoPi / 2048.0f >= 0.9f ? m_stablePitch
                                                                                  : static_cast<float>(pitch);
  m_displayAngles[0] = groundPitch;

  // Landing needs the arc to be both under the ground and lower than the step before, so a car
  // still climbing through rising road does not touch down.
  if (height < m_groundY && height < m_flightHeight) {
    SoundManager* sounds = game ? game->m_soundManager : nullptr;
    if (car->IsPlayerCar() && car->m_airborneSteps > 9 && sounds && sounds->SamplePlaying(kLandingSample, 0, 0) < 0)
      sounds->SampleStart(kLandingSample, false, 0, 0);
    if ((car->m_flags & CarFlag::kHuman) && car->m_airborneSteps > 19) car->NotifyEvent(kJumpEvent, 1);
    car->m_flags &= ~CarFlag::kAirborne;
    car->m_flags |= CarFlag::kJustLanded;
    m_landedCounter = 5;
    m_landingPitch = groundPitch;
    // Hands over to the body animations: a rate of -1 makes UpdateLandAnim set itself up, and the
    // display angles at -1 start again from the ground.
    m_landAnimState = 0;
    m_lastLaunchSection = -1.0f;
    m_animPitchRate = -1.0f;
    for (float& a : m_displayAngles) a = -1.0f;
    height = m_groundY;
  } else if (height < m_groundY) {
    // Lifts the whole arc, not just this step: at height 100 over ground at 120 the start rises by
    // 20, and later steps continue from the surface.
    if (m_launchAngle > 0.0f) m_jumpStart.y += m_groundY - height;
    height = m_groundY;
  }

  // The pitch tips by 4 units a climbing step and 8 otherwise; ten climbing steps turn it about 7
  // degrees. This must run before m_flightHeight takes the new height.
  m_flightPitchF += height > m_flightHeight ? 4.0f : 8.0f;
  m_pos.y = height;
  m_flightHeight = height;
  m_animPitch = m_flightPitchF;
  m_flightPitch = static_cast<int>(m_flightPitchF);
  // Not counted on the landing step, so the number keeps the length of the finished flight until
  // the next launch.
  if (car->m_flags & CarFlag::kAirborne) ++car->m_airborneSteps;
}
