/*
 * Plays a copy of a parameter record through a fixed set of particles. startSystem arms the
 * emitter; updateSystem settles the position, tests visibility against it, and then advances live
 * particles and starts those that are due; renderSystem draws only if the emitter is active and
 * was last found in view. When a run ends, m_active falls to 0 and later updates count down to a
 * restart.
 */
#include "Lib3D/ParticlesOptimized/ParticleEmitter.h"

#include <GLES/gl.h>

#include <cstring>
#include <new>

#include "Lib3D/Animation/AniMgr_v4.h"
#include "Lib3D/Camera.h"
#include "Lib3D/Lib3D.h"
#include "Lib3D/ParticlesOptimized/ParticleManager.h"
#include "Lib3D/Shader/Shader.h"
#include "Lib3D/Texture.h"
#include "Lib3D/TexturesLibrary.h"
#include "Scene/StaticSceneObject.h"

ParticleEmitter::ParticleEmitter() {
  std::memset(m_vertices, 0, sizeof(m_vertices));
  std::memset(m_indices, 0, sizeof(m_indices));
  // A zero m_textureId keeps updateSystem from counting down to a restart before a record has been
  // given.
  std::memset(static_cast<void*>(&m_params), 0, sizeof(m_params));
  m_frame = m_emitted = 0;
  m_particles = new (std::nothrow) ParticleOptimized*[kParticles];
  if (m_particles)
    for (int i = 0; i < kParticles; ++i) m_particles[i] = new (std::nothrow) ParticleOptimized(this);
  m_position = Vector3d(0, 0, 0);
  m_direction = Vector3d(0, 0, 0);
  m_inUse = 0;
  reset();
}

ParticleEmitter::~ParticleEmitter() {
  if (m_particles)
    for (int i = 0; i < kParticles; ++i) delete m_particles[i];
  delete[] m_particles;
}

// m_inUse is left alone because ParticleEmitterGroup::Init calls this on an emitter it has just
// taken; clearing it would offer the emitter to others.
void ParticleEmitter::reset() {
  m_placeholder = -1;
  m_vertexCount = 0;
  m_active = 0;
  m_visible = 0;
  m_modelId = -1;
  m_parent = nullptr;
  m_direction = Vector3d(0, 0, 0);
  m_restartCountdown = m_restartMin = m_restartMax = 100;
  if (m_particles)
    for (int i = 0; i < kParticles; ++i)
      if (m_particles[i]) m_particles[i]->reset(this);
}

void ParticleEmitter::startSystem(ParticleParameters* params, Vector3d position) {
  if (m_active || !params) return;
  m_emitted = 0;
  m_frame = 0;
  m_active = 1;
  m_position = position;
  m_params = *params;
}

void ParticleEmitter::startSystem() {
  if (m_active) return;
  m_active = 1;
  m_emitted = 0;
  m_frame = 0;
}

void ParticleEmitter::updateSystem(int, Vector3d* position) {
  if (!m_active) {
    // The countdown runs whether or not the emitter is in view.
    if (m_params.m_textureId > 0 && m_restartCountdown >= 0) {
      --m_restartCountdown;
      if (m_restartCountdown == 0) {
        // With m_restartMax at 0 the countdown stays at 0; the next idle update takes it to -1,
        // which ends the restarts and makes isRestartActive return 0.
        if (m_restartMax > 0) m_restartCountdown = ParticleRange(m_restartMin, m_restartMax);
        startSystem();
      }
    }
    return;
  }
  if (!m_particles) return;

  if (position) {
    m_position = *position;
  } else if (m_parent) {
    CMatrix m(m_parent->m_transform);
    if (m_placeholder >= 0) {
      // Placeholders belong to a parent's animated model.
      const StaticSceneObject* owner = dynamic_cast<StaticSceneObject*>(m_parent);
      if (AniMgr_v4* mgr = owner ? dynamic_cast<AniMgr_v4*>(owner->m_aniMgr) : nullptr)
        mgr->ComputeRelativePCH(m_placeholder, &m, false);
      m.PreMult(&m_parent->m_transform);
    }
    m.GetTranslation(m_position);
    Vector3d d;
    Vector3d* dir = nullptr;
    if (m_direction.x != 0.0f || m_direction.y != 0.0f || m_direction.z != 0.0f) {
      m_parent->m_transform.RotateVector(&d.x, &m_direction.x);
      dir = &d;
    }
    for (int i = 0; i < kParticles; ++i)
      if (m_particles[i]) m_particles[i]->updatePosition(&m_position, dir);
  } else {
    for (int i = 0; i < kParticles; ++i)
      if (m_particles[i]) m_particles[i]->updatePosition(&m_position, nullptr);
  }

  m_visible = static_cast<unsigned char>(isVisible());
  // Out of view m_frame stands still, so delay, emission and particles pause and go on when the
  // emitter is seen again.
  if (!m_visible) return;

  ++m_frame;
  if (m_frame < m_params.m_startDelay) return;

  m_vertexCount = 0;
  // The rate is in tenths of a particle per frame. With rate 5, delay 10 and frame 14 the budget
  // is 2.0; the test below lets m_emitted equal the budget, so up to three particles may have
  // started by then, the first at frame 10.
  const float budget = static_cast<float>(m_params.m_emissionRate * (m_frame - m_params.m_startDelay)) / 10.0f;
  // Rebuilt by the loop: with a limit set, an update that finds nothing alive and starts nothing
  // ends the run, while a limit of 0 keeps it going.
  m_active = 0;
  for (int i = 0; i < kParticles; ++i) {
    ParticleOptimized* p = m_particles[i];
    if (!p) continue;
    if (p->isAlive()) {
      m_active = 1;
      p->updateParticle();
      continue;
    }
    const int max = m_params.m_maxParticles;
    if (max == 0) m_active = 1;
    if (budget >= static_cast<float>(m_emitted) && (max == 0 || m_emitted < max)) {
      m_active = 1;
      p->initParticle(&m_params, &m_position);
      ++m_emitted;
    }
  }
}

int ParticleEmitter::isVisible() {
  Lib3D* lib = g_pLib3D;
  if (!lib || !lib->m_camera) return 0;
  // A cheap box test on x and y comes first; the sphere test then uses a radius of ten times the
  // spread, 30 for a spread of 3.
  const float d = lib->m_farClip;
  const Vector3d cam = lib->m_camera->GetPosition();
  const float dx = cam.x - m_position.x, dy = cam.y - m_position.y;
  if (dx > d || dx < -d || dy > d || dy < -d) return 0;
  Vector3d v;
  lib->m_camera->GetViewMatrix()->TransformVector(&v.x, &m_position.x);
  return lib->SphereInFrustum(v, static_cast<float>(10 * m_params.m_spread)) ? 1 : 0;
}

void ParticleEmitter::renderSystem() {
  if (!m_active || !m_visible) return;
  Lib3D* lib = g_pLib3D;
  if (!lib) return;
  CTextureInfo* info = g_pTexLib ? g_pTexLib->GetTexture(static_cast<unsigned short>(m_params.m_textureId), 0) : nullptr;
  lib->EnableTexMap(0, info ? info->m_texture : nullptr, 0);
  const int shader = lib->m_forcedShader >= 0 ? lib->m_forcedShader : (m_params.m_blend ? 43 : 15);
  if (lib->m_shaderMgr) lib->m_shaderMgr->SetShader(shader);
  glTexCoordPointer(2, GL_FLOAT, sizeof(VertexData), &m_vertices[0].u);
  glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(VertexData), &m_vertices[0].r);
  glVertexPointer(3, GL_FLOAT, sizeof(VertexData), &m_vertices[0].x);
  // Four vertices make six indices, so 60 vertices give 90. Multiplying first matters, as 6 / 4
  // alone is 1 in integers.
  const int n = m_vertexCount * 6 / 4;
  if (ParticleManager::_this) ParticleManager::_this->m_indexCounter += n;
  if (n > 0) glDrawElements(GL_TRIANGLES, n, GL_UNSIGNED_SHORT, m_indices);
}
