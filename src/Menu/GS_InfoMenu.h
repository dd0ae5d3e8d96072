// The information menu: help pages, credits and the reset of the progress. (First form: its
// constructor and id; it returns at once to the screen below.)
#pragma once
#include "Menu/GS_MenuSeam.h"

class GS_InfoMenu : public GS_MenuSeam {
 public:
  GS_InfoMenu() { m_bTabBar = 0; }
  int isKindOf(int id) override { return id == STATE_INFORMATION; }

  int m_resetAnswer = 0;
};
