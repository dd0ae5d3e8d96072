// One running emitter: plays a record with its 15 particles and draws them with one
// indexed call. Emitters come from the emitter pool and are never made during play.
#pragma once
#include "Lib3D/ParticlesOptimized/ParticleOptimized.h"
#include "Lib3D/ParticlesOptimized/ParticleParameters.h"
#include "Lib3D/Vector.h"

class SceneObject;

class ParticleEmitter {
 public:
  enum { kParticles = 15, kVertices = kParticles * 4, kIndices = kParticles * 6 };

  ParticleEmitter();
  ~ParticleEmitter();
  ParticleEmitter(const ParticleEmitter&) = delete;
  ParticleEmitter& operator=(const ParticleEmitter&) = delete;

  void reset();
  // Ignored while active or for a null record.
  void startSystem(ParticleParameters* params, Vector3d position);
  void startSystem();
  // One particle update; position given: it only becomes the emitter's position.
  void updateSystem(int, Vector3d* position);
  int isVisible();
  void renderSystem();

  int getVerticesCount() const { return m_vertexCount; }
  void setVerticesCount(int n) { m_vertexCount = n; }
  void setPosition(const Vector3d& p) { m_position = p; }
  Vector3d& getPosition() { return m_position; }
  void setOrientation(const Vector3d& d) { m_direction = d; }
  int isSystemActive() const { return m_active; }
  void setParticuleParamsID(int id) { m_modelId = id; }
  int getParticuleParamsID() const { return m_modelId; }
  int isRestartActive() const { return m_restartCountdown >= 0 ? 1 : 0; }
  void setParent(SceneObject* parent) { m_parent = parent; }
  SceneObject* getParent() const { return m_parent; }
  void setParentPlaceHolderID(int id) { m_placeholder = id; }
  int getParentPlaceHolderID() const { return m_placeholder; }

  VertexData m_vertices[kVertices];
  int m_vertexCount;
  unsigned short m_indices[kIndices];
  unsigned char m_visible;
  Vector3d m_position;
  Vector3d m_direction;
  ParticleOptimized** m_particles;
  unsigned char m_active;
  int m_frame;
  int m_emitted;
  int m_modelId;
  int m_restartCountdown;
  int m_restartMin, m_restartMax;
  ParticleParameters m_params;
  SceneObject* m_parent;
  int m_placeholder;
  unsigned char m_inUse;
};
