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
class Texture;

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

// A copy of animated vertex data into the interleaved vertex array (newest first).
struct gxAnimatableCmd {
  void* dst;
  const void* src;
  int bytes;
  gxAnimatableCmd* next;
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
  // The group's material shader, its lists' vertex and triangle counts; 0 (after an
  // assertion) for a mesh or group outside the model.
  int GetMeshGroupShader(int mesh, int group) override;
  int GetMeshGroupVerts(int mesh, int group) override;
  int GetMeshGroupFaces(int mesh, int group) override;

  int LoadMaterials(ItemReader& in);
  int LoadTopologies(ItemReader& in);
  int LoadAnimatables(ItemReader& in);
  int LoadGlobalPivots(ItemReader& in);
  int LoadPlaceholders(ItemReader& in);
  int LoadLocalPivots(ItemReader& in);
  int LoadGeomBuffers(ItemReader& in);
  int LoadAnimations(ItemReader& in);
  // The drawable arrays from the display lists: 0, or a negative code (any refuses the
  // model).
  int InitObj();

  // Materials and vertex morphs of an animation at normalised time t.
  void EvalMtls(gxAnimation* anim, float t);
  void EvalMorphs(gxAnimation* anim, float t);
  bool IsVtxAnimated(int position) const;
  bool IsVClrAnimated(int colour) const;
  bool IsTexAnimated(int set, int coordinate) const;
  bool IsNrmAnimated(int normal) const;
  bool IsTgtAnimated(int vector) const;
  // A zero-filled command at the head of the list (null without memory).
  gxAnimatableCmd* AddAnimatableCmd();
  void RunAnimatableCmds();
  void DelAnimatableCmds();

  // Client arrays: all of them, or (texCoordsOnly) units 0 and 1 re-pointed at the sets
  // asked (-1 leaves a unit).
  void SendBuffersToGPU(bool texCoordsOnly, int set0, int set1);
  void ClearBuffersFromGPU();
  // Every group of the mesh, or those whose byte is non-zero; slots: the player's, four a
  // group.
  int renderMesh(int mesh, Texture*** slots);
  int renderMeshGroups(int mesh, unsigned char* groupsOn, Texture*** slots);
  // Whether skinned lists are transformed here rather than by the matrix palette.
  bool SkinsOnCPU() const;
  // A list's distinct vertices through its palette into the scratch array (view space).
  void SkinList(const gxAniDList& dl, const gxAniMesh& mesh);
  // Points the vertex and normal arrays at the scratch (true) or the vertex array.
  void PointVertices(bool scratch);

  // Sphere-map coordinates into set 1 for groups of shaders 6 and 7.
  void InitUpdateSphericalTexCoord();
  void UpdateSphericalTexCoord(CMatrix* m, int* meshes, int meshCount, float uOffset, float vOffset);
  // True when some material's shader blends.
  bool HasAlpha() const;

  void computeGlobalPivot(int pivot, float t, gxAnimation* anim);
  void clearComputedPivots();
  // A pivot whose matrix the caller set: kept until the computed pivots are cleared.
  void MarkPivotComputed(int pivot) {
    if (pivot >= 0 && pivot < m_globalCount && m_globalBits) BitSet(m_globalBits, pivot);
  }
  int MeshCount() const { return m_meshCount; }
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

  // Drawable arrays.
  int m_stride;
  int m_posOffset, m_nrmOffset, m_binOffset, m_tanOffset, m_clrOffset;
  int m_texOffset[8];
  int m_vertexCount;
  unsigned char* m_vertexArray;  // stride bytes a vertex, 3 spare bytes at the end
  unsigned char* m_skinArray;    // slots (bytes), then weights (floats) from the weight offset
  int m_weightOffset;
  int m_skinComps;  // slots a vertex: 30 with bone weights, else 1
  unsigned short* m_indexArray;
  int m_indexCount;
  unsigned char* m_doneFlags;
  gxAnimatableCmd* m_cmds;
  // Skinning on the CPU: eye-space position and normal (6 floats) a vertex, and which
  // array the vertex pointer follows (0 unbound, 1 the vertex array, 2 the scratch).
  float* m_skinScratch;
  int m_vtxPointer;

 private:
  // Every file index against what it indexes, once all sections are read: the code of
  // the section the bad index came from, or 0.
  int CheckIndices();
};
