// The display-list mesh (type 97): one interleaved vertex array and one 16-bit index array
// of plain triangles, drawn in mesh groups (one shader and one set of stage textures each).
// CAniMgrDLists is its per-instance player, holding the instance's stage textures.
#pragma once
#include <cstdint>

#include "Lib3D/Animation/CAniObj.h"

class CAniObjDLists;
class Texture;

// One entry of a display list's vertex descriptor; a list ends with attribute 255.
struct GXVtxDescList {
  int attr;
  int type;  // 0 absent, 1 direct, 2 8-bit index, 3 16-bit index
};

// One mesh group.
class gxGroup {
 public:
  enum { kMaxStages = 8, kNoTexture = 0xFFFF };

  gxGroup();
  ~gxGroup();
  gxGroup(const gxGroup&) = delete;
  gxGroup& operator=(const gxGroup&) = delete;

  CAniObjDLists* m_owner;
  uint16_t m_texIds[kMaxStages];     // stage texture ids; the top bit set means none
  uint16_t m_stageFlags[kMaxStages];  // bits 0-1 zero: the stage's texture repeats, else clamps
  uint8_t m_numStages;
  uint8_t* m_dlist;
  int m_dlistSize;
  uint8_t m_shader;
  int m_numTris;
  int m_numVerts;
  int m_primKind;  // 4 triangle list, 5 strip; 4 once unrolled
  uint16_t* m_indices;
  int m_numCmds;
  // m_numCmds + 1 entries: command k covers indices [start k, start k + 1) of the mesh's
  // index array.
  int* m_cmdStarts;
};

class CAniObjDLists : public CAniObj {
 public:
  // Mesh flags (in m_flags).
  enum { FLAG_COLORS = 2, FLAG_NORMALS = 4, FLAG_NBT = 8 };
  // Client arrays of GetRenderFlagsEx.
  enum { RF_POSITIONS = 0x1, RF_COLORS = 0x4, RF_TEXCOORDS0 = 0x8 };
  static constexpr int kBatchStride = 32;

  explicit CAniObjDLists(int type);
  ~CAniObjDLists() override;

  // The file form comes with the mesh loader; until then a mesh reads nothing and fails.
  int Load(LZMAFile* file, unsigned short* ids, unsigned short idCount, short*, short, short*, short, bool, int size,
           unsigned short packIndex) override;
  int GetFrmCount(int) override { return 1; }
  float* GetBoundingCenter() override { return m_bboxCenter; }
  float GetBoundingRadius() override { return m_bboxRadius; }
  int GetType() override { return m_type; }
  int GetMeshGroupCount(int) override { return m_numGroups; }
  // The group's field, 0 for a group outside the mesh.
  int GetMeshGroupShader(int mesh, int group) override;
  int GetMeshGroupVerts(int mesh, int group) override;
  int GetMeshGroupFaces(int mesh, int group) override;

  // 1, plus 4 with vertex colours, plus 8 with at least one texture set.
  int GetRenderFlagsEx() const;
  bool HasColors() const { return (m_flags & FLAG_COLORS) != 0 && m_colorOffset >= 0; }
  // Writes m_numVertices 32-byte vertices (position, colour RGBA or white, set 0, set 1)
  // and the index array. With m the positions are transformed by it. A set the mesh lacks
  // is not written.
  void CopyVBufferAndIdxBuffer(unsigned char* vertices, unsigned short* indices, CMatrix* m);
  // Frees the vertex and index arrays once a render group holds them.
  void ClearGLBuffers();
  gxGroup* GetGroup(int group) const;

  int m_crtTexSet[2];
  int m_type;
  int16_t m_numPositions;
  int16_t m_secondCount;
  int16_t m_numGroups;
  uint8_t m_numTexSets;
  uint8_t m_posComps;
  uint8_t m_texComps;
  uint8_t m_colorSize;
  GXVtxDescList* m_desc;
  float* m_positions;
  float* m_nbt;
  float* m_normals;
  float* m_texCoords[8];
  uint8_t* m_colors;
  float m_bboxCenter[3];
  float m_bboxRadius;
  float m_extra[10];
  gxGroup* m_groups;
  uint8_t* m_vertices;
  uint16_t* m_indices;
  int m_numVertices;
  int m_numIndices;
  // Byte offsets in an interleaved vertex, -1 for an attribute the mesh lacks.
  int m_posOffset;
  int m_colorOffset;
  int m_texOffset[8];
  int m_normalOffset;
  int m_binormalOffset;
  int m_tangentOffset;
  int m_stride;
};

class CAniMgrDLists : public CAniMgr {
 public:
  enum { kSlotsPerGroup = 4 };

  explicit CAniMgrDLists(CAniObjDLists* mesh);
  ~CAniMgrDLists() override;

  // Allocates the slot table (4 null slots per group): 0, or -2.
  int Init() override;
  CAniObj* GetAniObj() override { return m_mesh; }
  // Marks each stage texture wanted in the mesh's package and keeps its library slot; a
  // stage id with the top bit set leaves the slot null.
  void SetTextures();
  // One slot for the stage in every group.
  void SetTexMap(int stage, Texture** slot);
  // The texture in the slot of (group, map 0-3), or null.
  Texture* GetGroupStageTex(int group, int map) const;

  CAniObjDLists* m_mesh;
  Texture*** m_slots;
};
