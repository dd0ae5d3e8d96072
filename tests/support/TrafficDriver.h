// A stand-in for the scene's traffic step, for tests: a traffic car drives `speed` units a
// step along its heading, turning (16 units a step at most) toward its lane's point two
// sections ahead, then runs the base's section, ground, velocity and direction updates.
#pragma once
#include <memory>
#include <vector>

#include "Physics/CTrafficCar.h"
#include "Physics/FixedMath.h"
#include "Physics/Map.h"

namespace kvtest {

// The lane's point of a section: the centre moved `side` units toward point 8.
inline Vector4s LanePoint(const RoadSection& s, int side) {
  Vector4s across = s.m_points[8] - s.m_points[4];
  across.y = 0;
  Vector4s p = s.Centre();
  if (side != 0 && across.SafeNormalize()) p += Vector4s(across.x * side / 4096, 0, across.z * side / 4096);
  return p;
}

// n traffic cars at rest, every 16th section round the main loop, alternately in the two
// lanes, facing along the road.
inline std::vector<std::unique_ptr<CTrafficCar>> MakeTraffic(const RoadStruct& road, int n) {
  std::vector<std::unique_ptr<CTrafficCar>> cars;
  for (int i = 0; i < n; ++i) {
    auto car = std::make_unique<CTrafficCar>();
    car->m_road = &road;
    car->m_topSpeed = 200;
    car->m_maxSpeed = 130;
    car->m_mass = 1500;
    car->m_laneOffset = (i % 2) ? 1024 : 3072;
    const int s = (i * 16) % road.m_mainSectionCount;
    car->m_section = s;
    car->m_prevSection = road.GetPrevSectionIndex(s, 1);
    car->m_nextSection = road.GetNextSectionIndex(s, 1);
    const int side = (i % 2) ? -160 : 160;
    car->m_pos = (LanePoint(road.GetSection(s), side) + LanePoint(road.GetSection(car->m_prevSection), side)) / 2;
    const Vector4s a = road.GetSection(car->m_prevSection).Centre(), b = road.GetSection(s).Centre();
    car->SetRotation(Vector4s(0, (Lib3D_NameSpace::GetYOrient(a, b) + 1024) & 2047, 0));
    car->m_dir = Vector2s(0, -4096).GetRotated(car->m_trafficYaw);
    car->ResetFactors();
    cars.push_back(std::move(car));
  }
  return cars;
}

inline void DriveTraffic(CTrafficCar& car, const RoadStruct& road, int speed) {
  const int side = car.m_laneOffset < 2048 ? -160 : 160;
  const Vector4s aim = LanePoint(road.GetSection(road.GetNextSectionIndex(car.m_section, 2)), side);
  car.m_targetYaw = (Lib3D_NameSpace::GetYOrient(car.m_pos, aim) + 1024) & 2047;
  int turn = Lib3D_NameSpace::AngleDiff(car.m_trafficYaw, car.m_targetYaw);
  if (turn > 16) turn = 16;
  if (turn < -16) turn = -16;
  car.AddRotation(Vector4s(0, turn, 0));
  car.m_trafficYaw &= 2047;
  car.m_dir = Vector2s(0, -4096).GetRotated(car.m_trafficYaw);
  car.m_pos.x += car.m_dir.x * speed / 4096;
  car.m_pos.z += car.m_dir.y * speed / 4096;
  car.UpdateSectionAndGroundY(&road, true);
  car.UpdateVelocity();
  car.UpdateDirectionVector();
}

// The body animations the traffic display runs each step: suspensions, the displayed
// rotation, the balance with its bounce and the nose dive; the angles it shows.
inline void TrafficBody(CTrafficCar& car, int angles[3]) {
  car.UpdateSuspensions();
  int p, r, y, tp, tr, ty;
  car.ComputeCarRotation(p, r, y, tp, tr, ty);
  car.ComputeCarBalance(p, r, y);
  if (car.m_brakeAnimState != -1) car.UpdateForcedBrakeAnim(p, r, y);
  angles[0] = p;
  angles[1] = r;
  angles[2] = y;
}

}  // namespace kvtest
