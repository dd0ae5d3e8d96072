// Mesh particles: small pieces thrown from a car, on a ballistic path of game time, drawn
// with one of four shared meshes.
#pragma once
#include "Lib3D/Vector.h"

class StaticSceneObject;

class CParticle3D {
 public:
  CParticle3D();

  // Lifetime and start offset in ms; the scale is left as it was.
  void Init(int lifetimeMs, StaticSceneObject* mesh, int startOffsetMs);
  // The mesh looked up by id in the race's pool (null when none).
  void Init(int lifetimeMs, int meshId, int startOffsetMs);
  void SetPos(Vector3d* p);
  // Closed form of the game time: dies once more than its lifetime has passed.
  void Update(int gameTimeMs);
  // Draws the mesh along the flight (nothing without a mesh), then shrinks by the factor.
  void Render();

  unsigned char m_alive;
  Vector3d m_origin;
  Vector3d m_position;
  Vector3d m_prevPosition;
  Vector3d m_velocity;
  Vector3d m_scale;
  Vector3d m_acceleration;
  Vector3d m_drift;
  float m_scaleFactor;
  int m_startTime;
  int m_lifetime;
  StaticSceneObject* m_mesh;
  float m_rotX, m_rotY;
  float m_rotXStep, m_rotYStep;
};

class CParticlePool {
 public:
  enum { kParticles = 300, kMeshes = 4 };

  CParticlePool();
  ~CParticlePool();
  CParticlePool(const CParticlePool&) = delete;
  CParticlePool& operator=(const CParticlePool&) = delete;

  // Meshes 510-513 loaded into four shared objects.
  void Init();
  void Cleanup();
  // Cyclic from the last slot handed out; null when all 300 are live.
  CParticle3D* GetFreeParticle();
  StaticSceneObject* GetObj(int id);
  void Update();
  void Render();

  int m_cursor;
  CParticle3D m_particles[kParticles];
  int m_meshIds[kMeshes];
  StaticSceneObject* m_meshes[kMeshes];
};
