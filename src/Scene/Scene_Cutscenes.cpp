// The scene's side of its cut-scenes: at most ten loaded, the race camera on track 0 and
// each racer on the track its spawn waypoint numbers; one plays while the race camera
// advances it.
#include <android/log.h>

#include <new>

#include "Assert.h"
#include "Game.h"
#include "GameStates/GamePad.h"
#include "Lib3D/GameCameras/CGameCamera.h"
#include "Physics/CCar.h"
#include "Scene/CGameObjectAnim.h"
#include "Scene/Scene.h"
#include "Scripting/CGameResource.h"

namespace {

// Keys a cut-scene takes from the player: accelerate, nitro and brake.
constexpr unsigned kReleasedKeys[] = {8, 0x4000, 4};
// The camera's scripted move back to rest: no pitch or yaw, the whole chase distance
// (zoom 100 %), in one step.
constexpr int kResetMoveSteps = 1, kResetZoom = 100;

}  // namespace

CGameObjectAnim* Scene::FindCamAnim(int id) const {
  for (int i = 0; i < m_camAnimCount && i < kMaxCamAnims; ++i)
    if (m_camAnims[i] && m_camAnims[i]->m_id == id) return m_camAnims[i];
  return nullptr;
}

int Scene::LoadCamAnim(int id) {
  // 1.
  if (m_camAnimCount >= kMaxCamAnims) {
    AssertFailed("src/Scene/Scene", "LoadCamAnim", 17470);
    return 1;
  }
  // 2.
  if (FindCamAnim(id)) return 1;
  // 3.
  CGameObjectAnim* anim = new (std::nothrow) CGameObjectAnim(id, this);
  if (!anim) return 1;
  m_camAnims[m_camAnimCount++] = anim;
  anim->SetCamera(m_camera);
  // 4. A racer plays the track its spawn waypoint numbers; only 1 to 6 are car tracks.
  for (int i = 0; i < m_racerCount && i < kRacerSlots; ++i) {
    const WAYPOINT* spawn = m_cars[i] ? m_cars[i]->m_startWaypoint : nullptr;
    if (spawn && spawn->id >= 1 && spawn->id < CGameObjectAnim::kTracks) anim->SetCar(spawn->id, m_racerObjects[i]);
  }
  __android_log_print(ANDROID_LOG_INFO, "Cutscene", "cut-scene %d loaded: %d frames, %d actions, tracks 0x%x", id,
                      anim->m_frameCount, anim->m_actionCount, anim->m_trackMask);
  return 1;
}

void Scene::PlayCamAnim(int id, int cameraOnly) {
  // 1.
  m_cutscene = nullptr;
  CGameObjectAnim* anim = FindCamAnim(id);
  if (!anim) return;
  // 2.
  m_cutscene = anim;
  anim->Reset();
  anim->m_cameraOnly = cameraOnly ? 1 : 0;
  // 3.
  const CCar* player = GetPlayerCar();
  for (int i = 0; i < m_racerCount && i < m_carList.Count(); ++i) {
    CCar* car = m_carList[i];
    if (car && car == player && car->m_nitroLevel != 0) car->StopNitroAudio();
  }
  // 4.
  GamePad* pad = m_game && m_game->m_padManager ? m_game->m_padManager->GetGamePad(0) : nullptr;
  if (pad)
    for (unsigned key : kReleasedKeys) pad->KeyboardKeyReleased(key);
  __android_log_print(ANDROID_LOG_INFO, "Cutscene", "cut-scene %d plays%s", id, cameraOnly ? " (camera only)" : "");
}

void Scene::StopCamAnim() {
  if (!m_cutscene) return;
  m_cutscene->Reset();
  m_cutscene = nullptr;
}

void Scene::ResetCamera() {
  if (!m_camera) return;
  m_camera->SetCameraMovementPY(0, 0, kResetMoveSteps, kResetZoom);
  m_camera->RestoreBaseView();
}
