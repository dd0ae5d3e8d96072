// The drawable car. (First form: what the garage front of Game reads.)
#pragma once

class CarSceneObject {
 public:
  CarSceneObject(int, int) {}

  int m_modelId = 0;
  int m_packageIndex = 0;

  // --- what the physics car calls (seams until the drawable car is built) ---
  void RemoveSparksEmitters() {}
  void ClearDamage() {}
};
