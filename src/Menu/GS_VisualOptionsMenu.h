// The visual options: minimap style, speed unit, in-race camera view and the rank markers
// over the cars. Front end: the second screen of the options tab bar; over a race (no bar,
// no camera row) it has its own done row. The profile is saved when the screen is deleted.
#pragma once
#include "Menu/GS_MainMenu.h"

class GS_VisualOptionsMenu : public GS_MainMenu {
 public:
  enum { kRowMinimap = 1252, kRowSpeedUnit = 1250, kRowCameraView = 1271, kRowRankMarkers = 1463 };

  explicit GS_VisualOptionsMenu(bool withTabBar);
  ~GS_VisualOptionsMenu() override;

  int isKindOf(int id) override { return id == STATE_VISUAL_OPTIONS; }
  void ApplyMenuSettings() override;
  void InitSprites() override;
  void Update() override;
  void Render() override;
  void DoAction(int action, int value) override;
  void DoBarAction(int barIndex, int value) override;
  unsigned short* GetMenuString(int stringId) override;
  using GS_MainMenu::GetMenuString;
  void ProcessOnMouseButtonDown() override;

  // The string id naming in-race camera view 4-6, or -1 (after the assertion) for another
  // view. The pause menu's options name the view with it too.
  static int CameraViewNameId(int view);

 private:
  bool InRace() const;
  void CarryOut();
};

extern MenuItem visualOptionsMenuItems[4];
extern MenuItem visualOptionsMenuItems2[4];
