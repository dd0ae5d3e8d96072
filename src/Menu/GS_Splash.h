// The title screen, a main-menu screen given the title's operations. (First form: its id;
// it draws nothing yet.)
#pragma once
#include "Menu/GS_MainMenu.h"

class GS_Splash : public GS_MainMenu {
 public:
  int isKindOf(int id) override { return id == STATE_SPLASH; }
  // The title draws its own picture, not the framework's screen.
  void Render() override {}
};
