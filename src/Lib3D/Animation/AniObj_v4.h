// The animated skinned model (types 94, 96, 98 and 101). Its file form comes with the
// animated model loader; until then a load reads nothing and fails.
#pragma once
#include "Lib3D/Animation/CAniObj.h"

class AniObj_v4 : public CAniObj {
 public:
  explicit AniObj_v4(int type) : m_type(type), m_bboxCenter{0, 0, 0}, m_bboxRadius(0) {}
  ~AniObj_v4() override;

  int Load(LZMAFile* file, unsigned short* ids, unsigned short idCount, short*, short, short*, short, bool, int size,
           unsigned short packIndex) override;
  int GetFrmCount(int) override { return 0; }
  float* GetBoundingCenter() override { return m_bboxCenter; }
  float GetBoundingRadius() override { return m_bboxRadius; }
  int GetType() override { return m_type; }
  int GetMeshGroupCount(int) override { return 0; }
  int GetMeshGroupShader(int, int) override { return 0; }
  int GetMeshGroupVerts(int, int) override { return 0; }
  int GetMeshGroupFaces(int, int) override { return 0; }

  int m_type;
  float m_bboxCenter[3];
  float m_bboxRadius;
};
