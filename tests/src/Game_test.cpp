/*
 * Drives a Game one frame at a time on a controlled clock and reads the outcome from its fields
 * and from a log that recording states fill with their callbacks. For a race state, elapsed time
 * is turned into logic steps of 40 ms, which run before the frame is interpolated and drawn. Other
 * states get one update and one drawing a frame, whatever the gap. Around that, the tests cover
 * what a frame does besides: delivering delayed actions, settling a resume, showing the storage
 * error screen and restoring the orientation. Several tests reuse one game for many cases, so they
 * empty the state stack and restart the race timer between them.
 */
#include "Game.h"

#include <gtest/gtest.h>

#include "GameFixture.h"
#include "GameStates/StartUp_States.h"
#include "Lib3D/GameCameras/CGameCamera.h"
#include "Lib3D/Matrix.h"
#include "Menu/GS_MainMenu.h"
#include "Scene/Scene.h"
#include "Sound/SoundManager.h"
#include "app.h"

using namespace kvtest;

namespace {

class FixedStep : public GameFrameTest {
 protected:
  // The log is cleared after the first frame, so a test sees only what follows it. By then one
  // step has run, and the simulation stands 40 ms ahead of its target.
  RecState* StartRace() {
    RecState* race = Push("race", STATE_RUN);
    Frame(0);  // the timer restarts and owes one step at once
    log.clear();
    return race;
  }
  // How far the simulated time runs ahead of the time it has to reach. After a frame it lies
  // between 0 and 40 ms, as drawing interpolates within the latest step.
  int SimLead() const { return game->m_raceSimTime - game->m_raceTargetTime; }
};

// 100 frames of 16 ms are 1600 ms, or 40 steps, and the restarted timer's own step makes 41. The
// 101 drawings include the opening frame: a frame is drawn even when it owes no step.
TEST_F(FixedStep, SixteenMillisecondFramesOweOneStepEveryFortyMilliseconds) {
  Push("race", STATE_RUN);
  Frame(0);
  EXPECT_EQ(StepsOf("race"), 1);
  int steps = 1;
  for (int f = 1; f <= 100; ++f) {
    const int before = StepsOf("race");
    const int gameTimeBefore = game->m_gameTime;
    Frame(16);
    const int now = StepsOf("race");
    ASSERT_LE(now - before, 1) << "frame " << f;
    // Game time moves in whole steps: by 40 when the frame ran one and not at all otherwise.
    EXPECT_EQ(game->m_gameTime - gameTimeBefore, 40 * (now - before));
    EXPECT_GE(SimLead(), 0) << "frame " << f;
    EXPECT_LE(SimLead(), 40) << "frame " << f;
    steps = now;
  }
  EXPECT_EQ(steps, 1 + 16 * 100 / 40);
  EXPECT_EQ(Count(log, "race.render"), 101);
  EXPECT_EQ(game->m_stepCount, steps);
}

// A gap of up to 800 ms is caught up in full. From 801 ms on it is dropped as a whole rather than
// cut to 800, so the frame runs no step.
TEST_F(FixedStep, LongGapsAreOwedUpToEightHundredMilliseconds) {
  struct Case {
    int gap;
    bool owed;
  };
  for (const Case c : {Case{790, true}, Case{800, true}, Case{801, false}, Case{900, false}}) {
    SCOPED_TRACE(c.gap);
    StartRace();
    Frame(16);
    Frame(16);
    const int owedBefore = game->m_raceOwedTime;
    const int baseBefore = game->m_raceTimerBase;
    const int before = StepsOf("race");
    Frame(c.gap);
    const int steps = StepsOf("race") - before;
    if (c.owed) {
      // The time left over from earlier frames counts too: 790 ms alone make 19 steps, and with 10
      // ms or more carried over they make 20.
      EXPECT_EQ(steps, (owedBefore + c.gap) / 40);
      EXPECT_EQ(game->m_raceTimerBase, baseBefore);
    } else {
      EXPECT_EQ(steps, 0);
      // The dropped gap is added to the timer's base, so it vanishes from race time and later
      // frames do not try to catch it up.
      EXPECT_EQ(game->m_raceTimerBase, baseBefore + c.gap);
    }
    if (c.gap == 790) {
      EXPECT_TRUE(steps == 19 || steps == 20) << steps;
    }
    EXPECT_GE(SimLead(), 0);
    EXPECT_LE(SimLead(), 40);
    // The next case needs an empty stack and a timer that restarts, or it would inherit this one's
    // leftover time.
    game->ClearStateStack(false);
    log.clear();
    game->m_raceTimerLast = -1;
  }
}

// With the last time at -1 the frame restarts the timer instead of measuring, so the 600 ms are
// not owed. It runs a single step to have something to draw, which puts the simulation at 40 and
// leaves the target at 0.
TEST_F(FixedStep, FirstFrameAfterATimerRestartRunsExactlyOneStep) {
  StartRace();
  Frame(16);
  game->m_raceTimerLast = -1;  // as a race start or reset asks
  const int before = StepsOf("race");
  Frame(600);
  EXPECT_EQ(StepsOf("race") - before, 1);
  EXPECT_EQ(game->m_raceSimTime, 40);
  EXPECT_EQ(game->m_raceTargetTime, 0);
}

// The request is looked at after a step: the second one finishes, the other eight are given up,
// and the frame still interpolates and draws once. Since the timer was reset, the 300 ms
// afterwards bring one step and not seven.
TEST_F(FixedStep, PauseRequestEndsTheStepsAndRestartsTheTimer) {
  RecState* race = StartRace();
  int steps = 0;
  race->onUpdate = [&] {
    if (++steps == 2) game->m_pauseRequest = 1;
  };
  Frame(400);  // ten steps owed
  EXPECT_EQ(steps, 2);
  EXPECT_EQ(game->m_raceTimerLast, -1);
  EXPECT_EQ(game->m_pauseRequest, 1) << "the in-race state consumes the request itself";
  EXPECT_EQ(Count(log, "race.render"), 1);
  EXPECT_EQ(Count(log, "race.interp"), 1);
  game->m_pauseRequest = 0;
  Frame(300);
  EXPECT_EQ(steps, 3) << "the restarted timer owes one step";
}

// After a step the frame checks whether its state is still on top. If not, it stops at once, with
// nine of the ten steps undone and nothing drawn. A pushed state leaves the race alive below it,
// so the closing hooks still run there; a changed one has deleted it, and they must not.
TEST_F(FixedStep, StepThatPutsAnotherStateOnTopEndsTheFrameWithoutDrawing) {
  for (const bool replace : {false, true}) {
    SCOPED_TRACE(replace ? "change" : "push");
    RecState* race = StartRace();
    int steps = 0;
    race->onUpdate = [&] {
      ++steps;
      auto* next = new RecState("next", STATE_END_RACE, &log);
      // ChangeState deletes the race state, and with it this stored lambda, so nothing may use the
      // captures after this call.
      replace ? game->ChangeState(next) : game->PushState(next);
    };
    game->m_tapFrames = 2;
    Frame(400);
    EXPECT_EQ(steps, 1);
    EXPECT_EQ(Count(log, "race.render") + Count(log, "next.render"), 0);
    EXPECT_EQ(Count(log, "race.interp") + Count(log, "race.resetslowmo"), 0);
    EXPECT_EQ(game->m_tapFrames, 2) << "no frame end either";
    // The step of a state that was only covered is completed; a deleted one is left alone.
    EXPECT_EQ(Count(log, "race.replay1"), replace ? 0 : 1);
    EXPECT_EQ(Count(log, "race.savepos"), replace ? 0 : 1);
    log.clear();
    Frame(16);
    // The new state is not a running race, so it gets a plain update without the replay hooks.
    EXPECT_EQ(log, (CallLog{"next.update", "next.render"}));
    game->ClearStateStack(false);
    log.clear();
    game->m_raceTimerLast = -1;
  }
}

// The hooks on either side of the update belong to the step and repeat with it. Interpolation, the
// slow-motion reset and the drawing belong to the frame and come once, after the steps; 40 ms give
// exactly one step.
TEST_F(FixedStep, LogicStepWrapsTheUpdateInReplayHooks) {
  StartRace();
  Frame(40);
  EXPECT_EQ(log, (CallLog{"race.replay0", "race.update", "race.replay1", "race.savepos", "race.interp", "race.resetslowmo",
                          "race.render"}));
}

TEST_F(FixedStep, CameraAnimationReplacesTheInterpolation) {
  game->m_scene = new Scene;
  CGameCamera camera;
  camera.m_animating = true;
  // Frees the camera the scene already holds before its pointer is overwritten with the local one.
  delete game->m_scene->m_camera;
  game->m_scene->m_camera = &camera;
  StartRace();
  Frame(40);
  EXPECT_EQ(Count(log, "race.interp"), 0);
  EXPECT_EQ(Count(log, "race.resetslowmo"), 1);
  // The camera lives on the stack, so the scene must let go of it before the scene is destroyed.
  game->m_scene->m_camera = nullptr;
}

// With a divisor of 4, four frames only move things a quarter step each and the fifth runs the
// real step. Game time advances 40 / 4 = 10 ms in each of them, whatever the 16 ms of real time
// say. Neither the owed time nor the target moves, so leaving slow motion brings no burst of
// steps.
TEST_F(FixedStep, SlowMotionDivisorFourStepsOnceInFiveFrames) {
  StartRace();
  game->m_slowMotionDivisor = 4;
  const int owed = game->m_raceOwedTime;
  const int target = game->m_raceTargetTime;
  const int frames = game->m_frameCount;
  for (int f = 1; f <= 10; ++f) {
    SCOPED_TRACE(f);
    log.clear();
    const int t = game->m_gameTime;
    Frame(16);
    EXPECT_EQ(game->m_gameTime - t, 10);
    if (f % 5 == 0) {
      EXPECT_EQ(log, (CallLog{"race.replay0", "race.update", "race.replay1", "race.savepos", "race.resetslowmo",
                              "race.render"}));
    } else {
      EXPECT_EQ(log, (CallLog{"race.slowmo", "race.replay1", "race.savepos", "race.render"}));
    }
  }
  EXPECT_EQ(game->m_raceOwedTime, owed) << "real time is not counted in slow motion";
  EXPECT_EQ(game->m_raceTargetTime, target);
  // Only the frames with a real step, the fifth and the tenth, raise the frame count.
  EXPECT_EQ(game->m_frameCount - frames, 2) << "one frame in n + 1 is counted";
}

TEST(SlowMotion, FramePercentageAndEnd) {
  Game game(const_cast<char*>("Droid"), 854, 480, 0, 0);
  struct Case {
    int n, c;
    float perc;
  };
  // The counter runs down, and the share is (n - c + 1) / n: 4 and 4 give 1/4, 4 and 1 give 4/4, 5
  // and 3 give 3/5. A counter or a divisor of 0 gives 0, which also avoids dividing by zero.
  for (const Case k : {Case{4, 4, 0.25f}, Case{4, 1, 1.0f}, Case{4, 0, 0.0f}, Case{0, 3, 0.0f}, Case{5, 3, 0.6f}}) {
    game.m_slowMotionDivisor = k.n;
    game.m_slowMotionCounter = k.c;
    EXPECT_FLOAT_EQ(game.GetSlowMotionFramePerc(), k.perc) << k.n << " " << k.c;
  }
  game.StartSlowMotion();
  EXPECT_EQ(game.m_slowMotionStarted, 1);
  game.EndSlowMotion();
  EXPECT_EQ(game.m_slowMotionStarted, 0);
  EXPECT_EQ(game.m_slowMotionDivisor, 0);
  EXPECT_EQ(game.m_slowMotionCounter, 0);
  EXPECT_FALSE(game.SlowMotionSkipUpdate());
}

using OtherStates = GameFrameTest;

// The 200 ms frame would owe a race five steps, but here it brings one update like the 16 ms
// frame. When the update replaces its own state, the frame ends: the new state is created but
// neither updated nor drawn until the next one.
TEST_F(OtherStates, UpdateOnceAndDrawOnlyWhileStillOnTop) {
  RecState* menu = Push("menu", STATE_MAIN_MENU);
  Frame(16);
  Frame(200);
  EXPECT_EQ(log, (CallLog{"menu.create", "menu.update", "menu.render", "menu.update", "menu.render"}));
  log.clear();
  menu->onUpdate = [&] { game->ChangeState(new RecState("next", 0, &log)); };
  Frame(16);
  EXPECT_EQ(log, (CallLog{"menu.update", "menu.release", "menu.delete", "next.create"}));
}

// With no state on the stack the frame leaves early, so it is not counted and a waiting tap is not
// used up.
TEST_F(OtherStates, EmptyStackFrameDoesNothing) {
  game->m_tapFrames = 2;
  Frame(16);
  EXPECT_EQ(game->m_frameCount, 0);
  EXPECT_EQ(game->m_tapFrames, 2);
}

// The rate comes from the last gap alone: 1000 / 20 = 50. A gap of 0 ms gives 0 instead of a
// division by zero, and the tap counter stops at 0.
TEST_F(OtherStates, FrameEndMeasuresFpsAndCountsTheTapDown) {
  Push("menu", STATE_MAIN_MENU);
  game->m_tapFrames = 2;
  Frame(16);
  Frame(20);
  EXPECT_EQ(game->m_fps, 50);
  EXPECT_EQ(game->m_tapFrames, 0);
  Frame(0);
  EXPECT_EQ(game->m_fps, 0);
  EXPECT_EQ(game->m_tapFrames, 0);
}

using DelayedActions = GameFrameTest;

// Delivery runs from the newest action down: 3, then 2, which changes the state. Action 1 was
// meant for the old state, so it is thrown away and not handed to the new one, which still gets
// its update and drawing in this frame.
TEST_F(DelayedActions, NewestFirstAndDroppedWhenTheTopStateChanges) {
  RecState* menu = Push("menu", STATE_MAIN_MENU);
  menu->onAction = [&](int action, int) {
    if (action == 2) game->ChangeState(new RecState("other", 0, &log));
  };
  game->PushDelayedAction(1, 10);
  game->PushDelayedAction(2, 20);
  game->PushDelayedAction(3, 30);
  log.clear();
  Frame(16);
  EXPECT_EQ(log, (CallLog{"menu.action3:30", "menu.action2:20", "menu.release", "menu.delete", "other.create",
                          "other.update", "other.render"}));
  EXPECT_EQ(game->m_delayedActionCount, 0);
}

// Action 4 is pushed while 3 is being delivered, yet 2 and 1 follow in this frame and 4 comes in
// the next. A state can therefore queue from its own handler without looping or upsetting the
// order.
TEST_F(DelayedActions, ActionsQueuedDuringDeliveryWaitForTheNextFrame) {
  RecState* menu = Push("menu", STATE_MAIN_MENU);
  menu->onAction = [&](int action, int) {
    if (action == 3) game->PushDelayedAction(4, 40);
  };
  for (int a = 1; a <= 3; ++a) game->PushDelayedAction(a, a * 10);
  log.clear();
  Frame(16);
  EXPECT_EQ(log, (CallLog{"menu.action3:30", "menu.action2:20", "menu.action1:10", "menu.update", "menu.render"}));
  log.clear();
  Frame(16);
  EXPECT_EQ(log, (CallLog{"menu.action4:40", "menu.update", "menu.render"}));
}

// The queue holds 50, and the newcomer is dropped, not the oldest. Newest first puts action 50 at
// the front of the log and action 1 at index 49.
TEST_F(DelayedActions, TheFiftyFirstIsDropped) {
  Push("menu", STATE_MAIN_MENU);
  for (int a = 1; a <= 51; ++a) game->PushDelayedAction(a, 0);
  EXPECT_EQ(game->m_delayedActionCount, 50);
  log.clear();
  Frame(16);
  EXPECT_EQ(Count(log, "menu.action51:0"), 0);
  EXPECT_EQ(Count(log, "menu.action50:0"), 1);
  EXPECT_EQ(log.front(), "menu.action50:0");
  EXPECT_EQ(log[49], "menu.action1:0");
}

// A pause menu as the frame knows it: a main menu answering the pause-menu id.
class PauseMenu : public GS_MainMenu {
 public:
  // Answers the pause-menu id alone, so code asking for a main menu does not recognise it,
  // although it derives from one.
  int isKindOf(int id) override { return id == STATE_INGAME_MENU; }
  void ResetSelection() override {
    ++resets;
    GS_MainMenu::ResetSelection();
  }
  int resets = 0;
};

using ResumeTest = GameFrameTest;

// Resume only raises the flag; the next frame does the work and lowers it. A menu caught in state
// 2 with its blink running would otherwise go on leaving, so it is put back to state 1 with no
// blink and a fresh selection.
TEST_F(ResumeTest, NextFrameSettlesALeavingPauseMenuAndResumesTheAudio) {
  auto* menu = new PauseMenu;
  game->PushState(menu);
  menu->SetMenuState(2);
  menu->m_blinkFrames = 5;
  game->m_soundManager = new SoundManager;
  game->Resume();
  EXPECT_EQ(game->m_resumed, 1);
  Frame(16);
  EXPECT_EQ(game->m_resumed, 0);
  EXPECT_EQ(menu->resets, 1);
  EXPECT_EQ(menu->GetMenuState(), 1);
  EXPECT_EQ(menu->m_blinkFrames, 0);
  EXPECT_EQ(game->m_musicRecreate, 1) << "a current track is re-created";
  EXPECT_EQ(game->m_musicResumeCountdown, 0) << "the one-frame countdown ran out in the same frame";
}

// The pause is only requested here and is carried out by the race itself. The scene is needed
// because its m_raceOver decides whether there is still a race to pause.
TEST_F(ResumeTest, RaceInProgressAsksForThePause) {
  game->m_scene = new Scene;
  Push("race", STATE_RUN);
  game->Resume();
  EXPECT_EQ(game->m_pauseRequest, 1);
  game->m_pauseRequest = 0;
  game->m_scene->m_raceOver = 1;
  game->Resume();
  EXPECT_EQ(game->m_pauseRequest, 0) << "an ended race is not paused";
}

// With the context lost, the top state is dealt with before the resume state goes on. A trailer
// with movie 0 gives way to the main menu's loading state, while one with movie 3 is just removed.
// An earlier resume state does not end up there twice, and a race stays where it is.
TEST_F(ResumeTest, LostContextSettlesTheTopStateThenPushesTheResumeState) {
  struct Case {
    int topKind;
    int movie;
    std::vector<int> after;  // kinds from the bottom
  };
  const Case cases[] = {
      {STATE_TRAILER_MOVIE, 0, {STATE_MAIN_MENU, STATE_LOAD_MAIN_MENU, STATE_RESUME_MANAGER}},
      {STATE_TRAILER_MOVIE, 3, {STATE_MAIN_MENU, STATE_RESUME_MANAGER}},
      {STATE_RESUME_MANAGER, 0, {STATE_MAIN_MENU, STATE_RESUME_MANAGER}},
      {STATE_RUN, 0, {STATE_MAIN_MENU, STATE_RUN, STATE_RESUME_MANAGER}},
  };
  const int kinds[] = {STATE_MAIN_MENU, STATE_LOAD_MAIN_MENU, STATE_RESUME_MANAGER, STATE_RUN, STATE_TRAILER_MOVIE};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.topKind);
    Push("bottom", STATE_MAIN_MENU);
    Push("top", c.topKind);
    g_nCrtMovie = c.movie;
    // Raised only around the Resume call, like the movie number, so the following case sets up its
    // states with both back at 0.
    mbOGLLostContext = 1;
    game->Resume();
    mbOGLLostContext = 0;
    g_nCrtMovie = 0;
    ASSERT_EQ(game->m_stateTop + 1, static_cast<int>(c.after.size()));
    for (int i = 0; i <= game->m_stateTop; ++i) {
      int kind = 0;
      // A state can only be asked whether it is of a kind, so the slot is tried against each kind
      // in the table, and one that matches none stays 0.
      for (int k : kinds)
        if (game->m_states[i]->isKindOf(k)) kind = k;
      EXPECT_EQ(kind, c.after[i]) << "slot " << i;
    }
    EXPECT_EQ(game->m_resumed, 0);
    game->ClearStateStack(false);
  }
}

using StorageError = GameFrameTest;

// The frame takes the error flag down whether or not it pushes the screen. While the screen is up,
// new errors are swallowed and the stack stays at two states; once it has been popped, the next
// error brings it back.
TEST_F(StorageError, ScreenIsPushedAtMostOnceUntilPopped) {
  Push("menu", STATE_MAIN_MENU);
  mErrorOnSDCard = 1;
  Frame(16);
  EXPECT_EQ(mErrorOnSDCard, 0);
  ASSERT_EQ(game->m_stateTop, 1);
  EXPECT_NE(dynamic_cast<GS_SDError*>(game->CurrentState()), nullptr);
  for (int f = 0; f < 3; ++f) {
    mErrorOnSDCard = 1;  // as the screen's own texture loads may raise it
    Frame(16);
    EXPECT_EQ(mErrorOnSDCard, 0);
    EXPECT_EQ(game->m_stateTop, 1);
  }
  game->PopState(true);
  mErrorOnSDCard = 1;
  Frame(16);
  EXPECT_EQ(game->m_stateTop, 1);
  EXPECT_NE(dynamic_cast<GS_SDError*>(game->CurrentState()), nullptr);
}

using Orientation = GameFrameTest;

// Of the codes tried, only 2 counts as portrait. The state on top hears of a change through its
// orientation and resume callbacks. A code lasts until the next frame, which puts it back to 1.
TEST_F(Orientation, SetOrientationTellsTheTopStateAndEveryFrameRestoresLandscape) {
  Push("menu", STATE_MAIN_MENU);
  log.clear();
  game->SetOrientation(3);
  EXPECT_EQ(game->GetOrientation(), 3);
  EXPECT_FALSE(game->IsPortrait());
  EXPECT_EQ(log, (CallLog{"menu.orient", "menu.resume"}));
  game->SetOrientation(2);
  EXPECT_TRUE(game->IsPortrait());
  Frame(16);
  EXPECT_EQ(game->GetOrientation(), 1);
}

// The turn depends on both the code and the flag: codes 0 and 1 leave the matrix alone, and so
// does passing false, whatever the code.
TEST_F(Orientation, HalfTurnOnlyForTheRotatedCodes) {
  for (int code = 0; code <= 3; ++code) {
    SCOPED_TRACE(code);
    game->m_orientation = code;
    CMatrix m;
    game->ApplyOrientationRot(m, true);
    if (code < 2) {
      EXPECT_EQ(m.m[0], 1.0f);
      EXPECT_EQ(m.m[3], 0.0f);
    } else {
      EXPECT_NEAR(m.m[0], -1.0f, 1e-6);
      EXPECT_NEAR(m.m[5], -1.0f, 1e-6);
      // A half turn about the origin would move the picture off the screen, so it is shifted back
      // by the full width and height: the corner (0, 0) lands on (854, 480).
      EXPECT_EQ(m.m[3], 854.0f);
      EXPECT_EQ(m.m[7], 480.0f);
    }
    CMatrix n;
    game->ApplyOrientationRot(n, false);
    EXPECT_EQ(n.m[3], 0.0f);
  }
}

TEST(GameSmallOperations, CareerPropsAndPoliceRows) {
  Game game(const_cast<char*>("Droid"), 854, 480, 0, 0);
  struct Case {
    int raceType, opponents, laps;
  };
  for (const Case c : {Case{2, 3, 3}, Case{5, 1, 2}, Case{8, 0, 3}, Case{11, 0, 3}, Case{12, 0, 3}, Case{1, 5, 3},
                       Case{7, 5, 3}}) {
    game.m_raceType = c.raceType;
    game.InitCareerProps();
    EXPECT_EQ(game.m_opponentCount, c.opponents) << c.raceType;
    EXPECT_EQ(game.m_lapCount, c.laps) << c.raceType;
  }
  // Indexed by the police type. Types 1 to 3 map to rows 0 to 2, and -1 stands for a type without
  // a row, here 0 and 4.
  const int rows[] = {-1, 0, 1, 2, -1};
  for (int type = 0; type <= 4; ++type) EXPECT_EQ(Game::GetModelForCopType(type), rows[type]) << type;
}

TEST(GameConstruction, DefaultsAndLayoutWidth) {
  // Has to come before the constructor, which reads the clock: the 5000 set here is expected in
  // m_gameTime below.
  platform_SetVirtualClock(16, 5000);
  Game game(const_cast<char*>("Droid"), 800, 480, 0, 3);
  EXPECT_EQ(OS_SCREEN_W, 800);
  EXPECT_EQ(res_x, 800);
  EXPECT_EQ(OS_SCREEN_H, 480);
  EXPECT_EQ(game.m_language, 3);
  EXPECT_EQ(game.m_gameTime, 5000);
  EXPECT_EQ(game.m_raceTimerLast, -1);
  // The same step as in the frame tests: 1000 / 25 = 40 ms.
  EXPECT_EQ(game.m_stepsPerSecond, 25);
  EXPECT_EQ(game.m_orientation, 1);
  EXPECT_EQ(game.m_sceneNumber, 1);
  EXPECT_EQ(game.m_crtMusic, 0);
  EXPECT_EQ(game.CurrentState(), nullptr);
  // The global points into the game object itself, so it is valid only as long as this game lives.
  EXPECT_EQ(CMath::g_mathObject, &game.m_math);
  // The virtual clock is global, so it is put back to zero for the tests that run after this one.
  platform_SetVirtualClock(0, 0);
}

}  // namespace
