// The pause menu over a real race on the demo level: the darkening before the rows, the
// back key and the menu key, resuming (camera view, music, engine sounds, sample 152), the
// confirmation panels of restart, quit and exit answered yes or otherwise, and the replay's
// rows with the end of a replay.
#include <algorithm>
#include <string>
#include <vector>

#include "Menu/GS_EndRaceScreen.h"
#include "Physics/CCar.h"
#include "RaceMenuFixture.h"
#include "Sound/SoundManager.h"
#include "support/LogCapture.h"

namespace {

using racemenu::RaceMenuTest;

// What each frame of the pause menu drew: the darkening step it started from and how many
// rows followed.
class DrawCountingPauseMenu : public GS_IngameMenu {
 public:
  void Render() override {
    rows = 0;
    steps.push_back(anmStep);
    GS_IngameMenu::Render();
    drawn.push_back(rows);
  }
  void RenderItem(int i, int flags) override {
    ++rows;
    GS_IngameMenu::RenderItem(i, flags);
  }
  int rows = 0;
  std::vector<int> steps, drawn;
};

class PauseMenu : public RaceMenuTest {};

TEST_F(PauseMenu, FirstOpenDarkensForThreeFramesThenShowsTheRowsAndAReturnShowsThemAtOnce) {
  auto* pause = new DrawCountingPauseMenu;
  menu.Push(pause);
  EXPECT_EQ(game->m_inRaceMenu, 1);
  EXPECT_EQ(RowIds(pause), (std::vector<int>{1264, 1265, 1266, 1267, 1032}));
  EXPECT_EQ(pause->m_titleId, 1263);
  menu.Frames(4);
  EXPECT_EQ(pause->steps, (std::vector<int>{44, 86, 128, 170}));
  EXPECT_EQ(pause->drawn, (std::vector<int>{0, 0, 0, 5}));
  EXPECT_EQ(pause->GetMenuState(), 1) << "no intro";

  // A panel and the options, each closed: the rows come back on the first frame.
  TapRow(pause, 1267);
  CPanel* panel = OpenPanel();
  ASSERT_NE(panel, nullptr);
  Answer(panel, false);
  menu.Frames(1);
  TapRow(pause, 1266, 2);
  ASSERT_EQ(menu.TopId(), STATE_INGAME_OPTIONS);
  menu.Frames(2);
  menu.Back();
  menu.Frames(3);
  ASSERT_EQ(menu.Top(), pause);
  for (auto* v : {&pause->steps, &pause->drawn}) v->clear();
  menu.Frames(1);
  EXPECT_EQ(pause->steps, (std::vector<int>{170}));
  EXPECT_EQ(pause->drawn, (std::vector<int>{5}));
}

TEST_F(PauseMenu, BackKeyLeavesForTheFrontEndAtOnceWithTheHubFlagOfACareerRace) {
  for (int career : {1, 0}) {
    SCOPED_TRACE(career);
    if (menu.TopId() != STATE_RUN) {
      ASSERT_TRUE(game->m_scene);
      run = new GS_Run(false);
      menu.Push(run);
    }
    game->m_careerRace = career;
    game->m_returnToCareer = career ? 0 : 1;
    GS_IngameMenu* pause = Pause();
    ASSERT_NE(pause, nullptr);
    menu.Back();
    menu.Frames(1);
    EXPECT_EQ(menu.TopId(), STATE_LOAD_MAIN_MENU) << "no panel";
    EXPECT_EQ(game->m_stateTop, 0);
    EXPECT_EQ(game->m_returnToCareer, career);
    game->ClearStateStack(false);
  }
}

TEST_F(PauseMenu, MenuKeyResumesInTheProfileViewWithMusicAndEngineSounds) {
  CCar* player = scene->GetPlayerCar();
  ASSERT_NE(player, nullptr);
  const int track = game->m_crtMusic;
  GS_IngameMenu* pause = Pause();
  ASSERT_NE(pause, nullptr);
  EXPECT_EQ(player->GetEngineSoundsState(), 2) << "muted by the pause";
  // The options' setter writes the view; the camera takes it on resume.
  Profile()->SetIngameCameraView(6);
  ASSERT_EQ(scene->m_camera->m_view, 5);
  MenuKey();
  menu.Frames(2);  // the delayed action (row 0), then the resume
  EXPECT_EQ(menu.Top(), run);
  EXPECT_EQ(game->m_inRaceMenu, 0) << "cleared by the race's resume";
  EXPECT_EQ(scene->m_camera->m_view, 6);
  EXPECT_EQ(player->GetEngineSoundsState(), 1);
  EXPECT_EQ(game->m_crtMusic, track);
  const std::vector<int> started = menu.SoundsStarted();
  EXPECT_NE(std::find(started.begin(), started.end(), track), started.end()) << "the race's track again";
}

TEST_F(PauseMenu, ResumeSampleIsNotStartedAgainWhileItPlays) {
  struct Case {
    bool stillPlaying;
    int starts;
  };
  for (const Case& c : {Case{true, 0}, Case{false, 1}}) {
    SCOPED_TRACE(c.stillPlaying);
    if (menu.Top() != run) FAIL() << "the race is not on top";
    GS_IngameMenu* pause = Pause();
    ASSERT_NE(pause, nullptr);
    // Still sounding from an earlier resume, or stopped.
    if (c.stillPlaying) game->m_soundManager->SampleStart(152, false, 0, 0);
    ASSERT_EQ(game->m_soundManager->SamplePlaying(152, 0, 0) >= 0, c.stillPlaying);
    menu.ClearRecords();
    TapRow(pause, 1264, 2);
    EXPECT_EQ(menu.Top(), run);
    const std::vector<int> started = menu.SoundsStarted();
    EXPECT_EQ(std::count(started.begin(), started.end(), 152), c.starts);
  }
}

TEST_F(PauseMenu, PanelsDoTheirStepOnlyWhenConfirmed) {
  struct Case {
    int row, question;
    int GS_IngameMenu::*answer;
  };
  const Case cases[] = {
      {1265, 1365, &GS_IngameMenu::m_restartAnswer},
      {1267, 1364, &GS_IngameMenu::m_quitAnswer},
      {1032, 1698, &GS_IngameMenu::m_exitGameAnswer},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    // Declined by the no button, then by an answer of 1.
    for (int way = 0; way < 2; ++way) {
      if (menu.Top() != run) {
        game->ClearStateStack(false);
        menu.Push(run = new GS_Run(false));
      }
      GS_IngameMenu* pause = Pause();
      ASSERT_NE(pause, nullptr);
      TapRow(pause, c.row);
      CPanel* panel = OpenPanel();
      ASSERT_NE(panel, nullptr);
      EXPECT_EQ(panel->m_type, 1);
      EXPECT_EQ(panel->m_result, &(pause->*c.answer));
      EXPECT_EQ(Text(panel->m_text), String(c.question));
      if (way == 0) {
        Answer(panel, false);
      } else {
        pause->*c.answer = 1;
        game->PopState(true);
      }
      ASSERT_EQ(menu.Top(), pause);
      EXPECT_EQ(pause->GetMenuState(), 0);
      EXPECT_EQ(pause->GetSelectedItem(), -1);
      menu.Frames(1);
      EXPECT_EQ(pause->GetMenuState(), 1);
      menu.Frames(3);
      EXPECT_EQ(menu.Top(), pause) << "nothing done";
      EXPECT_EQ(menu.HostCount("Exit"), 0);
      // Resume.
      TapRow(pause, 1264, 2);
      ASSERT_EQ(menu.Top(), run);
    }
    // Confirmed.
    GS_IngameMenu* pause = Pause();
    ASSERT_NE(pause, nullptr);
    TapRow(pause, c.row);
    CPanel* panel = OpenPanel();
    ASSERT_NE(panel, nullptr);
    Answer(panel, true);
    menu.Frames(2);  // phase 0, then the answer
    switch (c.row) {
      case 1265:
        EXPECT_EQ(menu.TopId(), STATE_RUN);
        // (The old state is deleted: the new one may take its address.)
        EXPECT_GT(scene->m_startCountdown, 0) << "a race started again, counting down";
        EXPECT_EQ(game->m_stateTop, 0);
        EXPECT_FALSE(game->IsReplay());
        run = static_cast<GS_Run*>(menu.Top());
        // The restarted race past its countdown again.
        menu.Frames(1);
        scene->m_startCountdown = 0;
        scene->m_startPhase = 6;
        menu.Frames(2);
        break;
      case 1267:
        EXPECT_EQ(menu.TopId(), STATE_LOAD_MAIN_MENU);
        EXPECT_EQ(game->m_stateTop, 0);
        game->ClearStateStack(false);
        menu.Push(run = new GS_Run(false));
        break;
      case 1032:
        EXPECT_EQ(menu.HostCount("Exit"), 1);
        menu.Frames(3);
        EXPECT_EQ(menu.HostCount("Exit"), 1) << "asked once";
        break;
    }
  }
}

TEST_F(PauseMenu, ReplayRowsRestartTheReplayAndEndIt) {
  // Record the race for a second, then watch it.
  menu.Frames(30);
  game->quitToMainMenu(true, true, true);
  ASSERT_TRUE(game->IsReplay());
  ASSERT_EQ(menu.TopId(), STATE_RUN);
  run = static_cast<GS_Run*>(menu.Top());
  scene->m_startCountdown = 0;
  scene->m_startPhase = 6;
  menu.Frames(3);

  GS_IngameMenu* pause = Pause();
  ASSERT_NE(pause, nullptr);
  EXPECT_EQ(RowIds(pause), (std::vector<int>{1264, 1269, 1266, 1270, 1267}));
  EXPECT_EQ(ingameMenuItems[1].stringId, 1265) << "the race's table keeps its own";
  // Restart the replay: the same replay plays again.
  TapRow(pause, 1269);
  CPanel* panel = OpenPanel();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(Text(panel->m_text), String(1366));
  Answer(panel, true);
  menu.Frames(2);
  ASSERT_EQ(menu.TopId(), STATE_RUN);
  EXPECT_TRUE(game->IsReplay());
  EXPECT_FALSE(game->IsReplayEnded());

  // End the replay: the end-of-race screen alone on the stack.
  pause = Pause();
  ASSERT_NE(pause, nullptr);
  TapRow(pause, 1270);
  panel = OpenPanel();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(Text(panel->m_text), String(1367));
  EXPECT_EQ(panel->m_result, &pause->m_endReplayAnswer);
  Answer(panel, true);
  menu.Frames(2);
  EXPECT_EQ(menu.TopId(), STATE_END_RACE);
  EXPECT_EQ(game->m_stateTop, 0);
  EXPECT_FALSE(game->IsReplay());
  EXPECT_EQ(scene->GetPlayerCar()->GetEngineSoundsState(), 2) << "muted";
}

}  // namespace
