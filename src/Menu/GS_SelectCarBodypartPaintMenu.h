// The body-part paint screen: one part of the garage car painted at a time. (First form: its
// constructor and id; it returns at once to the screen below.)
#pragma once
#include "Menu/GS_MenuSeam.h"

class GS_SelectCarBodypartPaintMenu : public GS_MenuSeam {
 public:
  // The part shown first, and the fade.
  GS_SelectCarBodypartPaintMenu(int part, bool fade) : GS_MenuSeam(fade), m_part(part) {}
  int isKindOf(int id) override { return id == STATE_BODYPART_PAINT; }

  int m_part;
};
