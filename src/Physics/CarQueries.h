// Small questions the collision, crash and event code asks of a car and of the game.
#pragma once

#include <cstdint>

#include "Game.h"
#include "Physics/CCar.h"

class PointSystem;
class Scene;

namespace CarQueries {

inline Scene* CurrentScene() { return g_pMainGameClass ? g_pMainGameClass->m_scene : nullptr; }
inline PointSystem* Points() { return g_pMainGameClass ? g_pMainGameClass->m_pointSystem : nullptr; }

inline bool IsHuman(const CCarBase& car) {
  const CCar* c = car.CastToCCar();
  return c && (c->m_flags & CarFlag::kHuman);
}
inline bool IsPlayer(const CCarBase* car) {
  const CCar* c = car ? car->CastToCCar() : nullptr;
  return c && c->IsPlayerCar();
}
// A crash running or holding its last frame.
inline bool InCrash(const CCarBase& car) { return car.m_crashFrame != -1 || car.m_crashHold != 0; }

// Signed speed along the car's heading.
inline int ForwardSpeed(const CCarBase& car) {
  const Vector4s f = car.GetCarForwardShifted12();
  return static_cast<int>((static_cast<int64_t>(car.m_velocity.x) * f.x + static_cast<int64_t>(car.m_velocity.z) * f.z) >> 12);
}

// Product of the two forward vectors in the ground plane (4096ths squared).
inline int64_t ForwardProduct(const CCarBase& a, const CCarBase& b) {
  const Vector4s fa = a.GetCarForwardShifted12(), fb = b.GetCarForwardShifted12();
  return static_cast<int64_t>(fa.x) * fb.x + static_cast<int64_t>(fa.z) * fb.z;
}

// cos(30 degrees) in 4096ths squared: forward vectors within 30 degrees.
constexpr int64_t kCos30 = 14529495;

}  // namespace CarQueries
