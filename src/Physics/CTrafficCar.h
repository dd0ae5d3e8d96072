// A traffic car: a vehicle body whose only rotation is its heading, driven by the scene's
// traffic step.
#pragma once

#include <cstdint>

#include "Physics/CCarBase.h"

// The traffic model's record: kind (1 and 3 have fixed masses, 3 is the car transporter
// with a ramp), the ramp's launch pitch and a 16-bit value of the traffic step.
struct TrafficInfo {
  int kind = 0;
  int rampPitch = -256;
  int16_t value = 0;
  // The model the car is drawn with (the traffic table's 16-bit model id).
  uint16_t model = 0;
};

class CTrafficCar : public CCarBase {
 public:
  static constexpr int kMaxPresets = 16;
  static constexpr uint32_t kInactive = 0x1;
  static constexpr uint32_t kAgainstRoad = 0x2;
  static constexpr uint32_t kRampBlocked = 0x10;
  static constexpr uint32_t kPassedHeadOn = 0x80000;

  CTrafficCar();
  ~CTrafficCar() override;

  int GetCarMass(bool checkNitro) const override;
  int GetCarBounceFactor() const override { return 500; }
  Vector4s GetCarRotation3d() const override { return Vector4s(0, m_trafficYaw, 0); }
  int GetCarRotation2d() const override { return m_trafficYaw; }
  Vector4s GetCarForwardShifted12() const override { return Vector4s(m_dir.x, 0, m_dir.y); }
  Vector4s GetCarRightShifted12() const override { return Vector4s(-m_dir.y, 0, m_dir.x); }
  void GetCarForwardAndRight3dShifted12(Vector4s& forward, Vector4s& right) const override;
  bool IsCarCollidable() const override { return (m_trafficFlags & kInactive) == 0; }
  int ImpactNeededToTakeDown(const CCarBase& other, int flags) const override;
  void AddRotation(const Vector4s& delta) override { m_trafficYaw += delta.y; }
  void SetRotation(const Vector4s& rotation) override { m_trafficYaw = rotation.y; }
  CTrafficCar* CastToCTrafficCar() override { return this; }
  const CTrafficCar* CastToCTrafficCar() const override { return this; }

  // At rest: lane 0, on the right of the centre at the end of the section, no velocity and
  // no collision state.
  void ResetFactors();
  void GetCrashQuat(Quat4s& q);
  void GetPushQuat(Quat4s& q);

  TrafficInfo* m_trafficInfo = nullptr;
  int m_trafficYaw = 0;
  int m_targetYaw = 0;
  Vector2s m_dir;  // (x, z), 4096 = 1.0
  int m_presetCount = 0, m_preset = 0;
  float m_presets[kMaxPresets][3] = {};
  uint32_t m_trafficFlags = 0;
  uint32_t m_prevTrafficFlags = 0;
  int m_laneOffset = 0;
  uint8_t* m_damageRecord = nullptr;
  int m_laneValue = 0;
  // Three accumulators the traffic step advances by their rates each step it places the car
  // (nothing gives them a rate: they stay).
  int m_generation[3] = {};
  int m_generationRate[3] = {};
  void AdvanceAccumulators() {
    for (int k = 0; k < 3; ++k) m_generation[k] += m_generationRate[k];
  }
  // The distribution entry the car stands for (m_damageRecord points at it), its section
  // and its direction (0 forward, 1 backward).
  int m_entrySection = 0;
  int m_entryDirection = 0;
  // The heading the car keeps once its crash animation has ended.
  int m_crashYaw = 0;
};
