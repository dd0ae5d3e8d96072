/*
 * Gives a traffic car its mass by kind, its direction vectors, its takedown rule and its resting
 * state. The car owns its traffic record, which is null after a failed allocation, so GetCarMass
 * tests it.
 */
#include "Physics/CTrafficCar.h"

#include <climits>
#include <new>

#include "Physics/CCar.h"
#include "Random.h"

CTrafficCar::CTrafficCar() {
  m_carKind = kCarKindTraffic;
  m_trafficInfo = new (std::nothrow) TrafficInfo;
}

CTrafficCar::~CTrafficCar() {
  delete m_trafficInfo;
  m_trafficInfo = nullptr;
}

int CTrafficCar::GetCarMass(bool) const {
  const int kind = m_trafficInfo ? m_trafficInfo->kind : 0;
  if (kind == 1) return 5000;
  if (kind == 3) return 10000;
  return m_mass;
}

void CTrafficCar::GetCarForwardAndRight3dShifted12(Vector4s& forward, Vector4s& right) const {
  const Vector2s f = Vector2s(0, -4096).GetRotated(m_trafficYaw);
  const Vector2s r = Vector2s(4096, 0).GetRotated(m_trafficYaw);
  forward.Set(f.x, 0, f.y);
  right.Set(r.x, 0, r.y);
}

// Answers 60 when this car has the higher class, or the same class and more mass, and otherwise
// INT_MAX, which no impact exceeds. An exact tie draws a random number, so two calls with the same
// cars can differ.
int CTrafficCar::ImpactNeededToTakeDown(const CCarBase& other, int flags) const {
  if (!other.CastToCCar() || (flags & 0x100) == 0) return INT_MAX;
  const int mine = GetCarClass(true), theirs = other.GetCarClass(true);
  if (mine == theirs) {
    const int a = GetCarMass(true), b = other.GetCarMass(true);
    if (a == b) return getRand(0, 1) == 0 ? 60 : INT_MAX;
    return a > b ? 60 : INT_MAX;
  }
  return mine > theirs ? 60 : INT_MAX;
}

void CTrafficCar::ResetFactors() {
  m_lane = 0;
  m_roadSide = 1;
  m_roadFactor = 4095;
  m_laneValue = 0;
  SetInitialVelocity(Vector4s());
  m_collisionFlags = 0;
  m_carHit = nullptr;
  m_lastCarHit = nullptr;
  m_stepsSinceCarHit = 0;
  m_wallImpact = Vector4s();
  m_carImpact = Vector4s();
}
