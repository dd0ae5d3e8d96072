// The career figures, first of the statistics family sharing one tab bar. (First form: its
// constructor and id; it returns at once to the screen below.)
#pragma once
#include "Menu/GS_MenuSeam.h"

class GS_StatisticsMenu : public GS_MenuSeam {
 public:
  GS_StatisticsMenu(bool withTabBar, bool fade) : GS_MenuSeam(fade) { m_bTabBar = withTabBar ? 1 : 0; }
  int isKindOf(int id) override { return id == STATE_STATISTICS; }
};
