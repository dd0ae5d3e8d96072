// The in-race options over the pause menu: the control, visual and sound screens in their
// in-race form, the help pages and, outside a replay, a row that steps the in-race camera
// view in place (the race takes it when the pause menu resumes); a small done row in the
// top-left corner goes back, and so does the back key. Every close saves the profile.
#pragma once
#include "Menu/GS_MainMenu.h"

class GS_IngameOptionsMenu : public GS_MainMenu {
 public:
  enum { kRowCameraView = 1271, kRowHelp = 1445, kTitle = 1027 };
  static constexpr int kRaceRows = 6;
  static constexpr int kReplayRows = 5;
  // The help pages shown: 5 up to (not including) 21.
  static constexpr int kFirstHelpPage = 5, kEndHelpPage = 21;

  ~GS_IngameOptionsMenu() override;

  int isKindOf(int id) override { return id == STATE_INGAME_OPTIONS; }
  void Update() override;
  void Render() override;
  void DoAction(int action, int value) override;
  void ApplyMenuSettings() override;
  void InitSprites() override;
  // For the camera-view row the current view's name; every other id the base's text.
  unsigned short* GetMenuString(int stringId) override;
  using GS_MainMenu::GetMenuString;

  // The view after `view`: 4 -> 5 -> 6 -> 4 (one up, 4 above 6).
  static int NextCameraView(int view);
  // The name string of a view: 1280, 1281, 1283 for 4, 5, 6, any other view taken modulo 3
  // into that list (never outside it).
  static int CameraViewName(int view);

 private:
  void CarryOut();
};

extern MenuItem ingameOptionsMenuItems[GS_IngameOptionsMenu::kRaceRows];
extern MenuItem ingameOptionsMenuItemsReplay[GS_IngameOptionsMenu::kReplayRows];
