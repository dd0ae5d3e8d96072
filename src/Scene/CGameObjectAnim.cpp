#include "Scene/CGameObjectAnim.h"

#include "Game.h"
#include "Lib3D/GameCameras/CGameCamera.h"
#include "Scene/Scene.h"

void CGameObjectAnim::Update() { ++m_crtFrame; }

void CGameObjectAnim::SkipToEnd() {
  for (int n = m_frameCount - m_crtFrame; n > 0 && m_crtFrame < m_frameCount; --n) Update();
}

void CGameObjectAnim::Reset() {
  m_crtFrame = 0;
  m_lookAtCar = -1;
  Scene* scene = g_pMainGameClass ? g_pMainGameClass->m_scene : nullptr;
  if (scene && scene->m_camera) scene->m_camera->m_animating = false;
}

int CGameObjectAnimLib::Init(int package) {
  m_package = package;
  return 0;
}
