// The pool of particle emitters and groups lent to a race. (First form.)
#pragma once

class CParticleEmitterPool {
 public:
  // Creates the pool on first use; null when it cannot be allocated.
  static CParticleEmitterPool* GetInstance();
  static void Destroy();

  static CParticleEmitterPool* _this;
};
