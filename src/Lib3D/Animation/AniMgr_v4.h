// The player of an animated skinned model: which animation plays, since when, how fast,
// whether it loops, a ring of queued animations, and the pivots of the current pose.
#pragma once
#include "Lib3D/Animation/CAniObj.h"

class AniObj_v4;
class CMatrix;
class Texture;
struct Vector3d;

class AniMgr_v4 : public CAniMgr {
 public:
  enum { kQueueSize = 16 };
  enum { MODE_STOPPED = 0, MODE_ONCE = 1, MODE_LOOP = 2, MODE_FROM_QUEUE = 3 };

  explicit AniMgr_v4(AniObj_v4* model);
  ~AniMgr_v4() override;

  // 0, or -1 / -2 / -5 when the slot table, a mesh's slots or the saved pose cannot be had.
  int Init() override;
  enum { kSlotsPerGroup = 4 };
  // Drawing: the model's arrays bound and unbound around the meshes.
  void SendBuffersToGPU(bool texCoordsOnly, int set0, int set1) override;
  void ClearBuffersFromGPU() override;
  int RenderMesh(int mesh, unsigned flags) override;
  // Meshes first to end - 1 (end held to the mesh count): opaque groups as they come,
  // translucent ones after, farthest first.
  int RenderMeshRange(int first, int end, bool computePivots) override;
  int RenderMeshGroups(int mesh, unsigned char* groupsOn) override;
  // The group's first texture id; -1 (after an assertion) outside the model.
  int GetMeshGroupTextureId(int mesh, int group) override;
  void ReplaceColorTexture(int oldId, int newId, bool updateFlags) override;
  void SetTextures() override;
  void SetTexMap(int stage, Texture** slot) override;
  int HasAlpha() override;
  void EvalMtls() override;
  void EvalMorphs() override;
  CAniObj* GetAniObj() override;
  // Ignored for an animation outside the model's; speed in percent.
  void SetAnim(int anim, bool loop, int speed) override;
  void QueueAnim(int anim, bool loop) override;
  void ClearAniQueue() override;
  int GetLastAnimInQueue() override;
  void UpdateAnim() override;
  void SetFrame(float frame) override;
  int GetCrtAnim() override { return m_crtAnim; }
  float GetCrtFrame() override { return m_frame; }
  float* GetBoundingCenter() override { return m_bboxCenter; }
  float GetBoundingRadius() override { return m_bboxRadius; }
  // Non-zero when the animation carries the box channels; min and max written then.
  int ComputeBoundingBox(float* min, float* max) override;
  // Non-zero when the bounding sphere under m may be in the view.
  int IsVisible(CMatrix* m) override;
  // No ray ever hits an animated model.
  int RayIntersect(int, Vector3d*, Vector3d*, Vector3d*, float*, Texture**, float*, float*) override { return 0; }

  // Pivots of the current pose.
  void ClearComputedPivots() override;
  void ComputeBasePivot() override;
  void ComputeMeshPivots(int mesh) override;
  void ComputeGlobalPivot(int pivot);
  void GetLocalPivotMtx(int pivot, CMatrix& out);
  void ComputeRelativePCH(int placeholder, CMatrix* out, bool);
  void ComputePCH(int placeholder, CMatrix* out, bool world);

  AniObj_v4* m_model;
  int m_startTime;
  float m_frame;
  float m_time;  // normalised
  int m_crtAnim;
  Texture**** m_texSlots;  // per mesh, four library slots a group
  float* m_savedPose;
  int m_fadeStart;
  float m_fadeWeight;
  int m_playMode;
  float m_bboxCenter[3];
  float m_bboxRadius;
  struct QueueEntry {
    int anim;
    bool loop;
  } m_queue[kQueueSize];
  int m_queueHead, m_queueTail;
  bool m_queueEmpty;

 private:
  // The clock step of UpdateAnim; queued: whether a finished once-played animation may
  // start the next queued one.
  void Advance(bool queued);
  // fn(texture id, slot) for every group slot the player keeps (k below 4 and the count).
  template <class Fn>
  void ForEachKeptSlot(Fn&& fn);
  class gxAnimation* CrtAnim();
};
