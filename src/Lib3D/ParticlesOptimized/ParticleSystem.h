// The particle system model (type 95). Its records come with the particle system loader;
// until then a load reads nothing and fails.
#pragma once
#include "Lib3D/Animation/CAniObj.h"

class ParticleSystem : public CAniObj {
 public:
  ParticleSystem() : m_recordCount(0), m_center{0, 0, 0} {}
  ~ParticleSystem() override;

  int Load(LZMAFile* file, unsigned short* ids, unsigned short idCount, short*, short, short*, short, bool, int size,
           unsigned short packIndex) override;
  int GetFrmCount(int) override { return 0; }
  float* GetBoundingCenter() override { return m_center; }
  float GetBoundingRadius() override { return 0; }
  int GetType() override { return TYPE_PARTICLES; }
  int GetMeshGroupCount(int) override { return 0; }
  int GetMeshGroupShader(int, int) override { return 0; }
  int GetMeshGroupVerts(int, int) override { return 0; }
  int GetMeshGroupFaces(int, int) override { return 0; }

  int m_recordCount;
  float m_center[3];
};
