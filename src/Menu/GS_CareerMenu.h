// The career menu, one of the main-menu screens. (First form: its id and its flag; it draws
// nothing yet.)
#pragma once
#include "Menu/GS_MainMenu.h"

class GS_CareerMenu : public GS_MainMenu {
 public:
  explicit GS_CareerMenu(bool flag) : m_flag(flag) {}

  bool m_flag;
};
