/*
 * Owns the emitter instances and the shared renderers and drives them frame by frame. Spawn starts
 * a free instance and ties it to a renderer with matching state or to an unused one; Update
 * advances started instances; Render empties the batches, runs the instances and then draws the
 * batches, in that order. A slot counts as free while its m_emitter is null. Until Init has run
 * the instance count is zero, so Spawn returns null.
 */
#include "Lib3D/Particles/ParticleMgr.h"

#include <new>

#include "Assert.h"
#include "Lib3D/Lib3D.h"
#include "Lib3D/ObjectsLibrary.h"
#include "Lib3D/Particles/Emitter.h"
#include "Lib3D/Particles/EmitterInstance.h"
#include "Lib3D/Particles/Particle.h"
#include "Lib3D/Particles/ParticleRenderer.h"

ParticleMgr::ParticleMgr()
    : m_instances(nullptr), m_instanceCount(0), m_renderers(nullptr),
      m_attribs{{GXATTR_POS, 3}, {GXATTR_CLR0, 3}, {GXATTR_TEX0, 3}, {GXATTR_END, 0}} {}

ParticleMgr::~ParticleMgr() {
  Clean();
  delete[] m_instances;
  delete[] m_renderers;
}

int ParticleMgr::Init(int count) {
  Clean();
  delete[] m_instances;
  delete[] m_renderers;
  m_renderers = nullptr;
  m_instanceCount = 0;
  // A count of 0 or less still allocates one element, so a null pointer can only mean failure;
  // m_instanceCount stays 0 and that element is not used.
  m_instances = new (std::nothrow) EmitterInstance[count > 0 ? count : 1];
  if (!m_instances) return ERR_INSTANCES;
  m_instanceCount = count > 0 ? count : 0;
  if (!Particle::m_pParticleBuffer && Particle::CreateParticlesBuffer() < 0) return ERR_INSTANCES;
  m_renderers = new (std::nothrow) ParticleRenderer[kRenderers];
  if (!m_renderers) return ERR_RENDERERS;
  for (int i = 0; i < kRenderers; ++i)
    if (m_renderers[i].Init() < 0) return ERR_RENDERER_BUFFERS;
  return 0;
}

EmitterInstance* ParticleMgr::Spawn(int objectId, SceneObject* parent, const CMatrix* matrix, int shader,
                                    bool disabled) {
  EmitterInstance* inst = nullptr;
  for (int i = 0; i < m_instanceCount && !inst; ++i)
    if (!m_instances[i].m_emitter) inst = &m_instances[i];
  // The range test comes before the cast to 16 bits, where 65536 would turn into id 0.
  if (!inst || !g_pObjLib || objectId < 0 || objectId > 0xFFFF) return nullptr;
  Emitter* emitter = dynamic_cast<Emitter*>(g_pObjLib->GetObjAnim(static_cast<unsigned short>(objectId), 0));
  if (!emitter || inst->Start(emitter, parent, matrix, shader) < 0) return nullptr;
  inst->m_disabled = disabled ? 1 : 0;

  ParticleRenderer* renderer = nullptr;
  for (int i = 0; m_renderers && i < kRenderers && !renderer; ++i)
    if (m_renderers[i].CanRender(inst)) {
      renderer = &m_renderers[i];
      ++renderer->m_users;
    }
  // Does its work only when no batch in use matched. SetUpFor counts the user itself, while the
  // joining path above has to do so by hand.
  for (int i = 0; m_renderers && i < kRenderers && !renderer; ++i)
    if (m_renderers[i].m_users <= 0) {
      renderer = &m_renderers[i];
      renderer->SetUpFor(inst);
    }
  if (!renderer) GAME_ASSERT_AT(false, "Spawn", 133);
  inst->SetParticleRenderer(renderer);
  return inst;
}

void ParticleMgr::Update() {
  for (int i = 0; i < m_instanceCount; ++i)
    if (m_instances[i].m_emitter) m_instances[i].Update();
}

void ParticleMgr::Render() {
  ClearRenderState();
  for (int i = 0; i < m_instanceCount; ++i)
    if (m_instances[i].m_emitter && !m_instances[i].m_disabled) m_instances[i].Render();
  for (int i = 0; m_renderers && i < kRenderers; ++i) m_renderers[i].Render();
}

void ParticleMgr::Clean() {
  for (int i = 0; i < m_instanceCount; ++i) m_instances[i].Stop();
  for (int i = 0; m_renderers && i < kRenderers; ++i) m_renderers[i].ForceCleanUsage();
}

void ParticleMgr::ClearRenderState() {
  for (int i = 0; m_renderers && i < kRenderers; ++i) m_renderers[i].ClearRenderState();
}
