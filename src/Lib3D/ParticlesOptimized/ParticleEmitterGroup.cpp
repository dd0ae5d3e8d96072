/*
 * Keeps pool emitters playing the records of a model at a shared position and direction. Update
 * loads the model while m_loaded is 0, passes position and direction to the emitters, advances
 * them and gives back the finished ones. An empty list sets m_loaded to 0, so the following Update
 * loads the model again; reset sets it to 1, so an Update straight after that only clears it. The
 * emitters belong to the pool, and the group releases them by clearing m_inUse.
 */
#include "Lib3D/ParticlesOptimized/ParticleEmitterGroup.h"

#include "Lib3D/ObjectsLibrary.h"
#include "Lib3D/ParticlesOptimized/CParticleEmitterPool.h"
#include "Lib3D/ParticlesOptimized/ParticleEmitter.h"
#include "Lib3D/ParticlesOptimized/ParticleSystem.h"

ParticleEmitterGroup::ParticleEmitterGroup() {
  m_position = Vector3d(0, 0, 0);
  m_direction = Vector3d(0, 0, 0);
  m_inUse = 0;
  m_emitters.Reserve(100);
  reset();
}

ParticleEmitterGroup::~ParticleEmitterGroup() {
  for (int i = 0; i < m_emitters.Count(); ++i)
    if (m_emitters[i]) m_emitters[i]->m_inUse = 0;
  m_emitters.Free();
}

void ParticleEmitterGroup::reset() {
  m_position = Vector3d(0, 0, 0);
  m_direction = Vector3d(0, 0, 0);
  m_loaded = 1;
  m_placeholder = -1;
  m_modelId = -1;
  m_parent = nullptr;
  while (m_emitters.Count() > 0) ReleaseAt(0);
}

void ParticleEmitterGroup::ReleaseAt(int i) {
  if (m_emitters[i]) m_emitters[i]->m_inUse = 0;
  m_emitters.RemoveAt(i);
}

void ParticleEmitterGroup::Init(int modelId, Vector3d position) {
  m_modelId = modelId;
  m_position = position;
}

void ParticleEmitterGroup::Init(int modelId, SceneObject* parent, int placeholder) {
  m_modelId = modelId;
  m_parent = parent;
  m_placeholder = placeholder;
}

ParticleEmitter* ParticleEmitterGroup::Init(ParticleParameters* record, Vector3d position) {
  if (!record) return nullptr;
  const int* d = record->m_direction;
  // m_direction is shared by the group: a zero record direction leaves it as it was, and the last
  // non-zero one wins.
  if (d[0] != 0 || d[1] != 0 || d[2] != 0) {
    m_direction = Vector3d(static_cast<float>(d[0]), static_cast<float>(d[1]), static_cast<float>(d[2]));
    m_direction.Normalize();
  }
  CParticleEmitterPool* pool = CParticleEmitterPool::GetInstance();
  ParticleEmitter* e = pool ? pool->GetAvailableEmitter() : nullptr;
  if (!e) return nullptr;
  // Needed before startSystem, which ignores an emitter that is still active. It also drops the
  // parent, so AddFromRecord sets that afterwards.
  e->reset();
  m_position = position;
  e->startSystem(record, position);
  m_loaded = 1;
  // The list is the group's hold on the emitter, so a failed append gives it back at once.
  if (!m_emitters.Append(e)) {
    e->m_inUse = 0;
    return nullptr;
  }
  return e;
}

ParticleSystem* ParticleEmitterGroup::GetModel(int modelId) {
  if (!g_pObjLib) return nullptr;
  const unsigned short id = static_cast<unsigned short>(modelId);
  g_pObjLib->LoadObject(id, 0);
  CAniObj* obj = g_pObjLib->GetObjAnim(id, 0);
  return obj && obj->GetType() == CAniObj::TYPE_PARTICLES ? static_cast<ParticleSystem*>(obj) : nullptr;
}

void ParticleEmitterGroup::AddFromRecord(ParticleParameters* record) {
  if (ParticleEmitter* e = Init(record, m_position)) {
    e->setParent(m_parent);
    e->setParentPlaceHolderID(m_placeholder);
    e->m_active = 1;
  }
}

void ParticleEmitterGroup::Update() {
  if (m_modelId != -1 && m_loaded == 0) {
    if (ParticleSystem* model = GetModel(m_modelId))
      for (int i = 0; i < model->m_recordCount; ++i) AddFromRecord(&model->m_records[i]);
  }
  for (int i = 0; i < m_emitters.Count();) {
    ParticleEmitter* e = m_emitters[i];
    e->setOrientation(m_direction);
    // Holds for emitters without a parent; with one, updateSystem replaces it from the parent's
    // transform.
    e->setPosition(m_position);
    e->updateSystem(1, nullptr);
    if (!e->isSystemActive() && !e->isRestartActive()) {
      // The index stays, because the next emitter has moved into this place.
      ReleaseAt(i);
      continue;
    }
    ++i;
  }
  if (m_emitters.Count() == 0) m_loaded = 0;
}

void ParticleEmitterGroup::LoadEmitter(int modelId) {
  if (modelId == -1) return;
  ParticleSystem* model = GetModel(modelId);
  if (!model) return;
  const int n = model->m_recordCount;
  for (int i = 0; i < n; ++i) {
    if (i < m_emitters.Count()) {
      ParticleEmitter* e = m_emitters[i];
      // Cleared because startSystem would ignore a running emitter and leave it on its old record.
      e->m_active = 0;
      e->startSystem(&model->m_records[i], m_position);
    } else {
      AddFromRecord(&model->m_records[i]);
    }
  }
  // Runs from the end so that the lower indices stay valid: with 5 emitters and 3 records, 4 and
  // then 3 are released.
  for (int i = m_emitters.Count() - 1; i >= n; --i) ReleaseAt(i);
}

void ParticleEmitterGroup::Render() {
  for (int i = 0; i < m_emitters.Count(); ++i)
    if (m_emitters[i]->isSystemActive()) m_emitters[i]->renderSystem();
}
