/*
 * Flies small mesh pieces along a path computed from elapsed game time and lends them from a fixed
 * array. A slot taken from the pool needs Init first and then SetPos and its motion values,
 * because Init clears velocity, drift and spin. The pool's Update and Render visit the live slots.
 * Particles share the mesh objects, so each writes its transform and draws before the next one
 * does.
 */
#include "Lib3D/ParticlesOptimized/CParticle3D.h"

#include <cmath>
#include <new>

#include "Lib3D/Lib3DGame.h"
#include "Scene/StaticSceneObject.h"

CParticle3D::CParticle3D()
    : m_alive(0),
      m_origin(0, 0, 0),
      m_position(0, 0, 0),
      m_prevPosition(0, 0, 0),
      m_velocity(0, 0, 0),
      m_scale(1, 1, 1),
      m_acceleration(0, 0, 0),
      m_drift(0, 0, 0),
      m_scaleFactor(1.0f),
      m_startTime(0),
      m_lifetime(0),
      m_mesh(nullptr),
      m_rotX(0),
      m_rotY(0),
      m_rotXStep(0),
      m_rotYStep(0) {}

void CParticle3D::Init(int lifetimeMs, StaticSceneObject* mesh, int startOffsetMs) {
  m_lifetime = lifetimeMs;
  m_mesh = mesh;
  m_scaleFactor = 1.0f;
  // An offset puts the start in the past: with 200, the first Update already sees at least 200 ms
  // of flight.
  m_startTime = Lib3DGame::GameTimeMs() - startOffsetMs;
  m_alive = 1;
  m_velocity = Vector3d(0, 0, 0);
  m_acceleration = Vector3d(0, 0, -98.1f);
  m_drift = Vector3d(0, 0, 0);
  m_rotX = m_rotY = m_rotXStep = m_rotYStep = 0.0f;
}

void CParticle3D::Init(int lifetimeMs, int meshId, int startOffsetMs) {
  CParticlePool* pool = Lib3DGame::RaceParticlePool();
  Init(lifetimeMs, pool ? pool->GetObj(meshId) : nullptr, startOffsetMs);
}

void CParticle3D::SetPos(Vector3d* p) { m_origin = m_position = m_prevPosition = *p; }

void CParticle3D::Update(int now) {
  const int elapsed = now - m_startTime;
  if (elapsed > m_lifetime) {
    m_alive = 0;
    return;
  }
  const float t = static_cast<float>(elapsed) / 1000.0f;
  m_prevPosition = m_position;
  m_origin += m_drift;
  // Example for z: velocity 50, acceleration -98.1 and t 0.5 give 25 - 12.26, about 12.74 above
  // the origin.
  for (int i = 0; i < 3; ++i) m_position[i] = m_velocity[i] * t + 0.5f * t * t * m_acceleration[i] + m_origin[i];
  m_rotX += m_rotXStep;
  m_rotY += m_rotYStep;
}

void CParticle3D::Render() {
  if (!m_mesh) return;
  Vector3d d = m_position - m_prevPosition;
  d.Normalize();
  m_mesh->SetPosition(m_prevPosition);
  // The angle is taken from +y towards +x, so flight along +x gives pi/2; the climb does not
  // enter.
  const float yaw = atan2f(d.x, d.y);
  CMatrix& m = m_mesh->m_transform;
  m.LoadIdentity();
  m.Translate(m_position.x, m_position.y, m_position.z);
  m.RotateZ(-yaw);
  m.RotateX(m_rotX);
  m.RotateY(m_rotY);
  m.Scale(m_scale.x, m_scale.y, m_scale.z);
  m_mesh->IsVisible();
  m_mesh->Render(0);
  m_scale.x *= m_scaleFactor;
  m_scale.y *= m_scaleFactor;
  m_scale.z *= m_scaleFactor;
}

CParticlePool::CParticlePool() : m_cursor(-1), m_meshIds{0, 0, 0, 0}, m_meshes{} {}

CParticlePool::~CParticlePool() {
  Cleanup();
}

void CParticlePool::Init() {
  static const int kIds[kMeshes] = {510, 511, 512, 513};
  for (int i = 0; i < kMeshes; ++i) m_meshIds[i] = kIds[i];
  Cleanup();
  for (int i = 0; i < kMeshes; ++i) {
    StaticSceneObject* obj = new (std::nothrow) StaticSceneObject(0, 0);
    // A piece without its model would be drawn without a player: the slot stays empty.
    if (obj && obj->Load(m_meshIds[i], 0) != 0) {
      delete obj;
      obj = nullptr;
    }
    m_meshes[i] = obj;
  }
}

void CParticlePool::Cleanup() {
  for (StaticSceneObject*& m : m_meshes) {
    delete m;
    m = nullptr;
  }
  m_cursor = -1;
  // The particles are retired with the meshes, since a live one would keep a pointer to a deleted
  // object.
  for (CParticle3D& p : m_particles) p.m_alive = 0;
}

// The slot is not marked here; m_alive is set by CParticle3D::Init. The cursor starts at -1, so
// the first search begins at slot 0, and after 299 it wraps to 0.
CParticle3D* CParticlePool::GetFreeParticle() {
  for (int n = 0; n < kParticles; ++n) {
    m_cursor = m_cursor + 1 >= kParticles ? 0 : m_cursor + 1;
    if (!m_particles[m_cursor].m_alive) return &m_particles[m_cursor];
  }
  return nullptr;
}

StaticSceneObject* CParticlePool::GetObj(int id) {
  for (int i = 0; i < kMeshes; ++i)
    if (m_meshIds[i] == id) return m_meshes[i];
  return nullptr;
}

void CParticlePool::Update() {
  const int now = Lib3DGame::GameTimeMs();
  for (CParticle3D& p : m_particles)
    if (p.m_alive) p.Update(now);
}

void CParticlePool::Render() {
  for (CParticle3D& p : m_particles)
    if (p.m_alive) p.Render();
}
