// The decals screen, and what it shares with the rims screen: the 3D garage car, a pair of
// arrows stepping through a numbered choice (no choice, then 0-18) past the locked ones, a
// back tab, and an update that applies the car's look to the 3D car after each step. The
// decal is byte 48 of the garage look; it reaches the profile when the back tab is taken.
#pragma once
#include "Menu/GS_MainMenu.h"

// The shape both screens share.
class GS_CarLookStepMenu : public GS_MainMenu {
 public:
  static constexpr int kLastChoice = 18;
  static constexpr int kTapInterval = 500;  // ms between two accepted arrow taps
  enum { kActionPrevious = 1352, kActionNext = 1353, kTitle = 1478 };
  enum { kStepSound = 149, kFrameLock = 82, kFrameNamePlate = 178 };

  explicit GS_CarLookStepMenu(bool fade) : GS_MainMenu(fade) {}

  void Update() override;
  void DoAction(int action, int value) override;
  void DoBarAction(int barIndex, int value) override;
  // Applies the garage look to the 3D car when a step or the creation asked for it.
  virtual void UpdateColors();

  // One step from `from` in the direction (-1 or 1) over no choice (-1) and 0-18, on until
  // a choice `locked` refuses; after a whole round without one, no choice.
  template <class Locked>
  static int Step(int from, int direction, Locked locked) {
    int c = from;
    for (int i = 0; i <= kLastChoice + 1; ++i) {
      c += direction;
      if (c <= -2) c = kLastChoice;
      if (c > kLastChoice) c = -1;
      if (!locked(c)) return c;
    }
    return -1;
  }

  int m_maskPart = 0;
  int m_lastTapTime = 0;
  unsigned char m_bApplyPending = 1;

 protected:
  // The common part of ApplyMenuSettings: the list and bar, title, the garage car, the
  // members.
  void DescribeStepScreen(MenuItem* list, MenuItem* bar);
  // A list row's step (1352 or 1353), past the tap interval.
  virtual void StepChoice(int action) = 0;
  // Whether the back key takes the back tab in the active phase.
  virtual bool UsesBackKey() const { return true; }
  // After a step: the sample, no selected item, the tap time and the pending apply.
  void StepDone();
  // The dark veil and the padlock over a locked garage car.
  void RenderLockedCar();
};

class GS_SelectCarDecalsMenu : public GS_CarLookStepMenu {
 public:
  static constexpr int kPlainDecalTexture = 24000;  // + decal

  explicit GS_SelectCarDecalsMenu(bool fade) : GS_CarLookStepMenu(fade) {}

  int isKindOf(int id) override { return id == STATE_DECALS; }
  void ApplyMenuSettings() override;
  void Render() override;
  void DoBarAction(int barIndex, int value) override;
  // Frees the current decal's texture and gives the car's model back the plain one.
  void UnloadDecalTexture();

  static MenuItem selCarGarageMenuItems[2];
  static MenuItem selCarDecalsMenuBarItems[1];

 protected:
  void StepChoice(int action) override;
};
