// The money ticker's queue and items, without a font (nothing is drawn; the items still move).
#include <gtest/gtest.h>

#include <string>

#include "Game.h"
#include "PointsSystem/money_queue.h"
#include "support/EngineGlobals.h"
#include "support/LogCapture.h"

namespace {

// Gives a test a live Game and an empty queue. The global must point at the game before the queue
// is built, because the constructor logs an assert without one; the queue is deleted before the
// game.
class MoneyQueueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    game = new Game(const_cast<char*>("Droid"), 854, 480, 0, 0);
    g_pMainGameClass = game;
    queue = new CMoneyQueue;
  }
  void TearDown() override {
    delete queue;
    delete game;
    g_pMainGameClass = nullptr;
  }
  CMoneyQueue_Item& Oldest() { return queue->m_items[queue->m_head]; }
  // The items form a ring of two: with head 1 and count 2 the newest is slot (1 + 2 - 1) % 2 = 0.
  // Needs a count of at least 1.
  CMoneyQueue_Item& Newest() { return queue->m_items[(queue->m_head + queue->m_count - 1) % 2]; }
  static std::string Text(const CMoneyQueue_Item& item) {
    unsigned short text[32];
    item.FormatText(text, 32);
    std::string s;
    // Units from 128 up become '#', so the font's special glyphs can be compared as plain text.
    for (int i = 0; text[i]; ++i) s += text[i] < 128 ? static_cast<char>(text[i]) : '#';
    return s;
  }
  void Updates(int n) {
    for (int i = 0; i < n; ++i) queue->Update();
  }

  kvtest::EngineGlobals globals;
  kvtest::LogCapture log;
  Game* game = nullptr;
  CMoneyQueue* queue = nullptr;
};

// Merging needs the newest item to be still moving in, with the same multiplier and neither amount
// negative. Three updates are well within the ten of the entry.
TEST_F(MoneyQueueTest, AnAmountPushedWhileTheLastMovesInMergesIntoIt) {
  queue->Push(100, 1);
  Updates(3);
  queue->Push(50, 1);
  EXPECT_EQ(queue->m_count, 1);
  EXPECT_EQ(Oldest().m_amount, 150);
  EXPECT_EQ(Oldest().m_state, CMoneyQueue_Item::STATE_MOVING);
  // Another multiplier does not merge; nor does a negative amount, shown with its sign.
  queue->Push(40, 2);
  EXPECT_EQ(queue->m_count, 2);
  EXPECT_EQ(Text(Newest()), "+$40#") << "a doubled amount ends in the font's 0xA9";
  queue->Reset();
  queue->Push(100, 1);
  queue->Push(-30, 1);
  EXPECT_EQ(queue->m_count, 2);
  EXPECT_EQ(Text(Newest()), "-$30");
  queue->Push(20, 1);  // the newest is negative: no merge, the oldest leaves at once
  EXPECT_EQ(queue->m_count, 2);
  // The current amount holds what has left the queue, here 100; the complete amount adds the two
  // still waiting.
  EXPECT_EQ(queue->GetCurrentAmount(), 100);
  EXPECT_EQ(queue->GetCompleteAmount(), 100 - 30 + 20);
}

TEST_F(MoneyQueueTest, AnItemMovesInOverTenUpdatesHoldsTwentyThenRisesAndJoinsTheTotal) {
  queue->Push(100, 1);
  EXPECT_EQ(Oldest().m_y, 120);
  // The item reaches 115 by the ninth update, but its state changes on the tenth.
  Updates(9);
  EXPECT_EQ(Oldest().m_state, CMoneyQueue_Item::STATE_MOVING);
  EXPECT_EQ(Oldest().m_y, 115);
  Updates(1);
  EXPECT_EQ(Oldest().m_state, CMoneyQueue_Item::STATE_HOLDING);
  EXPECT_EQ(Oldest().m_timer, 20);
  EXPECT_EQ(Oldest().m_targetY, 90);
  Updates(19);
  EXPECT_EQ(Oldest().m_state, CMoneyQueue_Item::STATE_HOLDING);
  Updates(1);
  EXPECT_EQ(Oldest().m_state, CMoneyQueue_Item::STATE_MOVING) << "the hold ended and the exit began";
  EXPECT_EQ(Oldest().m_entering, 0);
  EXPECT_EQ(queue->m_scroll, 0) << "nothing holds below it: no scroll";
  Updates(9);
  EXPECT_EQ(queue->m_count, 1);
  // This is the fortieth update: 10 moving in, 20 holding, 10 leaving. The amount joins the total
  // as the item goes.
  Updates(1);
  EXPECT_EQ(queue->m_count, 0);
  EXPECT_EQ(queue->GetCurrentAmount(), 100);
  EXPECT_EQ(queue->Pull(), -1);
}

TEST_F(MoneyQueueTest, TheAmountsBelowALeavingOneSlideUpByALine) {
  queue->Push(100, 1);
  Updates(5);
  queue->Push(40, 2);
  // The first amount's hold ends at update 30. The second, pushed at update 5, holds from 15 to
  // 35, so it is there to be scrolled, unlike in the test above.
  Updates(25);
  EXPECT_EQ(Oldest().m_state, CMoneyQueue_Item::STATE_MOVING);
  EXPECT_EQ(Oldest().m_y, 113) << "it left from its place, 115, by a first step toward 90";
  EXPECT_EQ(queue->m_scroll, 9);
  Updates(1);
  EXPECT_EQ(queue->m_scroll, 8);
}

TEST_F(MoneyQueueTest, AThirdPushPullsTheOldestAtOnceAndItsSlotKeepsItsState) {
  queue->Push(100, 1);
  Updates(10);  // holding
  queue->Push(-5, 1);
  const int slot = queue->m_head;
  // The ring is full, so the 100 goes to the total and -7 takes over its slot. Set keeps the
  // slot's state, which is why -7 starts out holding.
  queue->Push(-7, 1);
  EXPECT_EQ(queue->GetCurrentAmount(), 100);
  EXPECT_EQ(queue->m_count, 2);
  const CMoneyQueue_Item& reused = queue->m_items[slot];
  EXPECT_EQ(reused.m_amount, -7);
  EXPECT_EQ(reused.m_state, CMoneyQueue_Item::STATE_HOLDING) << "a holding slot holds again without moving in";
  EXPECT_EQ(reused.m_timer, 20);
  // A slot that was moving keeps moving, now toward 115.
  CMoneyQueue_Item moving;
  moving.StartMotion(100);
  moving.m_targetY = 90;
  moving.m_timer = 4;
  // Mid-motion, Set keeps the position and the remaining timer but changes the target from 90 to
  // 115 and marks the item as entering.
  moving.Set(9, 1);
  EXPECT_EQ(moving.m_state, CMoneyQueue_Item::STATE_MOVING);
  EXPECT_EQ(moving.m_timer, 4);
  EXPECT_EQ(moving.m_y, 100);
  EXPECT_EQ(moving.m_targetY, 115);
  EXPECT_EQ(moving.m_entering, 1);
}

// The third push sends -50 to the total, which stops at 0. Sixty updates outlast the 40 an item
// takes, so the other two leave as well.
TEST_F(MoneyQueueTest, TheTotalNeverGoesBelowZero) {
  queue->Push(-50, 1);
  queue->Push(-60, 1);
  queue->Push(-70, 1);
  EXPECT_EQ(queue->GetCurrentAmount(), 0);
  Updates(60);
  EXPECT_EQ(queue->m_count, 0);
  EXPECT_EQ(queue->GetCurrentAmount(), 0);
}

TEST_F(MoneyQueueTest, TransparencyByDistanceToTheTarget) {
  struct Case {
    int y, target;
    bool entering;
    int transparency;
  };
  // The two directions run opposite ways. A leaving item gives 255 near its target and 0 at 28
  // away; an entering one gives 0 on its target and 255 at 28 away.
  const Case cases[] = {
      {90, 90, false, 255},  {94, 90, false, 255},  {98, 90, false, 212}, {118, 90, false, 0}, {123, 90, false, 0},
      {115, 115, true, 0},   {120, 115, true, 42},    {143, 115, true, 255},
  };
  for (const Case& c : cases) {
    CMoneyQueue_Item item;
    item.m_y = c.y;
    item.m_targetY = c.target;
    item.m_entering = c.entering ? 1 : 0;
    EXPECT_EQ(item.Transparency(), c.transparency) << c.y << " " << c.target << " " << c.entering;
  }
}

TEST_F(MoneyQueueTest, NoGameIsLoggedAtConstruction) {
  g_pMainGameClass = nullptr;
  CMoneyQueue orphan;
  EXPECT_EQ(log.Count("ASSERT", "CMoneyQueue: 152"), 1);
  // Restored before orphan is destroyed at the end of the scope.
  g_pMainGameClass = game;
}

}  // namespace
