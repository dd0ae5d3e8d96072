// The replay menu's login page: two labels and their values, back and a submit button that
// opens the submit page. Its text fields are placeholders (nothing to type into); the submit
// page shares them.
#pragma once
#include "Menu/GS_ReplayMenu.h"

class GS_ReplayMenuLogin : public GS_ReplayMenu {
 public:
  enum { kSubmit = 1406 };
  ~GS_ReplayMenuLogin() override;

  void ApplyMenuSettings() override;
  void InitSprites() override { GS_MainMenu::InitSprites(); }
  void Resume() override;
  void InitTextFields() {}
  void RemoveTextFields() {}

 protected:
  MenuItem* Rows() const override;
  bool CarryOut(int action) override;
  void RenderLabels() override;
};
