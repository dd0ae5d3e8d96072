// The free view: the garage car full screen, turned and zoomed by the car view's own touch
// handling, with only a back tab.
#pragma once
#include "Menu/GS_MainMenu.h"

class GS_FreeView : public GS_MainMenu {
 public:
  static constexpr int kBackRect = 0;

  explicit GS_FreeView(bool fade);

  int isKindOf(int id) override { return id == STATE_GARAGE; }
  void ApplyMenuSettings() override;
  void Update() override;
  void Render() override;
  void DoAction(int action, int value) override;
  void DoBarAction(int barIndex, int value) override;
  // This screen's own bar: the back tab alone.
  static MenuItem carGarageMenuBarItems[1];

  // Nothing calls it.
  void UpdateScript() {}
};
