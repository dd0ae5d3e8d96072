/*
 * Checks how a menu turns pad keys, taps and the back key into selection moves and actions. Keys
 * pass through the pad manager and are picked up by the menu's update or its clear-key check,
 * while taps pass through the mouse event queue to the state on the game's stack, so the tap test
 * pushes its menu. Actions take two routes: the select key runs DoAction at once, which the test
 * menu records, whereas a completed tap or the back key adds an entry to the game's delayed list.
 */
#include "GameStates/gxMenu.h"

#include <gtest/gtest.h>

#include <utility>

#include "GameStates/CTouchScreen.h"
#include "GameStates/GamePad.h"
#include "src/GameStates/TestGame.h"

namespace {

using Pairs = std::vector<std::pair<int, int>>;

class TestMenu : public gxMenu {
 public:
  explicit TestMenu(int layoutFlags, int kind = 0) : gxMenu(layoutFlags), m_kind(kind) {}
  // Kind 0 matches no id, not even 0, so a default menu belongs to no kind.
  int isKindOf(int id) override { return m_kind != 0 && id == m_kind; }
  void DoAction(int action, int value) override { actions.emplace_back(action, value); }
  void OnMenuLeft() override { sideways += "L"; }
  void OnMenuRight() override { sideways += "R"; }

  // Items with actions 100, 101, ... over rectangles 100 pixels wide side by side.
  void MakeItems(int n, int disabledItem = -1) {
    // The item array must exist before it is filled. A failure here leaves this helper but not the
    // calling test.
    ASSERT_EQ(CreateItems(n), 0);
    for (int i = 0; i < n; ++i) {
      m_items[i].action = 100 + i;
      // The flags differ per item, 0x20 for item 2, so the value passed along with an action shows
      // which item it came from.
      m_items[i].flags = 0x10 * i | (i == disabledItem ? kItemDisabled : 0);
      AddRectangle(100 + i, i * 100, 0, 100, 100);
    }
  }
  void Select(int i) { m_selected = i; }

  Pairs actions;
  std::string sideways;

 private:
  int m_kind;
};

class Menu : public ::testing::Test {
 protected:
  kvtest::GameEnv env;

  // A press and release between two updates, as the host's back key comes, after any
  // earlier key is gone.
  void PressKeys(unsigned keys) {
    GamePadManager* pads = env.game->m_padManager;
    pads->Update();
    pads->Update();
    pads->GetGamePad(0)->KeyboardKeyPressed(keys);
    pads->GetGamePad(0)->KeyboardKeyReleased(keys);
    // This update produces the edge that the menu reads next. Another one before the menu looks
    // would lose it.
    pads->Update();
  }
  void Tap(int x, int y) {
    static int finger;
    // Event kind 0 presses, 1 releases and 2 moves. Nothing reaches the menu until the queue is
    // processed.
    CTouchScreen::AddMouseEventToQueue(0, x, y, &finger);
    CTouchScreen::AddMouseEventToQueue(1, x, y, &finger);
    CTouchScreen::ProcessMouseEventQueue();
  }
  Pairs Delayed() const {
    Pairs out;
    // Entries beyond the count may be left over from earlier, so the count alone decides what is
    // pending.
    for (int i = 0; i < env.game->m_delayedActionCount; ++i)
      out.emplace_back(env.game->m_delayedActions[i].action, env.game->m_delayedActions[i].value);
    return out;
  }
};

TEST_F(Menu, UpAndDownWrapAndSkipAnItemThatCannotBeSelected) {
  TestMenu m(1);
  m.MakeItems(4, 2);
  // With item 2 disabled, 1 down skips to 3 and 3 up skips to 1. A selection outside the list
  // comes back into it: -1 down gives 0, and 9 up gives 3.
  struct Case {
    int from;
    bool down;
    int to;
  } cases[] = {{1, true, 3}, {0, false, 3}, {3, true, 0}, {3, false, 1}, {0, true, 1}, {-1, true, 0}, {9, false, 3}};
  for (const Case& c : cases) {
    m.Select(c.from);
    c.down ? m.OnMenuDown() : m.OnMenuUp();
    EXPECT_EQ(m.GetSelectedItem(), c.to) << c.from << (c.down ? " down" : " up");
  }

  TestMenu none(1);
  none.OnMenuDown();
  none.OnMenuUp();
  EXPECT_EQ(none.GetSelectedItem(), 0);

  // Nothing selectable: one full turn, back where it started.
  TestMenu blocked(1);
  blocked.MakeItems(3);
  for (int i = 0; i < 3; ++i) blocked.GetItems()[i].flags = gxMenu::kItemDisabled;
  blocked.Select(1);
  blocked.OnMenuDown();
  EXPECT_EQ(blocked.GetSelectedItem(), 1);
}

TEST_F(Menu, PadEdgesMoveTheSelectionByLayout) {
  // Layout 1 moves the selection with 4 and 8 and sends 1 and 2 sideways; layout 0 swaps the
  // pairs. If both keys of a pair are down, the backward one wins, but keys of different pairs
  // both act: 2 | 4 in layout 0 selects item 2 and also goes right.
  struct Case {
    int layout;
    unsigned keys;
    int selected;
    const char* sideways;
  } cases[] = {
      {1, 4, 2, ""},  {1, 8, 0, ""},   {1, 8 | 4, 0, ""}, {1, 1, 1, "L"}, {1, 2, 1, "R"}, {1, 1 | 2, 1, "L"},
      {0, 2, 2, ""},  {0, 1, 0, ""},   {0, 1 | 2, 0, ""}, {0, 8, 1, "L"}, {0, 4, 1, "R"}, {0, 2 | 4, 2, "R"},
  };
  for (const Case& c : cases) {
    TestMenu m(c.layout);
    m.MakeItems(3);
    m.Select(1);
    PressKeys(c.keys);
    m.Update();
    EXPECT_EQ(m.GetSelectedItem(), c.selected) << c.layout << " " << c.keys;
    EXPECT_EQ(m.sideways, c.sideways) << c.layout << " " << c.keys;
    EXPECT_TRUE(m.actions.empty());
  }
}

TEST_F(Menu, SelectKeyRunsTheSelectedItemsActionAtOnce) {
  TestMenu m(1);
  m.MakeItems(3);
  m.Select(2);
  PressKeys(0x100);
  m.Update();
  EXPECT_EQ(m.actions, (Pairs{{102, 0x20}}));
  EXPECT_TRUE(Delayed().empty());
  // The edge lasts one update.
  env.game->m_padManager->Update();
  m.Update();
  EXPECT_EQ(m.actions.size(), 1u);

  TestMenu empty(1);
  PressKeys(0x100);
  // With no items, the selected index 0 refers to nothing, so the key must not look one up.
  empty.Update();
  EXPECT_TRUE(empty.actions.empty());
}

TEST_F(Menu, FirstTapSelectsSecondTapQueuesTheActionMarkedAsTouch) {
  // Allocated with new because the stack takes ownership.
  auto* m = new TestMenu(1);
  env.game->PushState(m);
  m->MakeItems(4, 2);
  Tap(150, 50);  // item 1
  EXPECT_EQ(m->GetSelectedItem(), 1);
  EXPECT_EQ(m->GetTouchedItem(), -1);
  EXPECT_TRUE(Delayed().empty());
  Tap(150, 50);
  // The value is the item's flags 0x10 plus the touch mark 0x4000. The first tap queued nothing
  // because item 1 was not yet selected.
  EXPECT_EQ(Delayed(), (Pairs{{101, 0x10 | 0x4000}}));
  EXPECT_EQ(m->GetTouchedItem(), -1);
  // An item that cannot be selected ignores taps.
  Tap(250, 50);
  Tap(250, 50);
  EXPECT_EQ(m->GetSelectedItem(), 1);
  EXPECT_EQ(Delayed().size(), 1u);
  // Pressed on item 0, released on item 3: the pressed item is the one that counts.
  static int finger;
  CTouchScreen::AddMouseEventToQueue(0, 50, 50, &finger);
  CTouchScreen::AddMouseEventToQueue(2, 350, 50, &finger);
  CTouchScreen::AddMouseEventToQueue(1, 350, 50, &finger);
  CTouchScreen::ProcessMouseEventQueue();
  EXPECT_EQ(m->GetSelectedItem(), 0);  // the touched item was 0
  EXPECT_TRUE(m->actions.empty());
}

TEST_F(Menu, CreateItemsChangesTheCountOnlyWhenBothAllocationsSucceed) {
  TestMenu m(1);
  EXPECT_EQ(m.CreateItems(0), 0);
  EXPECT_EQ(m.GetItemCount(), 0);
  ASSERT_EQ(m.CreateRects(2), 1);
  // The rectangle array holds only 2: the items are refused and the menu keeps no count
  // that would walk a missing item array.
  EXPECT_EQ(m.CreateItems(4), -1);
  EXPECT_EQ(m.GetItemCount(), 0);
  EXPECT_EQ(m.GetItems(), nullptr);
  m.OnMenuDown();
  PressKeys(0x100);
  m.Update();
  EXPECT_TRUE(m.actions.empty());

  // Two items fit the earlier reservation, so the refusal left the menu usable.
  EXPECT_EQ(m.CreateItems(2), 0);
  EXPECT_EQ(m.GetItemCount(), 2);
  ASSERT_NE(m.GetItems(), nullptr);
  EXPECT_EQ(m.GetItems()[1].action, 0);
  EXPECT_EQ(m.GetItems()[1].flags, 0);
}

TEST_F(Menu, BackKeyLeavesFromTheMainMenuAndTitleAndQueuesElsewhere) {
  struct Case {
    int kind;
    Pairs queued;
  } cases[] = {{STATE_MAIN_MENU, {}}, {STATE_SPLASH, {}}, {STATE_PANEL, {{7, 0}}}, {0, {{7, 0}}}};
  for (const Case& c : cases) {
    // The game is shared by all cases, so entries queued by the previous one are dropped here.
    env.game->m_delayedActionCount = 0;
    TestMenu m(1, c.kind);
    // Two updates clear the key edge left by the previous case; otherwise the check without a key
    // would see it.
    env.game->m_padManager->Update();
    env.game->m_padManager->Update();
    m.CheckClearKey(7);  // no key
    EXPECT_TRUE(Delayed().empty());
    PressKeys(gxMenu::kBackKey);
    m.CheckClearKey(7);
    EXPECT_EQ(Delayed(), c.queued) << c.kind;
  }
}

TEST_F(Menu, OnBackPopsTheMenu) {
  auto* below = env.PushRecorder();
  env.game->PushState(new TestMenu(1));
  static_cast<gxMenu*>(env.game->CurrentState())->OnBack();
  // OnBack removes the very menu it runs on, so the test keeps no pointer to it and compares the
  // state below.
  EXPECT_EQ(env.game->CurrentState(), below);
}

}  // namespace
