// The control options: control mode, auto-acceleration and steering sensitivity. (First
// form: its constructor and id; it returns at once to the screen below.)
#pragma once
#include "Menu/GS_MenuSeam.h"

class GS_CarOptionsControlMenu : public GS_MenuSeam {
 public:
  explicit GS_CarOptionsControlMenu(bool withTabBar) { m_bTabBar = withTabBar ? 1 : 0; }
  int isKindOf(int id) override { return id == STATE_CONTROLS; }
};
