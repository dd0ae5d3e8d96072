// The replay menus and the next-track overlay: watching a recorded race from the replay
// menu (and the same call in the front end without a race or a file, which plays nothing
// and stays clean), the login page's submit step and the pages' rows, and the overlay's one
// update with and without a race scene.
#include <cstdio>
#include <vector>

#include "Menu/GS_AutoloadNextTrack.h"
#include "Menu/GS_ReplayMenu.h"
#include "Menu/GS_ReplayMenuLogin.h"
#include "Menu/GS_ReplayMenuLoginSubmit.h"
#include "Physics/CCar.h"
#include "RaceMenuFixture.h"
#include "Replay/RaceRecorder.h"
#include "ScreenTest.h"
#include "Sound/SoundManager.h"
#include "support/LogCapture.h"

namespace {

using racemenu::RaceMenuTest;

class ReplayMenus : public menutest::ScreenTest {};
class ReplayMenusOverARace : public RaceMenuTest {};

TEST_F(ReplayMenusOverARace, WatchingReloadsTheRecordedRaceAndPlaysItBack) {
  ASSERT_TRUE(game->IsRecordingRace());
  menu.Frames(40);  // a second and a half of racing recorded
  auto* replayMenu = Open(new GS_ReplayMenu);
  EXPECT_EQ(RowIds(replayMenu), (std::vector<int>{1213, 1409}));
  TapRow(replayMenu, GS_ReplayMenu::kWatch, 2);
  EXPECT_EQ(menu.Top(), replayMenu) << "the chosen row blinks first";
  menu.Frames(GS_MainMenu::EndAnimDuration());
  ASSERT_EQ(menu.TopId(), STATE_RUN);
  EXPECT_EQ(game->m_stateTop, 0);
  EXPECT_EQ(menu.SoundsStarted().front(), 150);
  ASSERT_TRUE(game->IsReplay());
  EXPECT_FALSE(game->IsReplayEnded());
  const int frames = game->Recorder().GetTotalFrames();
  EXPECT_GT(frames, 20);
  scene->m_startCountdown = 0;
  scene->m_startPhase = 6;
  menu.Frames(10);
  EXPECT_GT(game->Recorder().GetFrameCounter(), 0) << "played back";
}

TEST_F(ReplayMenus, WatchingFromTheFrontEndWithoutAFileLoadsAndPlaysNothingCleanly) {
  std::remove((m_dataDir + "/replay.sav").c_str());
  ASSERT_EQ(game->m_scene, nullptr);
  kvtest::LogCapture log;
  auto* replayMenu = Open(new GS_ReplayMenu);
  TapRow(replayMenu, GS_ReplayMenu::kWatch, 2 + GS_MainMenu::EndAnimDuration());
  ASSERT_EQ(menu.TopId(), STATE_RUN);
  EXPECT_TRUE(game->IsReplayEnded()) << "nothing to play";
  menu.Frames(20);
  EXPECT_EQ(menu.TopId(), STATE_RUN);
  EXPECT_EQ(game->m_scene, nullptr);
  EXPECT_EQ(log.Count("ASSERT"), 0);
  game->EndReplay();
}

TEST_F(ReplayMenus, LoginPagePushesTheSubmitPageAndBackReturnsThroughThem) {
  auto* replayMenu = Open(new GS_ReplayMenu);
  EXPECT_FALSE(replayMenu->isKindOf(STATE_MAIN_MENU));
  EXPECT_TRUE(replayMenu->isKindOf(STATE_NONE));
  // No row carries the login action: the test delivers it as a chosen action.
  replayMenu->m_chosenAction = GS_ReplayMenu::kLogin;
  replayMenu->SetMenuState(2);
  menu.Frames(1);
  auto* login = dynamic_cast<GS_ReplayMenuLogin*>(menu.Top());
  ASSERT_NE(login, nullptr);
  menu.Frames(1);
  EXPECT_EQ(RowIds(login), (std::vector<int>{1213, 1406}));
  EXPECT_EQ(login->m_listItems[0].x, 101);
  EXPECT_EQ(login->m_listItems[0].y, OS_SCREEN_H - 95);
  EXPECT_EQ(login->m_listItems[1].y, OS_SCREEN_H - 50);
  EXPECT_EQ(login->m_titleId, 1409);
  TapRow(login, GS_ReplayMenuLogin::kSubmit, 2 + GS_MainMenu::EndAnimDuration());
  auto* submit = dynamic_cast<GS_ReplayMenuLoginSubmit*>(menu.Top());
  ASSERT_NE(submit, nullptr);
  menu.Frames(1);
  EXPECT_EQ(RowIds(submit), (std::vector<int>{1213, 1632}));
  // The send row is no action of the submit page: it takes input again.
  TapRow(submit, GS_ReplayMenuLoginSubmit::kSend, 2 + GS_MainMenu::EndAnimDuration());
  EXPECT_EQ(menu.Top(), submit);
  EXPECT_EQ(submit->GetMenuState(), 1);
  menu.Save("replay_submit_page");
  TapRow(submit, GS_ReplayMenu::kBack, 2 + GS_MainMenu::EndAnimDuration());
  ASSERT_EQ(menu.Top(), login);
  menu.Frames(1);
  menu.Save("replay_login_page");
  TapRow(login, GS_ReplayMenu::kBack, 2 + GS_MainMenu::EndAnimDuration());
  ASSERT_EQ(menu.Top(), replayMenu);
  menu.ClearRecords();
  menu.Frames(1);
  TapRow(replayMenu, GS_ReplayMenu::kBack, 2 + GS_MainMenu::EndAnimDuration());
  EXPECT_EQ(menu.Top(), nullptr);
  EXPECT_EQ(menu.SoundsStarted(), std::vector<int>{148});
}

TEST_F(ReplayMenus, OverlayWithoutARaceStopsTheMusicAndLeavesForTheFrontEnd) {
  kvtest::LogCapture log;
  auto* overlay = new GS_AutoloadNextTrack;
  menu.Push(overlay);
  EXPECT_EQ(overlay->m_titleId, 1412);
  EXPECT_EQ(overlay->m_listCount, 0);
  EXPECT_TRUE(game->IsStateActive(STATE_MAIN_MENU)) << "the framework's kind";
  menu.ClearRecords();
  menu.Frames(1);
  EXPECT_EQ(menu.TopId(), STATE_LOAD_MAIN_MENU);
  EXPECT_EQ(game->m_stateTop, 0);
  EXPECT_GT(menu.host().Count("stopAllBig"), 0) << "the music stopped";
  EXPECT_EQ(log.Count("ASSERT"), 0);
}

TEST_F(ReplayMenusOverARace, OverlayOverARaceMutesTheEngineThenLeaves) {
  CCar* player = scene->GetPlayerCar();
  ASSERT_NE(player, nullptr);
  player->StartEngineSounds();
  auto* overlay = new GS_AutoloadNextTrack;
  EXPECT_EQ(player->GetEngineSoundsState(), 2);
  menu.Push(overlay);
  menu.Frames(1);
  EXPECT_EQ(menu.TopId(), STATE_LOAD_MAIN_MENU);
  EXPECT_EQ(game->m_stateTop, 0);
}

}  // namespace
