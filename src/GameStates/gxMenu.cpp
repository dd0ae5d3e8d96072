/*
 * Runs a menu from two inputs that share one selection. Pad keys read in Update move the selection
 * or call DoAction at once. Touches arrive through the base class: OnMouseEnter remembers the
 * pressed item, and OnMouseAction either selects it or, if it was selected already, queues its
 * action with the game. Items and rectangles are matched by action id, so a screen must give both
 * the same id.
 */
#include "GameStates/gxMenu.h"

#include <new>

#include "Game.h"
#include "GameStates/GamePad.h"
#include "Sound/SoundManager.h"
#include "app.h"

namespace {
unsigned PadPressed() { return GamePadManager::s_instance ? GamePadManager::s_instance->GetKeysPressed() : 0; }
}  // namespace

gxMenu::gxMenu(int layoutFlags) : m_layoutFlags(layoutFlags) {}

gxMenu::~gxMenu() {
  delete[] m_items;
  m_items = nullptr;
}

// With n = 0 only the count drops; the records and rectangles stay allocated. The new records are
// made before the old ones are freed, so a failure keeps the old menu items.
int gxMenu::CreateItems(int n) {
  if (n == 0) {
    m_itemCount = 0;
    return 0;
  }
  if (!CreateRects(n)) return -1;
  MenuItem* items = new (std::nothrow) MenuItem[n]();
  if (!items) return -2;
  delete[] m_items;
  m_items = items;
  m_itemCount = n;
  return 0;
}

bool gxMenu::IsSelectable(int i) const {
  return m_items && i >= 0 && i < m_itemCount && (m_items[i].flags & kItemDisabled) == 0;
}

void gxMenu::OnMenuUp() {
  if (m_itemCount <= 0 || !m_items) return;
  int i = m_selected;
  // One try per item bounds the search. With 3 items and item 0 disabled, going up from 1 skips 0
  // and lands on 2; if all are disabled, a valid selection comes back to where it began.
  for (int tries = 0; tries < m_itemCount; ++tries) {
    i = (i <= 0 || i >= m_itemCount) ? m_itemCount - 1 : i - 1;
    if (IsSelectable(i)) break;
  }
  m_selected = i;
}

void gxMenu::OnMenuDown() {
  if (m_itemCount <= 0 || !m_items) return;
  int i = m_selected;
  for (int tries = 0; tries < m_itemCount; ++tries) {
    // A selection outside the list restarts at the first item, just as the last item wraps to it.
    i = (i < 0 || i >= m_itemCount - 1) ? 0 : i + 1;
    if (IsSelectable(i)) break;
  }
  m_selected = i;
}

void gxMenu::OnMenuLeft() {}
void gxMenu::OnMenuRight() {}

void gxMenu::OnBack() {
  // PopState releases and deletes the popped state, normally this menu, so no member may be used
  // after it.
  if (m_game) m_game->PopState(true);
}

void gxMenu::Update() {
  const unsigned pressed = PadPressed();
  enum : unsigned { kLeft = 1, kRight = 2, kDown = 4, kUp = 8, kSelect = 0x100 };
  // Bit 0 set means items in a column: up and down move the selection, left and right go to the
  // side handlers.
  if (m_layoutFlags & 1) {
    if (pressed & kUp)
      OnMenuUp();
    else if (pressed & kDown)
      OnMenuDown();
    if (pressed & kLeft)
      OnMenuLeft();
    else if (pressed & kRight)
      OnMenuRight();
  } else {
    // Items in a row: left and right move the selection.
    if (pressed & kLeft)
      OnMenuUp();
    else if (pressed & kRight)
      OnMenuDown();
    if (pressed & kUp)
      OnMenuLeft();
    else if (pressed & kDown)
      OnMenuRight();
  }
  if (pressed & kSelect) {
    if (m_game && m_game->m_soundManager) m_game->m_soundManager->SampleStart(150, false, 0, 0);
    // DoAction comes last in Update because an override may pop this menu. Its value is the plain
    // flags word, without kActionFromTouch.
    if (m_items && m_selected >= 0 && m_selected < m_itemCount)
      DoAction(m_items[m_selected].action, m_items[m_selected].flags);
  }
}

void gxMenu::DoAction(int, int) {}

void gxMenu::OnMouseEnter(int id, bool) {
  for (int i = 0; i < m_itemCount && m_items; ++i) {
    if (m_items[i].action != id) continue;
    // Pressing a disabled item leaves m_touched unchanged.
    if (IsSelectable(i)) m_touched = i;
    return;
  }
}

void gxMenu::OnMouseLeave(int) {}

// The id is ignored; the item remembered at the press counts. It is forgotten first, so one press
// cannot act twice. With item 0 selected, a tap on item 2 selects it and the next tap on it queues
// its action.
void gxMenu::OnMouseAction(int) {
  const int touched = m_touched;
  m_touched = -1;
  if (!m_items || touched < 0 || touched >= m_itemCount) return;
  if (touched == m_selected) {
    if (m_game) m_game->PushDelayedAction(m_items[touched].action, m_items[touched].flags | kActionFromTouch);
  } else if (IsSelectable(touched)) {
    m_selected = touched;
  }
}

void gxMenu::CheckClearKey(int action) {
  if (!(PadPressed() & kBackKey)) return;
  // These two screens send the app to the background instead of queuing the action.
  if (isKindOf(STATE_MAIN_MENU) || isKindOf(STATE_SPLASH))
    nativeSendAppBackground();
  else if (m_game)
    m_game->PushDelayedAction(action, 0);
}
