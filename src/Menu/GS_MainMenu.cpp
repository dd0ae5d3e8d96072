#include "Menu/GS_MainMenu.h"

gxMainMenu::gxMainMenu() : gxMenu(1) {}

// Not built yet: the main menu's screen.
void GS_MainMenu::Update() {}

// Not built yet: clearing the touch rectangles' marks.
void GS_MainMenu::ResetSelection() {
  m_selected = -1;
  m_selectedTab = -1;
}
