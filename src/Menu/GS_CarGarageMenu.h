// The garage: the car table one car at a time, the car turning in 3D with four stat bars, its
// price or its lock, its purchase, and the way to the customisation screens and a race. In
// shop mode (from the career hub) the tab bar offers the free view, tuning, colours, decals
// and back, and the third button buys the car shown or starts the next career event; in
// choose mode (from the main menu) only the back tab shows and the third button leads to the
// location choice of a quick race with the car shown.
#pragma once
#include "Menu/GS_MainMenu.h"

class GS_CarGarageMenu : public GS_MainMenu {
 public:
  static constexpr int kListRows = 3;
  static constexpr int kBackRect = 4;
  // Rows of the list (rectangle id = row + 5, after the five tabs).
  enum { kRowPrevious = 0, kRowNext = 1, kRowThird = 2 };
  enum { kTabFreeView = 0, kTabTuning = 1, kTabColours = 2, kTabDecals = 3, kTabBack = 4 };
  enum {
    kActionPrevious = 1348,
    kActionNext = 1349,
    kActionRace = 1210,
    kActionLocked = 1273,
    kActionChoose = 1045,
    kActionBuy = 1342,
    kActionColours = 1479,
    kActionTuning = 1480,
    kActionDecals = 1484,
    kActionFreeView = 1642,
  };
  enum { kFrameLock = 82, kFrameNamePlate = 178, kFrameArrow = 167 };
  static constexpr int kBuyYes = 2;

  // The title string, the third list button's action (1210 or 1045), and the shop mode.
  GS_CarGarageMenu(bool fade, int title, int thirdAction, bool shop);

  int isKindOf(int id) override { return id == STATE_GARAGE; }
  void ApplyMenuSettings() override;
  void Update() override;
  void Render() override;
  void Resume() override;
  void DoAction(int action, int value) override;
  void DoBarAction(int barIndex, int value) override;
  void renderCarStats();

  // One browsing action: -1 to the previous car, 1 to the next (car 28 skipped while its
  // achievement is locked), with the new-car marks and the saves.
  void Browse(int direction);
  bool IsShop() const { return m_bGarageMode != 0; }
  // The model id and package of the garage car; false (both -1) when the car table has no
  // such row.
  bool GarageCarKeys(int* model, int* package) const;
  // The family's shared drawing: a frame centred on a point, and the name plate with the
  // garage car's name (read in the car's package) centred on a point.
  static void PaintCentred(Sprite* sheet, int frame, int x, int y, unsigned flags = 0);
  static void RenderNamePlate(Game* game, Sprite* sheet, Sprite* font, int x, int y);
  // The name alone, white, anchor 0x11.
  static void RenderCarName(Game* game, Sprite* font, int x, int y);

  unsigned char m_bCarLocked = 0;
  unsigned char m_bCarOwned = 0;
  int m_garageTitle = 0;
  int m_thirdAction = 0;
  int m_entryCar = 0;
  int m_buyAnswer = 0;

 protected:
  void UpdateTabs();
  void UpdateThirdRow(int model, int package);
  void CarryOutAction();
  // The Game's selected car becomes the garage car.
  void Select();
  void StartCareerRace();
  void AskToBuy(int model, int package);
};

extern MenuItem carGarageMenuItems[GS_CarGarageMenu::kListRows];
extern MenuItem carGarageMenuItems2[GS_CarGarageMenu::kListRows];
extern MenuItem carGarageMenuBarItems[5];
