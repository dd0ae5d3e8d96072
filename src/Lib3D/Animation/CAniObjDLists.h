// The display-list mesh (type 97): one interleaved vertex array and one 16-bit index array
// of plain triangles, drawn in mesh groups (one shader and one set of stage textures each).
// CAniMgrDLists is its per-instance player, holding the instance's stage textures.
#pragma once
#include <cstdint>

#include "Lib3D/Animation/CAniObj.h"
#include "Lib3D/Animation/DisplayList.h"

class CAniObjDLists;
class Texture;
struct Vector3d;

// One mesh group.
class gxGroup {
 public:
  enum { kMaxStages = 8, kNoTexture = 0xFFFF };

  gxGroup();
  ~gxGroup();
  gxGroup(const gxGroup&) = delete;
  gxGroup& operator=(const gxGroup&) = delete;

  // Triangles of the commands, each by its own kind (never negative).
  int CountNumPrimitives() const;
  // Unrolls the group's indices into plain triangles: one list command over them all.
  // Nothing changes when the memory cannot be had.
  void DeStripify();
  // The primitive kind of command k (the group's kind when commands keep none).
  int CommandKind(int k) const { return m_cmdKinds ? m_cmdKinds[k] : m_primKind; }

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
  // m_numCmds entries while the mesh is built (a list may mix lists and strips); null once
  // unrolled.
  uint8_t* m_cmdKinds;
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

  enum {
    ERR_POSITIONS = -1,
    ERR_TEXCOORDS = -2,
    ERR_COLORS = -3,
    ERR_DLIST = -6,
    ERR_NORMALS = -11,
    ERR_DESC = -12,
    ERR_REFUSED = -232,  // a failed build, or data that cannot be a mesh
  };
  // BuildDisplayLists' codes on exhausted memory.
  enum {
    BUILD_CMD_STARTS = -111,
    BUILD_GROUP_INDICES = -1,
    BUILD_BUCKETS = -33,
    BUILD_RECORD = -2,
    BUILD_VERTICES = -40,
    BUILD_INDICES = -55,
  };

  // The type-97 file after its type code; size bounds every read. 0, or a negative code
  // (the factory then deletes the mesh).
  int Load(LZMAFile* file, unsigned short* ids, unsigned short idCount, short*, short, short*, short, bool, int size,
           unsigned short packIndex) override;
  // Counts and flags only: reads the position count and the second count.
  int LoadMinimal(LZMAFile* file) override;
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
  // Frees the two further buffers (nothing allocates them).
  void ClearGLNewBuffers();
  void ClearBuffersFromGPU() {}
  gxGroup* GetGroup(int group) const;

  // The mesh's arrays from the groups' display lists; 0 or one of BUILD_* / ERR_REFUSED.
  int BuildDisplayLists();

  // Texture coordinates only: points units 0 and 1 at the sets given (-1: leave the unit)
  // unless they already are. Otherwise: every array of the mesh, sets 0 and 1 on units 0
  // and 1; arrays the mesh lacks are disabled.
  void SendBuffersToGPU(bool texCoordsOnly, int set0, int set1);
  // Every group that the pass mode lets through, by the shader's texture maps. 1.
  int Render(Texture*** slots, unsigned flags);
  // The groups whose byte is non-zero, stage textures in order, with the current position
  // matrix. 1.
  int RenderGroups(Texture*** slots, unsigned char* groupsOn);
  // Never a hit.
  int RayIntersect(Vector3d* start, Vector3d* vector, Vector3d* hit, float* distance, int* group, float* a,
                   float* b);
  int RayIntersectTriangle(Vector3d*, Vector3d*, Vector3d*, Vector3d*, Vector3d*, float*) { return 1; }
  // Sphere-map coordinates into the second texture set for the group's vertices, once each
  // (needs the mark array, which nothing allocates).
  void UpdateSphericalTexCoord(CMatrix* m, gxGroup* group);

  // Shader 19's light: moves by (dx, dy) each draw and turns back outside -66..66.
  struct MovingLight {
    float x, y, dx, dy;
  };
  static MovingLight s_movingLight;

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
  // Entries of the arrays the lists index (the file's counts), checked by the build.
  int m_numNormals;
  int m_numNbt;
  int m_numTexCoords[8];
  int m_numColors;
  // One byte a vertex: visited by UpdateSphericalTexCoord.
  uint8_t* m_marks;
  // Nothing allocates them; ClearGLNewBuffers frees them.
  uint8_t* m_newBuffers[2];
};

class CAniMgrDLists : public CAniMgr {
 public:
  enum { kSlotsPerGroup = 4 };

  explicit CAniMgrDLists(CAniObjDLists* mesh);
  ~CAniMgrDLists() override;

  // Allocates the slot table (4 null slots per group): 0, or -2.
  int Init() override;
  // The bounding sphere under the object-to-view matrix against the view frustum.
  int IsVisible(CMatrix* m) override;
  int RayIntersect(int mesh, Vector3d* start, Vector3d* vector, Vector3d* hit, float* distance, Texture** texture,
                   float* a, float* b) override;
  void SendBuffersToGPU(bool texCoordsOnly, int set0, int set1) override;
  void ClearBuffersFromGPU() override;
  int RenderMesh(int mesh, unsigned flags) override;
  int RenderMeshRange(int first, int end, bool) override;
  int RenderMeshGroups(int mesh, unsigned char* groupsOn) override;
  int GetMeshGroupTextureId(int, int) override { return 0; }
  void ReplaceColorTexture(int, int, bool) override {}
  // 1 when a group's shader blends.
  int HasAlpha() override;
  CAniObj* GetAniObj() override { return m_mesh; }
  // Marks each stage texture wanted in the mesh's package and keeps its library slot; a
  // stage id with the top bit set leaves the slot null. Stages 4-7 have no slot.
  void SetTextures() override;
  // One slot for the stage in every group.
  void SetTexMap(int stage, Texture** slot) override;
  // The texture in the slot of (group, map 0-3), or null.
  Texture* GetGroupStageTex(int group, int map) const;

  CAniObjDLists* m_mesh;
  Texture*** m_slots;
};
