// A whole race on the demo level under the in-race state: scene 1 with its grid, the
// in-race state pushed over it, the countdown, two laps with the player's car driven through
// pad keys (button mode: steering toward the road ahead, throttle, the brake in sharp turns),
// the finish, a tap and the end-of-race screen. The log shows the countdown's phases, the
// laps, the ranks every 10 seconds and the end states 1, 3 and 4; screenshots of the
// countdown, the controls of modes 2 and 0 and the finish prompt.
#include <gtest/gtest.h>

#include <cstdio>

#include "CGameSettings.h"
#include "CSingleton.h"
#include "GameStates/CTouchScreen.h"
#include "GameStates/GS_Run.h"
#include "GameStates/GamePad.h"
#include "Lib3D/Lib3D.h"
#include "SpriteManager.h"
#include "app.h"
#include "platform/Platform.h"
#include "src/Scene/GridDemoFixture.h"
#include "support/GLFixture.h"
#include "support/LogCapture.h"
#include "support/ScriptedDriver.h"

namespace {

using kvtest::GridDemoTest;

// Pad keys of the scripted driver's bitmask: left, right, accelerate, brake.
unsigned PadKeys(int input) {
  unsigned keys = input & 3;
  if (input & 4) keys |= 8;
  if (input & (CarInput::kBrake | CarInput::kSlowDown)) keys |= 4;
  return keys;
}

class SceneRaceDemo : public GridDemoTest {
 protected:
  void TearDown() override {
    CSingleton<CGameSettings>::GetInstance()->SetControlMode(1);
    if (seenBefore >= 0) CSingleton<CGameSettings>::GetInstance()->m_tutorialCount = seenBefore;
    CTouchScreen::ClearEvents();
    GridDemoTest::TearDown();
  }
  void Shot(GS_Run& run, const std::string& name) {
    // The prompt blinks on the system time: show it.
    platform_AdvanceClockBy(900 - GetCurrentTimeMiliseconds() % 900);
    DrawLevelBehind(*grid->GetPlayerCar());
    run.Render();
    g_pLib3D->EndRendering();
    kvtest::SaveScreen(name);
  }
  int seenBefore = -1;
};

TEST_F(SceneRaceDemo, CountdownLapsAndFinishToTheEndOfRaceScreen) {
  kvtest::LogCapture log;
  CGameSettings* profile = CSingleton<CGameSettings>::GetInstance();
  profile->SetControlMode(2);
  LoadWithGrid(1);
  if (HasFatalFailure()) return;
  // The prompt's font, as the race's loading marks it.
  SpriteManager* sprites = CSingleton<SpriteManager>::GetInstance();
  sprites->SetSpriteNeeded(game->GetLanguageFontIndex(66), true, 0);
  ASSERT_EQ(sprites->Package_RefreshSprites(0, true), 0);
  ASSERT_NE(game->getFontSpr(66), nullptr);
  Scene* s = grid;
  scene = grid;  // the level is drawn from behind the player's car
  game->m_raceType = 1;
  game->m_lapCount = 2;
  game->m_careerRace = 0;
  s->m_trafficEnabled = 0;
  for (int i = 1; i < 8; ++i) s->m_cars[i]->m_aiState = CCar::AI_STATE_NEUTRAL;
  // A player who has seen the interface tutorials (one would hold the race until tapped away).
  seenBefore = profile->m_tutorialCount;
  for (int id = 3137; id <= 3171; id += 2) profile->markTutorialAsSeen(id);
  CCar* player = s->GetPlayerCar();
  ASSERT_NE(player, nullptr);
  GamePadManager* pads = GamePadManager::GetInstance();
  ASSERT_NE(pads, nullptr);
  GS_Run* run = new GS_Run(false);
  game->PushState(run);
  ASSERT_EQ(game->CurrentState(), run);
  s->m_startCountdown = Scene::StartCountdownSteps(25);
  s->m_startPhase = 0;
  const RoadStruct& road = s->m_map->m_roadData;
  int phase = -1, laps = 0, over = 0, step = 0;
  bool countdownShot = false, controlsShot = false, finishShot = false, tapped = false;
  for (; step < 25 * 400 && game->CurrentState() == run; ++step) {
    unsigned want = 0;
    if (s->m_startPhase == 6 && s->m_raceOver == 0) want = PadKeys(kvtest::ScriptedInput(*player, road, 5));
    pads->m_pad->KeyboardKeyReleased(0xF & ~want);
    pads->m_pad->KeyboardKeyPressed(want);
    run->Update();
    platform_AdvanceClockBy(40);
    ++game->m_stepCount;
    if (s->m_startPhase != phase) {
      phase = s->m_startPhase;
      printf("step %4d: countdown phase %d\n", step, phase);
    }
    if (player->m_lapsDone != laps) {
      laps = player->m_lapsDone;
      printf("step %4d: lap %d done, rank %d\n", step, laps, player->m_rank);
    }
    if (s->m_raceOver != over) {
      over = s->m_raceOver;
      printf("step %4d: race over %d (player rank %d)\n", step, over, player->m_rank);
    }
    if (step % 250 == 249 && s->m_raceOver == 0) {
      printf("second %3d ranks:", (step + 1) / 25);
      for (int k = 0; k < 8; ++k) printf(" %d", s->m_racerRanks[k]);
      printf("  player lap %d rank %d\n", player->m_lapsDone, player->m_rank);
    }
    if (!countdownShot && s->m_startPhase == 3) {
      Shot(*run, "race_countdown");
      countdownShot = true;
    }
    if (!controlsShot && s->m_startPhase == 6 && step > 300) {
      Shot(*run, "race_controls_mode2");
      profile->SetControlMode(0);
      run->InitialiseButtons();
      run->Update();
      Shot(*run, "race_controls_mode0");
      profile->SetControlMode(2);
      run->InitialiseButtons();
      controlsShot = true;
    }
    if (s->m_raceOver == 1) {
      if (!finishShot && s->m_endTimer >= 5) {
        Shot(*run, "race_finish_prompt");
        finishShot = true;
      }
      // A tap after the first 10 end steps ends the waiting.
      if (!tapped && s->m_endTimer >= 20) {
        CTouchScreen::AddTouch(400, 240, reinterpret_cast<void*>(7));
        tapped = true;
      }
    }
  }
  printf("race type 1, %d laps: %d steps, player rank %d, end screen %s\n", game->m_lapCount, step, player->m_rank,
         game->TopStateId() == STATE_END_RACE ? "on top" : "not on top");
  EXPECT_EQ(s->m_raceOver, 4);
  EXPECT_EQ(game->TopStateId(), static_cast<int>(STATE_END_RACE));
  EXPECT_GE(player->m_lapsDone, 2);
  EXPECT_TRUE(countdownShot && controlsShot && finishShot && tapped);
  EXPECT_EQ(log.Count("ASSERT"), 0);
  EXPECT_EQ(log.Count("ERROR"), 0);
  // Back to the race below the end-of-race screen for the fixture's teardown.
  game->PopState(false);
}

}  // namespace
