// The cut-scenes of a level: the library of its camera animations (sub-file 13) and one
// playing animation. (First form: the frame counters the frame reads and the library's
// set-up; reading and playing come with the scene periphery.)
#pragma once

class CGameObjectAnim {
 public:
  virtual ~CGameObjectAnim() = default;
  // Still playing while the current frame is below the frame count.
  bool IsPlaying() const { return m_crtFrame < m_frameCount; }

  int m_crtFrame = 0;
  int m_frameCount = 0;
};

class CGameObjectAnimLib {
 public:
  CGameObjectAnimLib() = default;
  virtual ~CGameObjectAnimLib() = default;
  // Keeps the level's package: 0.
  virtual int Init(int package);

  int m_package = -1;
};
