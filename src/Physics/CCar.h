// A racing, police or road-block car. (First form: the lap count the section tracking
// reads; the car grows here.)
#pragma once

#include "Physics/CCarBase.h"

class CCar : public CCarBase {
 public:
  CCar() = default;

  CCar* CastToCCar() override { return this; }
  const CCar* CastToCCar() const override { return this; }

  // Completed laps.
  int m_lapsDone = 0;
};
