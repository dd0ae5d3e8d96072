// The pictures screen: one of the five girls at a time with her portrait, name and
// description, arrows to step through them, a select button that makes the shown girl the
// player's chosen girl, and a gallery tab. A locked girl shows as a dark silhouette with the
// level she unlocks at. The back tab (or key) saves the profile.
#pragma once
#include "Menu/GS_MainMenu.h"

class GS_GirlsMenu : public GS_MainMenu {
 public:
  static constexpr int m_kiMaxGirls = 5;
  enum {
    kRowPrevious = 1352,
    kRowNext = 1353,
    kRowSelect = 1210,
    kActionGallery = 1477,
    kTitle = 1464,
    kStringSelect = 1684,
    kStringChosen = 1685,
    kStringLocked = 1273,
    kStringUnlockLine = 1539,
    kStringFirstName = 1466,
    kStringFirstText = 1471,
  };
  // Rectangle ids: the bar's two tabs, then the list's rows.
  static constexpr int kBackRect = 1;
  static constexpr int kSelectRect = 4;

  explicit GS_GirlsMenu(bool fade) : GS_MainMenu(fade) {}

  int isKindOf(int id) override { return id == STATE_GALLERY; }
  void ApplyMenuSettings() override;
  void Resume() override;
  void Update() override;
  void Render() override;
  void DoAction(int action, int value) override;
  void ProcessOnMouseButtonDown() override;

  int m_girl = 0;

 private:
  // Render's first step: the select row's text, frame and visibility follow the shown girl.
  void FollowSelectRow();
  void DrawDescription();
};

// The y of the portrait's foot, from the height at library load.
extern const int kGIRL_Y;
extern MenuItem girlsMenuItems[3];
