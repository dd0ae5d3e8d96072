// The animated skinned model (types 98 and 101; 101 carries names). Shared by every
// instance; each instance plays it through its own AniMgr_v4.
#pragma once

#include <cstdint>

#include "Lib3D/Animation/CAniObj.h"
#include "Lib3D/Animation/gxAniMesh.h"
#include "Lib3D/Matrix.h"

class ItemReader;
class gxAniMtl;
class gxAnimation;

// An {element, channel} record of animated vertex data.
struct gxAnimatable {
  short element;
  short channel;
};

// The record lists: positions, colours, coordinate sets 0-7, normals, tangent-space vectors.
enum {
  ANIMATABLE_POS = 0,
  ANIMATABLE_CLR = 1,
  ANIMATABLE_TEX0 = 2,
  ANIMATABLE_NRM = 10,
  ANIMATABLE_TGT = 11,
  ANIMATABLE_LISTS = 12,
};

struct gxMeshSort {
  float depth;
  int mesh;
};

class AniObj_v4 : public CAniObj {
 public:
  // Section codes of Load.
  enum {
    ERR_MATERIALS = -11,
    ERR_MESHES = -1,
    ERR_SORT = -111,
    ERR_TOPOLOGIES = -2,
    ERR_ANIMATABLES = -3,
    ERR_GLOBAL_PIVOTS = -4,
    ERR_PLACEHOLDERS = -41,
    ERR_LOCAL_PIVOTS = -5,
    ERR_GEOMETRY = -6,
    ERR_ANIMATIONS = -7,
    ERR_INIT = -8,
  };

  explicit AniObj_v4(int type);
  ~AniObj_v4() override;

  int Load(LZMAFile* file, unsigned short* ids, unsigned short idCount, short*, short, short*, short, bool, int size,
           unsigned short packIndex) override;
  int LoadMinimal(LZMAFile*) override { return 0; }
  int GetFrmCount(int anim) override;
  float* GetBoundingCenter() override { return nullptr; }
  float GetBoundingRadius() override { return 0.0f; }
  int GetType() override { return m_type; }
  int GetMeshGroupCount(int mesh) override;
  int GetMeshGroupShader(int, int) override { return 0; }
  int GetMeshGroupVerts(int, int) override { return 0; }
  int GetMeshGroupFaces(int, int) override { return 0; }

  int LoadMaterials(ItemReader& in);
  int LoadTopologies(ItemReader& in);
  int LoadAnimatables(ItemReader& in);
  int LoadGlobalPivots(ItemReader& in);
  int LoadPlaceholders(ItemReader& in);
  int LoadLocalPivots(ItemReader& in);
  int LoadGeomBuffers(ItemReader& in);
  int LoadAnimations(ItemReader& in);
  // Prepares the meshes for drawing (the arrays come with the drawing code).
  int InitObj();

  void computeGlobalPivot(int pivot, float t, gxAnimation* anim);
  void clearComputedPivots();
  void getLocalPivotMtx(int pivot, float t, gxAnimation* anim, CMatrix& out);
  void SaveAnimatables(float t, gxAnimation* anim, float* out);

  // A name of the item (null for none; ok false when it does not fit or cannot be stored).
  char* ReadName(ItemReader& in, bool& ok);
  bool HasNames() const { return m_type > 100; }

  int m_boundSet[2];
  gxAniMesh* m_meshes;
  int m_type;
  int m_globalCount;
  gxGlobalPivot* m_globals;
  unsigned* m_globalBits;
  gxMeshSort* m_sort;
  int m_pchCount;
  gxPCH__* m_pchs;
  int m_mtlCount;
  gxAniMtl* m_mtls;
  gxAnimation* m_anims;
  unsigned short* m_dimTable;
  int m_channelCount;
  int m_channelBase;
  GXVtxDescList* m_desc;  // kMaxDescEntries entries, made by LoadTopologies
  int m_descCount;
  // Geometry buffers.
  int m_posCount;
  float* m_positions;
  int m_clrCount;
  unsigned char* m_colors;
  int m_texSetCount;
  int m_texCount[8];
  float* m_texCoords[2];
  int m_nrmCount;
  int m_tgtCount;
  float* m_normals;  // normals, then tangent-space vectors
  int m_animatableCount[ANIMATABLE_LISTS];
  gxAnimatable* m_animatables[ANIMATABLE_LISTS];
  bool m_skinned;
  bool m_boneWeights;
  CMatrix m_scratchRot;

 private:
  // Every file index against what it indexes, once all sections are read: the code of
  // the section the bad index came from, or 0.
  int CheckIndices();
};
