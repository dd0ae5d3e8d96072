// The garage: the car table one car at a time, its purchase and the way to the customisation
// screens. (First form: its constructor and id; it returns at once to the screen below.)
#pragma once
#include "Menu/GS_MenuSeam.h"

class GS_CarGarageMenu : public GS_MenuSeam {
 public:
  // The title string, the third list button's action, and the shop mode (the tab bar).
  GS_CarGarageMenu(bool fade, int title, int thirdAction, bool shop) : GS_MenuSeam(fade) {
    m_garageTitle = title;
    m_thirdAction = thirdAction;
    m_bGarageMode = shop ? 1 : 0;
    m_bTabBar = shop ? 1 : 0;
  }
  int isKindOf(int id) override { return id == STATE_GARAGE; }

  int m_garageTitle = 0;
  int m_thirdAction = 0;
};
