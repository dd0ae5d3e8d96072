// The emitters and groups lent to a race: 40 and 30, made once, taken and given back by
// flipping their in-use bytes.
#pragma once

class ParticleEmitter;
class ParticleEmitterGroup;

class CParticleEmitterPool {
 public:
  enum { kEmitters = 40, kGroups = 30 };

  CParticleEmitterPool();
  ~CParticleEmitterPool();
  CParticleEmitterPool(const CParticleEmitterPool&) = delete;
  CParticleEmitterPool& operator=(const CParticleEmitterPool&) = delete;

  // Creates the pool on first use; null when it cannot be allocated.
  static CParticleEmitterPool* GetInstance();
  static void Destroy();

  // The first free one, now in use; null when all are taken.
  ParticleEmitter* GetAvailableEmitter();
  ParticleEmitterGroup* GetAvailableEmitterGroup();

  static CParticleEmitterPool* _this;

  ParticleEmitter* m_emitters[kEmitters];
  ParticleEmitterGroup* m_groups[kGroups];
};
