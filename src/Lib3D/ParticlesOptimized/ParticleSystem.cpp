#include "Lib3D/ParticlesOptimized/ParticleSystem.h"

ParticleSystem::~ParticleSystem() {}

int ParticleSystem::Load(LZMAFile*, unsigned short*, unsigned short, short*, short, short*, short, bool, int,
                         unsigned short packIndex) {
  m_packageIndex = packIndex;
  return -1;
}
