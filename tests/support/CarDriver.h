// One racing car's whole step with a given input, in the race order: its driving step,
// the collision state cleared, the after-collision step. Until the after-collision step
// moves the section and measures the velocity itself, the driver does those two (seen by
// the previous position not having caught up with the position).
#pragma once

#include "Physics/CCar.h"
#include "Physics/Map.h"

namespace kvtest {

inline void DriveCar(CCar& car, int input, const RoadStruct* road, CMultiArray<CCar*>& cars) {
  car.UpdateBeforeCollisions(input, road, cars);
  car.ClearCollision();
  car.UpdateAfterCollisions(road, cars);
  if (car.m_prevPos.x != car.m_pos.x || car.m_prevPos.y != car.m_pos.y || car.m_prevPos.z != car.m_pos.z) {
    car.UpdateSectionAndGroundY(road, true);
    car.UpdateVelocity();
  }
}

}  // namespace kvtest
