// The race's list of running particle effects: updated once a rendered frame (frozen
// while the pause menu is stacked) and drawn in one pass with shared state.
#pragma once
#include "GameStates/tarray.h"
#include "Lib3D/Vector.h"

class ParticleEmitterGroup;
class ParticleParameters;
class SceneObject;

class ParticleManager {
 public:
  enum { kPauseMenuState = 6 };

  ParticleManager();
  ~ParticleManager();
  ParticleManager(const ParticleManager&) = delete;
  ParticleManager& operator=(const ParticleManager&) = delete;

  // Each form takes a free group (null when none), resets it and lists it.
  ParticleEmitterGroup* AddEmitter(int modelId, Vector3d position);
  ParticleEmitterGroup* AddEmitter(int modelId, SceneObject* parent, int placeholder);
  ParticleEmitterGroup* AddEmitter(ParticleParameters* record, Vector3d position);
  // Unlists the group (if listed) and frees it; its emitters stay with it until its reset.
  void RemoveEmitter(ParticleEmitterGroup* group);
  void RemoveAllEmitters();
  void Update();
  void Render();
  void SetAngle(float a) { m_angle = a; }
  float GetAngle() const { return m_angle; }

  // The last manager made; cleared when that one goes.
  static ParticleManager* _this;

  int m_indexCounter;
  TIArray<ParticleEmitterGroup*> m_groups;
  float m_angle;

 private:
  ParticleEmitterGroup* TakeGroup();
};
