// The race camera's state, its view choice, one update in its fifteen steps and every view
// but the chase (CGameCamera_Chase.cpp).
#include "Lib3D/GameCameras/CGameCamera.h"

#include <android/log.h>

#include <cstdint>
#include <cstdlib>

#include "CFG.h"
#include "CGameSettings.h"
#include "Game.h"
#include "Lib3D/GameCameras/CameraCarValues.h"
#include "Physics/CCar.h"
#include "Physics/CollideCar.h"
#include "Physics/FixedMath.h"
#include "Physics/Map.h"
#include "Random.h"
#include "Scene/CGameObjectAnim.h"
#include "Scene/Scene.h"
#include "Scripting/CGameResource.h"
#include "Sound/SoundManager.h"

using namespace camera_car;
using Lib3D_NameSpace::FixFromFloat;

namespace {

constexpr int kInteriorHeightRow = 40;  // CAMERA_INTERIOR_HEIGHT, for a car without a record
constexpr int kSkipIntroSample = 150;
constexpr int kViewChangeEvent = 1;
constexpr int kNoBlendAfterSkip = 25;

// These helpers let the camera work without a game: the scene is then null, no replay is running
// and the logic rate counts as 25 steps a second.
Game* TheGame() { return g_pMainGameClass; }
Scene* TheScene() { return g_pMainGameClass ? g_pMainGameClass->m_scene : nullptr; }
bool InReplay() { return g_pMainGameClass && g_pMainGameClass->IsReplay(); }
int LogicRate() { return g_pMainGameClass ? g_pMainGameClass->m_stepsPerSecond : 25; }

// Tests by exclusion, so an unknown view number counts as a chase view, in step with the default
// case of RunView.
bool IsChaseView(int view) {
  return view != CGameCamera::kViewIntro && view != CGameCamera::kViewCrash && view != CGameCamera::kViewRoadside &&
         view != CGameCamera::kViewInterior && view != CGameCamera::kViewStill;
}

// A drawing-coordinate point (x, y, z) in physics axes: (-x, z, y), truncated.
Vector4s FromDrawing(float x, float y, float z) { return Vector4s(FixFromFloat(-x), FixFromFloat(z), FixFromFloat(y)); }
Vector4s WaypointPosition(const WAYPOINT& w) { return FromDrawing(w.position[0], w.position[1], w.position[2]); }
// The inverse of FromDrawing: x changes sign again and y and z swap back.
void ToDrawing(const Vector4s& p, float out[3]) {
  out[0] = static_cast<float>(-p.x);
  out[1] = static_cast<float>(p.z);
  out[2] = static_cast<float>(p.y);
}

// ((4096 - f) a + f b) / 4096, toward zero.
int Lerp12(int a, int b, int f) { return static_cast<int>((static_cast<int64_t>(4096 - f) * a + static_cast<int64_t>(f) * b) / 4096); }

void NoteViewChange(int from, int to) {
  if (from != to) __android_log_print(ANDROID_LOG_INFO, "Camera", "view %d -> %d", from, to);
}

}  // namespace

CGameCamera::CGameCamera() {
  m_view = m_baseView = Profile()->GetIngameCameraView();
  // -1 matches no view number, so the first update counts as a change of view and runs the entry
  // code of whichever view is set.
  m_prevView = -1;
  m_chaseView = -1;
  m_fixedPointFovDistance = 200;
  m_side = 0;
  m_wasDrifting = 0;
  m_noBlendSteps = 0;
  m_fixedPosWaypoint = nullptr;
  m_fixedTargetWaypoint = nullptr;
  ResetMovement();
}

CGameCamera::~CGameCamera() {}

CMatrix44 CGameCamera::Rotation(int pitch, int roll, int yaw) {
  CMatrix44 r;
  r.DefRotateY(yaw);
  r.RotateZ(roll);
  r.RotateX(pitch);
  return r;
}

Vector4s CGameCamera::Forward(int pitch, int roll, int yaw) {
  const CMatrix44 r = Rotation(pitch, roll, yaw);
  return Vector4s(-r.e[6], -r.e[7], -r.e[8]);
}

Vector4s CGameCamera::Along(const Vector4s& p, const Vector4s& f, int d) {
  // Direction components are 4096ths, hence the shift: with f.z = -4096 and d = 1500 the point
  // moves 1500 units toward negative z.
  return Vector4s(p.x + ((f.x * d) >> 12), p.y + ((f.y * d) >> 12), p.z + ((f.z * d) >> 12));
}

// The order of the steps matters. The view is settled before its handler runs; the handler writes
// m_pos and m_target; walls and the dome then correct m_pos; the blend comes last and derives
// m_displayPos from the corrected position. m_prevView is written at the very end, so the steps
// before it can recognise a view's first update.
void CGameCamera::Update(bool perFrame, const RoadStruct* road, CCarBase* car, int viewRequest, int distanceOffset,
                         int extra, int yawOffset) {
  if (!car) return;
  CCar* racer = car->CastToCCar();
  // 1. Start-of-update copies.
  m_prevPos = m_pos;
  m_prevChasePitch = m_chasePitch;
  m_prevChaseYaw = m_chaseYaw;
  m_prevChaseDist = m_chaseDist;
  // Cleared at each update, so a tilt lasts only while something sets it again.
  m_tiltPercent = 0;
  // 2. The side kept while backing up and in the intro.
  if (SignedSpeed(*car) < 0.0f || m_view == kViewIntro) {
    // Drawn once and kept until the car stops backing up or the intro ends; a new draw at each
    // update would throw the camera from side to side.
    if (m_side == 0) m_side = getRand(0, 1) == 0 ? 1 : -1;
  } else {
    m_side = 0;
  }
  // 3.
  UpdateCameraMovement();
  // 4. The player's requests, outside a replay and between blends.
  if (!InReplay() && m_blendSteps < 0) {
    if (viewRequest == kRequestNext) {
      // The player's views form a ring: next from 6 gives 4, and previous from 4 gives 6, because
      // 3 is already the roadside view.
      SetView(m_view + 1 > kViewChase2 ? kViewInterior : m_view + 1);
      // Also locks out further requests. The counter reaches 0 at the end of the tenth update, the
      // eleventh sets it to -1, and the twelfth accepts a request again.
      m_blendSteps = kBlendUpdates;
    } else if (viewRequest == kRequestPrevious) {
      SetView(m_view - 1 <= kViewRoadside ? kViewChase2 : m_view - 1);
      m_blendSteps = kBlendUpdates;
    }
  }
  // 5.
  if (m_view == kViewRoadside && m_view != m_prevView) SetNewFixedPointLocation(car);
  // 6. The sections around the car; the chase views' base angles.
  const RoadSection* next = &car->GetNextSectionCar(1);
  const RoadSection* current = &car->GetSection();
  const RoadSection* previous = &car->GetPrevSectionCar(1);
  if (m_view == kViewChase1 || m_view == kViewChase2) {
    // Views 5 and 6 begin each update level and in line with the car; view 1 skips this and starts
    // from the angles already stored.
    m_chasePitch = 0;
    m_chaseYaw = car->GetCarRotation3d().y;
  }
  // 7.
  RunView(perFrame, car, next, current, previous, distanceOffset, extra, yawOffset);
  // 8.
  if (m_rot[1] < 0)
    m_rot[1] += 2048;
  else if (m_rot[1] > 2048)
    m_rot[1] -= 2048;
  // 9. Blends: after a drift's exit, on leaving the intro or the crash view.
  if (racer && DriftExitState(*racer) == 0 && m_wasDrifting != 0) m_blendSteps = kBlendUpdates;
  // m_prevView still holds the view of the last update, so a change made by SetView or
  // RestoreBaseView between updates is noticed here as well.
  if (m_prevView == kViewIntro && m_view != kViewIntro) m_blendSteps = kBlendUpdates;
  if (m_prevView == kViewCrash && m_view != kViewCrash) m_blendSteps = kBlendUpdates;
  // 10. Out of walls and impassable sections; r grows from 65 level to 140 looking down.
  const int q = m_rot[0] < 0 ? -m_rot[0] : 0;
  // A weighted mean over 512, a quarter turn: pitch 0 gives 65, -256 gives 102 and -512 gives 140.
  const int r = ((512 - q) * 65 + q * 140) >> 9;
  if (road) {
    const bool borders =
        m_view == kViewCrash || (IsChaseView(m_view) && car->m_section < road->m_mainSectionCount);
    int section = car->m_section;
    CCollideCar::ConstrainSphereToRoad(*car, m_pos, 75, r, *road, section, borders);
  }
  // 11.
  const Vector4s P = Position(*car, perFrame);
  // 12.
  if (!m_fixedPosWaypoint && !m_fixedTargetWaypoint) KeepAboveCar(car, P, r);
  // 13.
  m_rot[0] &= 2047;
  // The mask left 0 to 2047, and the upper half stands for negative angles: -100 becomes 1948 and
  // returns to -100, while 2100 ends as 52.
  if (m_rot[0] > 1024) m_rot[0] -= 2048;
  // 14.
  BlendDisplayPosition(P);
  // 15.
  m_wasDrifting = racer ? DriftExitState(*racer) : 0;
  m_prevView = m_view;
}

void CGameCamera::RunView(bool perFrame, CCarBase* car, const RoadSection* next, const RoadSection* current,
                          const RoadSection* previous, int distanceOffset, int extra, int yawOffset) {
  switch (m_view) {
    case kViewIntro: UpdateCamera_Intro(perFrame, car); break;
    case kViewCrash: UpdateCamera_Crash(perFrame, car); break;
    case kViewRoadside: UpdateCamera_FixedPoint(perFrame, car); break;
    case kViewInterior: UpdateCamera_Interior(perFrame, car, current); break;
    case kViewStill: UpdateCamera_Heli(); break;
    default: UpdateCamera_Cool(perFrame, car, next, current, previous, distanceOffset, extra, yawOffset); break;
  }
}

// Keeps the camera from sinking into the car. The interior view, and a car that is no CCar in
// whatever view, get a pitch clamp; the other views get a minimum height that depends on the
// ground distance to the car.
void CGameCamera::KeepAboveCar(CCarBase* car, const Vector4s& P, int r) {
  const CCar* racer = car->CastToCCar();
  if (m_view == kViewInterior || !racer) {
    // Within the car's own pitch and 64 above it (angles taken signed, as the camera's).
    const int lo = SignedPitch(car->GetCarRotation3d().x & 2047);
    // With a car pitch of 2000, lo is -48 and the camera's pitch stays between -48 and 16.
    if (m_rot[0] < lo) m_rot[0] = lo;
    if (m_rot[0] > lo + 64) m_rot[0] = lo + 64;
    return;
  }
  // A dome over the car: R wide, its top r + 1.5 x the car's height above the car.
  const Vector4s& box = racer->m_extentMax;
  const int L = Lib3D_NameSpace::ISqrt(static_cast<unsigned>(box.x * box.x + box.z * box.z));
  // For x = 60, z = 80 and r = 65, L is 100 and R is 133 + 65 = 198.
  const int R = 4 * L / 3 + r;
  if (R == 0) return;
  const int64_t dx = m_pos.x - P.x, dz = m_pos.z - P.z;
  // Squared in 64 bits, since a ground distance above 46340 would overflow an int.
  const int64_t Q = dx * dx + dz * dz;
  // A parabola over the squared distance. With R = 198, r = 65 and a box height of 40 the top lies
  // 125 above the car, at distance 99 the surface is 94 above it, and at 198 it meets the car's
  // own height. The camera is only ever raised to it, never lowered.
  const int64_t h = P.y + (static_cast<int64_t>(r + 3 * box.y / 2) * (R - Q / R)) / R;
  if (h > m_pos.y) m_pos.y = static_cast<int>(h);
}

void CGameCamera::BlendDisplayPosition(const Vector4s& P) {
  int& t = m_blendSteps;
  if (t <= 0) {
    m_displayPos = m_pos;
    m_blendCarPos = P;
    // This one idle update between 0 and -1 is what reopens the view requests in Update.
    if (t == 0) t = -1;
    return;
  }
  // After an idle update both values still describe the old view. Storing their difference, not a
  // fixed point, lets the old standpoint travel with the car during the blend.
  if (t == kBlendUpdates) m_blendOffset = m_displayPos - m_blendCarPos;
  if (m_noBlendSteps > 0) {
    // Counted down only while a blend runs: the first blend after SkipIntro uses ten of the 25,
    // and the rest carry over to later blends.
    --m_noBlendSteps;
    m_displayPos = m_pos;
  } else {
    // From where the old camera stood relative to the car toward the new camera.
    for (int i = 0; i < 3; ++i) m_displayPos[i] = m_pos[i] + ((m_blendOffset[i] + P[i] - m_pos[i]) * t) / kBlendUpdates;
  }
  // t is the weight of the old standpoint in tenths: 10 shows it exactly, 5 lies half way and 1
  // leaves a tenth. The idle branch then shows m_pos itself.
  --t;
}

void CGameCamera::SetView(int view) {
  Game* game = TheGame();
  if (!InReplay() && m_view == kViewCrash && view != kViewCrash)
    if (Scene* scene = TheScene()) scene->ChangeLogicalFPS(9, 10);
  NoteViewChange(m_view, view);
  m_view = view;
  if (game && game->IsRecordingRace()) game->AddEventToFrame(kViewChangeEvent, view);
  // Views outside 4 to 6 leave m_baseView and the profile alone, so RestoreBaseView can return to
  // the player's last choice after a crash or an intro.
  if (view >= kViewInterior && view <= kViewChase2) {
    m_baseView = view;
    if (!InReplay()) Profile()->SetIngameCameraView(view);
  }
}

void CGameCamera::RestoreBaseView() {
  Game* game = TheGame();
  // The profile's value is only tested. What gets restored is m_baseView, which SetView keeps up
  // to date and which becomes 5 when the profile's value is out of range.
  const int chosen = Profile()->GetIngameCameraView();
  if (chosen < kViewInterior || chosen > kViewChase2) {
    // A replay never writes the profile.
    if (!InReplay()) Profile()->SetIngameCameraView(kViewChase1);
    m_baseView = kViewChase1;
  }
  if (game && game->IsRecordingRace()) game->AddEventToFrame(kViewChangeEvent, m_baseView);
  NoteViewChange(m_view, m_baseView);
  m_view = m_baseView;
}

void CGameCamera::SkipIntro() {
  if (m_view != kViewIntro) return;
  Game* game = TheGame();
  Scene* scene = TheScene();
  SoundManager* sounds = game ? game->m_soundManager : nullptr;
  // 1.
  if (sounds) sounds->stopAllSfx(-1);
  // 2.
  if (scene && scene->m_cutscene) {
    scene->m_cutscene->SkipToEnd();
    scene->m_cutscene->Reset();
    // Without this pointer UpdateCamera_Anim returns false at the next update, and the cut-scene's
    // hold on the camera ends.
    scene->m_cutscene = nullptr;
    if (sounds) sounds->SampleStart(kSkipIntroSample, false, 0, 0);
  }
  // 3.
  if (scene) scene->m_startCountdown = 1;
  // 4.
  m_noBlendSteps = kNoBlendAfterSkip;
  SetShake(0.0f, 1);
  m_animating = false;
  // 5, 6.
  if (scene) {
    scene->SetFade(-1.0f, 0.0f, 5);
    scene->ResetCarsQuadrant();
  }
}

bool CGameCamera::UpdateCamera_Anim(bool perFrame, CCarBase* car) {
  Scene* scene = TheScene();
  CGameObjectAnim* anim = scene ? scene->m_cutscene : nullptr;
  // 1.
  if (!anim || anim->m_crtFrame >= anim->m_frameCount) {
    m_animating = false;
    return false;
  }
  // 2. One frame a logic step; the last one still places the camera.
  if (!perFrame) {
    anim->Update();
    if (anim->m_crtFrame >= anim->m_frameCount) {
      anim->Reset();
      // Cleared before SkipIntro, which then passes over its own cut-scene branch: a cut-scene
      // that runs out by itself does not start the skip sample.
      scene->m_cutscene = nullptr;
      SkipIntro();
    }
  }
  // 3. The start waits while the cut-scene plays.
  int& countdown = scene->m_startCountdown;
  // Values 2 to 4 are pushed back to 5, so the countdown cannot run out. The 1 that SkipIntro
  // writes lies below this range and stays.
  if (countdown >= 2 && countdown <= 4) countdown = 5;
  // 4. The camera object's own position and look-at point.
  m_pos = FromDrawing(m_position.x, m_position.y, m_position.z);
  m_target = FromDrawing(m_lookAt.x, m_lookAt.y, m_lookAt.z);
  // 5.
  const CCar* racer = car->CastToCCar();
  if (racer && !racer->m_raceFinished) {
    Vector4s angles;
    m_shakeOffset = Vector4s();
    UpdateShake(scene->GetPlayerCar(), angles, m_shakeOffset);
    // The same offset goes to position and target, so the camera shifts without turning. The
    // angles from UpdateShake are dropped, since a cut-scene aims by points.
    m_pos += m_shakeOffset;
    m_target += m_shakeOffset;
  }
  // 6.
  ToDrawing(m_pos, m_animRenderPos);
  ToDrawing(m_target, m_animRenderTarget);
  // Set even if SkipIntro has just cleared it, so the last frame still counts as animated; the
  // next update finds no cut-scene and clears it.
  m_animating = true;
  // 7. A car the cut-scene names, racers first, then police; one outside the list is ignored.
  const int look = anim->m_lookAtCar;
  // Only the render target is replaced; m_target keeps the cut-scene's own look-at point.
  if (look >= 0 && look < scene->m_carList.Count())
    if (const CCar* target = scene->m_carList[look]) ToDrawing(Position(*target, perFrame), m_animRenderTarget);
  return true;
}

void CGameCamera::UpdateCamera_Intro(bool perFrame, CCarBase* car) {
  // While a cut-scene places the camera, the scripted intro below neither moves it nor advances
  // m_introStep.
  if (UpdateCamera_Anim(perFrame, car)) return;
  // 1.
  if (m_prevView != kViewIntro) m_introStep = 0;
  // 2.
  const CCar* racer = car->CastToCCar();
  const int h = racer ? CameraValue(*racer, kChaseHeightOffset) : 0;
  const int d = racer ? CameraValue(*racer, kChaseDistanceOffset) : 0;
  const Vector4s rot = car->GetCarRotation3d();
  m_rot[0] = rot.x;
  m_rot[1] = rot.y;
  m_rot[2] = rot.z;
  // 3.
  const int fps = LogicRate();
  // At 25 steps a second n1 is 16 and n2 is 50: the approach covers counts 0 to 16 and the swing
  // 17 to 69.
  const int n1 = (2 * fps) / 3, n2 = 2 * fps;
  const int c = m_introStep;
  const Vector4s P = Position(*car, perFrame);
  if (c <= n1) {
    // 4. From 1500 ahead, h + 145 up, to d + 150 ahead, h + 70 up, looking back at the car.
    const Vector4s F = Forward(rot.x, rot.z, rot.y);
    // The fraction is in 4096ths: count 8 of 16 gives 2048, and with d = 50 the camera then stands
    // 850 ahead, midway between 1500 and 200.
    const int f = n1 > 0 ? c * 4096 / n1 : 4096;
    const Vector4s A = Along(P, F, 1500), B = Along(P, F, d + 150);
    m_pos.x = Lerp12(A.x, B.x, f);
    m_pos.z = Lerp12(A.z, B.z, f);
    // Built on the car's own height, because A and B follow its pitch and would lift or sink the
    // camera on a slope.
    m_pos.y = Lerp12(P.y + h + 145, P.y + h + 70, f);
    const Vector4s T = Along(P, F, -5000);
    m_target = Vector4s(T.x, P.y, T.z);
  } else if (c <= n1 + n2 + 3) {
    // 5. Half a turn round the car to the m_side side, ending behind it looking ahead.
    const float t = static_cast<float>(c - n1) / static_cast<float>(n2);
    // At t = 0 the yaw is half a turn off, so going D against F puts the camera ahead of the car,
    // where the approach ended. At t = 0.5 it stands beside the car and at t = 1 behind it. The
    // sign of m_side picks the side.
    m_rot[1] = rot.y + m_side * (static_cast<int>(t * -1024.0f) + 1024);
    const int D = d + 150 + static_cast<int>(-140.0f * t);
    const Vector4s F = Forward(rot.x, rot.z, m_rot[1]);
    const Vector4s E = Along(P, F, -D);
    m_pos = Vector4s(E.x, P.y + 70 + static_cast<int>(-45.0f * t) + h, E.z);
    const Vector4s T = Along(P, F, 5000);
    m_target = Vector4s(T.x, P.y, T.z);
  }
  // 6. After the swing the camera stays where it is.
  // 7.
  ++m_introStep;
}

void CGameCamera::UpdateCamera_Crash(bool perFrame, CCarBase* car) {
  const Vector4s P = Position(*car, perFrame);
  // The offset is in world axes and ignores the car's heading, so the crash is seen from the same
  // compass direction whichever way the car points.
  m_pos = P + Vector4s(300, 300, 500);
  if (const CCarBase* partner = CrashPartner(*car))
    m_target = (P + Position(*partner, perFrame)) / 2;
  else
    m_target = P;
  m_chaseView = -1;
}

void CGameCamera::UpdateCamera_FixedPoint(bool perFrame, CCarBase* car) {
  if (m_fixedPosWaypoint) {
    m_pos = WaypointPosition(*m_fixedPosWaypoint);
  } else {
    if (m_fixedPointCooldown > 0) --m_fixedPointCooldown;
    const Vector2s away(car->m_pos.x - m_pos.x, car->m_pos.z - m_pos.z);
    // Height is left out of the distance. The walk for a new point stops just beyond 3000 units,
    // so the gap up to 3500, together with the cooldown, prevents an immediate second change.
    if (away.Length() > 3499 && m_fixedPointCooldown <= 0) SetNewFixedPointLocation(car);
    // Restored from m_fixedPoint at each update, so the corrections Update makes to m_pos do not
    // add up.
    m_pos = m_fixedPoint;
  }
  if (m_fixedTargetWaypoint)
    m_target = WaypointPosition(*m_fixedTargetWaypoint);
  else
    m_target = Position(*car, perFrame) + Vector4s(0, 50, 0);
}

void CGameCamera::SetNewFixedPointLocation(CCarBase* car) {
  if (!car || !car->m_road) return;
  // 1. Up to two cross points off the centre line, on the car's side of the road.
  int k = getRand(0, 2);
  // The sign picks the side and the size the distance from the centre: point runs from 2 to 6,
  // with 4 in the middle.
  if (car->m_roadSide >= 0) k = -k;
  const int point = 4 + k;
  // 2. Along the road in steps of 300 / 4096 of a section until more than 3000 away. On a
  // road that never leaves that circle the walk ends after one lap, at the farthest point.
  const int64_t lap = static_cast<int64_t>(car->m_road->m_sectionCount) * 4096;
  Vector4s best;
  // Below every possible distance, so the first candidate is always taken and best is set even if
  // the walk ends at once.
  int bestDistance = -1;
  for (int s = 0;; s += 300) {
    // The quotient picks the section and the remainder the place within it: s = 4500 lies 404 /
    // 4096 of the way from section 1 to section 2.
    const Vector4s& a = car->GetNextSectionCar(s / 4096).m_points[point];
    const Vector4s& b = car->GetNextSectionCar(s / 4096 + 1).m_points[point];
    const int u = s % 4096;
    const Vector4s candidate(a.x + (((b.x - a.x) * u) >> 12), a.y + (((b.y - a.y) * u) >> 12),
                             a.z + (((b.z - a.z) * u) >> 12));
    const int distance = Vector2s(candidate.x - car->m_pos.x, candidate.z - car->m_pos.z).Length();
    // Earlier candidates were all within 3000, so the one that ends the walk by passing 3000 is
    // also the farthest and becomes best.
    if (distance > bestDistance) {
      bestDistance = distance;
      best = candidate;
    }
    if (distance > 3000 || s + 300 >= lap) break;
  }
  // 3.
  m_fixedPoint = best;
  // Points farther from the centre line stand higher: 150, 220 or 290 above the road point.
  m_fixedPoint.y += std::abs(k) * 70 + 150;
  m_fixedPointCooldown = 50;
  m_fixedPointFovDistance = getRand(200, 350);
}

void CGameCamera::UpdateCamera_Interior(bool perFrame, CCarBase* car, const RoadSection* current) {
  const int sectionPitch = current ? current->m_climb : 0;
  CCar* racer = car->CastToCCar();
  // 1.
  if (m_view != m_prevView) m_roadPitch = SignedPitch(sectionPitch);
  // 2.
  const Vector4s P = Position(*car, perFrame);
  m_pos = P;
  const Vector4s rot = car->GetCarRotation3d();
  int pitch = rot.x, yaw = rot.y, roll = rot.z;
  if (racer) {
    roll += 4 * SideImpactLean(*racer);
    yaw += DriftYawOffset(*racer);
  }
  // 3. The road's slope, or the car's own pitch in the air, braking or pulling away.
  int a = sectionPitch;
  if (racer) {
    const uint32_t flags = racer->m_flags;
    const int speed = car->GetSpeed();
    if ((flags & CarFlag::kAirborne) || ((flags & CarFlag::kBrakeLights) && SignedSpeed(*car) != 0.0f) ||
        ((flags & CarFlag::kEnginePulling) && speed != 0 && speed <= 49))
      a = rot.x;
  }
  // Signed before averaging: a slope stored as 2000 means -48, and mixing in 2000 would swing the
  // view far the wrong way.
  if (a > 1024) a -= 2048;
  if (racer) {
    if (racer->m_flags & CarFlag::kWrongWay) a = -a;
    if (racer->m_flags & CarFlag::kReversing) a = -a;
  }
  // 4.
  m_roadPitch = (m_roadPitch * 15 + a) / 16;
  // m_roadPitch moves a sixteenth of the way at each update, which softens section changes: from 0
  // toward 64 it goes to 4, then 7.
  pitch = m_roadPitch;
  // 5. Looking back while reversing; no look-back for a car without a top speed.
  int back = 0, up = 0;
  float turn = 0.0f;
  if (racer && SignedSpeed(*car) < 0.0f && !(racer->m_flags & 0x4)) {
    // The look-back is complete at 60 percent of the top speed. With a top of 100 and a speed of
    // 30, A is 0.5: 75 back, 30 up and a quarter turn.
    const int top = TopDriveSpeed(*car) * 60 / 100;
    if (top != 0) {
      const float A = static_cast<float>(DriveSpeed(*car)) / static_cast<float>(top);
      if (A > 1.0f) {
        back = 150;
        up = 60;
        turn = 1024.0f;
      } else {
        back = static_cast<int>(A * 150.0f);
        up = static_cast<int>(A * 60.0f);
        turn = A * 1024.0f;
      }
    }
  }
  // 6.
  yaw += static_cast<int>(static_cast<float>(m_side) * turn);
  // 7.
  const Vector4s F = Forward(pitch, roll, yaw);
  m_target = Along(P, F, 10000);
  // F already contains the look-back turn, so at a full half turn going against it moves the eye
  // toward the car's front.
  m_pos = Along(P, F, -back);
  // 8.
  const float eye = racer ? static_cast<float>(CameraValue(*racer, kInteriorEye)) : CFG::Get(kInteriorHeightRow);
  m_pos.y = FixFromFloat(static_cast<float>(m_pos.y) + eye) + up;
  m_rot[0] = pitch;
  m_rot[1] = yaw;
  m_rot[2] = roll;
}

// View 7 leaves position, target and angles as they were; the wall and dome steps of Update still
// act on the position.
void CGameCamera::UpdateCamera_Heli() {}

int CGameCamera::IsCameraMovingTowardsSection(int section) {
  const Scene* scene = TheScene();
  if (!scene || !scene->m_map) return 0;
  const RoadStruct& road = scene->m_map->m_roadData;
  if (!road.IsValidIndex(section)) return 0;
  const RoadSection& S = road.GetSection(section);
  // Slopes are stored unsigned in 2048ths, so 1024 and above means downward, and the uphill
  // neighbour is then the previous section.
  const RoadSection& O = S.m_climb >= 1024 ? road.GetPrevSection(section, 1) : road.GetNextSection(section, 1);
  // m_prevPos dates from the start of the last Update, so a jump to another view counts as a move
  // too.
  const int dx = m_pos.x - m_prevPos.x, dz = m_pos.z - m_prevPos.z;
  const int v = dz * (O.Centre().x - S.Centre().x) + dx * (O.Centre().z - S.Centre().z);
  return v < 0 ? 1 : 0;
}
