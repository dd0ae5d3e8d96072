// The sixteen achievements with their progress, in a list the finger scrolls with inertia
// and that eases back when let go past either end. Second screen of the career-record tabs.
#pragma once
#include "Menu/GS_MainMenu.h"

class Game;

class GS_AwardsMenu : public GS_MainMenu {
 public:
  static constexpr int kTop = 38;
  static constexpr int kMaxSpeed = 40;

  // The argument is not used: the screen always has the tab bar.
  explicit GS_AwardsMenu(bool);

  int isKindOf(int id) override { return id == STATE_AWARDS; }
  void ApplyMenuSettings() override;
  void Update() override;
  void Render() override;
  void DoAction(int action, int value) override;
  void DoBarAction(int barIndex, int value) override;
  void ProcessOnMouseButtonDown() override;
  void ProcessOnMouseButtonUp() override;
  void ProcessOnMouseDrag() override;

  static constexpr int kProgressChars = 2 * 16 + 2;
  // Achievement n's progress, "current/target" with the current value held to the target.
  static void ProgressText(Game* game, int n, char* out, int capacity);

  int m_listY = 0;  // screen y of the first award box
  bool m_touching = false;
  int m_velocity = 0;  // pixels a frame
  int m_lowBound = 0;
  int m_highBound = 0;

 private:
  // One frame of the inertial scroll.
  void Scroll();
};
