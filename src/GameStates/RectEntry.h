// One touch rectangle of a state, in 2D layout pixels, with the touch's motion on it and the
// left edge it eases towards when scrolled.
#pragma once

class RectEntry {
 public:
  RectEntry(int id, int left, int top, int right, int bottom);
  void Init(int id, int left, int top, int right, int bottom);

  // Both corners inclusive.
  bool Contains(float x, float y) const { return m_left <= x && x <= m_right && m_top <= y && y <= m_bottom; }
  // The first current touch inside the box: its position and 1, else 0.
  int IsSelected(int& x, int& y) const;

  // Starts the motion record of a press at now (ms).
  void ResetMotion(int now);
  // Adds the movement to (x, y) and, when time has passed, the speed since the last sample.
  void MotionSample(int x, int y, int now);

  float m_left = 0, m_top = 0, m_right = 0, m_bottom = 0;
  float m_scrollTarget = 0;
  int m_lastX = 0, m_lastY = 0;
  int m_movedX = 0, m_movedY = 0;
  int m_id = 0;
  int m_lastSampleTime = 0;
  float m_speedX = 0, m_speedY = 0;
  unsigned char m_pressed = 0;
  unsigned char m_released = 0;
  int m_grabX = 0, m_grabY = 0;
  // Held: set by the menu screens' press and drag; every release clears it.
  unsigned char m_held = 0;
};
