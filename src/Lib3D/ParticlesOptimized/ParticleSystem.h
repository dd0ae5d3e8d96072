// The particle-system model (type 95): up to five emitter records that the running side
// (emitters, groups, the particle manager) copies by model id.
#pragma once
#include "Lib3D/Animation/CAniObj.h"
#include "Lib3D/ParticlesOptimized/ParticleParameters.h"

class ParticleSystem : public CAniObj {
 public:
  enum { kMaxRecords = 5 };

  ParticleSystem();
  ~ParticleSystem() override;

  // The file stands just after the type code; size counts the bytes from there. 0, or -1
  // when the item cannot hold the records it announces (nothing is kept then).
  int Load(LZMAFile* file, unsigned short* ids, unsigned short idCount, short*, short, short*, short, bool, int size,
           unsigned short packIndex) override;
  int GetFrmCount(int) override { return 1; }
  float* GetBoundingCenter() override { return nullptr; }
  float GetBoundingRadius() override { return 0; }
  int GetType() override { return TYPE_PARTICLES; }
  int GetMeshGroupCount(int) override { return 1; }
  int GetMeshGroupShader(int, int) override { return 0; }
  int GetMeshGroupVerts(int, int) override { return 0; }
  int GetMeshGroupFaces(int, int) override { return 0; }

  int m_recordCount;
  ParticleParameters m_records[kMaxRecords];
};
