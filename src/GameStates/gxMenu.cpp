#include "GameStates/gxMenu.h"

gxMenu::gxMenu(int layoutFlags) : m_layoutFlags(layoutFlags) {}

// Not built yet: item navigation and the back key.
void gxMenu::OnMenuUp() {}
void gxMenu::OnMenuDown() {}
void gxMenu::OnMenuLeft() {}
void gxMenu::OnMenuRight() {}
void gxMenu::OnBack() {}
