// The best rank reached in each event of each city, three cities a page stepped by two
// arrows. Shares the career-record tabs; no tab opens it.
#pragma once
#include "Menu/GS_MainMenu.h"

class GS_TrophiesMenu : public GS_MainMenu {
 public:
  enum { kRowUp = 1354, kRowDown = 1355 };
  static constexpr int kLastFirstCity = 9;
  static constexpr int kCitiesShown = 3;

  // The argument is not used: the screen always has the tab bar.
  explicit GS_TrophiesMenu(bool);

  int isKindOf(int id) override { return id == STATE_TROPHIES; }
  void ApplyMenuSettings() override;
  void Update() override;
  void Render() override;
  void DoAction(int action, int value) override;
  void DoBarAction(int barIndex, int value) override;
  void ProcessOnMouseButtonDown() override;
  void ProcessOnMouseDrag() override { m_touchFlag = 1; }

  // The cities the page shows: from the first city row, at most three, never past the last
  // city of the table (nor past city 11).
  int LastCityShown() const;

  int m_firstCity = 0;
};

extern MenuItem trophiesMenuItems[2];
extern int TROPHIES_BTN_DOWN_Y;
