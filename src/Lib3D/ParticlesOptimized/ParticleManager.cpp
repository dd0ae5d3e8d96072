/*
 * Keeps the list of running effect groups, which it borrows from the emitter pool and does not
 * own. The AddEmitter forms share one path: take a group, reset it, let its Init fill it, then
 * append it. Update and Render walk that list, and removal only unlists a group and clears its
 * in-use mark. Render sets the drawing state once for all groups and turns culling and fog back on
 * at the end.
 */
#include "Lib3D/ParticlesOptimized/ParticleManager.h"

#include "Lib3D/Lib3D.h"
#include "Lib3D/Lib3DGame.h"
#include "Lib3D/ParticlesOptimized/CParticleEmitterPool.h"
#include "Lib3D/ParticlesOptimized/ParticleEmitterGroup.h"
#include "Lib3D/Shader/Shader.h"

ParticleManager* ParticleManager::_this = nullptr;

ParticleManager::ParticleManager() : m_indexCounter(0), m_angle(0.0f) {
  m_groups.Reserve(CParticleEmitterPool::kGroups);
  _this = this;
}

ParticleManager::~ParticleManager() {
  // The groups belong to the pool, so they are marked free rather than deleted.
  for (int i = 0; i < m_groups.Count(); ++i) m_groups[i]->m_inUse = 0;
  m_groups.Free();
  // A newer manager may have taken the pointer over, in which case it must stay.
  if (_this == this) _this = nullptr;
}

// A group may come back from the pool still holding an earlier effect's emitters: the
// reset gives those back, so the group runs only what it is taken for.
ParticleEmitterGroup* ParticleManager::TakeGroup() {
  CParticleEmitterPool* pool = CParticleEmitterPool::GetInstance();
  ParticleEmitterGroup* g = pool ? pool->GetAvailableEmitterGroup() : nullptr;
  if (g) g->reset();
  return g;
}

ParticleEmitterGroup* ParticleManager::AddEmitter(int modelId, Vector3d position) {
  ParticleEmitterGroup* g = TakeGroup();
  if (!g) return nullptr;
  g->Init(modelId, position);
  m_groups.Append(g);
  return g;
}

ParticleEmitterGroup* ParticleManager::AddEmitter(int modelId, SceneObject* parent, int placeholder) {
  ParticleEmitterGroup* g = TakeGroup();
  if (!g) return nullptr;
  g->Init(modelId, parent, placeholder);
  m_groups.Append(g);
  return g;
}

ParticleEmitterGroup* ParticleManager::AddEmitter(ParticleParameters* record, Vector3d position) {
  ParticleEmitterGroup* g = TakeGroup();
  if (!g) return nullptr;
  g->Init(record, position);
  m_groups.Append(g);
  return g;
}

void ParticleManager::RemoveEmitter(ParticleEmitterGroup* group) {
  if (!group) return;
  for (int i = 0; i < m_groups.Count(); ++i)
    if (m_groups[i] == group) {
      m_groups.RemoveAt(i);
      break;
    }
  group->m_inUse = 0;
}

void ParticleManager::RemoveAllEmitters() {
  // Walks from the end, so removing an entry leaves the indexes still to visit unchanged.
  for (int i = m_groups.Count() - 1; i >= 0; --i) {
    m_groups[i]->m_inUse = 0;
    m_groups.RemoveAt(i);
  }
}

void ParticleManager::Update() {
  if (Lib3DGame::IsStateActive(kPauseMenuState)) return;
  for (int i = 0; i < m_groups.Count(); ++i) m_groups[i]->Update();
}

void ParticleManager::Render() {
  if (m_groups.Count() == 0) return;
  Lib3D* lib = g_pLib3D;
  if (!lib) return;
  m_indexCounter = 0;
  lib->SetCulling(0);
  lib->SetDepthTest(1, 515, 0);
  lib->DisableFog();
  lib->EnableClientStateTextureCoordArray(true);
  lib->EnableClientStateVertexArray(true);
  lib->EnableClientStateColorArray(true);
  lib->EnableClientStateNormalArray(false);
  lib->SetClientActiveTextureARB(33984);
  // Switching to a shader that is not yet current runs Shader::Set, which writes the depth test,
  // colour array and culling again after the calls above.
  if (lib->m_shaderMgr) lib->m_shaderMgr->SetShader(lib->m_forcedShader >= 0 ? lib->m_forcedShader : 43);
  for (int i = 0; i < m_groups.Count(); ++i)
    if (m_groups[i]->m_loaded) m_groups[i]->Render();
  // Three indices make a triangle, so a count of 12 adds 4 faces.
  lib->m_perfVerts += m_indexCounter;
  lib->m_perfFaces += m_indexCounter / 3;
  lib->SetCulling(1);
  lib->EnableFog();
}
