// The drawable car. (First form: what the garage front of Game reads.)
#pragma once

#include "CGameSettings.h"

class CarSceneObject {
 public:
  CarSceneObject(int, int) {}

  // Takes the aspect; its pending parts count as applied (the paint comes with the scene).
  void SetAspect(CCarAspect* aspect, bool) {
    m_aspect = *aspect;
    aspect->m_pending = 0;
  }

  int m_modelId = 0;
  int m_packageIndex = 0;
  CCarAspect m_aspect;
};
