#include "Lib3D/ParticlesOptimized/CParticleEmitterPool.h"

#include <new>

CParticleEmitterPool* CParticleEmitterPool::_this = nullptr;

// Not built yet: the 40 emitters and 30 groups.
CParticleEmitterPool* CParticleEmitterPool::GetInstance() {
  if (!_this) _this = new (std::nothrow) CParticleEmitterPool;
  return _this;
}

void CParticleEmitterPool::Destroy() {
  delete _this;
  _this = nullptr;
}
