// The end-of-race screen: the result, and the way to restart, to the next career race or to
// the front end. (First form: its constructor and id; it returns at once to the screen
// below.)
#pragma once
#include "Menu/GS_MenuSeam.h"

class GS_EndRaceScreen : public GS_MenuSeam {
 public:
  GS_EndRaceScreen() = default;
  int isKindOf(int id) override { return id == STATE_END_RACE; }
};
