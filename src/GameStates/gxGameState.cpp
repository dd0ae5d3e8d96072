/*
 * Gives a screen default, mostly empty operations and an owned list of touch rectangles, and turns
 * raw touches into per-rectangle state and callbacks. A press finds its rectangle by position,
 * records the grab and calls OnMouseEnter; drags and releases recompute the pressed marks of the
 * whole list from the touches still down; a release then calls OnMouseAction for the rectangle
 * under the lifted point. The list holds pointers that this class allocates and deletes, so
 * m_lastRect has to be cleared whenever its target goes.
 */
#include "GameStates/gxGameState.h"

#include <cmath>
#include <new>

#include "CProperty.h"
#include "Game.h"
#include "GameStates/CTouchScreen.h"
#include "app.h"

// The default entry is a member outside the list, so deleting the rectangles never touches it.
gxGameState::gxGameState() : m_game(g_pMainGameClass), m_defaultRect(-1, 0, 0, 0, 0) {}

gxGameState::~gxGameState() { DeleteRects(); }

void gxGameState::DeleteRects() {
  for (int i = 0; i < m_rects.Count(); ++i) delete m_rects[i];
  m_rects.Free();
  m_lastRect = nullptr;
}

// A state that does not override this is invisible to Game::IsStateActive, and Game::TopStateId
// gives 0 for it.
int gxGameState::isKindOf(int) { return 0; }
int gxGameState::Create() { return 0; }
void gxGameState::Release() {}
void gxGameState::Render() {}
void gxGameState::Resume() {}
void gxGameState::ForceTerminate() {}
void gxGameState::UpdateSlowMotion() {}
void gxGameState::ResetSlowMotion() {}
void gxGameState::UpdateCarsConstFPS() {}
void gxGameState::SavePositionConstFPS() {}
void gxGameState::updateReplay(bool) {}
void gxGameState::SwitchOrientation() {}
void gxGameState::DoAction(int, int) {}
void gxGameState::ProcessOnMousePinch() {}
void gxGameState::OnMouseEnter(int, bool) {}
void gxGameState::OnMouseLeave(int) {}
void gxGameState::OnMouseAction(int) {}
void gxGameState::OnMouseDrag(int, int, int, int) {}

int gxGameState::CreateRects(int n) {
  if (n < 0) return 0;
  if (n == 0) {
    // The rectangles go with the array: the state owns them.
    DeleteRects();
    return 1;
  }
  // An existing array is not enlarged here, only measured: with 4 slots, a request for 6 answers
  // 0. AddRectangle can still go past the capacity, because Append grows the array.
  if (m_rects.IsAllocated()) return m_rects.Capacity() >= n ? 1 : 0;
  return m_rects.Reserve(n) ? 1 : 0;
}

int gxGameState::AddRectangle(int id, int x, int y, int w, int h) {
  // The entry takes inclusive edges: x = 10 and w = 20 give a right edge of 29. Ids are not
  // checked for duplicates; lookups by id find the earliest one added.
  RectEntry* rect = new (std::nothrow) RectEntry(id, x, y, x + w - 1, y + h - 1);
  if (!rect) return 0;
  if (!m_rects.Append(rect)) {
    // The list did not take the pointer, so nothing else would free it.
    delete rect;
    return 0;
  }
  return 1;
}

RectEntry* gxGameState::FindRect(int id) {
  for (int i = 0; i < m_rects.Count(); ++i) {
    RectEntry* r = m_rects[i];
    if (r && r->m_id == id) return r;
  }
  return nullptr;
}

// Where boxes overlap, the one added first wins, and removals keep that order. The result is never
// null; callers compare it with &m_defaultRect to detect a miss.
RectEntry* gxGameState::FindRect(int x, int y) {
  const float fx = static_cast<float>(x), fy = static_cast<float>(y);
  for (int i = 0; i < m_rects.Count(); ++i) {
    RectEntry* r = m_rects[i];
    if (r && r->Contains(fx, fy)) return r;
  }
  return &m_defaultRect;
}

void gxGameState::RemoveRectangle(int id) {
  for (int i = 0; i < m_rects.Count(); ++i) {
    RectEntry* r = m_rects[i];
    if (r && r->m_id == id) {
      if (m_lastRect == r) m_lastRect = nullptr;
      delete r;
      m_rects.RemoveAt(i);
      return;
    }
  }
}

void gxGameState::RemoveAllRectangles() {
  for (int i = 0; i < m_rects.Count(); ++i) delete m_rects[i];
  // Clear drops the pointers but keeps the slots, so new rectangles can be added without another
  // CreateRects.
  m_rects.Clear();
  m_lastRect = nullptr;
}

int gxGameState::AdjustRectangle(int id, int x, int y, int w, int h) {
  RectEntry* r = FindRect(id);
  if (!r) return 0;
  r->m_left = static_cast<float>(x);
  r->m_top = static_cast<float>(y);
  r->m_right = static_cast<float>(x + w - 1);
  r->m_bottom = static_cast<float>(y + h - 1);
  // Matching the target to the new left edge ends any scroll in progress.
  r->m_scrollTarget = r->m_left;
  return 1;
}

int gxGameState::AdjustRectangle(int id, int* box) {
  RectEntry* r = FindRect(id);
  if (!r || !box) return 0;
  // Since the target stays behind, a changed left edge counts as scrolling, and
  // UpdateScrollRectangle eases it back towards the old target.
  r->m_left = static_cast<float>(box[0]);
  r->m_top = static_cast<float>(box[1]);
  r->m_right = static_cast<float>(box[2]);
  r->m_bottom = static_cast<float>(box[3]);
  return 1;
}

int gxGameState::HideRectangle(int id) {
  RectEntry* r = FindRect(id);
  if (!r) return 0;
  const float w = static_cast<float>(OS_SCREEN_W);
  // Only the left edge moves. On a screen 800 wide, 100 becomes 1700; a second call finds 1700 not
  // below 800 and adds nothing, so one UnhideRectangle brings it back to 100.
  if (r->m_left < w) r->m_left += 2 * w;
  r->m_scrollTarget = r->m_left;
  return 1;
}

int gxGameState::UnhideRectangle(int id) {
  RectEntry* r = FindRect(id);
  if (!r) return 0;
  const float w = static_cast<float>(OS_SCREEN_W);
  if (r->m_left > w) r->m_left -= 2 * w;
  r->m_scrollTarget = r->m_left;
  return 1;
}

bool gxGameState::isHiddenRectangle(int id) {
  // An unknown id has no box on screen: it counts as hidden.
  RectEntry* r = FindRect(id);
  return !r || r->m_left > static_cast<float>(OS_SCREEN_W);
}

bool gxGameState::isScrollingRectangle(int id) {
  RectEntry* r = FindRect(id);
  return r && r->m_scrollTarget != r->m_left;
}

int gxGameState::ScrollRectangle(int id, int dx) {
  RectEntry* r = FindRect(id);
  if (!r) return 0;
  r->m_scrollTarget = r->m_left + static_cast<float>(dx);
  return 1;
}

int gxGameState::UpdateScrollRectangle(int id) {
  RectEntry* r = FindRect(id);
  if (!r) return 0;
  const float w = static_cast<float>(OS_SCREEN_W);
  float& l = r->m_left;
  const float t = r->m_scrollTarget;
  // With both positions beyond the right screen edge there is no visible movement to ease, so the
  // edge jumps.
  if (l > w && t > w) l = t;
  // The snap within half a pixel ends the scroll: isScrollingRectangle compares exactly, and
  // fractional steps alone could go on approaching the target. Farther away, a step covers 30% of
  // the distance leftwards (100 towards 0 gives 70) and 5% rightwards (0 towards 100 gives 5).
  if (std::fabs(t - l) <= 0.5f)
    l = t;
  else if (t < l)
    l = (3 * t + 7 * l) / 10;  // leftwards fast
  else
    l = (t + 19 * l) / 20;  // rightwards slowly
  return 1;
}

void gxGameState::ProcessOnMouseButtonDown() {
  const int x = CTouchScreen::s_tMouseX, y = CTouchScreen::s_tMouseY;
  RectEntry* r = FindRect(x, y);
  // A press outside the listed rectangles changes nothing, not even m_touchFlag.
  if (r == &m_defaultRect) return;
  m_touchFlag = 0;
  r->m_lastX = x;
  r->m_lastY = y;
  m_lastRect = r;
  r->m_pressed = 1;
  r->m_released = 0;
  // Offset of the touch inside the box: a press at x = 130 on a left edge of 100 stores 30.
  r->m_grabX = x - static_cast<int>(r->m_left);
  r->m_grabY = y - static_cast<int>(r->m_top);
  r->ResetMotion(GetCurrentTimeMiliseconds());
  // Called last, so the override finds the press fully recorded.
  OnMouseEnter(r->m_id, true);
}

void gxGameState::ProcessOnMouseDrag() {
  const int now = GetCurrentTimeMiliseconds();
  for (int i = 0; i < m_rects.Count(); ++i) {
    RectEntry* r = m_rects[i];
    if (!r) continue;
    r->m_released = 0;
    // The old mark is saved before the touches are tested again. m_released therefore lasts for
    // one drag pass: it is set when the last touch leaves the box and cleared by the next pass. A
    // finger sliding into a box marks it pressed without an OnMouseEnter call.
    const bool wasPressed = r->m_pressed != 0;
    r->m_pressed = 0;
    for (int t = 0; t < CTouchScreen::s_mouseCount && t < CTouchScreen::kMaxTouches; ++t) {
      const MouseItem& touch = CTouchScreen::s_mouseItems[t];
      if (!r->Contains(static_cast<float>(touch.x), static_cast<float>(touch.y))) continue;
      r->m_pressed = 1;
      r->MotionSample(touch.x, touch.y, now);
    }
    // Slid off.
    if (wasPressed && !r->m_pressed) r->m_released = 1;
  }
}

void gxGameState::ProcessOnMouseButtonUp() {
  const int x = CTouchScreen::s_tMouseX, y = CTouchScreen::s_tMouseY;
  const float fx = static_cast<float>(x), fy = static_cast<float>(y);
  const int now = GetCurrentTimeMiliseconds();
  for (int i = 0; i < m_rects.Count(); ++i) {
    RectEntry* r = m_rects[i];
    if (!r) continue;
    r->m_released = 0;
    r->m_pressed = 0;
    r->m_held = 0;
    // The lifted finger is no longer among these touches, so only rectangles under another finger
    // become pressed again.
    for (int t = 0; t < CTouchScreen::s_mouseCount && t < CTouchScreen::kMaxTouches; ++t) {
      const MouseItem& touch = CTouchScreen::s_mouseItems[t];
      if (!r->Contains(static_cast<float>(touch.x), static_cast<float>(touch.y))) continue;
      r->m_pressed = 1;
      r->MotionSample(touch.x, touch.y, now);
    }
    // Lifted within 3 pixels of the edge.
    const RectEntry inner(0, static_cast<int>(r->m_left) + 3, static_cast<int>(r->m_top) + 3,
                          static_cast<int>(r->m_right) - 3, static_cast<int>(r->m_bottom) - 3);
    // For a box spanning 100 to 199 both ways, the inner one spans 103 to 196: lifting at (101,
    // 150) sets the mark, lifting at (150, 150) leaves it 0.
    if (r->Contains(fx, fy) && !inner.Contains(fx, fy)) r->m_released = 1;
  }
  m_lastRect = nullptr;
  m_touchFlag = 0;
  // The action goes to the rectangle under the lifted point, which need not be the one that was
  // pressed.
  RectEntry* hit = FindRect(x, y);
  if (hit == &m_defaultRect) return;
  // The callback may remove rectangles or pop this state: nothing of it is used afterwards.
  const int id = hit->m_id;
  OnMouseAction(id);
  // Being static, PropertyEditorAction needs no live state object here.
  if (CProperty::enabled) PropertyEditorAction(id);
}

void gxGameState::PropertyEditorAction(int id) {
  switch (id) {
    case 1:
    case 2:
      CProperty::NextCategory();
      CProperty::GoToFirstProperty();
      break;
    case 8:
      CProperty::PrevCategory();
      CProperty::GoToFirstProperty();
      break;
    case 3:
    case 9: CProperty::PrevProperty(true); break;
    case 4: CProperty::NextProperty(true); break;
    case 6: CProperty::DecCurrent(); break;
    case 7: CProperty::IncCurrent(); break;
    default: break;
  }
}
