// The tuning screen on the harness: the buy button by the money, a kit owned or locked, the
// lower levels a purchase needs and the panel that buys and fits, the preview against what is
// fitted, the category tabs, and a kit table with more types than the screen has rows for.
#include "GarageFixture.h"
#include "Lib3D/StringManager.h"
#include "Menu/GS_CarTuningMenu.h"
#include "Panel.h"
#include "Physics/CCar.h"
#include "support/LogCapture.h"

namespace {

using garage::GarageTest;
using garage::Saved;

// The tests drive the tuning screen as a player would, tapping rectangles and running frames, then
// read its list items, bars and state and the profile's kit bytes. Kits are numbered 3 * type +
// level, and the same number indexes the kit table, the kit's list item and its pair of profile
// bytes. The buy button is the last list item, so its string tells which offer the screen makes
// for the chosen kit. Prices, ownership and money are set by hand, some before the screen opens
// and some while it runs.
class TuningMenuTest : public GarageTest {
 protected:
  void SetUp() override {
    GarageTest::SetUp();
    Own({0});
    game->RefreshLoadedCar(0);
  }
  // The main menu goes on the stack first, so the tuning screen has a state beneath it to return
  // to; the tab and back tests rely on that.
  GS_CarTuningMenu* OpenTuning(eTUNING_CATEGORY category = TUNING_CATEGORY_ENGINE) {
    menu.Push(new GS_MainMenu);
    return Open(new GS_CarTuningMenu(category, true));
  }
  // Taps kit cell (type row, level) and lets the screen take it as its selection.
  void Choose(GS_CarTuningMenu* t, int row, int level) {
    // The bar's rectangles come before the list's, so type row 2, level 1 is rectangle m_barCount
    // + 7.
    TapRect(t, t->m_barCount + 3 * row + level);
    menu.Frames(2);
  }
  int ButtonString(GS_CarTuningMenu* t) const { return t->m_listItems[t->m_listCount - 1].stringId; }
  bool ButtonHasBackground(GS_CarTuningMenu* t) const {
    return (static_cast<unsigned>(t->m_listItems[t->m_listCount - 1].flags) & GS_MainMenu::kFlagNoBackground) == 0;
  }
  int Kit(int type, int level) const { return 3 * type + level; }
  // Each kit has two bytes, owned and then fitted: type 1, level 1 is kit 4, bytes 8 and 9.
  // Fitting here leaves the type's other levels as they are, so a test must not fit two of them
  // itself.
  void Give(int type, int level, bool fitted = false) {
    profile->m_tuningKits[kFirstModel][2 * Kit(type, level)] = 1;
    if (fitted) profile->m_tuningKits[kFirstModel][2 * Kit(type, level) + 1] = 1;
  }
  const char16_t* Text(const CPanel* p) const { return reinterpret_cast<const char16_t*>(p->m_text); }
  // Returning a u16string makes EXPECT_EQ compare the panel's characters rather than two pointers.
  std::u16string String(int id) const { return reinterpret_cast<const char16_t*>(GetStringShort(id)); }
};

TEST_F(TuningMenuTest, TheBuyButtonNeedsMoreMoneyThanThePrice) {
  const int price = game->m_tuningKits[Kit(1, 0)].words[8];
  profile->m_money = price;
  GS_CarTuningMenu* t = OpenTuning();
  EXPECT_EQ(ButtonString(t), 1610) << "nothing chosen yet";
  Choose(t, 1, 0);
  ASSERT_EQ(t->m_selectedKit, 3);
  EXPECT_EQ(ButtonString(t), 1605) << "the price exactly";
  EXPECT_FALSE(ButtonHasBackground(t));
  // The money changes with the kit still chosen: one frame is enough for the button to follow,
  // without another tap.
  profile->m_money = price + 1;
  menu.Frames(1);
  EXPECT_EQ(ButtonString(t), 1582);
  EXPECT_TRUE(ButtonHasBackground(t));
  // The whole list is compared, so a second sound from the button changing would fail here.
  EXPECT_EQ(menu.SoundsStarted(), std::vector<int>{149}) << "a kit cell chosen";
}

TEST_F(TuningMenuTest, OwnedAndLockedKitsOfferNoPurchase) {
  Give(0, 0);
  game->m_tuningKits[Kit(2, 1)].words[9] = 3;  // above the level
  profile->m_money = 100000;
  GS_CarTuningMenu* t = OpenTuning();
  // The icon packs three bytes: the lowest differs between owned (232) and not owned (165), the
  // next is 166 for both, and the third picks the picture.
  EXPECT_EQ(t->m_listItems[0].icon & 0xFFFF, 232 | 166 << 8) << "an owned kit's cell";
  EXPECT_EQ(t->m_listItems[1].icon & 0xFFFF, 165 | 166 << 8);
  EXPECT_EQ(t->m_listItems[0].icon >> 16 & 0xFF, 5) << "type 0, level 0: icon 0 + 3 x 0 + 5";
  EXPECT_EQ(t->m_listItems[Kit(2, 1)].icon >> 16 & 0xFF, 4) << "the lock";
  EXPECT_EQ(t->m_listItems[Kit(3, 2)].icon >> 16 & 0xFF, 2 + 3 * 3 + 5);
  Choose(t, 0, 0);
  EXPECT_EQ(ButtonString(t), 1604);
  Choose(t, 2, 1);
  EXPECT_EQ(ButtonString(t), 1273);
  EXPECT_FALSE(ButtonHasBackground(t));
  // Either button only re-selects the kit.
  TapRect(t, t->m_barCount + t->m_listCount - 1);
  menu.Frames(2);
  EXPECT_EQ(t->GetMenuState(), 1);
  // The selection is back on cell 7, not on the button at list item 12.
  EXPECT_EQ(t->GetSelectedItem(), t->m_barCount + Kit(2, 1));
}

TEST_F(TuningMenuTest, ALevelNeedsTheLowerOnesAndAYesBuysAndFitsIt) {
  profile->m_money = 100000;
  GS_CarTuningMenu* t = OpenTuning();
  Choose(t, 1, 2);
  // The button offers the purchase although levels 0 and 1 are missing; they are checked only once
  // it is pressed.
  ASSERT_EQ(ButtonString(t), 1582);
  TapRect(t, t->m_barCount + t->m_listCount - 1);
  menu.Frames(2);
  ASSERT_EQ(menu.TopId(), STATE_PANEL);
  auto* panel = static_cast<CPanel*>(menu.Top());
  EXPECT_EQ(Text(panel), String(1609)) << "levels 0 and 1 not owned";
  EXPECT_EQ(panel->m_type, 0);
  // The answer is given by hand: the panel is popped and its result written where the panel would
  // put it. The screen reads it on its next frame and resets it to 0.
  game->PopState(true);
  t->m_panelAnswer = CPanel::kButton0;
  menu.Frames(1);
  EXPECT_EQ(t->m_panelAnswer, 0);
  EXPECT_EQ(t->GetSelectedItem(), t->m_barCount + Kit(1, 2)) << "the kit stays chosen";
  // State 1 is where the screen takes taps again; the limit of 30 keeps a stuck screen from
  // hanging the test.
  for (int i = 0; i < 30 && t->GetMenuState() != 1; ++i) menu.Frames(1);

  Give(1, 0);
  // Level 1 starts fitted so that buying level 2 has something to replace: byte 9 must go from 1
  // to 0 as bytes 10 and 11 become 1.
  Give(1, 1, true);
  TapRect(t, t->m_barCount + t->m_listCount - 1);
  menu.Frames(2);
  ASSERT_EQ(menu.TopId(), STATE_PANEL);
  panel = static_cast<CPanel*>(menu.Top());
  EXPECT_EQ(Text(panel), String(1608));
  EXPECT_EQ(panel->m_type, 1);
  EXPECT_EQ(panel->m_result, &t->m_panelAnswer);
  game->PopState(true);
  t->m_panelAnswer = CPanel::kButton1;
  const int price = game->m_tuningKits[Kit(1, 2)].words[8];
  menu.Frames(1);
  const unsigned char* kits = profile->m_tuningKits[kFirstModel];
  EXPECT_EQ(kits[2 * Kit(1, 2)], 1) << "bought";
  EXPECT_EQ(kits[2 * Kit(1, 2) + 1], 1) << "fitted";
  EXPECT_EQ(kits[2 * Kit(1, 1) + 1], 0) << "one level of a type fitted at a time";
  EXPECT_EQ(profile->m_money, 100000 - price);
  EXPECT_EQ(t->m_listItems[Kit(1, 2)].icon & 0xFFFF, 232 | 166 << 8);
  EXPECT_EQ(ButtonString(t), 1604);
}

TEST_F(TuningMenuTest, ALowerLevelTheTableLacksCountsAsNotOwned) {
  // Type 1 keeps one kit: its levels 1 and 2 move to the handling's type 7.
  for (int level : {1, 2}) {
    game->m_tuningKits[Kit(1, level)].words[0] = 1;
    game->m_tuningKits[Kit(1, level)].words[1] = 7;
  }
  // With level 0 owned, the refusal can only come from level 1, which the table no longer has for
  // this type.
  Give(1, 0);
  kvtest::LogCapture log;
  GS_CarTuningMenu* t = OpenTuning();
  // Selection 5 is row 1, level 2. Selection, action and state are set directly, so the purchase
  // runs without a tap on the button.
  t->m_selectedKit = 3 + 2;
  t->m_chosenAction = GS_CarTuningMenu::kActionBuy;
  t->SetMenuState(2);
  menu.Frames(1);
  ASSERT_EQ(menu.TopId(), STATE_PANEL);
  EXPECT_EQ(Text(static_cast<CPanel*>(menu.Top())), String(1609));
  EXPECT_GE(log.Count("ASSERT"), 1) << "the missing level asserted";
}

TEST_F(TuningMenuTest, APreviewComparesAgainstTheKitFittedOrZeros) {
  profile->m_money = 100000;
  GS_CarTuningMenu* t = OpenTuning();
  Choose(t, 2, 1);  // type 2 raises word 4 (row 2) by 10
  ASSERT_NE(t->m_pMenuCar, nullptr);
  // Read before any kit is fitted, so both expectations below build on the same bare value.
  const int base = static_cast<int>(t->m_pMenuCar->GetDisplayStat(2));
  EXPECT_EQ(GS_CarTuningMenu::m_pBarProps[2].value, base + 10) << "nothing fitted: against zeros";
  EXPECT_EQ(GS_CarTuningMenu::m_pBarProps[2].frame, 40);
  EXPECT_EQ(GS_CarTuningMenu::m_pBarProps[0].frame, 39);

  Give(2, 0, true);  // +5 fitted
  menu.Frames(1);
  // The bar ends where it did before, at base + 10: the car now shows base + 5, and the preview
  // adds only 10 - 5.
  EXPECT_EQ(GS_CarTuningMenu::m_pBarProps[2].value, base + 5 + 5) << "the fitted 5 plus the difference";
  EXPECT_EQ(GS_CarTuningMenu::m_pBarProps[2].frame, 40);
}

TEST_F(TuningMenuTest, TheShownCategorysTabDoesNothingAnotherReplacesTheScreen) {
  GS_CarTuningMenu* t = OpenTuning();
  menu.Frames(1);
  EXPECT_EQ(t->GetSelectedTab(), 0) << "the category shown is the tab shown selected";
  // Clears the sounds of opening, so the empty list below speaks for the tap alone.
  menu.ClearRecords();
  TapRect(t, 0);
  menu.Frames(3);
  EXPECT_EQ(menu.Top(), t);
  EXPECT_EQ(t->GetMenuState(), 1);
  EXPECT_TRUE(menu.SoundsStarted().empty());

  TapRect(t, 2);
  menu.Frames(1);  // the tap: blink and fade 0
  EXPECT_EQ(carTuningEngineMenuItems[12].stringId, 1610);
  menu.Frames(1);
  auto* boost = dynamic_cast<GS_CarTuningMenu*>(menu.Top());
  ASSERT_NE(boost, nullptr);
  EXPECT_NE(boost, t);
  EXPECT_EQ(boost->m_category, TUNING_CATEGORY_BOOST);
  EXPECT_EQ(boost->m_bFade, 0) << "changed without fade";
  EXPECT_EQ(game->m_stateTop, 1) << "the engine screen replaced, the main menu below";
  EXPECT_EQ(boost->m_firstType, 8);
  // Two types of three levels and the buy button.
  EXPECT_EQ(boost->m_listCount, 7);
  EXPECT_EQ(boost->m_titleId, 1585);
}

TEST_F(TuningMenuTest, AKitTableOfTenEngineTypesLaysOutFourRows) {
  // Thirty kits at three levels each make ten types in category 0.
  for (int k = 0; k < 30; ++k) game->m_tuningKits[k].words[0] = 0;
  kvtest::LogCapture log;
  GS_CarTuningMenu* t = OpenTuning();
  menu.Frames(3);
  EXPECT_EQ(t->m_categoryTypes, 10);
  EXPECT_EQ(t->TypeRows(), 4);
  // Exactly one over three frames, so the assert does not repeat per frame.
  EXPECT_EQ(log.Count("ASSERT"), 1) << "the counts other than 4 and 12";
  // Four rows of three cells fill items 0 to 11, which leaves the button at 12 however many types
  // there are.
  EXPECT_EQ(t->m_listItems[12].x, OS_SCREEN_W - 395) << "the buy button keeps its place";
  EXPECT_EQ(t->m_listItems[12].stringId, 1610);
  Choose(t, 3, 2);
  EXPECT_EQ(t->m_selectedKit, 11);
}

TEST_F(TuningMenuTest, BackSavesAndPops) {
  GS_CarTuningMenu* t = OpenTuning();
  // Drops earlier saves, so the comparison below proves that leaving writes exactly once.
  Saved().clear();
  menu.Back();
  int frames = 0;
  while (frames < 30 && menu.TopId() != STATE_MAIN_MENU) {
    menu.Frames(1);
    ++frames;
  }
  EXPECT_EQ(menu.TopId(), STATE_MAIN_MENU);
  EXPECT_EQ(Saved(), std::vector<std::string>{"data.sav"});
  (void)t;
}

}  // namespace
