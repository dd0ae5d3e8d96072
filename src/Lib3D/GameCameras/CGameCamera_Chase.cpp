// The chase views (5, 6 and the free view 1), the scripted pitch, yaw and zoom moves and
// the camera shake.
#include <cmath>
#include <cstdint>

#include "Assert.h"
#include "CFG.h"
#include "Game.h"
#include "Lib3D/GameCameras/CGameCamera.h"
#include "Lib3D/GameCameras/CameraCarValues.h"
#include "Lib3D/Lib3D.h"
#include "Physics/CCar.h"
#include "Physics/FixedMath.h"
#include "Physics/Map.h"
#include "Scene/Scene.h"

using namespace camera_car;
using Lib3D_NameSpace::FixFromFloat;

namespace {

// CFG rows of the chase and the shake.
enum {
  kIngameFov = 31,
  kAdvance1 = 35,
  kAdvance2 = 39,
  kHighSpeedStartPercent = 43,
  kHighSpeedDistanceAdd = 45,
  kLaunchDistance = 47,
  kLaunchSpeed = 48,
  kBrakeSpeed = 49,
  kShakeTotal = 50,
  kShakeVertical = 51,
  kShakeHorizontal = 52,
  kShakeHighSpeed = 53,
};
constexpr float kPi = 3.1415f;

int LogicRate() { return g_pMainGameClass ? g_pMainGameClass->m_stepsPerSecond : 25; }
Scene* TheScene() { return g_pMainGameClass ? g_pMainGameClass->m_scene : nullptr; }

// A move channel's current value as an angle: two turns added to a negative one first.
int ChannelAngle(float current) { return FixFromFloat(current < 0.0f ? current + 4096.0f : current); }

// |v| at most limit, keeping the sign (+limit for a positive v, else -limit).
int LimitTo(int v, int limit) {
  if (v > limit || v < -limit) return v > 0 ? limit : -limit;
  return v;
}

// The shake's own sequence: the random streams' generator over a seed of its own.
struct ShakeSequence {
  uint32_t seed;
  int Draw() {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<int>(seed >> 16);
  }
};

bool Reversing(const CCar* racer, const CCarBase& car) { return racer && SignedSpeed(car) < 0.0f && !(racer->m_flags & 0x4); }

}  // namespace

void CGameCamera::UpdateCamera_Cool(bool perFrame, CCarBase* car, const RoadSection*, const RoadSection* current,
                                    const RoadSection*, int distanceOffset, int, int yawOffset) {
  // 1.
  if (UpdateCamera_Anim(perFrame, car)) return;
  CCar* racer = car->CastToCCar();
  const Vector4s rot = car->GetCarRotation3d();
  const int sectionPitch = current ? current->m_climb : 0;
  // 2.
  if (m_view != m_prevView) {
    m_rot[0] = rot.x;
    m_rot[2] = rot.z;
    m_rot[1] = rot.y + yawOffset - 1536;
    m_roadPitch = SignedPitch(sectionPitch);
  }
  // 3.
  float B = 0.0f;
  int H = 0;
  if (racer && m_view == kViewChase1) {
    B = static_cast<float>(CameraValue(*racer, kView5Distance));
    H = CameraValue(*racer, kView5Height);
  } else if (racer && m_view == kViewChase2) {
    B = static_cast<float>(CameraValue(*racer, kView6Distance));
    H = CameraValue(*racer, kView6Height);
  }
  // 4. Whether the player's car last sped up or slowed down.
  Scene* scene = TheScene();
  const CCar* player = scene ? scene->GetPlayerCar() : nullptr;
  const float s = player ? SignedSpeed(*player) : 0.0f;
  if (s == 0.0f) m_speedFalling = m_speedRising = false;
  if (s < static_cast<float>(m_trackedSpeed)) {
    m_trackedSpeed = static_cast<int>(s);
    m_speedFalling = true;
    m_speedRising = false;
  }
  if (static_cast<float>(m_trackedSpeed) < s) {
    m_trackedSpeed = static_cast<int>(s);
    m_speedFalling = false;
    m_speedRising = true;
  }
  // 5. The camera draws back while the speed changes, fully from the reference speed on.
  if (m_speedFalling || m_speedRising) {
    const float u = CFG::Get(m_speedFalling ? kBrakeSpeed : kLaunchSpeed);
    const float V = u * 160.0f / static_cast<float>(LogicRate() * 9);
    if (V <= s)
      B = static_cast<float>(FixFromFloat(B + CFG::Get(kLaunchDistance)));
    else
      B = static_cast<float>(FixFromFloat(B + CFG::Get(kLaunchDistance) * s / V));
  }
  // 6. The road's pitch to follow: none on a long jump; faded to its opposite backing up.
  const int a = SignedPitch(sectionPitch);
  const int w = racer && (racer->m_flags & CarFlag::kWrongWay) ? -1 : 1;
  int tp = 0;
  if (!(racer && (racer->m_flags & CarFlag::kAirborne) && racer->m_jumpScale == 50)) {
    tp = w * a;
    const int top = TopDriveSpeed(*car);
    if (Reversing(racer, *car) && top != 0) {
      const float r = static_cast<float>(DriveSpeed(*car)) / static_cast<float>(top);
      if (racer->m_flags & CarFlag::kAgainstRoad)
        tp = static_cast<int>(2.0f * static_cast<float>(tp) * (1.0f - r)) - tp;
      else
        tp = tp + static_cast<int>(-2.0f * static_cast<float>(tp) * r);
    }
  }
  // 7.
  if (!perFrame) m_roadPitch = (m_roadPitch * 15 + tp) / 16;
  int p = m_roadPitch;
  // 8. The distance that keeps the car's size on screen at the current field of view.
  const float fref = CFG::Get(kIngameFov) * kPi / 180.0f;
  float fc = g_pLib3D ? g_pLib3D->m_fov * kPi / 180.0f : fref;
  // A field of view of nothing would divide by zero: the reference one serves.
  if (!(std::tan(fc) != 0.0f) || !std::isfinite(std::tan(fc))) fc = fref;
  m_chaseDist = FixFromFloat(std::tan(fref) * B / std::tan(fc) + (fc - fref) / fref * CFG::Get(kHighSpeedDistanceAdd)) +
                distanceOffset + (racer ? CameraValue(*racer, kChaseDistanceOffset) : 0);
  // 9. The drift tilts the chase views.
  const int driftRate = racer ? DriftYawRate(*racer) : 0;
  if (driftRate != 0 && (m_view == kViewChase1 || m_view == kViewChase2)) m_tiltPercent = (driftRate * -100) / 128;
  // 10.
  for (int* angle : {&m_chasePitch, &m_chaseYaw}) {
    if (*angle > 2048)
      *angle -= 2048;
    else if (*angle < 0)
      *angle += 2048;
  }
  // 11. Averaged with the update's start, except in the first chase update of a view.
  if (m_chaseView == m_view) {
    ConstrainAgle(m_chasePitch, m_prevChasePitch);
    ConstrainAgle(m_chaseYaw, m_prevChaseYaw);
    m_chaseDist = (15 * m_prevChaseDist + m_chaseDist) / 16;
    m_chasePitch = (7 * m_prevChasePitch + m_chasePitch) / 8;
    m_chaseYaw = (7 * m_prevChaseYaw + m_chaseYaw) / 8;
  } else {
    m_prevChasePitch = m_chasePitch;
    m_prevChaseYaw = m_chaseYaw;
    m_prevChaseDist = m_chaseDist;
  }
  // 12.
  const int dist = m_chaseDist + driftRate;
  // 13. A scripted pitch replaces the road's; a scripted yaw is added.
  if (m_movePitch[kMoveTarget] != -1.0f)
    p = ChannelAngle(m_movePitch[kMoveCurrent]);
  else
    m_movePitch[kMoveCurrent] = static_cast<float>(p);
  const int yo = m_moveYaw[kMoveCurrent] == -1.0f ? 0 : ChannelAngle(m_moveYaw[kMoveCurrent]);
  // 14.
  int pitch = p + m_chasePitch, yaw = yo + m_chaseYaw;
  const int roll = 0;
  // 15.
  m_shakeOffset = Vector4s();
  if (racer && !racer->m_raceFinished) {
    Vector4s angles(pitch, yaw, roll);
    UpdateShake(car, angles, m_shakeOffset);
    pitch = angles.x;
    yaw = angles.y;
  }
  // 16. Backing up turns the view toward the rear, half a turn at the top drive speed.
  if (m_movePitch[kMoveTarget] == -1.0f && m_moveYaw[kMoveTarget] == -1.0f && Reversing(racer, *car)) {
    const int top = TopDriveSpeed(*car);
    if (top != 0) yaw += (DriveSpeed(*car) * m_side * 1024) / top;
  }
  m_rot[0] = pitch;
  m_rot[1] = yaw;
  m_rot[2] = roll;
  // 17. The zoom as minus a fraction of 4096; the shake offset in the camera's frame.
  const int zoom = FixFromFloat((static_cast<float>(FixFromFloat(m_moveZoom[kMoveCurrent])) / -100.0f) * 4096.0f);
  const CMatrix44 R = Rotation(pitch, roll, yaw);
  const Vector4s o = m_shakeOffset;
  for (int i = 0; i < 3; ++i) m_shakeOffset[i] = (R.e[i] * o.x + R.e[3 + i] * o.y + R.e[6 + i] * o.z) >> 12;
  // 18. dist behind the car along the view, H above it, looking k ahead.
  const Vector4s P = Position(*car, perFrame);
  if (!ChaseHeld(*car)) {
    const Vector4s f((R.e[6] * zoom) >> 12, (R.e[7] * zoom) >> 12, (R.e[8] * zoom) >> 12);
    m_pos = P + m_shakeOffset - Vector4s((f.x * dist) >> 12, (f.y * dist) >> 12, (f.z * dist) >> 12);
    m_pos.y += H + (racer ? CameraValue(*racer, kChaseHeightOffset) : 0);
    const int k = m_view == kViewChase1 ? static_cast<int>(CFG::Get(kAdvance1))
                                        : (m_view == kViewChase2 ? static_cast<int>(CFG::Get(kAdvance2)) : 0);
    m_target = P + m_shakeOffset + Vector4s((f.x * k) >> 12, (f.y * k) >> 12, (f.z * k) >> 12);
  } else {
    m_target = P;
  }
  // 19.
  m_chaseView = m_view;
}

void CGameCamera::UpdateCameraMovement() {
  // 1.
  if (m_movePitch[kMoveCurrent] == -1.0f && m_moveYaw[kMoveCurrent] == -1.0f && m_moveZoom[kMoveCurrent] == -1.0f)
    return;
  // 2, 3. Pitch, yaw, zoom; a channel at rest on its neutral value goes idle.
  struct Channel {
    float* c;
    float neutral;
  };
  for (const Channel& ch : {Channel{m_movePitch, 0.0f}, Channel{m_moveYaw, 0.0f}, Channel{m_moveZoom, 100.0f}}) {
    float* c = ch.c;
    if (c[kMoveStart] != c[kMoveTarget]) {
      if (std::fabs(c[kMoveTarget] - c[kMoveCurrent]) >= std::fabs(c[kMoveStep])) {
        c[kMoveCurrent] += c[kMoveStep];
      } else {
        c[kMoveCurrent] = c[kMoveTarget];
        c[kMoveStart] = c[kMoveTarget];
      }
    }
    if (c[kMoveStart] == c[kMoveTarget] && c[kMoveCurrent] == ch.neutral) c[kMoveStart] = c[kMoveTarget] = -1.0f;
  }
}

void CGameCamera::SetCameraMovementPY(int pitch, int yaw, int steps, int zoom) {
  // 1. Fewer than one step arrives at the next update (a count below 0 would move away).
  if (steps == 0) AssertFailed("src/Lib3D/GameCameras/CGameCamera", "SetCameraMovementPY", 838);
  if (steps < 1) steps = 1;
  // 2.
  const float cp = m_movePitch[kMoveCurrent] == -1.0f ? 0.0f : m_movePitch[kMoveCurrent];
  const float cy = m_moveYaw[kMoveCurrent] == -1.0f ? 0.0f : m_moveYaw[kMoveCurrent];
  const float n = static_cast<float>(steps);
  m_movePitch[kMoveStep] = (static_cast<float>(pitch) - cp) / n;
  m_moveYaw[kMoveStep] = (static_cast<float>(yaw) - cy) / n;
  m_moveZoom[kMoveStep] = (static_cast<float>(zoom) - m_moveZoom[kMoveCurrent]) / n;
  // 3.
  m_movePitch[kMoveStart] = m_movePitch[kMoveCurrent] = cp;
  m_movePitch[kMoveTarget] = static_cast<float>(pitch);
  m_moveYaw[kMoveStart] = m_moveYaw[kMoveCurrent] = cy;
  m_moveYaw[kMoveTarget] = static_cast<float>(yaw);
  m_moveZoom[kMoveStart] = m_moveZoom[kMoveCurrent];
  m_moveZoom[kMoveTarget] = static_cast<float>(zoom);
}

void CGameCamera::ResetMovement() {
  for (float& v : m_movePitch) v = -1.0f;
  for (float& v : m_moveYaw) v = -1.0f;
  m_moveZoom[kMoveStart] = m_moveZoom[kMoveTarget] = m_moveZoom[kMoveStep] = -1.0f;
  m_moveZoom[kMoveCurrent] = 100.0f;
}

void CGameCamera::ConstrainAgle(int& current, int& previous) {
  if (previous - current > 1024)
    previous -= 2048;
  else if (previous - current < -1024)
    previous += 2048;
}

void CGameCamera::SetShake(float amplitude, int steps) {
  if (steps > 1) {
    m_shakeStep = (amplitude - m_shakeAmp) / static_cast<float>(steps);
    m_shakeStepsLeft = steps;
  } else {
    m_shakeStepsLeft = 0;
    m_shakeAmp = amplitude;
  }
}

void CGameCamera::UpdateShake(CCarBase* car, Vector4s& angles, Vector4s& offset) {
  CCar* racer = car ? car->CastToCCar() : nullptr;
  if (!racer) return;
  const int fps = LogicRate();
  const bool airborne = (racer->m_flags & CarFlag::kAirborne) != 0;
  ShakeSequence sequence{static_cast<uint32_t>(ShakeSeedValue(*racer))};
  if (!airborne) {
    // 1. The ramp; one that ends at 3.0 or less switches the shake off.
    if (m_shakeStepsLeft != 0) {
      --m_shakeStepsLeft;
      m_shakeAmp += m_shakeStep;
    }
    if (m_shakeStepsLeft <= 0 && m_shakeAmp <= 3.0f) m_shakeAmp = 0.0f;
    float A = m_shakeAmp;
    // 2. Above a share of the top speed the shake grows (a car without one gets none).
    const int v = FixFromFloat(static_cast<float>(fps * 9) * SignedSpeed(*car) / 160.0f);
    const int top = (racer->m_topSpeed * fps * 9) / 160;
    const int threshold = FixFromFloat(CFG::Get(kHighSpeedStartPercent) * static_cast<float>(top) / 100.0f);
    if (v > threshold && top > threshold) {
      const float e = CFG::Get(kShakeHighSpeed) * static_cast<float>(v - threshold) / static_cast<float>(top - threshold);
      if (A < e)
        A = e;
      else
        A += e * 0.25f;
    }
    // 3. The position offsets.
    const float scale = CFG::Get(kShakeTotal) / 10000.0f * A;
    const int h = static_cast<int>(CFG::Get(kShakeHorizontal)), g = static_cast<int>(CFG::Get(kShakeVertical));
    offset.x = h == 0 ? 0 : FixFromFloat(static_cast<float>(sequence.Draw() % (2 * h) - h) * scale);
    offset.y = g == 0 ? 0 : FixFromFloat(static_cast<float>(sequence.Draw() % (2 * g) - g) * scale);
  }
  const int n = (3 * fps) / 4;
  if (n == 0) return;
  // 4. A hard contact shakes the angles, bounded by the car's two largest impact angles.
  const int c = racer->m_impactCountdown;
  if (c != 0) {
    const int dp = c * ((sequence.Draw() & 31) - 16) / n;
    angles.x += LimitTo(dp, CameraValue(*racer, kImpactPitchLimit));
    const int dy = c * ((sequence.Draw() & 15) - 8) / n;
    angles.y += LimitTo(dy, CameraValue(*racer, kImpactYawLimit));
  }
  // 5. The wobble of a strong impact on the main route, a cosine of the seed value.
  const RoadStruct* road = racer->m_road;
  const int W = racer->m_impactHold, S = racer->m_impactStrength;
  if (road && racer->m_section < road->m_mainSectionCount && W != 0 && S != 0 && !airborne) {
    const float m = std::fmin(8.0f * static_cast<float>(S), 65536.0f);
    const int phase = (ShakeSeedValue(*racer) * 1571 + 512) & 2047;
    const int cosine = static_cast<int16_t>(Lib3D_NameSpace::TSIN[phase]) / 4;
    angles.y += (((FixFromFloat(m * static_cast<float>(W)) >> 12) * cosine) / n) >> 12;
  }
}
