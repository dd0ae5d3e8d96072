// A small replay menu: watch the last race's replay (the race is loaded again and played
// back from "replay.sav") or go back; two placeholder login pages follow it, labels and
// buttons with no text input and no network. Nothing in the game opens these screens. They
// answer no kind.
#pragma once
#include "Menu/GS_MainMenu.h"

class GS_ReplayMenu : public GS_MainMenu {
 public:
  enum {
    kWatch = 1409,
    kLogin = 1634,
    kBack = 1213,
    kNoRowsAction = 1407,
    kTitle = 1409,
  };
  static constexpr int kRows = 2;
  // A login page's two rows above the screen's foot: back, then the page's own action.
  struct RowTable {
    MenuItem rows[kRows];
  };
  static RowTable LoginPageRows(int action);

  int isKindOf(int id) override { return id == STATE_NONE; }
  void ApplyMenuSettings() override;
  void InitSprites() override;
  void Update() override;
  void Render() override;
  void DoAction(int action, int value) override;
  // A 0x55000000 rectangle over the whole screen (the pages' own drawing does not call it).
  virtual void RenderBackground();

 protected:
  // The screen's rows (set by ApplyMenuSettings of each page).
  virtual MenuItem* Rows() const;
  // The chosen action once the outro is over; false for one the screen does not know.
  virtual bool CarryOut(int action);
  // Labels a page draws over its rows.
  virtual void RenderLabels() {}
  // The last race loaded again with its replay played.
  void WatchReplay();
  // Texts (x, y, anchor, string id) in the labels' font (67, language-mapped).
  struct Label {
    int x, y, anchor, stringId;
  };
  void DrawLabels(const Label* labels, int count);
};

extern MenuItem replayMenuItems[GS_ReplayMenu::kRows];
