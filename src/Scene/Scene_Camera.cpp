// The scene's camera driver: before each race camera update it chooses the view and passes
// the player's requests; after it, it turns the camera into drawing coordinates, rolls the
// up vector (phone tilt, road bank, the car's roll), sets the field of view, hands all of
// it to the render camera and records it for the replay, which plays the recorded camera
// back instead (except in the intro).
#include <cmath>

#include "CFG.h"
#include "CGameSettings.h"
#include "Game.h"
#include "GameStates/GamePad.h"
#include "Lib3D/Camera.h"
#include "Lib3D/GameCameras/CGameCamera.h"
#include "Lib3D/GameCameras/CameraCarValues.h"
#include "Lib3D/Lib3D.h"
#include "Lib3D/Lib3DGame.h"
#include "Lib3D/MathUtil.h"
#include "Physics/CCar.h"
#include "Physics/FixedMath.h"
#include "Physics/Map.h"
#include "Scene/CarSceneObject.h"
#include "Scene/Scene.h"

using namespace camera_car;
using Lib3D_NameSpace::FixFromFloat;

namespace {

// CFG rows of the fields of view.
enum {
  kNitroLevel1Fov = 12,
  kNitroLevel2Fov = 17,
  kNitroLevel3Fov = 22,
  kIngameFov = 31,
  kHighSpeedFovRate = 44,
  kNitroFovRate = 46,
};
// Recorded camera values.
enum { kRecEye = 0, kRecTarget = 1, kRecUp = 2, kRecFov = 3, kRecBaseView = 5 };
constexpr unsigned kKeyNextView = 0x400;
constexpr unsigned kKeyPreviousView = 0x800;
constexpr unsigned kKeyGhostLook = 0x2000;
constexpr int kTiltControl = 1;
constexpr int kGhostRace = 4;

Vector3d Drawn(const Vector4s& p) {
  return Vector3d(static_cast<float>(-p.x), static_cast<float>(p.z), static_cast<float>(p.y));
}

// v moved toward target by rate, taking it once closer than that.
float Approach(float v, float target, float rate) {
  const float d = target - v;
  if (std::fabs(d) < rate) return target;
  return d > 0.0f ? v + rate : v - rate;
}

Vector3d Turned(const CMatrix& m, const Vector3d& v) {
  float out[3];
  const float in[3] = {v.x, v.y, v.z};
  m.TransformVector(out, in);
  return Vector3d(out[0], out[1], out[2]);
}

}  // namespace

void Scene::ResetCameraDriver() {
  m_fixedViewZoom = false;
  m_cameraFollowsRoadBank = 0;
  m_fov = 0.0f;
  m_nitroFov = 0.0f;
  m_nitroFovTarget = 0.0f;
}

void Scene::UpdateCamera(bool perFrame) {
  CGameCamera* camera = m_camera;
  if (!camera) return;
  Game* game = m_game;
  const bool replay = game && game->IsReplay();
  Lib3D* lib = g_pLib3D;
  CCamera* render = lib ? lib->m_camera : nullptr;

  // The replayed camera, except in the intro.
  if (replay && !camera->m_animating && camera->m_view != CGameCamera::kViewIntro) {
    Vector3d p = game->GetCamera(kRecEye), t = game->GetCamera(kRecTarget), u = game->GetCamera(kRecUp);
    const Vector3d f = game->GetCamera(kRecFov);
    if (lib) {
      // Height / width of this target is the screen's width / height.
      lib->SetRendertargetWidth(OS_SCREEN_H);
      lib->SetRendertargetHeight(OS_SCREEN_W);
      lib->SetFOV(f.x, lib->GetAspectRatio());
    }
    if (render) {
      render->setPos(p.x, p.y, p.z, IPARAM::kImmediate, 0);
      render->LookAt(t, u);
    }
    camera->m_pos = Vector4s(FixFromFloat(-p.x), FixFromFloat(p.z), FixFromFloat(p.y));
    return;
  }

  CCar* player = GetPlayerCar();
  CCar* followed = m_viewedCar >= 0 && m_viewedCar < kRacerSlots ? m_cars[m_viewedCar] : nullptr;
  if (!followed) followed = player;
  if (!followed) return;

  // 1. The view and the player's request.
  int request = 0;
  bool ownView = false;  // the intro, the roadside view or the crash view: no restore
  if (m_startPhase == 0) {
    camera->SetView(CGameCamera::kViewIntro);
    ownView = true;
  } else if (m_raceOver) {
    camera->SetView(CGameCamera::kViewRoadside);
    ownView = true;
  } else if (m_slowMoCar && m_fadeSteps <= 0 &&
             (IsCrashing(*m_slowMoCar) || (m_slowMoCar->m_flags & (CarFlag::kBusted | CarFlag::kCrashed)))) {
    if (m_slowMoCar == player || (player && CrashPartner(*m_slowMoCar) == player)) {
      camera->SetView(CGameCamera::kViewCrash);
      ownView = true;
    }
  } else {
    GamePad* pad = game && game->m_padManager ? game->m_padManager->GetGamePad(0) : nullptr;
    const unsigned pressed = pad ? pad->GetKeysPressed() : 0;
    request = (pressed & kKeyNextView) ? CGameCamera::kRequestNext
                                       : ((pressed & kKeyPreviousView) ? CGameCamera::kRequestPrevious : 0);
  }
  if (!ownView && m_cameraFollowsPlayerView) {
    // Before the start the recording keeps the player's view; the replay takes it back.
    if (game && game->IsRecordingRace() && m_startCountdown > 0)
      game->RecordCamera(kRecBaseView, static_cast<float>(camera->m_baseView), 0.0f, 0.0f);
    if (replay) {
      camera->m_baseView = FixFromFloat(game->GetCamera(kRecBaseView).x);
      camera->SetView(camera->m_baseView);
    } else {
      camera->RestoreBaseView();
    }
  }

  // 2.
  const RoadStruct* road = m_map ? &m_map->m_roadData : nullptr;
  camera->Update(perFrame, road, followed, request, 0, 0, 0);

  // 3. Eye, target and up in drawing coordinates.
  const Vector4s carPos = replay ? game->GetReplayPosition(0, false) : DisplayPosition(*followed);
  Vector3d E = Drawn(camera->m_displayPos), T = Drawn(camera->m_target), U(0.0f, 0.0f, 1.0f);

  // 4. The tilt roll, smoothed unless its angle is exactly 0.
  if (m_cameraRollAngle == 0.0f)
    m_cameraRoll = m_tiltRoll;
  else
    m_cameraRoll = (m_tiltRoll * 3 + m_cameraRoll * 7) / 10;
  m_cameraRollAngle = static_cast<float>(m_cameraRoll) * 1.5707964f * 0.00024414062f;

  // 5.
  Vector3d D = T - E;
  D.Normalize();

  // 6. The road's bank between cross points 2 and 6, seen the other way driving the wrong way.
  m_cameraBank = 0.0f;
  if (m_cameraFollowsRoadBank && player && road) {
    const RoadSection& s = road->GetSection(player->m_section);
    const Vector3d A = Drawn(s.m_points[2]), B = Drawn(s.m_points[6]);
    m_cameraBank = (player->m_flags & CarFlag::kWrongWay) ? MathUtil::PitchAngle(A, B) : MathUtil::PitchAngle(B, A);
  }
  // 7.
  if (Profile()->GetControlMode() == kTiltControl && !replay && player && !player->m_raceFinished)
    m_cameraBank += m_cameraRollAngle;
  // 8. Two thirds of the car's roll target.
  const float roll = player ? player->m_targetAngles[1] : 0.0f;
  m_cameraBank += (2.0f * roll / 3.0f) * 6.2831855f / 2048.0f;
  m_cameraBankSmoothed = (m_cameraBank * 3.0f + m_cameraBankSmoothed * 5.0f) * 0.125f;

  // 9.
  if (player && player->m_crashFrame == -1 && m_cameraBankSmoothed != 0.0f) {
    m_scratchRotation.DefRot(D, m_cameraBankSmoothed);
    U = Turned(*m_scratchRotation.Transpose(), U);
  }
  U.Normalize();

  // 10. The field of view.
  const float baseFov = CFG::Get(kIngameFov);
  if (camera->m_view == CGameCamera::kViewRoadside) {
    m_nitroFov = m_nitroFovTarget = 0.0f;
    if (m_fixedViewZoom) {
      // Narrower with the distance, so the car keeps its size; never wider than the base.
      const int nearest = camera->m_fixedPointFovDistance;
      int d = Vector2s(carPos.x - camera->m_displayPos.x, carPos.z - camera->m_displayPos.z).Length();
      if (d < nearest) d = nearest;
      const float fov =
          d > 0 ? std::atan(std::tan(baseFov * 0.017453292f) * static_cast<float>(nearest) / static_cast<float>(d)) * 57.29578f
                : baseFov;
      m_fov = m_fovTarget = fov;
    } else {
      m_fov = m_fovTarget = baseFov;
    }
  } else {
    m_fovTarget = baseFov + m_highSpeedFov;
    switch (followed->m_nitroLevel) {
      case 0: m_nitroFovTarget = 0.0f; break;
      case 1: m_nitroFovTarget = CFG::Get(kNitroLevel1Fov); break;
      case 2: m_nitroFovTarget = CFG::Get(kNitroLevel2Fov); break;
      case 3: m_nitroFovTarget = CFG::Get(kNitroLevel3Fov); break;
      default: break;
    }
  }
  if (m_fov == 0.0f) m_fov = m_fovTarget;
  m_nitroFov = Approach(m_nitroFov, m_nitroFovTarget, CFG::Get(kNitroFovRate));
  if (m_fovOverride != -1.0f) {
    // A script's request acts for this call, at the rate the script gave.
    m_fovTarget = m_fovOverrideAdds ? m_fovTarget + m_fovOverride : m_fovOverride;
    m_fovOverride = -1.0f;
    m_fovRate = m_fovOverrideStep;
  } else {
    m_fovRate = CFG::Get(kHighSpeedFovRate);
    if (m_fov > m_fovTarget) m_fovRate *= 4.0f;
  }
  m_fov = Approach(m_fov, m_fovTarget, m_fovRate);
  if (lib) {
    lib->SetRendertargetWidth(OS_SCREEN_H);
    lib->SetRendertargetHeight(OS_SCREEN_W);
    lib->SetFOV(m_fov + m_nitroFov, lib->GetAspectRatio());
  }

  // 11. The ghost race's look at the ghost.
  const int raceType = m_map ? m_map->m_raceType : (game ? game->m_raceType : 0);
  GamePad* pad = game && game->m_padManager ? game->m_padManager->GetGamePad(0) : nullptr;
  if (raceType == kGhostRace && pad && (pad->GetKeys() & kKeyGhostLook) && m_ghostCar) {
    m_ghostCar->GetTranslation(T);
    E = T + Vector3d(-500.0f, -500.0f, 500.0f);
  }
  // 12. The chase views' tilt, 15 degrees per 100 %.
  if (camera->m_tiltPercent != 0) {
    CMatrix tilt;
    tilt.DefRotateY(static_cast<float>(camera->m_tiltPercent) * 0.2617994f / 100.0f);
    U = Turned(tilt, U);
  }
  // 13.
  E.x += 0.25f * static_cast<float>(camera->m_bob[1]);
  E.z += 0.25f * static_cast<float>(camera->m_bob[0]);

  // 14. A cut-scene places the eye and the target itself.
  if (camera->m_animating) {
    E = Vector3d(camera->m_animRenderPos[0], camera->m_animRenderPos[1], camera->m_animRenderPos[2]);
    T = Vector3d(camera->m_animRenderTarget[0], camera->m_animRenderTarget[1], camera->m_animRenderTarget[2]);
  }
  if (render) {
    render->setPos(E, IPARAM::kImmediate, 0);
    render->LookAt(T, U);
  }

  // 15. Recorded by the step's call, or by the frames' calls in slow motion.
  if (game && game->IsRecordingRace() && !camera->m_animating && perFrame == (game->m_slowMotionDivisor > 0)) {
    game->RecordCamera(kRecEye, E.x, E.y, E.z);
    game->RecordCamera(kRecTarget, T.x, T.y, T.z);
    game->RecordCamera(kRecUp, U.x, U.y, U.z);
    game->RecordCamera(kRecFov, m_fov + m_nitroFov, 0.0f, 0.0f);
  }
}
