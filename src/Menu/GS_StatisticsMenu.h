// The career figures: ten rows of a label and a value, filled once at set-up. First screen
// of the career-record tab bar (statistics, awards, back), which the career hub opens.
#pragma once
#include "Menu/GS_MainMenu.h"

class GS_StatisticsMenu : public GS_MainMenu {
 public:
  static constexpr int kRows = 10;
  static constexpr int kRowUnits = 32;
  static constexpr int kTableFrame = 231;
  static constexpr int kFirstCellModule = 81;
  struct Row {
    unsigned short label[kRowUnits];
    unsigned short value[kRowUnits];
  };

  GS_StatisticsMenu(bool withTabBar, bool fade);

  int isKindOf(int id) override { return id == STATE_STATISTICS; }
  void ApplyMenuSettings() override;
  void Update() override;
  void Render() override;
  void DoAction(int action, int value) override;
  void DoBarAction(int barIndex, int value) override;
  void ProcessOnMouseButtonDown() override;
  void ProcessOnMouseDrag() override { m_touchFlag = 1; }
  // Fills the rows from the profile and the career tables.
  virtual void Populate();

  // The lowest best time of the scene records below 12345678 ms, or 0 for none.
  int BestTime() const;

  Row m_rows[kRows] = {};
};
