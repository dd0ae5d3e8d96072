// Cars with the harness car's extents set directly, for runs that read no mesh file (the
// repeat builds and the benchmarks).
#pragma once

#include "Physics/CCar.h"
#include "Physics/CTrafficCar.h"

namespace kvtest {

template <class Base>
struct Sized : Base {
  // 1.5 m wide, 1.25 m high, 2.2 m ahead of and 2 m behind the position.
  void Size() {
    this->m_lengthFront = 140;
    this->m_lengthRear = 128;
    this->m_halfWidth = 96;
    this->m_height = 80;
  }
};

using SizedCar = Sized<CCar>;
using SizedTraffic = Sized<CTrafficCar>;

}  // namespace kvtest
