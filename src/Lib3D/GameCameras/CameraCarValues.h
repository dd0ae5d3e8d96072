// What the race camera reads of a car, in one place: which member holds each value the
// views use, so the views read as their steps and a change of the car's layout touches
// this header only.
#pragma once

#include <cmath>

#include "Physics/CCar.h"

namespace camera_car {

// Record block B6's camera values 0-8 as the camera reads them (m_camera 0-8).
enum {
  kChaseHeightOffset = 0,  // added to the chase and intro heights
  kChaseDistanceOffset = 1,  // added to the chase and intro distances
  kInteriorEye = 2,          // the interior view's eye above the car's position
  kView5Distance = 3,
  kView5Height = 4,
  kView6Distance = 5,
  kView6Height = 6,
};
// Block B9's two angles: the largest impact-shake pitch and yaw.
constexpr int kImpactPitchLimit = 11;
constexpr int kImpactYawLimit = 12;

// The signed speed along the car's heading (units a step, negative when backing up).
inline float SignedSpeed(const CCarBase& car) { return car.m_driveSpeed; }
// The drive speed of the acceleration model, as a magnitude (units a step).
inline int DriveSpeed(const CCarBase& car) { return static_cast<int>(std::fabs(car.m_driveSpeed)); }
// The drive speed the car tops out at.
inline int TopDriveSpeed(const CCarBase& car) { return car.m_maxSpeed; }
// The integer position the car is drawn at between steps.
inline const Vector4s& DisplayPosition(const CCarBase& car) { return car.m_displayPosInt; }
inline const Vector4s& Position(const CCarBase& car, bool perFrame) { return perFrame ? car.m_displayPosInt : car.m_pos; }

inline bool IsCrashing(const CCarBase& car) { return car.m_crashFrame != -1 || car.m_crashing; }
// The chase holds still while a crash animation runs or its last frame is held.
inline bool ChaseHeld(const CCarBase& car) { return car.m_crashFrame != -1 || car.m_crashHold != 0; }
// The car it collided with last, or null.
inline CCarBase* CrashPartner(const CCarBase& car) { return car.m_contactCar; }

inline int CameraValue(const CCar& car, int i) { return car.m_camera[i]; }
// Non-zero while the display angles still fade a drift's exit out.
inline int DriftExitState(const CCar& car) { return car.m_driftExitShift; }
// How far the body is turned off its heading by a drift, as drawn.
inline int DriftYawOffset(const CCar& car) { return car.m_slideAngle - 2 * car.m_driftShift; }
// The drift angle: the chase tilts and draws back with it.
inline int DriftYawRate(const CCar& car) { return car.m_driftAngle; }
// The lean of a wall hit at speed, fading one unit a step.
inline int SideImpactLean(const CCar& car) { return car.m_wallBounceTimer; }
// A value that changes every race step: the seed of the shake's own sequence and the
// wobble's phase.
inline int ShakeSeedValue(const CCar& car) { return car.m_raceTime.frames; }

}  // namespace camera_car
