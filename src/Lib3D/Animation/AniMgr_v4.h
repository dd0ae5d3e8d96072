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
  CAniObj* GetAniObj() override;
  // Ignored for an animation outside the model's; speed in percent.
  void SetAnim(int anim, bool loop, int speed) override;
  void QueueAnim(int anim, bool loop);
  void ClearAniQueue();
  int GetLastAnimInQueue();
  void UpdateAnim();
  void SetFrame(float frame);
  int GetCrtAnim() { return m_crtAnim; }
  float GetCrtFrame() { return m_frame; }
  float* GetBoundingCenter() { return m_bboxCenter; }
  float GetBoundingRadius() { return m_bboxRadius; }
  // Non-zero when the animation carries the box channels; min and max written then.
  int ComputeBoundingBox(float* min, float* max);
  // Non-zero when the bounding sphere under m may be in the view.
  int IsVisible(CMatrix* m);
  // No ray ever hits an animated model.
  int RayIntersect(int, Vector3d*, Vector3d*, Vector3d*, float*, Texture**, float*, float*) { return 0; }

  // Pivots of the current pose.
  void ClearComputedPivots();
  void ComputeBasePivot();
  void ComputeMeshPivots(int mesh);
  void ComputeGlobalPivot(int pivot);
  void GetLocalPivotMtx(int pivot, CMatrix& out);
  void ComputeRelativePCH(int placeholder, CMatrix* out, bool);
  void ComputePCH(int placeholder, CMatrix* out, bool world);

  AniObj_v4* m_model;
  int m_startTime;
  float m_frame;
  float m_time;  // normalised
  int m_crtAnim;
  Texture*** m_texSlots;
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
  class gxAnimation* CrtAnim();
};
