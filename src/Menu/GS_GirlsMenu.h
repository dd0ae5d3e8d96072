// The pictures screen: one girl at a time, her bonus and the gallery. (First form: its
// constructor and id; it returns at once to the screen below.)
#pragma once
#include "Menu/GS_MenuSeam.h"

class GS_GirlsMenu : public GS_MenuSeam {
 public:
  explicit GS_GirlsMenu(bool fade) : GS_MenuSeam(fade) {}
  int isKindOf(int id) override { return id == STATE_GALLERY; }
};
