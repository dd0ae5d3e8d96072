// The tuning hot spots: the customisation categories stand as six labels in 3D around the
// turning garage car (colours, decals, engine, handling, boost, rims). A tap on a label flies
// the camera to a preset view of that part of the car, and once it has arrived the matching
// screen opens; the list button starts the next career event and the back tab leaves.
#pragma once
#include "Lib3D/Vector.h"
#include "Menu/GS_MainMenu.h"

class GS_ChoseTuningCategoryMenu : public GS_MainMenu {
 public:
  static constexpr int kHotSpots = 6;
  static constexpr int kTappable = 5;  // the rims label (5) is drawn but never hit
  static constexpr int kDecalsHotSpot = 1;
  enum { kTitle = 1480, kActionRace = 1210 };
  // The hot spots' actions, in order.
  static const int kHotSpotActions[kHotSpots];

  explicit GS_ChoseTuningCategoryMenu(bool fade);
  ~GS_ChoseTuningCategoryMenu() override;

  int isKindOf(int id) override { return id == STATE_TUNING_CATEGORY; }
  void ApplyMenuSettings() override;
  void Update() override;
  void Render() override;
  void Resume() override { GS_MainMenu::Resume(); }
  void DoAction(int action, int value) override;
  void DoBarAction(int barIndex, int value) override;
  void ProcessOnMouseButtonUp() override;
  void ProcessOnMouseDrag() override;
  void ProcessOnMousePinch() override;
  // Whether the screen point lies inside the hot spot's projected quad (never on the bar).
  bool IsPointInside(int hotSpot, int x, int y);

  static MenuItem ctcMenuItems[1];
  static MenuItem ctcMenuBarItems[1];
  // Per hot spot its four projected corners: screen x, y and the squared distance from the
  // camera, written by the car view as it draws the labels.
  static Vector3d scrnBtnsCoords[kHotSpots * 4];

  int m_hotSpot = -1;
  unsigned char m_bZooming = 0;

 private:
  // Whether the orbit stands exactly on its targets.
  static bool Arrived();
  void CarryOutAction();
};
