/*
 * Tests the current touches against one rectangle and measures how a touch moves on it. Init
 * clears the whole record; after that, ResetMotion opens a measurement and each MotionSample call
 * extends it, with times in milliseconds.
 */
#include "GameStates/RectEntry.h"

#include "GameStates/CTouchScreen.h"

RectEntry::RectEntry(int id, int left, int top, int right, int bottom) { Init(id, left, top, right, bottom); }

void RectEntry::Init(int id, int left, int top, int right, int bottom) {
  m_id = id;
  m_left = static_cast<float>(left);
  m_top = static_cast<float>(top);
  m_right = static_cast<float>(right);
  m_bottom = static_cast<float>(bottom);
  m_scrollTarget = 0;
  m_lastX = m_lastY = 0;
  m_movedX = m_movedY = 0;
  m_lastSampleTime = 0;
  m_speedX = m_speedY = 0;
  m_pressed = m_released = 0;
  m_grabX = m_grabY = 0;
  m_held = 0;
}

// On a miss x and y keep the caller's values, so they mean something only when 1 is returned.
int RectEntry::IsSelected(int& x, int& y) const {
  // The live count: after ClearEvents the entries beyond it are stale.
  const int count = CTouchScreen::s_mouseCount;
  for (int i = 0; i < count && i < CTouchScreen::kMaxTouches; ++i) {
    const MouseItem& touch = CTouchScreen::s_mouseItems[i];
    if (Contains(static_cast<float>(touch.x), static_cast<float>(touch.y))) {
      x = touch.x;
      y = touch.y;
      return 1;
    }
  }
  return 0;
}

// m_lastX and m_lastY stay as they are, so the first sample afterwards measures its step from
// them.
void RectEntry::ResetMotion(int now) {
  m_lastSampleTime = now;
  m_movedX = m_movedY = 0;
  m_speedX = m_speedY = 0;
}

void RectEntry::MotionSample(int x, int y, int now) {
  m_movedX += x - m_lastX;
  m_movedY += y - m_lastY;
  m_lastX = x;
  m_lastY = y;
  // A second sample within the same millisecond still adds its movement but leaves the speed
  // alone, which avoids dividing by zero.
  if (now != m_lastSampleTime) {
    const float dt = static_cast<float>(now - m_lastSampleTime);
    m_speedX = static_cast<float>(m_movedX) * 1000.0f / dt;
    m_speedY = static_cast<float>(m_movedY) * 1000.0f / dt;
    m_lastSampleTime = now;
  }
}
