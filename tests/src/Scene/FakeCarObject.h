// A drawable car for the race scene's tests: it records the loads, tyre trails and effects
// the race asks of it and answers the loads as told; with `inView` it stands in for a
// model that the culling always finds in view (no GL, no package). Racer, police and
// traffic variants.
#pragma once

#include <vector>

#include "Scene/CarSceneObject.h"
#include "support/InViewAniMgr.h"

namespace kvtest {

struct CarLoadCall {
  int model, slot, carRow;
  CCarAspect* aspect;
  int package;
};

struct TrailCall {
  int flags;
  float speed;
  int rear, alpha;
};

template <class Base>
class RecordingCarObject : public Base {
 public:
  RecordingCarObject(int model, int slot, int result = 0, bool inView = true) : Base(model, slot), m_result(result) {
    if (inView) this->m_aniMgr = new InViewAniMgr;
  }
  int LoadCar(int model, int slot, int carRow, CCarAspect* aspect, int package, bool) override {
    loads.push_back({model, slot, carRow, aspect, package});
    return m_result;
  }
  int LoadCopCar(int model, int slot, bool) override {
    loads.push_back({model, slot, -1, nullptr, 0});
    return m_result;
  }
  int Load(int id, int package) override {
    loads.push_back({id, -1, -1, nullptr, package});
    return m_result;
  }
  void UpdateCarTireTrails(int flags, float speed, int rear, int alpha) override {
    trails.push_back({flags, speed, rear, alpha});
  }
  void UpdateEffects() override { ++effects; }

  std::vector<CarLoadCall> loads;
  std::vector<TrailCall> trails;
  int effects = 0;

 private:
  int m_result;
};

using FakeCarObject = RecordingCarObject<CarSceneObject>;
using FakeTrafficObject = RecordingCarObject<TrafficSceneObject>;

}  // namespace kvtest
