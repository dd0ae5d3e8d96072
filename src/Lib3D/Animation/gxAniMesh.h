// The parts of an animated model: meshes of groups of display lists, the pivot hierarchy
// (global pivots animated in view space, per-mesh local pivots with their bind matrices,
// mesh pivots blending local pivots into palette matrices) and placeholders.
#pragma once

#include "Lib3D/Matrix.h"

class AniObj_v4;
class ItemReader;
class gxAniMesh;
class gxAniMtl;
class gxAnimation;
class Shader;
class Texture;
struct GXVtxDescList;

// Bit sets of count / 32 + 1 words.
inline int BitWords(int count) { return count / 32 + 1; }
inline bool BitTest(const unsigned* bits, int i) { return (bits[i >> 5] >> (i & 31)) & 1u; }
inline void BitSet(unsigned* bits, int i) { bits[i >> 5] |= 1u << (i & 31); }

// Descriptor entries of a mesh: the object's attributes and the terminator.
constexpr int kMaxDescEntries = 32;
// An object descriptor of at most 31 attributes plus the terminator.
constexpr int kMaxPalette = 9;
constexpr int kMaxTextures = 8;
constexpr int kMaxInfluences = 30;

class gxAniDList {
 public:
  gxAniDList();
  ~gxAniDList();
  gxAniDList(const gxAniDList&) = delete;
  gxAniDList& operator=(const gxAniDList&) = delete;

  // 0, or negative for a palette over 9, a bad length or no memory.
  // Triangles of the commands, each by its own kind (never negative).
  int CountNumPrimitives() const;
  // The commands' vertex numbers as one triangle list; nothing changes without memory.
  void DeStripify();
  int load(ItemReader& in, GXVtxDescList* desc, int vtxFmt);

  unsigned char m_paletteSize;
  short m_palette[kMaxPalette];
  int m_bufferLength;  // padded to 32
  unsigned char* m_commands;
  int m_length;        // bytes read
  int m_triangles;
  int m_vertices;
  int m_indexCount;
  unsigned short* m_indices;
  int m_commandCount;
  int* m_commandStarts;
  unsigned char* m_commandKinds;  // while built; null once a triangle list
  int m_primKind;
  // The distinct vertices the list draws, for skinning on the CPU; the palette slot all of
  // them take at weight 1, or -1.
  int m_uniqueCount;
  unsigned short* m_unique;
  int m_singleSlot;
};

class gxAniGroup {
 public:
  gxAniGroup();
  ~gxAniGroup();
  gxAniGroup(const gxAniGroup&) = delete;
  gxAniGroup& operator=(const gxAniGroup&) = delete;

  int loadTopology(ItemReader& in, int vtxFmt);
  // Every mesh pivot named by the palettes of the group's lists.
  void computeMatrices(float t, gxAnimation* anim);
  GXVtxDescList* VtxDesc();
  Shader* GetShader();
  // Textures of the four slots, material, lists; then the shader cleared.
  void render_v2(Texture*** slots, unsigned flags);
  void renderDList_v2(int list, unsigned flags);

  gxAniGroup* m_next;
  gxAniMesh* m_mesh;
  gxAniMtl* m_material;
  short m_dlistCount;
  gxAniDList* m_dlists;
  unsigned char m_texCount;
  short m_texIds[kMaxTextures];
  float m_reserved;
  bool m_translucent;
  unsigned char m_index;
};

// Puts g at the head of the list.
void AddGrpInList(gxAniGroup*& head, gxAniGroup* g);

struct gxGlobalPivot {
  gxGlobalPivot() : m_rotParent(-1), m_posParent(-1), m_name(nullptr) {}
  ~gxGlobalPivot() { delete[] m_name; }
  gxGlobalPivot(const gxGlobalPivot&) = delete;
  gxGlobalPivot& operator=(const gxGlobalPivot&) = delete;
  // The name of a type-101 pivot; false when it cannot be read or stored.
  bool LoadName(ItemReader& in, AniObj_v4* owner);

  short m_rotParent;
  short m_posParent;
  CMatrix m_matrix;
  char* m_name;
};

struct gxLocalPivot {
  short m_globalPivot = 0;
  CMatrix m_bind;
  CMatrix m_skin;
};

struct gxMeshPivot {
  int m_influenceCount = 0;
  short m_localPivots[kMaxInfluences] = {};
  float m_weights[kMaxInfluences] = {};
  CMatrix m_matrix;
};

struct gxPCH__ {
  gxPCH__() : m_pivot(0), m_pos{0, 0, 0}, m_rot{0, 0, 0, 1}, m_name(nullptr) {}
  ~gxPCH__() { delete[] m_name; }
  gxPCH__(const gxPCH__&) = delete;
  gxPCH__& operator=(const gxPCH__&) = delete;
  int load(ItemReader& in, int type, AniObj_v4* owner);
  // Rotation of the quaternion with the position as translation.
  void GetMatrix(CMatrix& out) const;

  short m_pivot;
  float m_pos[3];
  float m_rot[4];
  char* m_name;
};

class gxAniMesh {
 public:
  typedef void (gxAniMesh::*WholeOp)(float t, gxAnimation* anim);
  typedef void (gxAniMesh::*PivotOp)(int index, float t, gxAnimation* anim);

  gxAniMesh();
  ~gxAniMesh();
  gxAniMesh(const gxAniMesh&) = delete;
  gxAniMesh& operator=(const gxAniMesh&) = delete;

  int loadTopology(ItemReader& in, int vtxFmt);
  // Local pivots (bind matrices) and mesh pivots; the global pivots for the range checks.
  int loadMatrices(ItemReader& in, int globalCount);

  void CheckSkinning();
  int prepareMeshRendering();
  void computeMatrices_Static(float t, gxAnimation* anim);
  void computeMatrices_Skinned(float t, gxAnimation* anim);
  void computeMeshMtx_Skinned(int pivot, float t, gxAnimation* anim);
  void computeLocalMtx_Skinned(int pivot, float t, gxAnimation* anim);
  void computeMeshMtx_Static(int pivot, float t, gxAnimation* anim);
  void computeLocalMtx_Static(int pivot, float t, gxAnimation* anim);
  float GetZ();
  // Every group, in array order, with its four slots (slots: the mesh's, four a group).
  void render(Texture*** slots);
  // The groups whose byte is non-zero.
  void render(Texture*** slots, unsigned char* groupsOn);
  void renderOPA(Texture*** slots);
  void renderXLU(Texture*** slots);
  int GetVersion();
  void ClearComputed();

  WholeOp m_computeMatrices;
  PivotOp m_computeMeshMtx;
  PivotOp m_computeLocalMtx;
  AniObj_v4* m_owner;
  int m_groupCount;
  gxAniGroup* m_groups;
  gxAniGroup* m_opaque;
  gxAniGroup* m_translucent;
  int m_reserved;
  int m_localCount;
  gxLocalPivot* m_locals;
  unsigned* m_localBits;
  int m_meshPivotCount;
  gxMeshPivot* m_meshPivots;
  unsigned* m_meshBits;
  bool m_skinned;
  GXVtxDescList* m_overrideDesc;  // kMaxDescEntries entries each, made by loadTopology
  GXVtxDescList* m_desc;
  bool m_hasTranslucent;
  short m_depthPivot;
  char* m_name;
};
