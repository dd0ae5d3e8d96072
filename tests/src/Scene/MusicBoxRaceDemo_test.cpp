// The music box over the demo race: scene 1 with its grid under the in-race state, a few
// steps of the countdown, then the pad's music-box key. The box comes up over the race with
// the engine muted (screenshot), takes a play mode, and its done row brings the race back
// with the player's engine sounds started again; nothing asserts.
#include <gtest/gtest.h>

#include "CSingleton.h"
#include "GameStates/GS_Run.h"
#include "GameStates/GamePad.h"
#include "Lib3D/Lib3D.h"
#include "Menu/GS_MusicBoxMenu.h"
#include "SpriteManager.h"
#include "platform/Platform.h"
#include "src/Scene/GridDemoFixture.h"
#include "support/GLFixture.h"
#include "support/LogCapture.h"

namespace {

using kvtest::GridDemoTest;

class MusicBoxRaceDemo : public GridDemoTest {};

TEST_F(MusicBoxRaceDemo, TheKeyOpensTheBoxOverTheRaceAndDoneGoesBack) {
  kvtest::LogCapture log;
  LoadWithGrid(1);
  if (HasFatalFailure()) return;
  // The box's sheet and the in-race menus' sheets, as the race's loading marks them.
  SpriteManager* sprites = CSingleton<SpriteManager>::GetInstance();
  for (int n : {0, 2, 57}) sprites->SetSpriteNeeded(n, true, 0);
  for (int font : {66, 13, 63, 62}) sprites->SetSpriteNeeded(game->GetLanguageFontIndex(font), true, 0);
  ASSERT_EQ(sprites->Package_RefreshSprites(0, true), 0);
  Scene* s = grid;
  scene = grid;  // the level is drawn from behind the player's car
  game->m_raceType = 1;
  game->m_lapCount = 2;
  game->m_careerRace = 0;
  s->m_trafficEnabled = 0;
  GamePadManager* pads = GamePadManager::GetInstance();
  ASSERT_NE(pads, nullptr);
  GS_Run* run = new GS_Run(false);
  game->PushState(run);
  s->m_startCountdown = Scene::StartCountdownSteps(25);
  s->m_startPhase = 0;
  for (int step = 0; step < 20; ++step) {
    run->Update();
    platform_AdvanceClockBy(40);
  }
  pads->m_pad->KeyboardKeyPressed(GS_Run::kKeyMusicBox);
  run->Update();
  pads->m_pad->KeyboardKeyReleased(GS_Run::kKeyMusicBox);
  auto* box = dynamic_cast<GS_MusicBoxMenu*>(game->CurrentState());
  ASSERT_NE(box, nullptr) << "the music-box key pushes the box";
  EXPECT_EQ(game->m_inRaceMenu, 1);
  const RectEntry* done = box->FindRect(0);
  ASSERT_TRUE(done && done->m_right > done->m_left) << "the done row has its picture's box";
  box->Update();  // no intro: active at once
  ASSERT_EQ(box->GetMenuState(), 1);
  box->DoAction(GS_MusicBoxMenu::kRowCount - 3, 0);  // play mode 3
  EXPECT_EQ(box->m_defaultTab, 3);
  DrawLevelBehind(*s->GetPlayerCar());
  box->Render();
  g_pLib3D->EndRendering();
  kvtest::SaveScreen("music_box_over_race");
  box->DoAction(0, 0);  // done
  for (int i = 0; i < 60 && game->CurrentState() == box; ++i) box->Update();
  EXPECT_EQ(game->CurrentState(), run);
  EXPECT_EQ(log.Count("ASSERT"), 0);

  EXPECT_EQ(log.Count("ERROR"), 0);
}

}  // namespace
