// The car object: construction, teardown and the accessors of its virtual slots. Not built
// yet: the car record, the tuning and the small accessors of the car object.
#include <climits>

#include "Game.h"
#include "Physics/CCar.h"
#include "Physics/ConvexHull.h"
#include "Physics/Map.h"

int CCarTiming::GetTimeInMilliSeconds() const { return frames * 1000 / 25; }
void CCarTiming::SetFramesFromMilliSeconds(int ms) { frames = ms * 25 / 1000; }

CCar::CCar(int slot) : m_slot(slot) {
  m_rampGravityReset = 2.5f;
  m_rampGravity = 2.5f;
  m_throttleHoldSteps = 8;
  if (g_pMainGameClass && g_pMainGameClass->m_raceType == 8) {
    m_crimeLevel = 5;
    m_crimePoints = 10000;
  }
}

CCar::~CCar() {
  CleanEmitters();
  for (CConvexHull*& hull : m_hulls) {
    delete hull;
    hull = nullptr;
  }
  DeleteSounds();
}

int CCar::GetCarBounceFactor() const { return (m_flags & CarFlag::kBike) ? 512 : 1024; }
Vector4s CCar::GetCarRotation3d() const { return Vector4s(m_pitch, m_yaw, m_roll); }
int CCar::GetCarRotation2d() const { return m_yaw; }
Vector4s CCar::GetCarForwardShifted12() const { return m_forward; }
Vector4s CCar::GetCarRightShifted12() const { return m_right; }
void CCar::GetCarForwardAndRight3dShifted12(Vector4s& forward, Vector4s& right) const {
  forward = m_forward;
  right = m_right;
}
void CCar::AddRotation(const Vector4s& d) {
  m_pitch += d.x;
  m_yaw += d.y;
  m_roll += d.z;
  UpdateDirectionVector();
}
int CCar::GetMaxSpeed() { return GetTopSpeedIncludingNitros(); }
int CCar::GetTopSpeedIncludingNitros() const { return m_maxSpeed; }

Vector4s CCar::GetRoadVectorUnderCar() const {
  if (!m_road || m_road->m_sectionCount < 1) return Vector4s();
  return m_road->GetSection(m_section).Centre() - m_road->GetSection(m_prevSection).Centre();
}

// Not built yet beyond what the garage needs: the record keys are kept, the record itself
// is not read.
int CCar::InitCar(const CCarSettings& s, int, bool, bool) {
  m_model = s.recordIndex;
  m_package = s.packageId;
  return 0;
}
void CCar::AddPlayerCarFeatures() {}
void CCar::ComputeExtend() {}
void CCar::ComputeEnveloppe() {}
void CCar::computeMaxSpeed() {}
int CCar::GetGearChangeTime() const { return m_gearChangeTime + 4; }
int CCar::GetCurrentAcceleration12() const { return 0; }
void CCar::ResetNitro() {}
void CCar::AddNitro(float) {}
int CCar::GetNitroTimeTotal() const { return 0; }
int CCar::Limit(int x, int lo, int hi) { return x < lo ? lo : (x > hi ? hi : x); }
int CCar::Blend(int a, int b, int pct) { return a + (b - a) * Limit(pct, 0, 100) / 100; }
bool CCar::IsShortcutEdgeAround() const { return false; }
bool CCar::IgnoreCrossing() const { return true; }
bool CCar::CheckForTunnelAround(const RoadStruct*, int, int) const { return false; }
bool CCar::ShouldUpdateAndRender() const { return true; }
bool CCar::GetCumulatedTuningEffect(int, TUNING_KIT&) { return false; }
