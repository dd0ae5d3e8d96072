// The menu framework's phase (gxMainMenu) and the main menu every screen is built on.
// (First form: what the frame and the confirmation panel call.)
#pragma once
#include "GameStates/gxMenu.h"

class gxMainMenu : public gxMenu {
 public:
  gxMainMenu();

  // 0 intro, 1 active, 2 leaving.
  virtual void SetMenuState(int state) { m_menuState = state; }
  virtual int GetMenuState() { return m_menuState; }

 protected:
  int m_menuState = 0;
  int m_resumeIndex = -1;
  int m_enabledCount = 0;
};

class GS_MainMenu : public gxMainMenu {
 public:
  int isKindOf(int id) override { return id == STATE_MAIN_MENU; }
  void Update() override;
  virtual void ResetSelection();

  // Frames left of the chosen item's blink (the end animation).
  int m_blinkFrames = 0;

 protected:
  int m_selectedTab = -1;
};
