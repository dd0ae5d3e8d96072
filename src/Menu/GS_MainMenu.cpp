#include "Menu/GS_MainMenu.h"

gxMainMenu::gxMainMenu() : gxMenu(1) {}

// Not built yet: the main menu's screen.
void GS_MainMenu::Update() {}

// Not built yet: clearing the touch rectangles' marks.
void GS_MainMenu::ResetSelection() {
  m_selected = -1;
  m_selectedTab = -1;
  // A finger that was down when the menu lost the screen must not count as a press.
  for (int i = 0; i < RectCount(); ++i) {
    if (RectEntry* r = RectAt(i)) {
      r->m_pressed = 0;
      r->m_released = 0;
    }
  }
}
