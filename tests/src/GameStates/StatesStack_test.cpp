/*
 * Drives the state stack through pushes, pops, changes, clears and error fallbacks, and checks the
 * exact order of life-cycle calls that recording states write to a shared log. A typical test
 * builds a small stack, empties the log to drop the set-up calls, performs one operation and
 * compares log, top index and current state. The top index is one less than the depth, so -1 means
 * empty.
 */
#include <gtest/gtest.h>

#include "../GameFixture.h"

using namespace kvtest;

namespace {

class StatesStack : public GameFrameTest {
 protected:
  gxGameState* Error() { return game->m_errorState; }
};

TEST_F(StatesStack, CurrentAndParent) {
  EXPECT_EQ(game->CurrentState(), nullptr);
  EXPECT_EQ(game->ParentState(), nullptr);
  RecState* a = Push("A", 0);
  EXPECT_EQ(game->CurrentState(), a);
  EXPECT_EQ(game->ParentState(), nullptr);
  RecState* b = Push("B", 0);
  EXPECT_EQ(game->CurrentState(), b);
  EXPECT_EQ(game->ParentState(), a);
}

TEST_F(StatesStack, ClearWithResumeResumesEachStateBelowBeforeItGoes) {
  Push("A", 0);
  Push("B", 0);
  Push("C", 0);
  log.clear();
  game->ClearStateStack(true);
  // C goes without a resume because it was already current. B and A each become the top for a
  // moment before they are removed, so each is resumed first.
  EXPECT_EQ(log, (CallLog{"C.release", "C.delete", "B.resume", "B.release", "B.delete", "A.resume", "A.release",
                          "A.delete"}));
  EXPECT_EQ(game->m_stateTop, -1);
  Push("A", 0);
  Push("B", 0);
  log.clear();
  game->ClearStateStack(false);
  EXPECT_EQ(log, (CallLog{"B.release", "B.delete", "A.release", "A.delete"}));
}

TEST_F(StatesStack, ChangeReplacesTheTopWithoutResume) {
  Push("A", 0);
  Push("B", 0);
  log.clear();
  auto* x = new RecState("X", 0, &log);
  game->ChangeState(x);
  // A stays covered, since X takes B's slot at index 1. B is released before X is created, so it
  // gives up what it holds before its successor sets up.
  EXPECT_EQ(log, (CallLog{"B.release", "B.delete", "X.create"}));
  EXPECT_EQ(game->m_stateTop, 1);
  EXPECT_EQ(game->CurrentState(), x);
}

TEST_F(StatesStack, NullPushOrChangeFallsBackToTheErrorState) {
  for (const bool change : {false, true}) {
    SCOPED_TRACE(change ? "change" : "push");
    Push("A", 0);
    Push("B", 0);
    log.clear();
    change ? game->ChangeState(nullptr) : game->PushState(nullptr);
    // A change removes the top without a resume; the clear then resumes what it uncovers.
    EXPECT_EQ(log, change ? (CallLog{"B.release", "B.delete", "A.release", "A.delete"})
                          : (CallLog{"B.release", "B.delete", "A.resume", "A.release", "A.delete"}));
    // Both paths empty the stack first, so the error state stands alone at index 0 instead of
    // above A.
    EXPECT_EQ(game->m_stateTop, 0);
    EXPECT_EQ(game->CurrentState(), Error());
    // The fallback is never deleted: popped, it can be pushed again.
    game->PopState(true);
    EXPECT_EQ(game->CurrentState(), nullptr);
    game->SetExitErrorMode();
    EXPECT_EQ(game->CurrentState(), Error());
    game->PopState(false);
  }
}

TEST_F(StatesStack, ExitErrorModeGoesOnTopOfTheCurrentStack) {
  RecState* a = Push("A", 0);
  game->SetExitErrorMode();
  // Unlike a null push, this keeps what is there: A stays at index 0 as the parent.
  EXPECT_EQ(game->m_stateTop, 1);
  EXPECT_EQ(game->CurrentState(), Error());
  EXPECT_EQ(game->ParentState(), a);
}

TEST_F(StatesStack, IsStateActiveAsksFromTheBottomAndStopsAtTheFirst) {
  RecState* race = Push("race", STATE_RUN);
  RecState* menu = Push("pause", STATE_INGAME_MENU);
  RecState* panel = Push("panel", STATE_INGAME_MENU);
  for (RecState* s : {race, menu, panel}) s->m_logKinds = true;
  log.clear();
  EXPECT_EQ(game->IsStateActive(STATE_INGAME_MENU), 1);
  // The panel is of the same kind but is not asked, because the walk ends at pause. The 6 is the
  // kind asked for, not the state's own.
  EXPECT_EQ(log, (CallLog{"race.kind6", "pause.kind6"}));
  EXPECT_EQ(game->IsStateActive(STATE_RUN), 1);
  EXPECT_EQ(game->IsStateActive(STATE_END_RACE), 0);
}

TEST_F(StatesStack, EleventhPushIsRefusedAndTheStateDeleted) {
  LogCapture capture;
  for (int i = 0; i < 10; ++i) Push("S" + std::to_string(i), 0);
  gxGameState* top = game->CurrentState();
  log.clear();
  Push("extra", 0);
  // No create is logged, so the refusal comes first. The stack takes ownership even then, which
  // leaves the pointer returned by Push dangling.
  EXPECT_EQ(log, (CallLog{"extra.delete"}));
  EXPECT_EQ(game->m_stateTop, 9);
  EXPECT_EQ(game->CurrentState(), top);
  EXPECT_EQ(capture.Count("ASSERT", "src/GameStates/StatesStack: PushState: 385"), 1);
  // The fallback state is refused too, but kept.
  game->SetExitErrorMode();
  EXPECT_EQ(game->m_stateTop, 9);
  EXPECT_NE(game->m_errorState, nullptr);
}

TEST_F(StatesStack, PopOrChangeOnAnEmptyStackOnlyLogs) {
  LogCapture capture;
  game->PopState(true);
  EXPECT_EQ(game->m_stateTop, -1);
  EXPECT_EQ(capture.Count("ASSERT", "src/GameStates/StatesStack: PopState: 396"), 1);
  auto* x = new RecState("X", 0, &log);
  game->ChangeState(x);
  EXPECT_EQ(capture.Count("ASSERT", "src/GameStates/StatesStack: ChangeState: 354"), 1);
  // With nothing to replace, the change logs the assert and still installs X.
  EXPECT_EQ(log, (CallLog{"X.create"}));
  EXPECT_EQ(game->CurrentState(), x);
}

}  // namespace
