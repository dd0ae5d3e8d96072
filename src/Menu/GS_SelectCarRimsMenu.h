// The rims screen: the decals screen's shape stepping a rims number that only the screen
// keeps (nothing stores or draws it). Only the tuning hot-spot screen opens it.
#pragma once
#include "Menu/GS_SelectCarDecalsMenu.h"

class GS_SelectCarRimsMenu : public GS_CarLookStepMenu {
 public:
  explicit GS_SelectCarRimsMenu(bool fade) : GS_CarLookStepMenu(fade) {}

  int isKindOf(int id) override { return id == STATE_RIMS; }
  void ApplyMenuSettings() override;
  void Render() override;

  static MenuItem selCarGarageMenuItems[2];
  static MenuItem selCarRimsMenuBarItems[1];

  int m_rims = -1;

 protected:
  void StepChoice(int action) override;
  // No key: the back key does nothing here.
  bool UsesBackKey() const override { return false; }
};
