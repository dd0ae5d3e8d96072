// Models of the objects library and their per-instance players. A model (CAniObj) is
// loaded once and shared; every drawn instance has its own player (CAniMgr). LoadObj picks
// the model kind from the 16-bit type code at the start of a model's data.
#pragma once

class CMatrix;
class LZMAFile;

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
  virtual CAniObj* GetAniObj() = 0;
  virtual void SetAnim(int, bool, int) {}

  // Playback speed in percent.
  int m_speed;
};
