// Models of the objects library and their per-instance players. A model (CAniObj) is
// loaded once and shared; every drawn instance has its own player (CAniMgr). LoadObj picks
// the model kind from the 16-bit type code at the start of a model's data, LoadAni the
// player that fits a loaded model.
//
// This file also holds the routines over the display-list byte code that display-list
// meshes and animated models store their geometry in (see DisplayList.h for the byte code).
#pragma once

class CMatrix;
class LZMAFile;
class Texture;
struct Vector3d;

// One entry of a display list's vertex descriptor; a list ends with attribute 255.
struct GXVtxDescList {
  int attr;
  int type;  // 0 absent, 1 direct, 2 8-bit index, 3 16-bit index
};

// Bytes one vertex takes in a display list of the descriptor.
int GetDListVtxSize(GXVtxDescList* desc);
// Triangles and vertices of the list's draw commands (both set to 0 first).
void GetDListInfo(unsigned char* list, int length, GXVtxDescList* desc, int& triangles, int& vertices);
// Stamps the vertex-format index (0-7) into every draw command's first byte.
void SetupDList(unsigned char* list, int length, GXVtxDescList* desc, int vtxFmt);

class CAniObj {
 public:
  // Type codes at the start of a model's data ('X' in the first byte: no model).
  enum {
    TYPE_NONE_MARK = 'X',
    TYPE_DLIST_OLD = 93,
    TYPE_ANIM_OLD = 94,
    TYPE_PARTICLES = 95,
    TYPE_ANIM_OLDER = 96,
    TYPE_DLIST = 97,
    TYPE_NONE_99 = 99,
    TYPE_NONE_100 = 100,
    TYPE_ANIM = 98,
    TYPE_ANIM_V2 = 101,
  };

  CAniObj();
  virtual ~CAniObj();
  CAniObj(const CAniObj&) = delete;
  CAniObj& operator=(const CAniObj&) = delete;

  // 0 or more on success, a negative code on failure. size: the bytes after the type code.
  virtual int Load(LZMAFile* file, unsigned short* ids, unsigned short idCount, short*, short, short*, short, bool,
                   int size, unsigned short packIndex) = 0;
  virtual int LoadMinimal(LZMAFile*) { return 0; }
  virtual int GetFrmCount(int anim) = 0;
  virtual float* GetBoundingCenter() = 0;
  virtual float GetBoundingRadius() = 0;
  virtual int GetType() { return -1; }
  virtual int GetMeshGroupCount(int mesh) = 0;
  virtual int GetMeshGroupShader(int mesh, int group) = 0;
  virtual int GetMeshGroupVerts(int mesh, int group) = 0;
  virtual int GetMeshGroupFaces(int mesh, int group) = 0;

  // The model factory. The file stands at the model's first byte and size counts every
  // byte of the item, the type code included; nothing past the item is read. Null for
  // 'X', an unknown code or a failed load (the half-built model is deleted).
  static CAniObj* LoadObj(LZMAFile* file, unsigned short* ids, unsigned short idCount, short*, short, short*, short,
                          bool, int size, unsigned short packIndex);
  static int LoadMinimalObj(LZMAFile*) { return 0; }

  int m_meshCount;
  int m_animCount;
  int m_flags;
  int m_vtxFmt;
  int m_packageIndex;
};

class CAniMgr {
 public:
  CAniMgr() : m_speed(100) {}
  virtual ~CAniMgr();
  CAniMgr(const CAniMgr&) = delete;
  CAniMgr& operator=(const CAniMgr&) = delete;

  // Negative on failure.
  virtual int Init() = 0;
  virtual void ClearComputedPivots() {}
  virtual void ComputeBasePivot() {}
  virtual void ComputeMeshPivots(int) {}
  // Non-zero when the model may be visible under the object-to-view matrix.
  virtual int IsVisible(CMatrix* m) = 0;
  // Non-zero on a hit; the outputs are written only then.
  virtual int RayIntersect(int mesh, Vector3d* start, Vector3d* vector, Vector3d* hit, float* distance,
                           Texture** texture, float* a, float* b) = 0;
  virtual void SendBuffersToGPU(bool, int, int) {}
  virtual void ClearBuffersFromGPU() {}
  virtual int RenderMesh(int mesh, unsigned flags) = 0;
  virtual int RenderMeshRange(int first, int end, bool) = 0;
  virtual int RenderMeshGroups(int mesh, unsigned char* groupsOn) = 0;
  virtual int GetMeshGroupTextureId(int mesh, int group) = 0;
  virtual void ReplaceColorTexture(int, int, bool) = 0;
  virtual void SetTextures() = 0;
  virtual void SetTexMap(int stage, Texture** slot) = 0;
  virtual int HasAlpha() = 0;
  virtual CAniObj* GetAniObj() = 0;
  virtual void SetAnim(int, bool, int) {}
  virtual void QueueAnim(int, bool) {}
  virtual void ClearAniQueue() {}
  virtual int GetLastAnimInQueue() { return -1; }
  virtual void UpdateAnim() {}
  virtual void EvalMtls() {}
  virtual void EvalMorphs() {}
  virtual int GetCrtAnim() { return 0; }
  virtual float GetCrtFrame() { return 0; }
  virtual void SetFrame(float) {}
  virtual float* GetBoundingCenter() { return nullptr; }
  virtual float GetBoundingRadius() { return 0; }
  virtual int ComputeBoundingBox(float*, float*) { return 0; }

  // The player that fits the model (null for none, or when its Init fails).
  static CAniMgr* LoadAni(CAniObj* obj);

  // Playback speed in percent.
  int m_speed;
};
