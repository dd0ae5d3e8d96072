// The tuning screen: the kits of one category (engine, handling or boost) for the garage car,
// a row of three kits of rising level per tuning type, a preview of what the selected kit
// changes on the six-bar stat panel, and a button that buys and fits it after a confirmation.
// The category tabs replace the screen by another category's. The stat bars' table and their
// values serve the garage too, which draws four of them.
#pragma once
#include "Game.h"
#include "Menu/GS_MainMenu.h"

class CCar;
class Sprite;

enum eTUNING_CATEGORY { TUNING_CATEGORY_ENGINE = 0, TUNING_CATEGORY_HANDLING = 1, TUNING_CATEGORY_BOOST = 2 };

class GS_CarTuningMenu : public GS_MainMenu {
 public:
  // One stat bar: its frame of sprite 68, its value in percent of the bar, its label.
  struct BarProp {
    int frame;
    int value;
    int label;
  };
  static constexpr int kBarRows = 6;
  static constexpr int kBackRect = 3;
  static constexpr int kStatSprite = 68;
  enum { kFramePanel = 0, kFrameGaragePanel = 1, kFrameLock = 4, kFrameGarageBar = 37, kFramePlainBar = 39, kFrameRaisedBar = 40 };
  enum { kFrameCell = 165, kFrameCellOn = 166, kFrameCellOwned = 232, kFrameBuy = 17 };
  enum {
    kActionBuy = 1582,
    kActionEngine = 1583,
    kActionHandling = 1584,
    kActionBoost = 1585,
    kActionOwned = 1604,
    kActionTooDear = 1605,
    kActionAskBuy = 1608,
    kActionNeedLower = 1609,
    kActionChoose = 1610,
    kActionLocked = 1273,
  };

  GS_CarTuningMenu(eTUNING_CATEGORY category, bool fade);
  ~GS_CarTuningMenu() override;

  int isKindOf(int id) override { return id == STATE_TUNING; }
  void ApplyMenuSettings() override;
  void Update() override;
  void Render() override;
  void Resume() override;
  void DoAction(int action, int value) override;
  void DoBarAction(int barIndex, int value) override;

  // Fills the values and frames of m_pBarProps from the car's display stats, the garage
  // car's fitted kits and the deltas a-f of a previewed kit (a frame 40 for a positive delta).
  static void ComputeBarProps(CCar* car, int a, int b, int c, int d, int e, int f);
  void ComputeBarProps(int a, int b, int c, int d, int e, int f) { ComputeBarProps(m_pMenuCar, a, b, c, d, e, f); }
  void ComputeBarProps() { ComputeBarProps(0, 0, 0, 0, 0, 0); }
  // Paints a stat bar's frame at (x, y), clipped to (clipX, clipY) by the value's share of
  // width w and by height h; the clip is the whole screen again afterwards.
  static void PaintClippedBar(Sprite* sheet, int frame, int x, int y, int clipX, int clipY, int value, int w, int h);
  // The first `rows` stat bars on panel frame `panel` of sprite 68 painted at (ox, oy): row
  // k's label at that frame's module labels + k, its bar clipped from module bars + k (to
  // the share of frame `measure`'s size its value gives) and painted `shift` pixels right.
  static void RenderStatRows(Sprite* sheet, Sprite* font, int panel, int measure, int ox, int oy, int rows, int labels,
                             int bars, int shift);

  // The fitted kit of that type for the garage car's model, copied into m_equippedKit (zeros
  // when none of the type's kits is fitted).
  TUNING_KIT* GetCurrentOwnedKitInThisCategory(eTUNING_CATEGORY category, int type);
  void RenderTuningKitSelection();
  void ProcessPanelResponse();

  // The type rows laid out: the category's types, at most as many as the table has rows for.
  int TypeRows() const;
  // The garage car's model id (-1 when the car table has no such row).
  int GarageModel() const;

  static BarProp* m_pBarProps;

  int m_category;
  int m_categoryKits = 0;
  int m_categoryTypes = 0;
  int m_firstType = 0;
  int m_selectedKit = -1;
  int m_panelAnswer = 0;
  TUNING_KIT m_equippedKit = {};
  CCar* m_pMenuCar = nullptr;

 protected:
  // The buy button's row (the last of the list).
  int BuyRow() const { return m_listCount - 1; }
  bool OwnsKit(int type, int level) const;
  void CarryOutAction();
  void AskToBuy();
};

extern MenuItem carTuningEngineMenuItems[13];
extern MenuItem carTuningHandlingMenuItems[13];
extern MenuItem carTuningBoostMenuItems[7];
extern MenuItem carTuningMenuBarItems[4];
