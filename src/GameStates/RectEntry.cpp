#include "GameStates/RectEntry.h"

RectEntry::RectEntry(int id, int left, int top, int right, int bottom) { Init(id, left, top, right, bottom); }

void RectEntry::Init(int id, int left, int top, int right, int bottom) {
  m_id = id;
  m_left = static_cast<float>(left);
  m_top = static_cast<float>(top);
  m_right = static_cast<float>(right);
  m_bottom = static_cast<float>(bottom);
  m_scrollTarget = 0;
  m_lastX = m_lastY = m_movedX = m_movedY = 0;
  m_lastSampleTime = 0;
  m_speedX = m_speedY = 0;
  m_pressed = m_released = 0;
  m_grabX = m_grabY = 0;
  m_spare = 0;
}
