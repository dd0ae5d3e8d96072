// The cut-scenes of a level: the library of its camera animations (sub-file 13) and one
// playing animation. (First form: the frame counters, the frame steps the race camera
// drives and the car the camera looks at; reading the keys and their actions come with the
// scene periphery.)
#pragma once

class CGameObjectAnim {
 public:
  virtual ~CGameObjectAnim() = default;
  // Still playing while the current frame is below the frame count.
  bool IsPlaying() const { return m_crtFrame < m_frameCount; }
  // One frame on.
  virtual void Update();
  // Frames on until the frame count.
  virtual void SkipToEnd();
  // Back to the first frame, no car to look at; the race camera no longer animates.
  virtual void Reset();

  int m_crtFrame = 0;
  int m_frameCount = 0;
  // The car the race camera looks at (racers first, then police), -1 none.
  int m_lookAtCar = -1;
};

class CGameObjectAnimLib {
 public:
  CGameObjectAnimLib() = default;
  virtual ~CGameObjectAnimLib() = default;
  // Keeps the level's package: 0.
  virtual int Init(int package);

  int m_package = -1;
};
