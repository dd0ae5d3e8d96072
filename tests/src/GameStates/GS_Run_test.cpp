// The in-race state over the race harness: which controls show and which are disabled in
// each control mode, a replay's two controls, touches after the finish, the pause request in
// slow motion, a tutorial holding the race and the lay-out request.
#include <gtest/gtest.h>

#include "CGameSettings.h"
#include "CSingleton.h"
#include "GameStates/CKeyQueue.h"
#include "GameStates/CTouchScreen.h"
#include "GameStates/GS_Run.h"
#include "GameStates/GamePad.h"
#include "support/RaceHarness.h"

namespace {

using kvtest::RaceHarness;

// Runs the in-race state directly over a harness with two cars on the grid. The tests call Create
// and Update themselves and steer the race by writing scene, game and settings fields between
// updates.
class GSRun : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(race.Ready());
    ASSERT_TRUE(race.AddCarsOnGrid(2));
    run.SetGame(race.game());
  }
  void TearDown() override {
    // The settings are a singleton and the touch list is static, so both outlive the fixture and
    // would leak into the next test.
    profile()->SetControlMode(1);
    profile()->m_buttonVariant = 1;
    CTouchScreen::ClearEvents();
  }
  static CGameSettings* profile() { return CSingleton<CGameSettings>::GetInstance(); }
  kvtest::RecordingScene* scene() { return race.scene(); }
  // A control can be put away in two ways, by hiding its rectangle or by moving it to a negative
  // left edge, and either counts as not shown.
  bool Shown(int id) { return !run.isHiddenRectangle(id) && run.FindRect(id) && run.FindRect(id)->m_left >= 0; }
  // A top of -1 marks a control as disabled. That is separate from being hidden, so the
  // accelerator check below has to ask for both.
  bool Disabled(int id) { return run.FindRect(id) && run.FindRect(id)->m_top == -1; }
  RaceHarness race;
  // Declared after race, and so destroyed before the harness whose game it was given.
  GS_Run run{false};
};

TEST_F(GSRun, ControlsByModeAndAutoAcceleration) {
  struct Case {
    int mode;
    bool autoAccel;
    bool wheel, nitro, brakeRight, accelerator, left, brakeLeft;
  };
  // The flags follow the field order above. Mode 1 appears twice because auto acceleration takes
  // the accelerator away there and leaves the other controls as they were.
  const Case cases[] = {
      {0, false, true, true, true, true, false, false},
      {1, false, false, true, false, true, false, true},
      {1, true, false, true, false, false, false, true},
      {2, false, false, true, true, true, true, true},
      {3, false, false, false, false, true, false, false},
  };
  for (const Case& c : cases) {
    profile()->SetControlMode(c.mode);
    profile()->m_buttonVariant = c.autoAccel ? 1 : 0;
    ASSERT_EQ(run.Create(), 0);
    scene()->m_startPhase = 6;
    // The first update ends with the lay-out the constructor asked for; the second shows
    // the step's own visibility.
    run.Update();
    run.Update();
    EXPECT_EQ(Shown(GS_Run::kWheel), c.wheel) << "mode " << c.mode;
    EXPECT_EQ(Shown(GS_Run::kNitro), c.nitro) << "mode " << c.mode;
    EXPECT_EQ(Shown(GS_Run::kBrakeRight), c.brakeRight) << "mode " << c.mode;
    // For mode 3 the expected value is false whatever the row holds, because of the test on the
    // mode.
    EXPECT_EQ(Shown(GS_Run::kAccelerator) && !Disabled(GS_Run::kAccelerator), c.accelerator && c.mode != 3)
        << "mode " << c.mode << " auto " << c.autoAccel;
    EXPECT_EQ(Shown(GS_Run::kLeft), c.left) << "mode " << c.mode;
    EXPECT_EQ(Shown(GS_Run::kBrakeLeft), c.brakeLeft) << "mode " << c.mode;
    EXPECT_EQ(Disabled(GS_Run::kWheel), c.mode != 0) << "mode " << c.mode;
  }
}

TEST_F(GSRun, ReplayShowsPauseAndCameraOnly) {
  // Of the modes in the table above, mode 2 shows the most controls, so it gives a replay the most
  // to hide.
  profile()->SetControlMode(2);
  ASSERT_EQ(run.Create(), 0);
  race.game()->m_isReplay = 1;
  run.Update();
  run.Update();
  race.game()->m_isReplay = 0;
  // (Without sprite 3 the right button's box starts at the screen's right edge: off screen.)
  for (int id = 0; id < GS_Run::kControlCount; ++id) {
    const bool onScreen = !run.isHiddenRectangle(id) && run.FindRect(id)->m_left < OS_SCREEN_W;
    EXPECT_EQ(onScreen, id == GS_Run::kPause || id == GS_Run::kCamera) << id;
  }
}

TEST_F(GSRun, TouchesInTheFirstTenStepsAfterTheFinishAreDiscarded) {
  ASSERT_EQ(run.Create(), 0);
  scene()->m_raceOver = 1;
  // Five is inside the first ten steps: the touch is dropped and m_raceOver stays at 1.
  scene()->m_endTimer = 5;
  // Goes straight into the touch list without the event queue. The pointer serves only as an
  // identity, so a made-up value will do.
  CTouchScreen::AddTouch(400, 240, reinterpret_cast<void*>(1));
  run.Update();
  EXPECT_EQ(CTouchScreen::s_mouseCount, 0);
  EXPECT_EQ(scene()->m_raceOver, 1);
}

TEST_F(GSRun, ATapAfterTheFirstTenEndStepsIsTheSkipKeyTheSameStepSees) {
  // The tap is turned into a key press, so the pad manager must exist; asking for the instance
  // creates it.
  ASSERT_NE(GamePadManager::GetInstance(), nullptr);
  ASSERT_EQ(run.Create(), 0);
  scene()->m_raceOver = 1;
  // Ten is the first value at which a tap counts.
  scene()->m_endTimer = 10;
  CTouchScreen::AddTouch(400, 240, reinterpret_cast<void*>(1));
  run.Update();
  EXPECT_EQ(CTouchScreen::s_mouseCount, 0);
  // The change from 1 to 3 within one Update shows that touches are turned into keys before the
  // step reads them.
  EXPECT_EQ(scene()->m_raceOver, 3);
  // The key is released by the next update.
  scene()->m_raceOver = 1;
  // There is no new touch here, so a key that was still held would take the value to 3 again.
  run.Update();
  EXPECT_EQ(scene()->m_raceOver, 1);
}

TEST_F(GSRun, TutorialHoldsTheRaceAndSlowMotionPauseOnlyResumesMusic) {
  ASSERT_EQ(run.Create(), 0);
  scene()->m_startPhase = 6;
  race.game()->m_tutorialPhase = 0;
  // Emptied after Create, so that only calls made by the update below can show up in the log.
  scene()->log.clear();
  run.Update();
  EXPECT_TRUE(scene()->log.empty());
  race.game()->m_tutorialPhase = -1;
  // A pause request in slow motion opens no pause menu.
  race.game()->m_slowMotionDivisor = 2;
  race.game()->m_pauseRequest = 1;
  // An unchanged top index after the update means that no state was pushed, although the request
  // itself was consumed.
  const int top = race.game()->m_stateTop;
  run.Update();
  EXPECT_EQ(race.game()->m_pauseRequest, 0);
  EXPECT_EQ(race.game()->m_stateTop, top);
  race.game()->m_slowMotionDivisor = 0;
}

TEST_F(GSRun, NitroGreyAt200OrWithABrakeHeld) {
  ASSERT_EQ(run.Create(), 0);
  scene()->m_startPhase = 6;
  CCar* player = scene()->GetPlayerCar();
  struct Case {
    float nitro;
    bool brake;
    int icon;
  };
  // Icon 26 is the grey one. The limit works in whole units: 200.9 still counts as 200 and is
  // grey, while 201.0 is not. A held brake turns the icon grey however much nitro there is.
  for (const Case& c : {Case{200.9f, false, 26}, Case{201.0f, false, 25}, Case{1500.0f, true, 26}}) {
    player->m_nitro = c.nitro;
    run.m_brakeRightHeld = c.brake;
    run.Update();
    EXPECT_EQ(run.IconNormal(GS_Run::kNitro), c.icon) << c.nitro;
  }
}

TEST_F(GSRun, AutoAccelerationBelow56UnitsAStep) {
  ASSERT_NE(GamePadManager::GetInstance(), nullptr);
  profile()->SetControlMode(1);
  profile()->m_buttonVariant = 1;
  ASSERT_EQ(run.Create(), 0);
  scene()->m_startPhase = 6;
  race.camera()->m_view = 5;  // past the intro
  CCar* player = scene()->GetPlayerCar();
  GamePad* pad = GamePadManager::GetInstance()->m_pad;
  for (float speed : {55.9f, 56.0f}) {
    // Lets go of the key from the previous speed. Two updates are needed because a release that
    // arrives together with a pending press is carried over to the second one.
    pad->KeyboardKeyReleased(0x8);
    GamePadManager::GetInstance()->Update();
    GamePadManager::GetInstance()->Update();
    player->m_driveSpeed = speed;
    player->m_fullLockSteps = 20;
    run.Update();
    EXPECT_EQ((pad->GetKeys() & 0x8) != 0, speed < 56.0f) << speed;
  }
}

TEST_F(GSRun, SmallWheelDragsAreIgnoredLeftAndRightOfX170) {
  profile()->SetControlMode(0);
  ASSERT_EQ(run.Create(), 0);
  scene()->m_startPhase = 6;
  run.Update();  // the constructor's lay-out
  // Must follow the first update, whose lay-out would otherwise replace it. The box covers all the
  // touch points below, on both sides of x = 170.
  run.AdjustRectangle(GS_Run::kWheel, 0, 280, 400, 200);
  void* finger = reinterpret_cast<void*>(3);
  struct Case {
    int from, to, fromY, toY;
    bool turns;
  };
  // Left of 170 a sideways drag of 3 is ignored and 4 turns the wheel; right of it 1 is ignored
  // and 2 turns it. The last two rows do the same for small vertical drags.
  const Case cases[] = {
      {100, 103, 400, 400, false}, {100, 104, 400, 400, true},  {200, 201, 400, 400, false},
      {200, 198, 400, 400, true},  {100, 100, 400, 402, false}, {200, 200, 400, 401, false},
  };
  for (const Case& c : cases) {
    scene()->m_wheelAngle = Scene::kWheelCentre;
    CTouchScreen::ClearEvents();
    CTouchScreen::AddTouch(c.from, c.fromY, finger);
    // This update takes the touch as the start of the drag. The angle is read after it, so that
    // only the move written next can make a difference.
    run.Update();
    const float before = scene()->m_wheelAngle;
    CTouchScreen::s_mouseItems[0].x = static_cast<short>(c.to);
    CTouchScreen::s_mouseItems[0].y = static_cast<short>(c.toY);
    run.Update();
    EXPECT_EQ(scene()->m_wheelAngle != before, c.turns) << c.from << " to " << c.to;
  }
}

TEST_F(GSRun, RightButtonIgnoredWhileNitroIsHeldOrWasLastPressed) {
  GamePadManager* pads = GamePadManager::GetInstance();
  ASSERT_NE(pads, nullptr);
  profile()->SetControlMode(2);
  ASSERT_EQ(run.Create(), 0);
  scene()->m_startPhase = 6;
  run.Update();  // the constructor's lay-out
  run.AdjustRectangle(GS_Run::kRight, 700, 200, 100, 100);
  CKeyQueue* queue = CSingleton<CKeyQueue>::GetInstance();
  // A queued key is let go by the second UpdateKeys after it was added, and a carried release
  // needs a second pad update, hence each call is made twice.
  const auto release = [&] {
    queue->UpdateKeys();
    queue->UpdateKeys();
    pads->m_pad->KeyboardKeyReleased(0xFFFFFFFFu);
    pads->Update();
    pads->Update();
  };
  struct Case {
    bool nitroHeld;
    int lastPressed;
    bool steers;
  };
  // The third case has nitro no longer held but still recorded as the last control pressed, which
  // is enough to block the right button.
  for (const Case& c : {Case{false, -1, true}, Case{true, -1, false}, Case{false, GS_Run::kNitro, false}}) {
    release();
    CTouchScreen::ClearEvents();
    if (c.nitroHeld) {
      pads->m_pad->KeyboardKeyPressed(0x4000);
      pads->Update();
    }
    run.m_lastPressed = c.lastPressed;
    CTouchScreen::AddTouch(750, 250, reinterpret_cast<void*>(5));
    run.Update();
    EXPECT_EQ((pads->GetKeys() & 0x2) != 0, c.steers) << c.nitroHeld << " " << c.lastPressed;
  }
  // The key queue and the pads are shared singletons, so no key may stay down for later tests.
  release();
}

TEST_F(GSRun, LayOutRequestIsReadAndCleared) {
  ASSERT_EQ(run.Create(), 0);
  // The request is already waiting before the first update. Tests that place their own rectangles
  // therefore run one update first.
  EXPECT_EQ(race.game()->m_layOutControls, 1);
  scene()->m_startPhase = 6;
  run.Update();
  EXPECT_EQ(race.game()->m_layOutControls, 0);
}

}  // namespace
