// The traffic cars on screen: each car's display matrix from the road's slope under it, its
// heading, its brake dip and bounce and its crash or push turn (the angles recorded while a
// race is recorded and taken back in its replay), and the drawing of the cars in play and
// of their shadows.
#include "Game.h"
#include "Lib3D/Lib3D.h"
#include "Lib3D/Light.h"
#include "Lib3D/MtxStack.h"
#include "Lib3D/Shader/Shader.h"
#include "Physics/CTrafficCar.h"
#include "Physics/Map.h"
#include "Scene/CarSceneObject.h"
#include "Scene/Scene.h"

namespace {

constexpr float kRadiansPerUnit = 6.2831855f * (1.0f / 2048.0f);
constexpr float kDegreesPerRadian = 57.29578f;
constexpr float kRadiansPerDegree = 0.017453292f;
// Squared distance from the camera beyond which a traffic car is not drawn (10000 units).
constexpr float kDrawDistance2 = 100000000.0f;
// A crash or push turns the car about the point this high above its origin.
constexpr float kTurnHeight = 50.0f;
constexpr int kTiltSet = 2, kHeadingSet = 0, kCrashSet = 1;
constexpr int kPresetParameter = 1;
constexpr int kDrawFlags = 0x8001;

float Rad(int v) { return static_cast<float>(v) * kRadiansPerUnit; }

// a = Tr(0, 0, h) x a x Tr(0, 0, -h), built in `scratch`.
void AboutRaisedPoint(CMatrix& a, CMatrix& scratch) {
  scratch.LoadIdentity();
  scratch.Translate(0.0f, 0.0f, kTurnHeight);
  scratch.Mult(a);
  scratch.Translate(0.0f, 0.0f, -kTurnHeight);
  a.Load(scratch);
}

Vector3d AsFloats(const Vector4s& p) {
  return Vector3d(static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z));
}

}  // namespace

void Scene::UpdateTrafficCarsMatrices(unsigned char) {
  const int n = m_trafficCount < m_trafficCars.Size() ? m_trafficCount : m_trafficCars.Size();
  if (!m_trafficEnabled || n < 1) return;
  Game* game = m_game ? m_game : g_pMainGameClass;
  const bool recording = game && game->IsRecordingRace();
  const bool replay = game && game->IsReplay();
  const bool started = m_startCountdown < 1;
  CMatrix& T = m_scratchMatrices[0];
  CMatrix& M = m_scratchMatrices[1];
  CMatrix& A = m_scratchMatrices[2];
  CMatrix& X = m_scratchMatrices[3];
  for (int i = 0; i < n; ++i) {
    CTrafficCar& car = m_trafficCars[i];
    // 1. The road's tilt: the neighbour's slope blended into the section's own over the
    // first half of the section, the section's stored matrix over the second.
    const int f = car.m_roadFactor;
    if (f >= 2048) {
      T.Load(car.GetSection().m_slopeMatrix);
    } else {
      const RoadSection& r = car.GetSection();
      const RoadSection& q = car.GetPrevSectionCar(1);
      int p0 = q.m_climb, y0 = q.m_heading, p1 = r.m_climb, y1 = r.m_heading;
      CMap::InterpolationModulo(p0, p1, 2048);
      CMap::InterpolationModulo(y0, y1, 2048);
      const int pitch = (p0 * (2048 - f) + p1 * f) / 2048;
      const int yaw = (y0 * (2048 - f) + y1 * f) / 2048;
      T.LoadIdentity();
      T.DefRotateZ(Rad(yaw));
      T.RotateX(Rad(pitch));
      T.RotateZ(Rad(-yaw));
    }
    // 2.
    float ea = 0, eb = 0, ec = 0;
    T.GetEulerAngles(ea, eb, ec, 21);
    if (recording)
      game->RecordRotation(i, static_cast<int>(ea * kDegreesPerRadian), static_cast<int>(eb * kDegreesPerRadian), 0,
                           kTiltSet, true);
    if (replay) {
      const Vector4s r = game->GetReplayRotation(i, kTiltSet, true);
      T.DefRotateZ(static_cast<float>(r.y) * kRadiansPerDegree);
      T.RotateX(static_cast<float>(r.x) * kRadiansPerDegree);
      T.RotateZ(static_cast<float>(r.y) * -kRadiansPerDegree);
    }
    // 3. (A replayed heading shows from the next call on.)
    int heading = car.m_trafficYaw, pitch = 0, roll = 0;
    if (recording) game->RecordRotation(i, 0, heading, 0, kHeadingSet, true);
    if (replay && started) car.m_trafficYaw = game->GetReplayRotation(i, kHeadingSet, true).y;
    // 4.
    const Vector4s P = replay ? car.m_pos : car.m_displayPosInt;
    // 5.
    if (car.m_brakeAnimState != -1) {
      car.UpdateForcedBrakeAnim(pitch, heading, roll);
      pitch = static_cast<int>(-car.m_animPitch);
    }
    if (car.m_bounceAnimState != -1) car.UpdateBounceAnim(pitch, roll, heading);
    // 6.
    M.LoadIdentity();
    M.Mult(T);
    M.RotateZ(Rad(heading));
    M.RotateX(Rad(-pitch));
    M.RotateY(Rad(roll));
    M.SetTranslation(static_cast<float>(-P.x), static_cast<float>(P.z), static_cast<float>(P.y));
    // 7. The crash turn, its first two and last two components exchanged.
    if (car.m_crashFrame != -1 || (replay && game->IsReplayCrashing(i, true))) {
      Quat4s q;
      if (replay)
        q = game->GetCrashQuat(i, true);
      else
        car.GetCrashQuat(q);
      if (recording) game->SaveCrashQuat(i, true);
      const Quat Q(q.x / 65536.0f, q.y / 65536.0f, q.z / 65536.0f, q.w / 65536.0f);
      A.LoadIdentity();
      A.SetQuaternion(Q.y, Q.x, Q.w, Q.z);
      AboutRaisedPoint(A, X);
      car.m_crashYaw = static_cast<int>(static_cast<float>(car.m_trafficYaw) + Q.getYaw() * 2048.0f / 6.2831855f);
      if (recording) game->RecordRotation(i, car.m_crashYaw, 0, 0, kCrashSet, true);
      if (replay && started) car.m_crashYaw = game->GetReplayRotation(i, kCrashSet, true).x;
      M.Mult(A);
    }
    // 8. The push turn, components in order; never recorded.
    if (car.m_pushFrame != -1) {
      Quat4s q;
      car.GetPushQuat(q);
      A.LoadIdentity();
      A.SetQuaternion(q.x / 65536.0f, q.y / 65536.0f, q.z / 65536.0f, q.w / 65536.0f);
      AboutRaisedPoint(A, X);
      M.Mult(A);
    }
    // 9.
    if (i < m_trafficArrayCount && m_trafficMatrices) m_trafficMatrices[i].Load(M);
    // 10. In slow motion the advance between steps moves the display.
    if (!game || game->m_slowMotionDivisor == 0) {
      car.m_displayPos = AsFloats(car.m_pos);
      car.m_displayStart = car.m_displayPos;
      car.m_displayPosInt = car.m_pos;
    }
  }
}

void Scene::RenderTrafficShadows() {
  if (!m_trafficEnabled || !g_pLib3D) return;
  Game* game = m_game ? m_game : g_pMainGameClass;
  const bool replay = game && game->IsReplay();
  // 1.
  Vector3d light;
  // (Omni and spot lights have a position; a specular one gives none.)
  if (m_lights && m_lightCount > 0 && m_lights[0] && m_lights[0]->getType() < 2) {
    const float* p = static_cast<LightOmni*>(m_lights[0])->getPos();
    light = Vector3d(p[0], p[1], p[2]);
  }
  // 2.
  g_pLib3D->EnableClientStateColorArray(false);
  // 3.
  const int n = m_trafficCount < m_trafficArrayCount ? m_trafficCount : m_trafficArrayCount;
  for (int i = 0; i < n && i < m_trafficCars.Size() && m_trafficObjects; ++i) {
    TrafficSceneObject* o = m_trafficObjects[i];
    if (!o || (!o->m_visible && !replay) || o->m_camDist2 > kDrawDistance2) continue;
    if (m_trafficCars[i].m_trafficFlags & kTrafficOutOfPlay) continue;
    g_pLib3D->m_crtStack->PushMatrix();
    o->RenderTrafficShadow(light, 0);
    g_pLib3D->m_crtStack->PopMatrix();
  }
}

void Scene::RenderTrafficCars() {
  if (!m_trafficEnabled || !g_pLib3D) return;
  Game* game = m_game ? m_game : g_pMainGameClass;
  const bool recording = game && game->IsRecordingRace();
  const bool replay = game && game->IsReplay();
  // 1.
  g_pLib3D->EnableClientStateColorArray(false);
  // 2.
  const int n = m_trafficCount < m_trafficArrayCount ? m_trafficCount : m_trafficArrayCount;
  for (int i = 0; i < n && i < m_trafficCars.Size() && m_trafficObjects; ++i) {
    CTrafficCar& car = m_trafficCars[i];
    TrafficSceneObject* o = m_trafficObjects[i];
    if (replay) game->GetReplayPosition(i, true);
    if (!o || !o->m_visible || o->m_camDist2 > kDrawDistance2 || (car.m_trafficFlags & kTrafficOutOfPlay)) continue;
    g_pLib3D->m_crtStack->PushMatrix();
    const TRAFFIC_DISTRIB* e = reinterpret_cast<const TRAFFIC_DISTRIB*>(car.m_damageRecord);
    const int entryPreset = e ? e->preset : 0;
    if (recording) game->RecordParameter(i, kPresetParameter, entryPreset, true);
    int p = entryPreset;
    if (replay && m_startCountdown < 1) p = game->GetReplayParameter(i, kPresetParameter, true);
    // A replayed preset the car does not have shows its first.
    if (p < 0 || p >= car.m_presetCount) p = 0;
    Shader::staticForcedR = car.m_presets[p][0] / 255.0f;
    Shader::staticForcedG = car.m_presets[p][1] / 255.0f;
    Shader::staticForcedB = car.m_presets[p][2] / 255.0f;
    Shader::staticForcedA = 1.0f;
    const bool crashed = replay ? game->IsReplayCrashing(i, true) : (e && (e->state & TRAFFIC_DISTRIB::kCrashed));
    o->RenderCar(crashed ? 0 : kDrawFlags, 0.0f);
    g_pLib3D->m_crtStack->PopMatrix();
  }
  // The cars drawn after the traffic keep their own colours.
  Shader::staticForcedR = Shader::staticForcedG = Shader::staticForcedB = Shader::staticForcedA = 1.0f;
}
