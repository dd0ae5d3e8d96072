/*
 * Copies a wheel's suspension values and the previous yaw out of a car; out is zeroed before the
 * checks, so a refused call leaves no stale values.
 */
#include "Physics/CarDebugValues.h"

#include "Physics/CCarBase.h"

bool GetWheelDebugValues(const CCarBase* car, int wheel, WheelDebugValues& out) {
  out = WheelDebugValues{0.0f, 0.0f, 0.0f, 0.0f};
  if (!car || wheel < 0 || wheel > 3) return false;
  out.impulse = car->m_suspImpulse[wheel];
  out.peak = car->m_suspPeak[wheel];
  out.smoothed = car->m_suspSmoothed[wheel];
  out.travel = car->m_suspPos[wheel];
  return true;
}

int GetPrevRotationY(const CCarBase* car) { return car ? car->m_prevAngles[1] : 0; }
