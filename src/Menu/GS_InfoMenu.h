// The information menu of the front end: two sets of help pages, the credits, the reset of
// the game's progress (asked first on a yes/no panel) and a back row.
#pragma once
#include "Menu/GS_MainMenu.h"

class GS_InfoMenu : public GS_MainMenu {
 public:
  enum { kRowTips = 1029, kRowHelp = 1030, kRowCredits = 1031, kRowReset = 1547 };

  GS_InfoMenu() { m_bTabBar = 0; }

  int isKindOf(int id) override { return id == STATE_INFORMATION; }
  void ApplyMenuSettings() override;
  void InitSprites() override;
  void Update() override;
  void Render() override;
  void DoAction(int action, int value) override;
  void DoBarAction(int barIndex, int value) override;

  // The reset panel's answer: 2 confirmed.
  int m_resetAnswer = 0;

 private:
  void CarryOut();
};

extern MenuItem infoMenuItems[5];
