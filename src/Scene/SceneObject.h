// A drawable object of the race world: its drawing matrix and its model player. (First
// form.)
#pragma once
#include "Scene/CGameObject.h"

class CAniMgr;

class SceneObject : public CGameObject {
 public:
  SceneObject() : m_aniMgr(nullptr) {}
  ~SceneObject() override;

  CMatrix m_drawMatrix;
  // The model player, owned.
  CAniMgr* m_aniMgr;
};
