/*
 * Turns queued finger events into touch state and handler calls on the game's current state. The
 * drain passes each press, move or release to its Pad method, which mirrors the point and updates
 * the finger list and the statics before it calls the handler. That order matters, because the
 * handlers take no arguments and read the statics. Fingers stay in the order they landed, and the
 * first two define the pinch.
 */
#include "GameStates/CTouchScreen.h"

#include <algorithm>
#include <cmath>

#include "Game.h"
#include "GameStates/gxGameState.h"

MouseItem CTouchScreen::s_mouseItems[kMaxTouches];
short CTouchScreen::s_mouseCount = 0;
MouseEvent CTouchScreen::s_MouseEventQueue[kQueueSize];
int CTouchScreen::s_MouseEvenQueueLength = 0;
short CTouchScreen::s_tMouseX = 0;
short CTouchScreen::s_tMouseY = 0;
short CTouchScreen::s_tMouseDX = 0;
short CTouchScreen::s_tMouseDY = 0;
short CTouchScreen::s_tMouseCount = 0;
short CTouchScreen::s_tMousePinch = 0;
float CTouchScreen::s_tOldPinchdist = 0;
bool CTouchScreen::s_bMouseMoveDisabled = false;

namespace {
gxGameState* TopState() { return g_pMainGameClass ? g_pMainGameClass->CurrentState() : nullptr; }
}  // namespace

std::recursive_mutex& CTouchScreen::QueueLock() {
  static std::recursive_mutex lock;
  return lock;
}

int CTouchScreen::PendingEvents() {
  std::lock_guard<std::recursive_mutex> hold(QueueLock());
  return s_MouseEvenQueueLength;
}

void CTouchScreen::AddMouseEventToQueue(int type, int x, int y, void* identity) {
  std::lock_guard<std::recursive_mutex> hold(QueueLock());
  if (s_MouseEvenQueueLength >= kQueueSize || s_MouseEvenQueueLength < 0) return;
  if (type == 3) {
    if (gxGameState* state = TopState()) {
      // Runs on the caller's thread with the lock held, so a drain on another thread can't overlap
      // this handler.
      s_tMousePinch = static_cast<short>(x);
      state->ProcessOnMousePinch();
    }
    return;
  }
  s_MouseEventQueue[s_MouseEvenQueueLength++] = MouseEvent{type, x, y, identity};
}

void CTouchScreen::ProcessMouseEventQueue() {
  std::lock_guard<std::recursive_mutex> hold(QueueLock());
  s_tMouseDX = 0;
  s_tMouseDY = 0;
  // The length is read on every pass: an event appended by a handler is handled now too.
  for (int i = 0; i < s_MouseEvenQueueLength && i < kQueueSize; ++i) {
    const MouseEvent e = s_MouseEventQueue[i];
    switch (e.type) {
      case 0: PadTouchEvent(e.x, e.y, e.identity); break;
      case 1: PadUntouchEvent(e.x, e.y, e.identity); break;
      case 2: PadMoveEvent(e.x, e.y, e.identity); break;
      default: break;
    }
  }
  // Reset only after the loop: zeroing the length earlier would let an append made by a handler
  // overwrite events still waiting.
  s_MouseEvenQueueLength = 0;
}

void CTouchScreen::Mirror(int& x, int& y) {
  if (!g_pMainGameClass) return;
  const int orientation = g_pMainGameClass->GetOrientation();
  // Orientations 2 and 3 draw the picture turned by half a turn.
  if (orientation == 2 || orientation == 3) {
    x = OS_SCREEN_W - x;
    y = OS_SCREEN_H - y;
  }
}

float CTouchScreen::PinchDistance() {
  // Widened before subtracting, since two int coordinates far apart can overflow int. Points (0,
  // 0) and (30, 40) give 50.
  const float dx = static_cast<float>(static_cast<long long>(s_mouseItems[1].x) - s_mouseItems[0].x);
  const float dy = static_cast<float>(static_cast<long long>(s_mouseItems[1].y) - s_mouseItems[0].y);
  return std::sqrt(dy * dy + dx * dx);
}

void CTouchScreen::PadTouchEvent(int rawX, int rawY, void* identity) {
  int x = rawX, y = rawY;
  Mirror(x, y);
  gxGameState* state = TopState();
  // PadMoveEvent mirrors the point itself, so it gets the raw one; passing x and y would undo the
  // turn.
  if (GetTouchIndex(identity) >= 0) {
    // The same finger again: a move to the new point.
    PadMoveEvent(rawX, rawY, identity);
    return;
  }
  // The second finger sets the baseline, so the first pinch reports the change since it landed,
  // not since an older gesture.
  if (AddTouch(x, y, identity) >= 0 && s_mouseCount == 2) s_tOldPinchdist = PinchDistance();
  s_tMouseX = static_cast<short>(x);
  s_tMouseY = static_cast<short>(y);
  s_tMouseCount = s_mouseCount;
  if (state) state->ProcessOnMouseButtonDown();
}

void CTouchScreen::PadMoveEvent(int rawX, int rawY, void* identity) {
  int x = rawX, y = rawY;
  Mirror(x, y);
  gxGameState* state = TopState();
  if (s_bMouseMoveDisabled) return;
  const int index = GetTouchIndex(identity);
  if (index < 0) return;
  MouseItem& item = s_mouseItems[index];
  // Taken before the stored point is overwritten: a move from 100 to 108 gives 8.
  s_tMouseDX = static_cast<short>(x - item.x);
  s_tMouseDY = static_cast<short>(y - item.y);
  s_tMouseX = static_cast<short>(x);
  s_tMouseY = static_cast<short>(y);
  item.x = x;
  item.y = y;
  if (!state) return;
  // Two or more fingers mean a pinch, measured between entries 0 and 1 whichever finger moved.
  if (s_mouseCount == 1) {
    state->ProcessOnMouseDrag();
    return;
  }
  const float d = PinchDistance();
  // The host's coordinates can be anything: keep the change inside int before the cast.
  const float pinch = std::clamp(d - s_tOldPinchdist, -2147483520.0f, 2147483520.0f);
  // The cast cuts toward zero: a spread from 50 to 62.5 reports 12, and closing it again reports
  // -12.
  s_tMousePinch = static_cast<short>(static_cast<int>(pinch));
  s_tOldPinchdist = d;
  state->ProcessOnMousePinch();
}

void CTouchScreen::PadUntouchEvent(int rawX, int rawY, void* identity) {
  int x = rawX, y = rawY;
  Mirror(x, y);
  if (s_mouseCount <= 0) return;
  gxGameState* state = TopState();
  // Removed before the handler runs, so s_tMouseCount no longer includes this finger. A release
  // with an unknown identity leaves no tap behind.
  if (RemoveTouch(identity) < 0) return;
  if (g_pMainGameClass) {
    // Screens read this as a tap released here during this frame and the next.
    g_pMainGameClass->m_tapX = x;
    g_pMainGameClass->m_tapY = y;
    g_pMainGameClass->m_tapFrames = 2;
  }
  s_tMouseCount = s_mouseCount;
  s_tMouseX = static_cast<short>(x);
  s_tMouseY = static_cast<short>(y);
  s_tMouseDX = 0;
  s_tMouseDY = 0;
  if (state) state->ProcessOnMouseButtonUp();
}

int CTouchScreen::AddTouch(int x, int y, void* identity) {
  if (s_mouseCount < 0 || s_mouseCount >= kMaxTouches) return -1;
  const int index = s_mouseCount++;
  s_mouseItems[index] = MouseItem{x, y, identity};
  return index;
}

int CTouchScreen::RemoveTouch(void* identity) {
  const int index = GetTouchIndex(identity);
  if (index < 0) return -1;
  // Closing the gap keeps the landing order: with A, B and C down, lifting A makes B and C the
  // pinch pair.
  for (int i = index; i + 1 < s_mouseCount; ++i) s_mouseItems[i] = s_mouseItems[i + 1];
  --s_mouseCount;
  return index;
}

int CTouchScreen::GetTouchIndex(void* identity) {
  for (int i = 0; i < s_mouseCount && i < kMaxTouches; ++i)
    if (s_mouseItems[i].identity == identity) return i;
  return -1;
}

// The count bounds every lookup, so old entries need no wiping; the next touch overwrites entry 0.
void CTouchScreen::ClearEvents() { s_mouseCount = 0; }

void CTouchScreen::DisableTouchesTillUntouch() { s_bMouseMoveDisabled = true; }
