// A driver for scripted drives: full throttle, steering toward the centre of the section a
// few ahead of the car, braking when the heading error is large at speed.
#pragma once

#include "Physics/CCar.h"
#include "Physics/FixedMath.h"
#include "Physics/Map.h"

namespace kvtest {

// A start half-way between a section and the one before it, heading along the road.
inline void StartOn(const RoadStruct& road, int section, Vector4s& position, Vector4s& rotation) {
  const int prev = road.GetPrevSectionIndex(section, 1);
  const Vector4s a = road.GetSection(prev).Centre(), b = road.GetSection(section).Centre();
  position = (a + b) / 2;
  rotation = Vector4s(0, (Lib3D_NameSpace::GetYOrient(a, b) + 1024) & 2047, 0);
}

// The player's car of record `record` at rest there (StartOn's placement, kept in position
// and rotation, which the car points at), on the ground; InitCar's result.
inline int StartHumanCar(CCar& car, int record, const RoadStruct& road, int section, Vector4s& position,
                         Vector4s& rotation) {
  StartOn(road, section, position, rotation);
  CCarSettings s;
  s.recordIndex = record;
  s.startSection = section;
  s.position = &position;
  s.rotation = &rotation;
  s.human = 1;
  const int rc = car.InitCar(s, 0, false, false);
  if (rc != 0) return rc;
  car.m_flags |= CarFlag::kHuman;
  car.UpdateSectionAndGroundY(&road, true);
  return 0;
}

inline int ScriptedInput(const CCar& car, const RoadStruct& road, int lookAhead = 4) {
  const int target = road.GetNextSectionIndex(car.m_section, lookAhead);
  const Vector4s aim = road.GetSection(target).Centre();
  const int heading = (Lib3D_NameSpace::GetYOrient(car.m_pos, aim) + 1024) & 2047;
  const int error = Lib3D_NameSpace::AngleDiff(car.m_yaw, heading);
  int input = CarInput::kAccelerate;
  if (error > 6) input |= CarInput::kSteerPositive;
  if (error < -6) input |= CarInput::kSteerNegative;
  if ((error > 90 || error < -90) && car.m_driveSpeed > 60.0f) input = (input & ~CarInput::kAccelerate) | CarInput::kSlowDown;
  return input;
}

}  // namespace kvtest
