// The control options: control mode, auto-acceleration and steering sensitivity. In the
// front end it is the first screen of the options tab bar; over a race (no bar) it has its
// own done row. Every change goes into the profile at once; the profile is saved when the
// screen is deleted.
#pragma once
#include "Menu/GS_MainMenu.h"

class GS_CarOptionsControlMenu : public GS_MainMenu {
 public:
  enum { kRowAutoAcceleration = 1260, kRowControlMode = 1256 };

  explicit GS_CarOptionsControlMenu(bool withTabBar);
  ~GS_CarOptionsControlMenu() override;

  int isKindOf(int id) override { return id == STATE_CONTROLS; }
  void ApplyMenuSettings() override;
  void InitSprites() override;
  void Update() override;
  void Render() override;
  void DoAction(int action, int value) override;
  void DoBarAction(int barIndex, int value) override;
  unsigned short* GetMenuString(int stringId) override;
  using GS_MainMenu::GetMenuString;
  void ProcessOnMouseButtonDown() override;
  // Dragging never turns the menu car here.
  void ProcessOnMouseDrag() override { gxGameState::ProcessOnMouseDrag(); }

  // The string id naming control mode 0-3, or -1 (after the assertion) for another value.
  static int ControlModeNameId(int mode);

  // The last action came from the tab bar (a slide-bar arrow can carry a tab's number).
  bool m_actionFromBar = false;

 private:
  bool InRace() const;
  // The chosen action, once the outro is over.
  void CarryOut();
};

// The list rows: front end (rectangle ids after the five tabs) and in race.
extern MenuItem carOptionsControlMenuItems[2];
extern MenuItem carOptionsControlIngameMenuItems[3];
