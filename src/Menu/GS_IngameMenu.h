// The pause menu over a race. (First form: its constructor and id; it returns at once to the
// race below.)
#pragma once
#include "Menu/GS_MenuSeam.h"

class GS_IngameMenu : public GS_MenuSeam {
 public:
  GS_IngameMenu() = default;
  int isKindOf(int id) override { return id == STATE_INGAME_MENU; }
};
