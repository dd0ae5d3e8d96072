/*
 * Exercises the touch rectangles of a game state: how they are stored, found, hidden and scrolled,
 * and how press, drag and release set their flags and trigger callbacks. Press, Move and Lift
 * update the shared touch statics and then call the state's handlers directly, so no event queue
 * is involved. Results are read from the recorded calls and from the fields of the rectangles. The
 * order inside the helpers matters, because the handlers read the touch list as it stands when
 * they are called.
 */
#include "GameStates/gxGameState.h"

#include <gtest/gtest.h>

#include "GameStates/CTouchScreen.h"
#include "src/GameStates/TestGame.h"
#include "app.h"
#include "support/LogCapture.h"

using kvtest::RecordingState;
using Calls = std::vector<std::string>;

namespace {

class StateRects : public ::testing::Test {
 protected:
  // Declared before the state, so the globals and the virtual clock are set up before it is built
  // and torn down after it is destroyed.
  kvtest::GameEnv env;
  RecordingState s;

  // Dispatch as the touch layer does: the point in the statics, the touch list already updated.
  void Press(int x, int y, void* finger) {
    CTouchScreen::AddTouch(x, y, finger);
    CTouchScreen::s_tMouseX = static_cast<short>(x);
    CTouchScreen::s_tMouseY = static_cast<short>(y);
    s.ProcessOnMouseButtonDown();
  }
  void Move(int x, int y, void* finger) {
    // The finger must already be pressed, since its index is used directly. The dispatched-point
    // statics keep their old values here: the drag results below come from the touch list.
    MouseItem& t = CTouchScreen::s_mouseItems[CTouchScreen::GetTouchIndex(finger)];
    t.x = x;
    t.y = y;
    s.ProcessOnMouseDrag();
  }
  void Lift(int x, int y, void* finger) {
    // The finger leaves the list before the release is dispatched, so the handler finds just the
    // fingers still down.
    CTouchScreen::RemoveTouch(finger);
    CTouchScreen::s_tMouseX = static_cast<short>(x);
    CTouchScreen::s_tMouseY = static_cast<short>(y);
    s.ProcessOnMouseButtonUp();
  }
  // The rectangle callbacks the state got, without the handler calls.
  Calls Callbacks() const {
    Calls out;
    // A reverse search from position 0 can match only at the start, which makes this a prefix
    // test.
    for (const std::string& c : s.calls)
      if (c.rfind("enter", 0) == 0 || c.rfind("action", 0) == 0) out.push_back(c);
    return out;
  }
  // The addresses serve as finger identities; the values are not used.
  int fingerA = 0, fingerB = 0;
};

TEST_F(StateRects, BoxIncludesBothCorners) {
  ASSERT_EQ(s.AddRectangle(5, 10, 20, 100, 50), 1);
  const RectEntry* r = s.FindRect(5);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->m_left, 10);
  EXPECT_EQ(r->m_top, 20);
  // The last pixel inside is left + width - 1, here 10 + 100 - 1 = 109, and likewise 20 + 50 - 1 =
  // 69 for the bottom.
  EXPECT_EQ(r->m_right, 109);
  EXPECT_EQ(r->m_bottom, 69);
  struct Case {
    int x, y, id;
  } cases[] = {{10, 20, 5}, {109, 69, 5}, {60, 40, 5}, {110, 69, -1}, {109, 70, -1}, {9, 20, -1}, {10, 19, -1}};
  // A miss by point gives the default rectangle with id -1, so the result can be dereferenced. A
  // miss by id gives null and has to be checked.
  for (const Case& c : cases) EXPECT_EQ(s.FindRect(c.x, c.y)->m_id, c.id) << c.x << "," << c.y;
  EXPECT_EQ(s.FindRect(0, 0), s.DefaultRect());
  EXPECT_EQ(s.FindRect(6), nullptr);
}

TEST_F(StateRects, ListGrowsWithoutCreateRectsAndKeepsOrder) {
  std::vector<int> capacities;
  for (int id = 1; id <= 3; ++id) {
    ASSERT_EQ(s.AddRectangle(id, id * 100, 0, 10, 10), 1);
    capacities.push_back(s.RectCapacity());
  }
  // A full array grows from n to n + n / 2 + 1, rounded down: 0 to 1, 1 to 2, 2 to 4.
  EXPECT_EQ(capacities, (std::vector<int>{1, 2, 4}));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(s.RectAt(i)->m_id, i + 1);
}

TEST_F(StateRects, CreateRectsReservesOnceAndZeroFreesTheRectangles) {
  EXPECT_EQ(s.CreateRects(3), 1);
  EXPECT_EQ(s.RectCapacity(), 3);
  EXPECT_EQ(s.CreateRects(2), 1);  // already holds 2
  EXPECT_EQ(s.CreateRects(4), 0);  // does not hold 4: unchanged
  EXPECT_EQ(s.RectCapacity(), 3);
  // A reservation is no limit: the fourth rectangle makes the array grow beyond the three reserved
  // slots.
  for (int id = 0; id < 4; ++id) s.AddRectangle(id, 0, 0, 5, 5);
  EXPECT_EQ(s.RectCount(), 4);
  // The rectangles go too (the leak checker would report them otherwise).
  EXPECT_EQ(s.CreateRects(0), 1);
  EXPECT_EQ(s.RectCount(), 0);
  EXPECT_EQ(s.RectCapacity(), 0);
  EXPECT_EQ(s.CreateRects(-1), 0);
  // After the free the capacity is 0, so a new reservation is accepted.
  EXPECT_EQ(s.CreateRects(2), 1);
  EXPECT_EQ(s.RectCapacity(), 2);
}

TEST_F(StateRects, RemoveKeepsOrderAndBadIndexGivesNull) {
  for (int id : {7, 8, 9, 8}) s.AddRectangle(id, 0, 0, 5, 5);
  s.RemoveRectangle(8);  // the first of the two
  ASSERT_EQ(s.RectCount(), 3);
  EXPECT_EQ(s.RectAt(0)->m_id, 7);
  EXPECT_EQ(s.RectAt(1)->m_id, 9);
  EXPECT_EQ(s.RectAt(2)->m_id, 8);
  s.RemoveRectangle(42);
  EXPECT_EQ(s.RectCount(), 3);

  kvtest::LogCapture log;
  EXPECT_EQ(s.RectAt(3), nullptr);
  // Index 3 is one past the last rectangle. The bounds check belongs to the array, so the message
  // carries its name.
  EXPECT_EQ(log.Count("ASSERT", "tarray: operator[]: 106"), 1);

  const int capacity = s.RectCapacity();
  s.RemoveAllRectangles();
  EXPECT_EQ(s.RectCount(), 0);
  // Unlike CreateRects(0), this deletes the rectangles but keeps the storage for the next ones.
  EXPECT_EQ(s.RectCapacity(), capacity);
}

TEST_F(StateRects, OperationsOnAnUnknownIdAnswerZero) {
  s.AddRectangle(1, 0, 0, 5, 5);
  int box[4] = {1, 2, 3, 4};
  EXPECT_EQ(s.AdjustRectangle(2, 0, 0, 1, 1), 0);
  EXPECT_EQ(s.AdjustRectangle(2, box), 0);
  EXPECT_EQ(s.HideRectangle(2), 0);
  EXPECT_EQ(s.UnhideRectangle(2), 0);
  EXPECT_EQ(s.ScrollRectangle(2, 5), 0);
  EXPECT_EQ(s.UpdateScrollRectangle(2), 0);
  EXPECT_FALSE(s.isScrollingRectangle(2));
  EXPECT_EQ(s.FindRect(1)->m_right, 4);

  // The box form leaves the scroll target; the size form sets it to the new left.
  EXPECT_EQ(s.AdjustRectangle(1, box), 1);
  EXPECT_EQ(s.FindRect(1)->m_left, 1);
  // The box holds edges, not sizes: read as a height, 4 would give a bottom of 2 + 4 - 1 = 5.
  EXPECT_EQ(s.FindRect(1)->m_bottom, 4);
  EXPECT_TRUE(s.isScrollingRectangle(1));  // target still 0
  EXPECT_EQ(s.AdjustRectangle(1, 30, 40, 10, 10), 1);
  EXPECT_EQ(s.FindRect(1)->m_scrollTarget, 30);
  EXPECT_FALSE(s.isScrollingRectangle(1));
}

TEST_F(StateRects, HideMovesTheLeftEdgeOnceAndUnhideBringsItBack) {
  ASSERT_EQ(OS_SCREEN_W, 854);
  s.AddRectangle(1, 100, 0, 50, 50);
  EXPECT_FALSE(s.isHiddenRectangle(1));
  EXPECT_EQ(s.HideRectangle(1), 1);
  // The left edge moves by two screen widths, 100 + 2 * 854 = 1808, while the right edge stays at
  // 149. A second hide must not add the offset again, or a single unhide could not restore it.
  EXPECT_EQ(s.FindRect(1)->m_left, 1808);
  EXPECT_EQ(s.HideRectangle(1), 1);
  EXPECT_EQ(s.FindRect(1)->m_left, 1808);
  EXPECT_EQ(s.FindRect(1)->m_scrollTarget, 1808);
  EXPECT_TRUE(s.isHiddenRectangle(1));
  EXPECT_FALSE(s.isScrollingRectangle(1));
  // Left beyond right: no touch lands on it.
  for (int x : {100, 149, 1808}) EXPECT_EQ(s.FindRect(x, 10)->m_id, -1);
  EXPECT_EQ(s.UnhideRectangle(1), 1);
  EXPECT_EQ(s.FindRect(1)->m_left, 100);
  EXPECT_EQ(s.FindRect(1)->m_scrollTarget, 100);
  EXPECT_EQ(s.UnhideRectangle(1), 1);
  EXPECT_EQ(s.FindRect(1)->m_left, 100);
  EXPECT_EQ(s.FindRect(120, 10)->m_id, 1);
}

TEST_F(StateRects, ScrollEasesFastLeftSlowlyRightAndSnapsWithinHalfAPixel) {
  // Each update covers a share of the remaining distance: 30% going left (100, 70, 49, 34.3) and
  // 5% going right (0, 5, then 5 + 0.05 * 95 = 9.75).
  struct Case {
    int left, dx;
    std::vector<float> steps;
  } cases[] = {{100, -100, {70, 49, 34.3f}}, {0, 100, {5, 9.75f, 14.2625f}}};
  for (const Case& c : cases) {
    s.RemoveAllRectangles();
    s.AddRectangle(1, c.left, 0, 10, 10);
    ASSERT_EQ(s.ScrollRectangle(1, c.dx), 1);
    EXPECT_TRUE(s.isScrollingRectangle(1));
    for (float want : c.steps) {
      ASSERT_EQ(s.UpdateScrollRectangle(1), 1);
      EXPECT_FLOAT_EQ(s.FindRect(1)->m_left, want);
    }
    int steps = 0;
    // The cap ends the loop if the snap fails. Going right leaves 100 * 0.95^n pixels, which drops
    // below half a pixel after about 104 steps, well under 200.
    while (s.isScrollingRectangle(1) && steps < 1000) {
      s.UpdateScrollRectangle(1);
      ++steps;
    }
    EXPECT_LT(steps, 200);
    // Exact equality holds because the final step assigns the target instead of easing towards it.
    EXPECT_EQ(s.FindRect(1)->m_left, static_cast<float>(c.left + c.dx));
  }
  // Within half a pixel it lands on the target at once.
  s.RemoveAllRectangles();
  s.AddRectangle(1, 0, 0, 10, 10);
  // Set directly to get exactly half a pixel, which still counts as within. Easing would move the
  // edge just to 0.025.
  s.FindRect(1)->m_scrollTarget = 0.5f;
  s.UpdateScrollRectangle(1);
  EXPECT_EQ(s.FindRect(1)->m_left, 0.5f);
  // Hidden, with a hidden target: jumps there.
  s.HideRectangle(1);
  s.ScrollRectangle(1, 300);
  s.UpdateScrollRectangle(1);
  // Hiding put both edge and target at 0.5 + 1708 = 1708.5, and the scroll moved the target by
  // 300. One update covers it all, where easing would stop at 1723.5.
  EXPECT_FLOAT_EQ(s.FindRect(1)->m_left, 1708.5f + 300);
}

TEST_F(StateRects, PressRecordsGrabAndMotionAndCallsEnter) {
  s.AddRectangle(1, 0, 0, 10, 10);
  s.AddRectangle(5, 10, 20, 100, 50);
  Press(200, 200, &fingerA);  // on nothing
  EXPECT_TRUE(Callbacks().empty());
  EXPECT_EQ(s.GetLastRect(), nullptr);
  // Forgets the finger that landed on nothing, so the next press with the same identity starts
  // from an empty touch list.
  CTouchScreen::ClearEvents();

  Press(15, 30, &fingerA);
  EXPECT_EQ(Callbacks(), (Calls{"enter 5"}));
  RectEntry* r = s.FindRect(5);
  EXPECT_EQ(s.GetLastRect(), r);
  EXPECT_EQ(r->m_pressed, 1);
  // The grab point is relative to the box, 15 - 10 = 5 and 30 - 20 = 10, while the last position
  // is in screen pixels.
  EXPECT_EQ(r->m_grabX, 5);
  EXPECT_EQ(r->m_grabY, 10);
  EXPECT_EQ(r->m_lastX, 15);
  EXPECT_EQ(r->m_lastSampleTime, GetCurrentTimeMiliseconds());
  EXPECT_EQ(s.FindRect(1)->m_pressed, 0);

  // Dragging 10 pixels right in 100 ms: 100 pixels a second; off the box: released.
  platform_AdvanceClockBy(100);
  Move(25, 30, &fingerA);
  EXPECT_EQ(r->m_movedX, 10);
  EXPECT_EQ(r->m_movedY, 0);
  EXPECT_FLOAT_EQ(r->m_speedX, 100.0f);
  EXPECT_EQ(r->m_pressed, 1);
  EXPECT_EQ(r->m_released, 0);
  Move(300, 30, &fingerA);
  EXPECT_EQ(r->m_pressed, 0);
  EXPECT_EQ(r->m_released, 1);
  Move(301, 30, &fingerA);
  EXPECT_EQ(r->m_released, 0);  // only in the move that slid off
  // Sliding off is reported through the flags alone; no callback follows.
  EXPECT_EQ(Callbacks(), (Calls{"enter 5"}));
}

TEST_F(StateRects, ReleaseNearTheEdgeSetsReleasedAndStillActs) {
  s.AddRectangle(5, 10, 20, 100, 50);  // (10, 20) to (109, 69)
  // A lift in the outer three pixels of the box sets the flag: x from 10 to 12 and 107 to 109, y
  // from 20 to 22 and 67 to 69.
  struct Case {
    int x, y;
    unsigned char released;
  } cases[] = {{10, 40, 1}, {12, 40, 1}, {13, 40, 0}, {106, 40, 0}, {107, 40, 1}, {109, 40, 1},
               {60, 22, 1}, {60, 23, 0}, {60, 66, 0}, {60, 67, 1}, {60, 45, 0}};
  for (const Case& c : cases) {
    s.calls.clear();
    Press(60, 45, &fingerA);
    Lift(c.x, c.y, &fingerA);
    const RectEntry* r = s.FindRect(5);
    EXPECT_EQ(r->m_released, c.released) << c.x << "," << c.y;
    EXPECT_EQ(r->m_pressed, 0);
    EXPECT_EQ(Callbacks(), (Calls{"enter 5", "action 5"})) << c.x << "," << c.y;
    EXPECT_EQ(s.GetLastRect(), nullptr);
  }
  s.calls.clear();
  Press(60, 45, &fingerA);
  Lift(200, 45, &fingerA);
  // A lift outside with no drag before it neither sets the flag nor runs the action.
  EXPECT_EQ(s.FindRect(5)->m_released, 0);
  EXPECT_EQ(Callbacks(), (Calls{"enter 5"}));
}

TEST_F(StateRects, ReleaseKeepsBoxesPressedUnderRemainingFingers) {
  s.AddRectangle(1, 0, 0, 100, 100);
  s.AddRectangle(2, 200, 0, 100, 100);
  Press(50, 50, &fingerA);
  Press(250, 50, &fingerB);
  Lift(50, 50, &fingerA);
  EXPECT_EQ(s.FindRect(1)->m_pressed, 0);
  // Finger B is still in the touch list at (250, 50), so its box stays pressed when A lifts.
  EXPECT_EQ(s.FindRect(2)->m_pressed, 1);
  EXPECT_EQ(Callbacks(), (Calls{"enter 1", "enter 2", "action 1"}));
}

TEST_F(StateRects, CallbacksMayRemoveTheRectangles) {
  s.AddRectangle(1, 0, 0, 100, 100);
  s.AddRectangle(2, 0, 0, 100, 100);
  // The two boxes overlap and the first added wins, so box 1 gets the enter and deletes itself.
  // The release then searches again and finds box 2, which acts without ever having been entered.
  s.onEnter = [](RecordingState* st, int id) { st->RemoveRectangle(id); };
  Press(50, 50, &fingerA);
  EXPECT_EQ(s.GetLastRect(), nullptr);  // it was deleted
  s.onAction = [](RecordingState* st, int) { st->RemoveAllRectangles(); };
  Lift(50, 50, &fingerA);
  EXPECT_EQ(Callbacks(), (Calls{"enter 1", "action 2"}));
  EXPECT_EQ(s.RectCount(), 0);
}

TEST_F(StateRects, IsSelectedReadsOnlyTheLiveTouches) {
  RectEntry r(1, 0, 0, 99, 99);
  CTouchScreen::AddTouch(500, 500, &fingerA);
  CTouchScreen::AddTouch(40, 60, &fingerB);
  // Copies the live count of 2 into the dispatch count. The first finger misses the box, so the
  // search has to go on to the second.
  CTouchScreen::s_tMouseCount = CTouchScreen::s_mouseCount;
  int x = -1, y = -1;
  EXPECT_EQ(r.IsSelected(x, y), 1);
  EXPECT_EQ(x, 40);
  EXPECT_EQ(y, 60);
  // A screen takes over: the old fingers are forgotten, though the dispatch count is stale.
  CTouchScreen::ClearEvents();
  x = y = -1;
  EXPECT_EQ(r.IsSelected(x, y), 0);
  // On a miss the output arguments are left as they were.
  EXPECT_EQ(x, -1);
}

}  // namespace
