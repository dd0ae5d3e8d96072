// A cut-scene camera animation. (First form: the frame counters the frame reads.)
#pragma once

class CGameObjectAnim {
 public:
  // Still playing while the current frame is below the frame count.
  bool IsPlaying() const { return m_crtFrame < m_frameCount; }

  int m_crtFrame = 0;
  int m_frameCount = 0;
};
