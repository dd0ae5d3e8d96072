// The shape of a screen that a later menu fills in: it describes no rows, draws nothing and
// on its first update pops itself, resuming the screen that opened it. Each such screen keeps
// its own constructor and state id, so the screens that open it are already whole.
#pragma once
#include "Menu/GS_MainMenu.h"

class GS_MenuSeam : public GS_MainMenu {
 public:
  GS_MenuSeam() = default;
  explicit GS_MenuSeam(bool fade) : GS_MainMenu(fade) {}

  void ApplyMenuSettings() override;
  void Update() override;
  void Render() override {}
};
