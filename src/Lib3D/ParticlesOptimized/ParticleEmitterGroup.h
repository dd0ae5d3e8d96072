// A running particle effect: one emitter per record of a particle-system model, all at the
// group's position, direction and parent object.
#pragma once
#include "GameStates/tarray.h"
#include "Lib3D/Vector.h"

class ParticleEmitter;
class ParticleParameters;
class ParticleSystem;
class SceneObject;

class ParticleEmitterGroup {
 public:
  ParticleEmitterGroup();
  ~ParticleEmitterGroup();
  ParticleEmitterGroup(const ParticleEmitterGroup&) = delete;
  ParticleEmitterGroup& operator=(const ParticleEmitterGroup&) = delete;

  // Clears the group and returns its emitters to the pool.
  void reset();
  void Init(int modelId, Vector3d position);
  void Init(int modelId, SceneObject* parent, int placeholder);
  // One emitter for one record, started at once; null when the pool has none free.
  ParticleEmitter* Init(ParticleParameters* record, Vector3d position);
  void Update();
  // Switches the group to another model's records (-1 does nothing).
  void LoadEmitter(int modelId);
  void Render();
  void setOrientation(Vector3d d) { m_direction = d; }
  void setParticuleParamsID(int id) { m_modelId = id; }
  int getParticuleParamsID() const { return m_modelId; }

  unsigned char m_loaded;
  int m_modelId;
  TIArray<ParticleEmitter*> m_emitters;
  Vector3d m_position;
  Vector3d m_direction;
  SceneObject* m_parent;
  int m_placeholder;
  unsigned char m_inUse;

 private:
  static ParticleSystem* GetModel(int modelId);
  void ReleaseAt(int i);
  void AddFromRecord(ParticleParameters* record);
};
