// The decals screen: the decal on the garage car. (First form: its constructor and id; it
// returns at once to the screen below.)
#pragma once
#include "Menu/GS_MenuSeam.h"

class GS_SelectCarDecalsMenu : public GS_MenuSeam {
 public:
  explicit GS_SelectCarDecalsMenu(bool fade) : GS_MenuSeam(fade) {}
  int isKindOf(int id) override { return id == STATE_DECALS; }
};
