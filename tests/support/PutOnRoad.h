// A vehicle placed for the benchmarks and the demo race step: half-way into section s, `side` units across the
// road, facing along it, at rest.
#pragma once

#include "Physics/CCarBase.h"
#include "Physics/CTrafficCar.h"
#include "Physics/FixedMath.h"
#include "Physics/Map.h"
#include "support/TrafficDriver.h"

namespace kvtest {

inline void PutOnRoad(CCarBase& car, const RoadStruct& road, int s, int side) {
  car.m_road = &road;
  car.m_section = s;
  car.m_prevSection = road.GetPrevSectionIndex(s, 1);
  car.m_nextSection = road.GetNextSectionIndex(s, 1);
  car.m_pos = (LanePoint(road.GetSection(s), side) + LanePoint(road.GetSection(car.m_prevSection), side)) / 2;
  const int yaw = (Lib3D_NameSpace::GetYOrient(road.GetSection(car.m_prevSection).Centre(), road.GetSection(s).Centre()) + 1024) & 2047;
  car.SetRotation(Vector4s(0, yaw, 0));
  if (CTrafficCar* t = car.CastToCTrafficCar()) t->m_dir = Vector2s(0, -4096).GetRotated(yaw);
  car.UpdateDirectionVector();
  car.SetInitialVelocity(Vector4s());
}

}  // namespace kvtest
