// The vehicle body shared by racing and traffic cars. (First form: the road-section
// triple the section tracking keeps, the car kind and the type casts.)
#pragma once

#include <cstdint>

#include "Physics/Vector4s.h"

class CCar;
class CTrafficCar;
class RoadStruct;

class CCarBase {
 public:
  CCarBase() = default;
  virtual ~CCarBase() = default;

  // The only type test of the cars: the object itself, or null.
  virtual CCar* CastToCCar() { return nullptr; }
  virtual const CCar* CastToCCar() const { return nullptr; }
  virtual CTrafficCar* CastToCTrafficCar() { return nullptr; }
  virtual const CTrafficCar* CastToCTrafficCar() const { return nullptr; }

  // 255 when constructed, 0 a racing car with its record loaded, 1 a traffic car.
  uint8_t m_carKind = 255;
  Vector4s m_pos;
  // Current road section and its two cached neighbours.
  int m_section = 0;
  int m_prevSection = 0;
  int m_nextSection = 0;
};
