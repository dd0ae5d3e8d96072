// The menu framework on the harness: the three phases and what a chosen tab or row does,
// the layout of the bar and the list at 854 x 480, touches and the back key.
#include <gtest/gtest.h>

#include <vector>

#include "Game.h"
#include "GameStates/GamePad.h"
#include "Menu/GS_MainMenu.h"
#include "Menu/Item.h"
#include "MenuScreens.h"
#include "support/GLFixture.h"
#include "support/MenuHarness.h"

namespace {

using menutest::ScreenOptions;
using menutest::TestScreen;

// Fixture for tests that drive a real screen frame by frame. Each test makes its own TestScreen
// through Open and reads back what the screen and the harness recorded.
class MenuFrameworkTest : public kvtest::GLTest {
 protected:
  // The base set-up runs first, and ASSERT_TRUE ends this method early if the harness does not
  // start. The spin speed is a static of GS_MainMenu, so it is set here; otherwise a value left by
  // an earlier test, such as the 0 after a press on the car, would carry over.
  void SetUp() override {
    kvtest::GLTest::SetUp();
    ASSERT_TRUE(menu.Start());
    GS_MainMenu::m_rot_h_add = 0.003f;
  }

  // Pushes the screen and runs its intro to phase 1.
  TestScreen* Open(const ScreenOptions& o = ScreenOptions()) {
    auto* screen = new TestScreen(o);
    menu.Push(screen);
    // At most 20 frames, so a screen that never leaves its intro ends the loop instead of hanging
    // the run. The records are cleared afterwards, so counts and sounds in a test start from phase
    // 1.
    for (int i = 0; i < 20 && screen->GetMenuState() != 1; ++i) menu.Frames(1);
    menu.ClearRecords();
    return screen;
  }

  // The centre of a rectangle.
  static void Centre(TestScreen* s, int id, int& x, int& y) {
    // ASSERT_NE returns from the function it stands in, which must therefore be void; that is why
    // the centre comes back through references. For an unknown id x and y keep the values they
    // came with.
    const RectEntry* r = s->FindRect(id);
    ASSERT_NE(r, nullptr) << id;
    // The cast drops the fraction: tab 2 spans 724 to 853 and 192 to 287, so its centre 788.5,
    // 239.5 becomes 788, 239.
    x = static_cast<int>((r->m_left + r->m_right) / 2);
    y = static_cast<int>((r->m_top + r->m_bottom) / 2);
  }
  void TapRect(TestScreen* s, int id) {
    int x = 0, y = 0;
    Centre(s, id, x, y);
    menu.Tap(x, y);
  }

  kvtest::MenuHarness menu;
};

// Follows the two counters through one outro. Update 1 leaves the blink at 4 and update 5 at 0,
// updates 6 to 15 run the fade from 10 to 0, and update 16 finds both spent, so UpdateOutro
// reports the end and the screen records the action.
TEST_F(MenuFrameworkTest, TabOnAFadingScreenBlinksFadesThenActsOnTheSixteenthUpdate) {
  ScreenOptions o;
  o.fade = true;
  TestScreen* s = Open(o);
  TapRect(s, 0);  // the garage tab
  menu.Frames(1);  // released, delivered, first outro update
  ASSERT_EQ(s->GetMenuState(), 2);
  EXPECT_EQ(menu.SoundsStarted(), std::vector<int>{150});
  EXPECT_EQ(s->m_blinkFrames, 4);
  EXPECT_EQ(s->m_fadeFrames, 10);
  menu.Frames(4);
  EXPECT_EQ(s->m_blinkFrames, 0) << "5 updates of blink";
  EXPECT_EQ(s->m_fadeFrames, 10);
  menu.Frames(10);
  EXPECT_EQ(s->m_fadeFrames, 0) << "then 10 of fade";
  EXPECT_TRUE(s->carried.empty());
  menu.Frames(1);
  // What is carried out is the tab's string id, 1203 for the garage, not its rectangle id 0.
  ASSERT_EQ(s->carried, std::vector<int>{1203});
  EXPECT_EQ(s->carriedAfter, std::vector<int>{16});
}

// The same fading screen treats its two rows differently: 1028 takes the full 16 updates, while
// 1024 skips both blink and fade and is carried out on the first.
TEST_F(MenuFrameworkTest, ListActionsBlinkAndFadeOnlyForTheInformationRow) {
  ScreenOptions o;
  o.fade = true;
  TestScreen* s = Open(o);
  TapRect(s, 6);  // 1028
  menu.Frames(16);
  EXPECT_EQ(s->carried, std::vector<int>{1028});
  EXPECT_EQ(s->carriedAfter, std::vector<int>{16});
  EXPECT_EQ(menu.SoundsStarted(), std::vector<int>{150});

  // TestScreen went back to phase 1 when the first outro ended, so it accepts a second tap.
  // ClearRecords empties the harness's records but not the screen's own vectors, hence back()
  // below.
  menu.ClearRecords();
  TapRect(s, 5);  // 1024: no blink, the selection cleared
  menu.Frames(1);
  EXPECT_EQ(s->carried.back(), 1024);
  EXPECT_EQ(s->carriedAfter.back(), 1) << "its outro ends on its first update";
  EXPECT_EQ(s->GetSelectedItem(), -1);
  EXPECT_EQ(menu.SoundsStarted(), std::vector<int>{150});
}

TEST_F(MenuFrameworkTest, TabsSoundBlinkAndFadeByTheirString) {
  struct Case {
    int rect, sound;
    bool fades;
  };
  // Each case is rectangle, sound and whether a fade follows. Rectangle 3 (string 1033) has no
  // fade even though the screen allows one, so it finishes after 5 blink updates and one more, 6
  // in all. Rectangle 4 is the back tab, with its own sound 148.
  const Case cases[] = {{0, 150, true}, {1, 150, true}, {2, 150, true}, {3, 150, false}, {4, 148, true}};
  for (const Case& c : cases) {
    ScreenOptions o;
    o.fade = true;
    TestScreen* s = Open(o);
    TapRect(s, c.rect);
    menu.Frames(1);
    EXPECT_EQ(menu.SoundsStarted(), std::vector<int>{c.sound}) << c.rect;
    EXPECT_EQ(s->m_blinkFrames, 4) << c.rect << ": every tab blinks";
    // With the frame above this makes 6 updates: a tab that only blinks has just been carried out,
    // and one that fades is still on its way to 16.
    menu.Frames(5);
    if (c.fades)
      EXPECT_EQ(s->carried.size(), 0u) << c.rect << " fades after its blink";
    else
      EXPECT_EQ(s->carriedAfter, std::vector<int>{6}) << c.rect << " only blinks";
    // Empties the stack so that the next case's screen does not lie over this one.
    menu.game()->ClearStateStack(false);
  }
}

TEST_F(MenuFrameworkTest, TheSelectedTabTappedAgainDoesNothing) {
  ScreenOptions o;
  o.tabBar = true;
  TestScreen* s = Open(o);
  TapRect(s, 1);
  // Long enough for the outro to end and for TestScreen to return to phase 1, where the second tap
  // would be accepted if the tab were not already selected.
  menu.Frames(7);
  ASSERT_EQ(s->carried, std::vector<int>{1025});
  EXPECT_EQ(s->GetSelectedTab(), 1) << "a tab-bar family keeps its tab";
  menu.ClearRecords();
  TapRect(s, 1);
  menu.Frames(2);
  EXPECT_TRUE(menu.SoundsStarted().empty());
  // Still in phase 1, so the second tap did not even begin an outro.
  EXPECT_EQ(s->GetMenuState(), 1);
  EXPECT_EQ(s->carried.size(), 1u);
}

TEST_F(MenuFrameworkTest, ActionsAreTakenOnlyWhileActive) {
  ScreenOptions o;
  o.fade = true;
  TestScreen* s = Open(o);
  TapRect(s, 1);
  menu.Frames(2);
  ASSERT_EQ(s->GetMenuState(), 2);
  menu.ClearRecords();
  TapRect(s, 5);  // during the outro
  menu.Frames(1);
  EXPECT_TRUE(menu.SoundsStarted().empty());
  EXPECT_EQ(s->GetSelectedItem(), -1) << "a tap selects nothing outside phase 1";
  // At most 13 of the 16 outro updates are left here, so 20 frames end the outro and leave some in
  // phase 1. Had the tap on row 5 been kept for later, its action 1024 would show up in that time.
  menu.Frames(20);
  EXPECT_EQ(s->carried, std::vector<int>{1025}) << "only the first action is carried out";
}

TEST_F(MenuFrameworkTest, BlinkAndFadePredicates) {
  TestScreen* s = Open();
  // The counter is set by hand and no frame runs, so each value is judged alone. The picture is on
  // at 5 and 4, off at 3 and 2, on at 1 and off at 0.
  for (int blink : {5, 4, 3, 2, 1, 0}) {
    s->m_blinkFrames = blink;
    EXPECT_EQ(s->MustBlink(), blink == 5 || blink == 4 || blink == 1) << blink;
  }
  // With both counters at 0 the answer depends on the fade flag and the phase alone: it takes the
  // flag and phase 2 together.
  s->m_bFade = 1;
  s->m_blinkFrames = 0;
  s->m_fadeFrames = 0;
  s->SetMenuState(2);
  EXPECT_TRUE(s->IsFadeEffectActive());
  s->SetMenuState(0);
  EXPECT_FALSE(s->IsFadeEffectActive());
  s->m_bFade = 0;
  s->SetMenuState(2);
  EXPECT_FALSE(s->IsFadeEffectActive());
  // Hints blink on a 20-frame rhythm of the Game's frame counter.
  for (int frame : {1, 9, 10, 19, 20, 21}) {
    menu.game()->m_frameCount = frame;
    EXPECT_EQ(GS_MainMenu::CanBlink(), frame % 20 < 10) << frame;
  }
  // Frame 0 is the exception: 0 % 20 is below 10, yet the hint is not shown, so it is checked
  // apart from the loop.
  menu.game()->m_frameCount = 0;
  EXPECT_FALSE(GS_MainMenu::CanBlink());
}

// The bar is five slots of 480 / 5 = 96 pixels, so slot 2 starts at 192 and slot 4 at 384. Right
// and bottom edges are inclusive: 192 + 96 - 1 = 287, and 853 is the last column of the screen. A
// tab's own y need not be its rectangle's top: tab 2 has 132 against 192, while the bottom tab has
// 384 for both.
TEST_F(MenuFrameworkTest, BarAndListLayoutAt854By480) {
  TestScreen* s = Open();
  const RectEntry* r2 = s->FindRect(2);
  ASSERT_NE(r2, nullptr);
  EXPECT_EQ(r2->m_left, 724.0f);
  EXPECT_EQ(r2->m_top, 192.0f);
  EXPECT_EQ(r2->m_right, 853.0f);
  EXPECT_EQ(r2->m_bottom, 287.0f);
  EXPECT_EQ(s->m_bar[2].y, 132);
  EXPECT_EQ(s->m_bar[4].x, 724);
  EXPECT_EQ(s->m_bar[4].y, 384);
  EXPECT_EQ(s->FindRect(4)->m_top, 384.0f);
  menu.game()->ClearStateStack(false);

  // String 1032 in the bottom slot gets the same place as the default 1209.
  ScreenOptions exit;
  exit.bottomTab = 1032;
  s = Open(exit);
  EXPECT_EQ(s->m_bar[4].x, 724);
  EXPECT_EQ(s->m_bar[4].y, 384);
  EXPECT_EQ(s->FindRect(4)->m_left, 724.0f);
  EXPECT_EQ(s->FindRect(4)->m_top, 384.0f);
}

TEST_F(MenuFrameworkTest, AutomaticListPlacement) {
  struct Case {
    int title;
    bool tabBar;
    int x, y0, y1;
  };
  // The rows start with x and y at -1 and are 60 pixels apart. A title moves them down by 19. The
  // x values equal a 200-pixel button centred on the whole width, (854 - 200) / 2 = 327, or with a
  // tab bar on the width left of it, (724 - 200) / 2 = 262.
  const Case cases[] = {{-1, false, 327, 180, 240}, {1027, false, 327, 199, 259}, {-1, true, 262, 180, 240}};
  for (const Case& c : cases) {
    ScreenOptions o;
    o.titleId = c.title;
    o.tabBar = c.tabBar;
    TestScreen* s = Open(o);
    EXPECT_EQ(s->m_list[0].x, c.x);
    EXPECT_EQ(s->m_list[1].x, c.x);
    EXPECT_EQ(s->m_list[0].y, c.y0);
    EXPECT_EQ(s->m_list[1].y, c.y1);
    // The rectangle is the button's frame box at the row.
    EXPECT_EQ(s->FindRect(5)->m_left, static_cast<float>(c.x));
    EXPECT_EQ(s->FindRect(5)->m_right, static_cast<float>(c.x + 199));
    EXPECT_EQ(s->FindRect(5)->m_bottom, static_cast<float>(c.y0 + 39));
    // Placed once: a second call (the screen opened again) keeps them.
    s->UpdateMenuListPositions(s->m_list, 2, 50);
    // ApplyMenuSettings passed 0 as the last argument and the call above passes 50, so an
    // unchanged y is not just the same placement worked out twice.
    EXPECT_EQ(s->m_list[1].y, c.y1);
    menu.game()->ClearStateStack(false);
  }
}

TEST_F(MenuFrameworkTest, InRaceMenusLayOutNoBar) {
  // Set before the screen is opened, because the layout is done while it opens.
  menu.game()->m_inRaceMenu = 1;
  TestScreen* s = Open();
  for (int id = 0; id < 5; ++id) {
    const RectEntry* r = s->FindRect(id);
    ASSERT_NE(r, nullptr);
    EXPECT_LT(r->m_right, r->m_left) << id << ": an empty box";
  }
  // This is where the middle of the top tab would be, 724 to 853 by 0 to 95, if the bar had been
  // laid out.
  menu.Tap(789, 48);
  menu.Frames(2);
  EXPECT_TRUE(s->actions.empty());
}

TEST_F(MenuFrameworkTest, ReleaseFallsThroughDisabledRectangles) {
  TestScreen* s = Open();
  // Row 6 laid over row 5, then row 5 disabled: the release reaches row 6.
  s->AdjustRectangle(6, 327, 180, 200, 40);
  s->DisableRect(5);
  EXPECT_EQ(s->IsRectDisabled(5), 1);
  // The point lies in both rectangles: row 5 starts at y 199 because of the title, and row 6 now
  // covers 180 to 219.
  menu.Tap(400, 200);
  menu.Frames(1);
  ASSERT_EQ(s->actions.size(), 1u);
  EXPECT_EQ(s->actions[0], std::make_pair(6, 0));

  // Only the disabled one holds the point: nothing.
  s->actions.clear();
  // The action just taken moved the screen out of phase 1. Without this step the next tap would be
  // ignored for that reason, and the empty result would say nothing about the disabled row.
  s->SetMenuState(1);
  // A size of -1 gives an empty box, so row 6 no longer holds the point.
  s->AdjustRectangle(6, 0, 0, -1, -1);
  menu.Tap(400, 200);
  menu.Frames(1);
  EXPECT_TRUE(s->actions.empty());
  s->EnableRect(5);
  EXPECT_EQ(s->IsRectDisabled(5), 0);
  // Tabs take ids 0 to 4, rows 5 and 6, and the slide bar's three extra rectangles 7 to 9.
  EXPECT_EQ(s->IsRectDisabled(9), 0) << "extra rectangles are never disabled";
}

TEST_F(MenuFrameworkTest, PressStopsTheSpinOnlyInsideTheCarArea) {
  TestScreen* s = Open();
  (void)s;
  GS_MainMenu::m_rot_h_add = 0.01f;
  menu.Press(45, 100);
  menu.Frames(1);
  EXPECT_NE(GS_MainMenu::m_rot_h_add, 0.0f) << "x 45 is outside";
  menu.Release(45, 100);
  menu.Frames(1);
  // The spin is set again so that the 0 expected below can only come from the second press.
  GS_MainMenu::m_rot_h_add = 0.01f;
  menu.Press(46, 100);
  menu.Frames(1);
  EXPECT_EQ(GS_MainMenu::m_rot_h_add, 0.0f);
  menu.Release(46, 100);
  menu.Frames(1);
}

TEST_F(MenuFrameworkTest, DragTurnsTheCarLeftOfTheBarOnly) {
  Open();
  struct Case {
    int x;
    bool turns;
  };
  // Both drags start left of the limit, at 694 and 695; the end point decides. Ten pixels turn the
  // car by 0.1, or 0.01 a pixel.
  for (const Case& c : {Case{704, true}, Case{705, false}}) {
    GS_MainMenu::m_rot_h = 1.0f;
    // No spin of its own, so a change from 1.0 comes from the drag.
    GS_MainMenu::m_rot_h_add = 0.0f;
    GS_MainMenu::m_rot_wait = -1;
    menu.Press(c.x - 10, 100);
    menu.Move(c.x, 100);  // a move of 10 pixels ending at x
    menu.Frames(1);
    EXPECT_EQ(GS_MainMenu::m_rot_h != 1.0f, c.turns) << c.x;
    if (c.turns) {
      EXPECT_FLOAT_EQ(GS_MainMenu::m_rot_h, 1.1f);
    }
    menu.Release(c.x, 100);
    menu.Frames(1);
  }
}

TEST_F(MenuFrameworkTest, BackKeySendsTheMainMenuAndTitleToTheBackground) {
  for (int kind : {STATE_MAIN_MENU, STATE_SPLASH}) {
    ScreenOptions o;
    o.kind = kind;
    TestScreen* s = Open(o);
    menu.Back();
    menu.Frames(2);
    // Open cleared the records, so this counts the current kind alone: one request for one key
    // press, even over two frames.
    EXPECT_EQ(menu.HostCount("sendAppToBackground"), 1) << kind;
    EXPECT_TRUE(s->actions.empty()) << kind;
    EXPECT_EQ(menu.game()->m_delayedActionCount, 0);
    menu.game()->ClearStateStack(false);
  }
  ScreenOptions other;
  other.kind = STATE_LOCATION;
  TestScreen* s = Open(other);
  menu.Back();
  menu.Frames(1);
  // The key goes through the Game's queue: CheckClearKey enters the back rectangle's action in one
  // frame, and DoAction receives it in the next. That is why nothing is expected in actions until
  // a second frame has run.
  ASSERT_EQ(menu.game()->m_delayedActionCount, 1);
  EXPECT_EQ(menu.game()->m_delayedActions[0].action, TestScreen::kBackRect);
  EXPECT_EQ(menu.game()->m_delayedActions[0].value, 0);
  menu.Frames(1);
  ASSERT_EQ(s->actions.size(), 1u);
  EXPECT_EQ(menu.SoundsStarted(), std::vector<int>{148}) << "like a tap on the back tab";
  EXPECT_EQ(menu.HostCount("sendAppToBackground"), 0);
}

TEST_F(MenuFrameworkTest, ResumeStartsOverWithoutSelectionAndResetsTheOrbitOverLocations) {
  TestScreen* s = Open();
  TapRect(s, 5);
  menu.Frames(1);
  GS_MainMenu::m_rot_h = 2.0f;
  GS_MainMenu::m_rot_wait = 500;
  s->Resume();
  EXPECT_EQ(s->GetMenuState(), 0);
  EXPECT_EQ(s->GetSelectedItem(), -1);
  EXPECT_EQ(s->m_chosenAction, -1);
  EXPECT_EQ(GS_MainMenu::m_rot_wait, -1);
  EXPECT_EQ(GS_MainMenu::m_rot_h, 2.0f) << "no location screen on the stack";

  ScreenOptions location;
  location.kind = STATE_LOCATION;
  auto* below = new TestScreen(location);
  menu.game()->ClearStateStack(false);
  menu.Push(below);
  // The location screen is not on top but beneath this one, so Resume has to look down the stack
  // to find it.
  auto* over = new TestScreen();
  menu.Push(over);
  // Both values differ from the ones expected after Resume, so the reset of the orbit is visible.
  GS_MainMenu::m_rot_h = 2.0f;
  GS_MainMenu::m_dist = 300.0f;
  over->Resume();
  EXPECT_EQ(GS_MainMenu::m_rot_h, 4.0f);
  EXPECT_FLOAT_EQ(GS_MainMenu::m_rot_v, -0.1f);
  EXPECT_EQ(GS_MainMenu::m_dist, 248.0f);
  EXPECT_EQ(GS_MainMenu::m_Target_dist, 248.0f);
}

// UpdateCheckBoxes takes a rectangle id and finds the row by taking off the five tabs: 5 is row 0,
// 6 is row 1, and 7 is already past the list. The tick is then kept under the row's action number.
// The result says whether the row is a check box, not whether it is ticked.
TEST_F(MenuFrameworkTest, CheckBoxesToggleByTheRowIndexWithinTheTable) {
  TestScreen* s = Open();
  s->m_list[0].flags = static_cast<int>(GS_MainMenu::kFlagCheckBox);
  EXPECT_EQ(s->UpdateCheckBoxes(5), 1);
  EXPECT_TRUE(s->IsTicked(5));
  EXPECT_EQ(s->UpdateCheckBoxes(5), 1);
  EXPECT_FALSE(s->IsTicked(5));
  EXPECT_EQ(s->UpdateCheckBoxes(6), 0) << "not a check box";
  // Rectangle ids outside the list, and row indices outside the 66 ticks, touch nothing.
  for (int id : {-3, 0, 7, 1000}) EXPECT_EQ(s->UpdateCheckBoxes(id), 0) << id;
  // Valid ticks are 0 to 65, so 66 is the first number past the end. The row is still a check box
  // and answers 1, but no tick is written; -1 tests the other end.
  s->m_list[0].action = 66;
  EXPECT_EQ(s->UpdateCheckBoxes(5), 1);
  EXPECT_FALSE(s->IsTicked(66));
  s->m_list[0].action = -1;
  EXPECT_EQ(s->UpdateCheckBoxes(5), 1);
  EXPECT_FALSE(s->IsTicked(-1));
}

TEST_F(MenuFrameworkTest, MenuStringsAreBoundedAndJoinTheOnOffWord) {
  TestScreen* s = Open();
  const std::u16string on = u"ON";
  // Copies the zero-terminated 16-bit text into a string, so that contents are compared and not
  // pointers.
  auto text = [](const unsigned short* t) {
    std::u16string out;
    for (; *t; ++t) out.push_back(static_cast<char16_t>(*t));
    return out;
  };
  EXPECT_EQ(text(s->GetMenuString(1209)), u"BACK");
  EXPECT_EQ(text(s->GetMenuString(1027, true)), u"OPTIONS: ON");
  EXPECT_EQ(text(s->GetMenuString(1027, false)), u"OPTIONS: OFF");

  // Pack 3 with a 2,000-character string at id 3073.
  const std::u16string longText(2000, u'X');
  // An id is the pack times 1024 plus the index, so 3 * 1024 + 1 = 3073 is the second string. The
  // text is cut to 1023 characters, and adding the on/off word does not take it past that.
  ASSERT_TRUE(menu.SetPackStrings(3, {u"", longText}));
  EXPECT_EQ(text(s->GetMenuString(3073)).size(), 1023u);
  EXPECT_EQ(text(s->GetMenuString(3073, true)).size(), 1023u);
}

TEST_F(MenuFrameworkTest, EventIconsAndTheGenericItem) {
  // The icon is 86 + 2 * type: 88 for 1 and 110 for 12. Type 0 still gets 86.
  EXPECT_EQ(GS_MainMenu::GetIconForEventType(1), 88);
  EXPECT_EQ(GS_MainMenu::GetIconForEventType(12), 110);
  EXPECT_EQ(GS_MainMenu::GetIconForEventType(0), 86) << "asserted, then the same rule";

  int values[3] = {7, 8, 9};
  unsigned char used[3] = {1, 0, 1};
  Item numbers(values, nullptr, 1, used, 3);
  // The Item points into the caller's array and does not copy it, so the array must outlive it. An
  // index equal to the size gives null.
  EXPECT_EQ(numbers.getElementAt(1), &values[1]);
  EXPECT_EQ(numbers.getElementAt(3), nullptr);
  EXPECT_EQ(numbers.getNumUsedElements(), 2);
  char a[] = "one", b[] = "", c[] = "three";
  char* strings[3] = {a, b, c};
  Item names(strings, 0, 3);
  // The index is limited by the size of 3, not by the used count, so the string after the empty
  // one can still be reached.
  EXPECT_EQ(names.getElementAt(2), c);
  EXPECT_EQ(names.getNumUsedElements(), 1) << "stops at the first empty string";
  char out[8];
  StringReverse("abc", out);
  EXPECT_STREQ(out, "cba");
}

}  // namespace
