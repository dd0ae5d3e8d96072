// The in-race music box. (First form: its constructor and id; it returns at once to the race
// below.)
#pragma once
#include "Menu/GS_MenuSeam.h"

class GS_MusicBoxMenu : public GS_MenuSeam {
 public:
  GS_MusicBoxMenu() = default;
  int isKindOf(int id) override { return id == STATE_MUSIC_BOX; }
};
