/*
 * Makes a fixed set of emitters and groups in one object created on demand, and lends them by
 * scanning for a clear in-use byte. Borrowers clear that byte to give an item back. Slots whose
 * allocation failed stay null and are skipped.
 */
#include "Lib3D/ParticlesOptimized/CParticleEmitterPool.h"

#include <new>

#include "Lib3D/ParticlesOptimized/ParticleEmitter.h"
#include "Lib3D/ParticlesOptimized/ParticleEmitterGroup.h"

CParticleEmitterPool* CParticleEmitterPool::_this = nullptr;

CParticleEmitterPool::CParticleEmitterPool() {
  for (ParticleEmitter*& e : m_emitters) e = new (std::nothrow) ParticleEmitter;
  for (ParticleEmitterGroup*& g : m_groups) g = new (std::nothrow) ParticleEmitterGroup;
}

CParticleEmitterPool::~CParticleEmitterPool() {
  // Groups go first: their destructor clears the in-use byte of the emitters they still hold,
  // which must exist then.
  for (ParticleEmitterGroup*& g : m_groups) {
    delete g;
    g = nullptr;
  }
  for (ParticleEmitter*& e : m_emitters) {
    delete e;
    e = nullptr;
  }
}

CParticleEmitterPool* CParticleEmitterPool::GetInstance() {
  if (!_this) _this = new (std::nothrow) CParticleEmitterPool;
  return _this;
}

void CParticleEmitterPool::Destroy() {
  delete _this;
  _this = nullptr;
}

ParticleEmitter* CParticleEmitterPool::GetAvailableEmitter() {
  for (ParticleEmitter* e : m_emitters)
    if (e && !e->m_inUse) {
      e->m_inUse = 1;
      return e;
    }
  return nullptr;
}

ParticleEmitterGroup* CParticleEmitterPool::GetAvailableEmitterGroup() {
  for (ParticleEmitterGroup* g : m_groups)
    if (g && !g->m_inUse) {
      g->m_inUse = 1;
      return g;
    }
  return nullptr;
}
