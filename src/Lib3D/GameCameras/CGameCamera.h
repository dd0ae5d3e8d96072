// The race camera. (First form: the flag the frame reads.)
#pragma once

class CGameCamera {
 public:
  void SetView(int view);

  // The view last selected.
  int m_view = 0;

  // Set while the camera plays an animation.
  unsigned char m_isAnimating = 0;
};
