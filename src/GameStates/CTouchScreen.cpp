#include "GameStates/CTouchScreen.h"

#include "Game.h"
#include "GameStates/gxGameState.h"

MouseItem CTouchScreen::s_mouseItems[CTouchScreen::kMaxTouches];
short CTouchScreen::s_mouseCount = 0;
MouseEvent CTouchScreen::s_MouseEventQueue[CTouchScreen::kQueueSize];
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

void CTouchScreen::AddMouseEventToQueue(int type, int x, int y, void* identity) {
  if (s_MouseEvenQueueLength >= kQueueSize) return;
  if (type == 3) {
    if (gxGameState* s = TopState()) {
      s_tMousePinch = static_cast<short>(x);
      s->ProcessOnMousePinch();
    }
    return;
  }
  s_MouseEventQueue[s_MouseEvenQueueLength++] = MouseEvent{type, x, y, identity};
}

void CTouchScreen::ProcessMouseEventQueue() {
  s_tMouseDX = 0;
  s_tMouseDY = 0;
  // An event appended by a handler is handled in this same drain.
  for (int i = 0; i < s_MouseEvenQueueLength; ++i) {
    const MouseEvent e = s_MouseEventQueue[i];
    switch (e.type) {
      case 0: PadTouchEvent(e.x, e.y, e.identity); break;
      case 1: PadUntouchEvent(e.x, e.y, e.identity); break;
      case 2: PadMoveEvent(e.x, e.y, e.identity); break;
      default: break;
    }
  }
  s_MouseEvenQueueLength = 0;
}

// Not built yet: mirroring of the point in orientations 2 and 3, and the pinch distance.
void CTouchScreen::PadTouchEvent(int x, int y, void* identity) {
  gxGameState* s = TopState();
  if (GetTouchIndex(identity) >= 0) {
    PadMoveEvent(x, y, identity);
    return;
  }
  AddTouch(x, y, identity);
  s_tMouseX = static_cast<short>(x);
  s_tMouseY = static_cast<short>(y);
  s_tMouseCount = s_mouseCount;
  if (s) s->ProcessOnMouseButtonDown();
}

void CTouchScreen::PadMoveEvent(int x, int y, void* identity) {
  gxGameState* s = TopState();
  int i = GetTouchIndex(identity);
  if (s_bMouseMoveDisabled || i < 0) return;
  s_tMouseDX = static_cast<short>(x - s_mouseItems[i].x);
  s_tMouseDY = static_cast<short>(y - s_mouseItems[i].y);
  s_tMouseX = static_cast<short>(x);
  s_tMouseY = static_cast<short>(y);
  s_mouseItems[i].x = x;
  s_mouseItems[i].y = y;
  if (!s) return;
  if (s_mouseCount == 1)
    s->ProcessOnMouseDrag();
  else
    s->ProcessOnMousePinch();
}

void CTouchScreen::PadUntouchEvent(int x, int y, void* identity) {
  if (s_mouseCount <= 0) return;
  gxGameState* s = TopState();
  if (RemoveTouch(identity) < 0) return;
  if (g_pMainGameClass) {
    g_pMainGameClass->m_tapX = x;
    g_pMainGameClass->m_tapY = y;
    g_pMainGameClass->m_tapFrames = 2;
  }
  s_tMouseCount = s_mouseCount;
  s_tMouseX = static_cast<short>(x);
  s_tMouseY = static_cast<short>(y);
  s_tMouseDX = 0;
  s_tMouseDY = 0;
  if (s) s->ProcessOnMouseButtonUp();
}

int CTouchScreen::AddTouch(int x, int y, void* identity) {
  if (s_mouseCount >= kMaxTouches) return -1;
  int i = s_mouseCount++;
  s_mouseItems[i] = MouseItem{x, y, identity};
  return i;
}

int CTouchScreen::RemoveTouch(void* identity) {
  int i = GetTouchIndex(identity);
  if (i < 0) return -1;
  for (int k = i; k + 1 < s_mouseCount; ++k) s_mouseItems[k] = s_mouseItems[k + 1];
  --s_mouseCount;
  return i;
}

int CTouchScreen::GetTouchIndex(void* identity) {
  for (int i = 0; i < s_mouseCount; ++i)
    if (s_mouseItems[i].identity == identity) return i;
  return -1;
}

void CTouchScreen::ClearEvents() { s_mouseCount = 0; }
