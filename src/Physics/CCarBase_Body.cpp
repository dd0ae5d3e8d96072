// How a car's body is shown: suspension travel per wheel, the displayed pitch and roll
// that follow the ground, the nose dive, the landing dip, the side bounce and the body
// sway. Nothing here moves the car.
#include <cmath>

#include "Physics/CCar.h"

namespace {

// Turns the step's physics values into the angles a car is drawn with. ComputeCarRotation yields
// shown and target angles: the flight angles as they are, or on the ground a pitch and roll eased
// toward the terrain, with the landing or braking animation taking over the pitch.
// ComputeCarBalance then reworks the roll, smoothing it or replacing it with the side bounce that
// InitBounce starts. Animations are small state machines where state -1 means idle, and a rate or
// step of -1 means not set up yet. The impulses UpdateSuspensions leaves per wheel also make the
// ground easing quicker.
constexpr float kTwoPi = 6.2831853f;

float Sign(float v) { return v < 0.0f ? -1.0f : (v > 0.0f ? 1.0f : 0.0f); }

// One step of `value` toward `target` by `rate`'s magnitude, not past it.
float MoveToward(float value, float target, float rate) {
  const float r = std::fabs(rate);
  if (value < target) return value + r > target ? target : value + r;
  return value - r < target ? target : value - r;
}

}  // namespace

// Each wheel is a damped swing: an impulse raises the peak, the smoothed value follows the peak,
// and the position chases twice the smoothed value. When the position arrives, the peak flips to
// -60 percent of itself, so a peak of 5 returns as -3, and the 1.8 after that is under 2 and
// counts as rest.
void CCarBase::UpdateSuspensions() {
  const CCar* car = CastToCCar();
  if (car && (car->m_flags & CarFlag::kBike)) return;
  const int maxSpeed = GetMaxSpeed();
  int k = 50;
  // The percentage by which the position closes on its goal: 50 at standstill, 40 at half the
  // maximum speed, 30 at the maximum, so the body answers more slowly when fast.
  if (maxSpeed >= 1) k = static_cast<int>(30.0f + (1.0f - static_cast<float>(m_speed) / maxSpeed) * 20.0f);
  for (int i = 0; i < 4; ++i) {
    const int lane = m_wheelLane[i], old = m_prevWheelLane[i];
    // Only entering or leaving lane 1 or 6 kicks the wheel; moves among the other lanes do not.
    if (lane != old && (lane == 1 || lane == 6 || old == 1 || old == 6)) {
      const int rise = m_wheelPos[i].y - m_prevWheelPos[i].y;
      // The kick is at least 5 even when the wheel drops, and the clamp below caps it at 5, so
      // without a negative remainder any crossing ends at exactly 5.
      m_suspImpulse[i] += static_cast<float>(rise > 5 ? rise : 5);
    }
    m_prevWheelLane[i] = lane;
    m_prevWheelPos[i] = m_wheelPos[i];
    if (m_suspImpulse[i] > 5.0f) m_suspImpulse[i] = 5.0f;
    if (m_suspImpulse[i] < -5.0f) m_suspImpulse[i] = -5.0f;
    if (std::fabs(m_suspImpulse[i]) > std::fabs(m_suspPeak[i])) m_suspPeak[i] = m_suspImpulse[i];
    m_suspSmoothed[i] = (m_suspPeak[i] * 90.0f + m_suspSmoothed[i] * 10.0f) / 100.0f;
    const int doubled = static_cast<int>(2.0f * m_suspSmoothed[i]);
    m_suspPos[i] = (static_cast<float>(doubled * k) + static_cast<float>(100 - k) * m_suspPos[i]) / 100.0f;
    if (std::fabs(m_suspPos[i]) > 100000.0f) m_suspPos[i] = 0.0f;
    if (std::fabs(static_cast<float>(doubled) - m_suspPos[i]) < 2.0f) {
      m_suspPeak[i] = m_suspPeak[i] * -60.0f / 100.0f;
      if (std::fabs(m_suspPeak[i]) < 2.0f) m_suspPeak[i] = 0.0f;
    }
    m_suspImpulse[i] = m_suspImpulse[i] * 3.0f / 10.0f;
  }
  // Two wheels struck in the same step would both hold 1.5 here. The first of the pair is set to 2
  // instead, so their impulses differ from then on.
  if (m_suspImpulse[0] == m_suspImpulse[3] && m_suspImpulse[0] != 0.0f) m_suspImpulse[0] = 2.0f;
  if (m_suspImpulse[1] == m_suspImpulse[2] && m_suspImpulse[1] != 0.0f) m_suspImpulse[1] = 2.0f;
}

void CCarBase::ComputeCarRotation(int& pitch, int& roll, int& yaw, int& targetPitch, int& targetRoll,
                                  int& targetYaw) {
  const CCar* car = CastToCCar();
  // Traffic cars take this path too. Shown and target angles are equal here, and m_displayAngles
  // stays as it was.
  if (!car || (car->m_flags & CarFlag::kAirborne)) {
    targetPitch = pitch = m_flightPitch;
    targetRoll = roll = m_flightRoll;
    targetYaw = yaw = static_cast<int>(m_flightYaw);
    return;
  }
  int groundPitch = 0, groundRoll = 0, third = 0;
  ComputeGroundRotMtx(groundPitch, groundRoll, third);
  float gp = static_cast<float>(groundPitch);
  // A ground pitch of -294 units or lower (0.9 radians) is not believed; the last pitch that
  // passed the test stands in for it. InitJump and UpdateJumpY fall back on the same
  // m_stablePitch.
  if (-gp * kTwoPi / 2048.0f >= 0.9f)
    gp = m_stablePitch;
  else
    m_stablePitch = gp;
  const float target[3] = {gp, static_cast<float>(groundRoll), 0.0f};

  // Landing goes before braking: both drive m_animPitch, so the brake animation waits while a
  // landing runs. Roll and yaw jump straight to their targets meanwhile.
  if (m_landAnimState != -1 || m_brakeAnimState != -1) {
    if (m_landAnimState != -1)
      UpdateLandAnim(static_cast<int>(gp), groundRoll, 0);
    else
      UpdateForcedBrakeAnim(static_cast<int>(gp), groundRoll, 0);
    m_displayAngles[0] = m_animPitch;
    m_displayAngles[1] = target[1];
    m_displayAngles[2] = target[2];
  } else {
    bool quick = m_wallScrape != 0;
    for (float impulse : m_suspImpulse) quick = quick || impulse > 0.0f;
    for (int a = 0; a < 3; ++a) {
      float& shown = m_displayAngles[a];
      // UpdateJumpY resets these to -1 on landing, so the easing starts at the ground's own angle
      // instead of drifting from an old one.
      if (shown == -1.0f) shown = target[a];
      // Toward a target of 100 from 0, the quick blend shows 60 after one step and the normal one
      // 5.
      shown = quick ? (target[a] * 6.0f + shown * 4.0f) / 10.0f : (target[a] + shown * 19.0f) / 20.0f;
    }
  }
  for (int a = 0; a < 3; ++a) m_targetAngles[a] = target[a];
  pitch = static_cast<int>(m_displayAngles[0]);
  roll = static_cast<int>(m_displayAngles[1]);
  yaw = static_cast<int>(m_displayAngles[2]);
  targetPitch = static_cast<int>(target[0]);
  targetRoll = static_cast<int>(target[1]);
  targetYaw = static_cast<int>(target[2]);
}

// State 0 closes 30 percent of the gap to the dipped pitch per step, state 1 returns to the ground
// pitch noted at the switch. The rate is only a set-up marker here and ends at 4, so whoever
// starts the animation must put it back to -1.
void CCarBase::UpdateForcedBrakeAnim(int pitch, int, int) {
  const float p = static_cast<float>(pitch);
  if (m_brakeAnimState == 0) {
    if (m_animPitchRate == -1.0f) {
      m_animPitchRate = 10.0f;
      const float base = IsPlayerCarBase() ? 20.0f : 40.0f;
      const int maxSpeed = GetMaxSpeed();
      const float ratio = maxSpeed < 1 ? 1.0f : static_cast<float>(m_speed) / static_cast<float>(maxSpeed);
      // For the player at maximum speed the target is 20.2 above the ground pitch. The gap shrinks
      // from 20.2 to 14.1 to 9.9, and being under 10 then turns the motion back.
      m_animPitchTarget = p + ratio * base / 100.0f + base;
      m_animPitch = p;
    }
    if (std::fabs(m_animPitch - m_animPitchTarget) < 10.0f) {
      m_animPitchRate = 4.0f;
      m_animPitchTarget = p;
      m_brakeAnimState = 1;
    } else {
      m_animPitch = (3.0f * m_animPitchTarget + 7.0f * m_animPitch) / 10.0f;
    }
  } else if (m_brakeAnimState == 1) {
    if (std::fabs(m_animPitch - m_animPitchTarget) < 4.0f)
      m_brakeAnimState = -1;
    else
      m_animPitch = (3.0f * m_animPitchTarget + 7.0f * m_animPitch) / 10.0f;
  }
}

// Swings the pitch past the ground pitch, then past it on the other side, then home. It starts
// from the m_animPitch that UpdateJumpY left at the flight pitch, and needs the rate at -1 on
// entry to choose the direction.
void CCarBase::UpdateLandAnim(int pitch, int, int) {
  const float p = static_cast<float>(pitch);
  if (m_landAnimState == 0) {
    if (m_animPitchRate == -1.0f) {
      m_animPitchRate = m_animPitch < p ? 20.0f : -40.0f;
      // Height between launch and landing sets the strength: up to 700 gives 0, 1450 gives 50,
      // from 2200 on 100. At 50 both overshoots are 35 units.
      const int fall = std::abs(m_jumpStart.y - m_pos.y);
      if (fall < 700)
        m_landStrength = 0.0f;
      else if (fall > 2200)
        m_landStrength = 100.0f;
      else
        m_landStrength = static_cast<float>((fall - 700) * 100 / 1500);
    }
    // Worked out again each step of this state, so the first swing follows the ground; the later
    // states keep the pitch seen when they began.
    m_animPitchTarget = p + Sign(m_animPitchRate) * (m_landStrength * 10.0f / 100.0f + 30.0f);
    if (std::fabs(m_animPitch - m_animPitchTarget) < 40.0f) {
      m_landAnimState = 1;
      const float oldRate = m_animPitchRate;
      m_animPitchRate = oldRate >= 0.0f ? -5.0f : 5.0f;
      m_animPitchTarget = p - Sign(oldRate) * (m_landStrength * 30.0f / 100.0f + 20.0f);
    } else {
      m_animPitch = MoveToward(m_animPitch, m_animPitchTarget, m_animPitchRate);
    }
  } else if (m_landAnimState == 1) {
    if (std::fabs(m_animPitch - m_animPitchTarget) < 5.0f) {
      m_animPitchTarget = p;
      m_landAnimState = 2;
      m_animPitchRate = m_animPitchRate < 0.0f ? 5.0f : -5.0f;
    } else {
      m_animPitch = MoveToward(m_animPitch, m_animPitchTarget, m_animPitchRate);
    }
  } else if (m_landAnimState == 2) {
    if (std::fabs(m_animPitch - m_animPitchTarget) < 5.0f)
      m_landAnimState = -1;
    else
      m_animPitch = MoveToward(m_animPitch, m_animPitchTarget, m_animPitchRate);
  }
}

namespace {

// The bounce's swing over (value, target, step, strength): first out by 30 units and a
// share of the strength, back past the start by 20 and more, then home. Shared by the side
// bounce and the uncalled sway; `direction` picks the first swing's side.
void Swing(int& state, float& value, float& target, float& step, float strength, float roll, float direction) {
  if (state == 0) {
    if (step == -1.0f) {
      // Later code reads only the sign of the step, for the side of the swing; the movement itself
      // halves the gap each time. With strength 1 and roll 0 the targets are 30.3, then -20.15,
      // then 0.
      step = direction * static_cast<float>(static_cast<int>(strength * 35.0f + 15.0f));
      value = roll;
      target = roll + Sign(step) * (strength * 30.0f / 100.0f + 30.0f);
    }
    if (std::fabs(value - target) < 1.0f) {
      state = 1;
      step = static_cast<float>(static_cast<int>(strength * 20.0f + 10.0f)) * -Sign(step);
      target = roll + Sign(step) * (strength * 15.0f / 100.0f + 20.0f);
    } else {
      value = (target * 5.0f + value * 5.0f) / 10.0f;
    }
  } else if (state == 1) {
    if (std::fabs(value - target) < 1.0f) {
      state = 2;
      step = static_cast<float>(static_cast<int>(strength * 20.0f + 10.0f)) * -Sign(step);
      target = roll;
    } else {
      value = (target * 5.0f + value * 5.0f) / 10.0f;
    }
  } else if (state == 2) {
    if (std::fabs(value - target) < 1.0f)
      state = -1;
    else
      value = (target * 5.0f + value * 5.0f) / 10.0f;
  }
}

}  // namespace

// The swing replaces the roll. The flank bit matters only in the first step, when Swing sets
// itself up, so losing contact later does not turn the bounce round.
void CCarBase::UpdateBounceAnim(int&, int& roll, int&) {
  if (m_bounceAnimState == -1) return;
  const float direction = (m_collisionFlags & CarContact::kFlankLeft) ? -1.0f : 1.0f;
  Swing(m_bounceAnimState, m_bodyAnimValue, m_bodyAnimTarget, m_bodyAnimStep, m_bodyAnimStrength,
        static_cast<float>(roll), direction);
  roll = static_cast<int>(m_bodyAnimValue);
}

// Uses the same m_bodyAnim fields as the bounce, so the two must not run together; StartBounce
// ends this one for that reason.
void CCarBase::UpdateBalanceAnim(int&, int& roll, int&) {
  if (m_balanceAnimState == -1) return;
  Swing(m_balanceAnimState, m_bodyAnimValue, m_bodyAnimTarget, m_bodyAnimStep, m_bodyAnimStrength,
        static_cast<float>(roll), 1.0f);
  roll = static_cast<int>(m_bodyAnimValue);
}

namespace {

void StartBounce(CCarBase& car, CCarBase& striker) {
  car.m_balanceAnimState = -1;
  car.m_bounceAnimState = 0;
  car.m_bodyAnimStep = -1.0f;
  const int maxSpeed = striker.GetMaxSpeed();
  // Strength 0 still swings by the basic 30 units. The test on the maximum speed also keeps the
  // division below from dividing by zero.
  if (maxSpeed < 1 || car.AreCarsAlignedForParalelSideImpact(&striker))
    car.m_bodyAnimStrength = 0.0f;
  else
    car.m_bodyAnimStrength = static_cast<float>(striker.GetSpeed()) / static_cast<float>(maxSpeed);
}

constexpr uint32_t kFlanks = CarContact::kFlankLeft | CarContact::kFlankRight;

}  // namespace

// Can start a bounce on both cars of a contact, each with the other as striker. A car already
// bouncing is left alone, so lasting contact does not restart the swing.
void CCarBase::InitBounce(CCarBase* other) {
  if (!other) return;
  if ((other->m_collisionFlags & kFlanks) && m_bounceAnimState == -1) StartBounce(*this, *other);
  if (GetSpeed() > 10 && (m_collisionFlags & kFlanks) && other->m_bounceAnimState == -1) StartBounce(*other, *this);
}

void CCarBase::ComputeCarBalance(int& pitch, int& roll, int& yaw) {
  // The order here is pitch, yaw, roll, unlike the display arrays, and m_swayAccum and
  // m_prevAngles share it.
  const int angles[3] = {pitch, yaw, roll};
  for (int a = 0; a < 3; ++a) {
    m_swayAccum[a] += angles[a] - m_prevAngles[a];
    m_prevAngles[a] = angles[a];
  }
  if (m_landAnimState != -1 || m_brakeAnimState != -1) {
    m_smoothedRoll = (roll + 9 * m_smoothedRoll) / 10;
    roll = m_smoothedRoll;
    for (int& s : m_swayAccum) s /= 2;
  }
  // Comes after the smoothing, so the bounce takes the smoothed roll as its rest position and has
  // the last word.
  if (m_bounceAnimState != -1) UpdateBounceAnim(pitch, roll, yaw);
  for (int& s : m_swayAccum) s /= 2;
}
