// Conversions the scene scripts share: positions and sizes of waypoints (floats from the
// level's file) to integers, waypoint positions, script angles, and the places of the
// finish values the start-up script sets.
#pragma once
#include <cmath>
#include <cstdint>

#include "Lib3D/Vector.h"
#include "Physics/Vector4s.h"
#include "Scripting/CGameResource.h"

namespace ScriptValues {

// The integer part, held to the int range (a NaN gives 0): file floats may be anything.
inline int Trunc(float v) {
  if (!(v == v)) return 0;
  if (v >= 2147483520.0f) return INT32_MAX;
  if (v <= -2147483648.0f) return INT32_MIN;
  return static_cast<int>(v);
}

inline Vector3d Position(const WAYPOINT& w) { return Vector3d(w.position[0], w.position[1], w.position[2]); }

// The physics position of a waypoint's drawing position (x, y, z): (-x, z, y), truncated.
inline Vector4s PhysicsPosition(const WAYPOINT& w) {
  return Vector4s(-Trunc(w.position[0]), Trunc(w.position[2]), Trunc(w.position[1]));
}

// Script angles are degrees: camera angle units (2048 a turn) and radians.
constexpr float kDegToRad = 0.017453292f;
inline int DegreesToUnits(int deg) { return static_cast<int>(static_cast<float>(deg) * kDegToRad * 2048.0f / 6.2831855f); }
inline float DegreesToRadians(int deg) { return static_cast<float>(deg) * kDegToRad; }

// Places in the scene's finish values.
enum { kRememberedLap = 0, kLapChanged = 1 };

}  // namespace ScriptValues
