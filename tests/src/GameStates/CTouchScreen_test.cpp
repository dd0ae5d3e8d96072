/*
 * Feeds made-up finger events into the static touch queue and checks what a recording game state
 * is told about them. Send appends an event and Drain handles the queue, so nothing reaches the
 * state between the two, except for a type 3 event, which is passed on at once. The address of an
 * int stands for a finger, and the same address means the same finger from one event to the next.
 * The touch list and the last movement are static too, so they carry over from one drain to the
 * next and later expectations build on earlier ones.
 */
#include "GameStates/CTouchScreen.h"

#include <gtest/gtest.h>

#include "src/GameStates/TestGame.h"

namespace {

using kvtest::RecordingState;
using Calls = std::vector<std::string>;

class TouchQueue : public ::testing::Test {
 protected:
  // Members are initialised in the order they are declared, so env has to come before state, which
  // it creates.
  kvtest::GameEnv env;
  RecordingState* state = env.PushRecorder();
  int a = 0, b = 0;  // two fingers

  // Type 0 is a press, 1 a release, 2 a move and 3 a ready-made pinch whose amount travels in x.
  static void Send(int type, int x, int y, void* finger) { CTouchScreen::AddMouseEventToQueue(type, x, y, finger); }
  static void Drain() { CTouchScreen::ProcessMouseEventQueue(); }
};

TEST_F(TouchQueue, PressMoveReleaseReachTheStateInTheNextDrain) {
  Send(0, 10, 20, &a);
  Send(2, 15, 22, &a);
  Send(1, 16, 23, &a);
  EXPECT_TRUE(state->calls.empty());
  EXPECT_EQ(CTouchScreen::s_MouseEvenQueueLength, 3);
  Drain();
  EXPECT_EQ(state->calls, (Calls{"down 10,20", "drag 15,22", "up 16,23"}));
  EXPECT_EQ(CTouchScreen::s_MouseEvenQueueLength, 0);
  EXPECT_EQ(CTouchScreen::s_mouseCount, 0);
  EXPECT_EQ(CTouchScreen::s_tMouseCount, 0);
  // The release is the Game's tap for this frame and the next.
  EXPECT_EQ(env.game->m_tapX, 16);
  EXPECT_EQ(env.game->m_tapY, 23);
  EXPECT_EQ(env.game->m_tapFrames, 2);
}

TEST_F(TouchQueue, RepeatedPressOfAFingerIsAMove) {
  Send(0, 10, 20, &a);
  Send(0, 30, 25, &a);
  Drain();
  EXPECT_EQ(state->calls, (Calls{"down 10,20", "drag 30,25"}));
  EXPECT_EQ(CTouchScreen::s_mouseCount, 1);
  EXPECT_EQ(CTouchScreen::s_mouseItems[0].x, 30);
  // The movement is measured from the first press: 30 - 10 = 20 and 25 - 20 = 5.
  EXPECT_EQ(CTouchScreen::s_tMouseDX, 20);
  EXPECT_EQ(CTouchScreen::s_tMouseDY, 5);
  // With two fingers down it is a pinch instead.
  Send(0, 100, 25, &b);
  // The first finger rests at 30,25, so the distance grows from 70 to 80 and the state gets a
  // pinch of 10.
  Send(0, 110, 25, &b);
  Drain();
  EXPECT_EQ(state->calls.back(), "pinch 10");
  EXPECT_EQ(CTouchScreen::s_mouseCount, 2);
}

TEST_F(TouchQueue, TwoFingersPinchFromTheDistanceAtTheSecondPress) {
  Send(0, 0, 0, &a);
  Send(0, 30, 40, &b);  // 50 apart
  Drain();
  EXPECT_FLOAT_EQ(CTouchScreen::s_tOldPinchdist, 50.0f);
  EXPECT_EQ(CTouchScreen::s_tMouseCount, 2);
  state->calls.clear();
  // Each move is measured against the distance left by the one before it, whichever finger moved:
  // 50 to 100 gives 50, then 100 to 50 gives -50.
  Send(2, 60, 80, &b);  // 100 apart
  Send(2, 30, 40, &a);  // 50 apart
  Send(2, 30, 41, &a);  // 49.2: -0.8 truncated toward zero
  Drain();
  EXPECT_EQ(state->calls, (Calls{"pinch 50", "pinch -50", "pinch 0"}));
  Send(2, 30, 141, &b);  // 100: +50.8
  Drain();
  EXPECT_EQ(state->calls.back(), "pinch 50");
}

TEST_F(TouchQueue, ReleasingTheFirstOfTwoFingersShiftsTheSecondIntoPlace) {
  Send(0, 10, 10, &a);
  Send(0, 200, 100, &b);
  // The second finger moves from slot 1 to slot 0, so code must find a finger by its identity and
  // not keep its index. With one finger left, its next move is a drag again, not a pinch.
  Send(1, 10, 10, &a);
  Drain();
  ASSERT_EQ(CTouchScreen::s_mouseCount, 1);
  EXPECT_EQ(CTouchScreen::s_mouseItems[0].identity, &b);
  EXPECT_EQ(CTouchScreen::s_mouseItems[0].x, 200);
  EXPECT_EQ(CTouchScreen::s_tMouseCount, 1);
  state->calls.clear();
  Send(2, 210, 100, &b);
  Drain();
  EXPECT_EQ(state->calls, (Calls{"drag 210,100"}));
}

TEST_F(TouchQueue, OrientationTwoMirrorsEveryPointOnce) {
  env.game->m_orientation = 2;
  Send(0, 10, 20, &a);
  Drain();
  // Mirroring subtracts from the 854 x 480 screen: 854 - 10 = 844 and 480 - 20 = 460.
  EXPECT_EQ(CTouchScreen::s_mouseItems[0].x, 844);
  EXPECT_EQ(CTouchScreen::s_mouseItems[0].y, 460);
  EXPECT_EQ(state->calls, (Calls{"down 844,460"}));
  // The repeated press is passed on raw and mirrored once by the move.
  Send(0, 20, 30, &a);
  Send(2, 24, 30, &a);
  Send(1, 30, 40, &a);
  Drain();
  // A point mirrored twice would come back raw, as 20,30 instead of 834,450.
  EXPECT_EQ(state->calls, (Calls{"down 844,460", "drag 834,450", "drag 830,450", "up 824,440"}));
  EXPECT_EQ(env.game->m_tapX, 824);
  EXPECT_EQ(env.game->m_tapY, 440);

  // Orientation 3 mirrors as well, while orientation 1 leaves points as sent. The first finger is
  // still down by then, so the second one lands in slot 1.
  env.game->m_orientation = 3;
  Send(0, 0, 0, &a);
  Drain();
  EXPECT_EQ(CTouchScreen::s_mouseItems[0].x, 854);
  EXPECT_EQ(CTouchScreen::s_mouseItems[0].y, 480);
  env.game->m_orientation = 1;
  Send(0, 5, 6, &b);
  Drain();
  EXPECT_EQ(CTouchScreen::s_mouseItems[1].x, 5);
  EXPECT_EQ(CTouchScreen::s_mouseItems[1].y, 6);
}

TEST_F(TouchQueue, TheFiftyFirstEventIsDroppedUntilTheDrain) {
  // The events have x from 0 to 50; the one with x = 50 finds the queue full, so the last slot
  // keeps 49.
  for (int i = 0; i < 51; ++i) Send(2, i, 0, &a);
  EXPECT_EQ(CTouchScreen::s_MouseEvenQueueLength, 50);
  EXPECT_EQ(CTouchScreen::s_MouseEventQueue[49].x, 49);
  Drain();
  for (int i = 0; i < 50; ++i) Send(0, i, 0, i % 2 ? &b : &a);
  EXPECT_EQ(CTouchScreen::s_MouseEvenQueueLength, 50);
  Send(0, 0, 0, &a);
  EXPECT_EQ(CTouchScreen::s_MouseEvenQueueLength, 50);
}

TEST_F(TouchQueue, ForgottenFingersAreIgnoredAndNoStateStillKeepsTheList) {
  Send(0, 10, 10, &a);
  Drain();
  // Once the list is empty, a move or release of that finger matches no entry: the last position
  // stays at 10 and no tap is made.
  CTouchScreen::ClearEvents();
  state->calls.clear();
  env.game->m_tapFrames = 0;
  Send(2, 50, 50, &a);
  Send(1, 50, 50, &a);
  Drain();
  EXPECT_TRUE(state->calls.empty());
  EXPECT_EQ(CTouchScreen::s_tMouseX, 10);
  EXPECT_EQ(env.game->m_tapFrames, 0);

  // Moves are ignored once disabled; presses and releases are not.
  CTouchScreen::DisableTouchesTillUntouch();
  Send(0, 1, 1, &a);
  Send(2, 9, 9, &a);
  Send(1, 2, 2, &a);
  Drain();
  EXPECT_EQ(state->calls, (Calls{"down 1,1", "up 2,2"}));
  // The flag is static and the move further down has to count, so the test sets it back itself.
  CTouchScreen::s_bMouseMoveDisabled = false;

  // With no state to call, the list, the movement (9 - 7 = 2) and the tap must still be kept up to
  // date.
  env.game->PopState(false);
  Send(0, 7, 8, &a);
  Send(0, 70, 80, &b);
  Send(2, 9, 8, &a);
  Drain();
  EXPECT_EQ(CTouchScreen::s_mouseCount, 2);
  EXPECT_EQ(CTouchScreen::s_mouseItems[0].x, 9);
  EXPECT_EQ(CTouchScreen::s_tMouseDX, 2);
  Send(1, 70, 80, &b);
  Drain();
  EXPECT_EQ(CTouchScreen::s_mouseCount, 1);
  EXPECT_EQ(env.game->m_tapX, 70);
}

TEST_F(TouchQueue, PinchEventGoesToTheStateAtOnceAndDrainTakesLateEvents) {
  Send(3, 12, 0, &a);
  EXPECT_EQ(state->calls, (Calls{"pinch 12"}));
  EXPECT_EQ(CTouchScreen::s_MouseEvenQueueLength, 0);

  // A handler that appends an event has it handled in the same drain.
  state->onEnter = [](RecordingState*, int) {
    // Static because the touch list keeps the finger's address after the handler has returned.
    static int c;
    CTouchScreen::AddMouseEventToQueue(0, 500, 5, &c);
  };
  // The appended press at 500,5 lies outside this rectangle, so it enters nothing and the handler
  // does not append again.
  state->AddRectangle(1, 0, 0, 100, 100);
  state->calls.clear();
  Send(0, 10, 10, &a);
  Drain();
  EXPECT_EQ(state->calls, (Calls{"down 10,10", "enter 1", "down 500,5"}));
  EXPECT_EQ(CTouchScreen::s_MouseEvenQueueLength, 0);
}

TEST_F(TouchQueue, TouchListHoldsSixtyAndThenOnlyReports) {
  static int fingers[61];
  for (int i = 0; i < 60; ++i) EXPECT_EQ(CTouchScreen::AddTouch(i, i, &fingers[i]), i);
  EXPECT_EQ(CTouchScreen::AddTouch(0, 0, &fingers[60]), -1);
  state->calls.clear();
  // The list is full, so the finger is not stored, yet the state still hears of the press.
  CTouchScreen::PadTouchEvent(3, 4, &fingers[60]);
  EXPECT_EQ(CTouchScreen::s_mouseCount, 60);
  EXPECT_EQ(CTouchScreen::s_tMouseCount, 60);
  EXPECT_EQ(state->calls, (Calls{"down 3,4"}));
  EXPECT_EQ(CTouchScreen::GetTouchIndex(&fingers[60]), -1);
  // Removing entry 30 moves the later ones down by one, and a second removal of the same finger
  // returns -1.
  EXPECT_EQ(CTouchScreen::RemoveTouch(&fingers[30]), 30);
  EXPECT_EQ(CTouchScreen::s_mouseItems[30].identity, &fingers[31]);
  EXPECT_EQ(CTouchScreen::RemoveTouch(&fingers[30]), -1);
}

}  // namespace
