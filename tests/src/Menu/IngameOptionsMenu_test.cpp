// The in-race options over the pause menu on a real race: stepping the camera view in place
// and the race resuming in it, a view the setter wrote outside 4-6, the replay's rows, back
// as done, the profile saved at every close and the option screens over it keeping the
// race's music.
#include <vector>

#include "Menu/GS_IngameOptionsMenu.h"
#include "Menu/GS_VisualOptionsMenu.h"
#include "Menu/MenuFamilies.h"
#include "RaceMenuFixture.h"
#include "support/LogCapture.h"

namespace {

using racemenu::RaceMenuTest;

// Each test pauses a real race and opens the options over the pause menu, so three screens are
// stacked: race, pause, options. OpenOptions keeps the pause menu in a member, which the tests use
// to check where a close returns to and to resume the race.
class IngameOptions : public RaceMenuTest {
 protected:
  // The pause menu, then its options row: the options menu, active.
  GS_IngameOptionsMenu* OpenOptions() {
    pause = Pause();
    if (!pause) return nullptr;
    TapRow(pause, GS_IngameMenu::kOptions, 2);
    auto* options = dynamic_cast<GS_IngameOptionsMenu*>(menu.Top());
    // A fatal assertion cannot be used in a function that returns a value, so the failure is
    // recorded and null returned. The callers must check for null themselves.
    if (!options) {
      ADD_FAILURE() << "no options menu (top " << menu.TopId() << ")";
      return nullptr;
    }
    menu.Frames(1);
    // Drops the sounds of pausing and of the options tap, so a test sees only what happens after
    // the menu is open.
    menu.ClearRecords();
    return options;
  }
  GS_IngameMenu* pause = nullptr;
};

TEST_F(IngameOptions, FourTapsFromView6StepThroughTheNamesAndTheRaceResumesInTheLast) {
  Profile()->SetIngameCameraView(6);
  GS_IngameOptionsMenu* options = OpenOptions();
  ASSERT_NE(options, nullptr);
  EXPECT_EQ(RowIds(options), (std::vector<int>{1272, 1248, 1462, 1271, 1445, 1213}));
  EXPECT_EQ(options->m_titleId, 1027);
  EXPECT_EQ(Text(options->GetMenuString(1271)), String(1283));
  // From view 6 the taps go to 4, 5, 6 and 4 again, named 1280, 1281, 1283 and 1280. The fourth
  // tap shows the wrap and leaves view 4 in the profile.
  for (int name : {1280, 1281, 1283, 1280}) {
    TapRow(options, GS_IngameOptionsMenu::kRowCameraView, 2);
    ASSERT_EQ(menu.Top(), options) << "in place";
    EXPECT_EQ(options->GetMenuState(), 1);
    // The selection must be empty again after a step, as the menu stays open and the same row is
    // tapped next.
    EXPECT_EQ(options->GetSelectedItem(), -1);
    EXPECT_EQ(Text(options->GetMenuString(1271)), String(name));
  }
  EXPECT_EQ(Profile()->GetIngameCameraView(), 4);
  EXPECT_NE(scene->m_camera->m_view, 4) << "the camera waits for the resume";
  TapRow(options, kActionDone, 2);
  ASSERT_EQ(menu.Top(), pause);
  menu.Frames(1);
  MenuKey();
  menu.Frames(2);
  ASSERT_EQ(menu.Top(), run);
  EXPECT_EQ(scene->m_camera->m_view, 4);
}

TEST_F(IngameOptions, AnyViewTheSetterTakesNamesOneOfTheThree) {
  struct Case {
    int view, name;
  };
  // Besides 4 to 6, view 3 takes the name of view 6, and 1, 7 and -2 take that of view 4, so every
  // value here yields a valid string.
  for (const Case& c : {Case{4, 1280}, Case{5, 1281}, Case{6, 1283}, Case{3, 1283}, Case{1, 1280}, Case{7, 1280},
                        Case{-2, 1280}}) {
    EXPECT_EQ(GS_IngameOptionsMenu::CameraViewName(c.view), c.name) << c.view;
  }
  GS_IngameOptionsMenu* options = OpenOptions();
  ASSERT_NE(options, nullptr);
  kvtest::LogCapture log;
  // The view is written behind the open menu's back, so the row has to take its text from the
  // profile when asked, not from its own last step.
  Profile()->SetIngameCameraView(3);
  menu.Frames(2);  // drawn with the row's text
  EXPECT_EQ(Text(options->GetMenuString(1271)), String(1283));
  EXPECT_EQ(log.Count("ASSERT"), 0);
}

TEST_F(IngameOptions, ReplayHasHelpAtRowThreeAndNoViewRow) {
  game->m_isReplay = 1;
  GS_IngameOptionsMenu* options = OpenOptions();
  // The flag matters only while the menu opens; its rows stay the replay's afterwards. It is put
  // back before the fatal check so that a failure cannot leave the game in replay mode.
  game->m_isReplay = 0;
  ASSERT_NE(options, nullptr);
  // Without the view row, 1271, help (1445) moves up from index 4 to 3 and done from 5 to 4.
  EXPECT_EQ(RowIds(options), (std::vector<int>{1272, 1248, 1462, 1445, 1213}));
  // The done row keeps its corner in both tables.
  EXPECT_EQ(ingameOptionsMenuItemsReplay[4].x, 0);
  EXPECT_EQ(ingameOptionsMenuItemsReplay[4].y, 0);
  EXPECT_EQ(ingameOptionsMenuItems[5].x, 0);
  EXPECT_EQ(ingameOptionsMenuItems[5].y, 0);
}

TEST_F(IngameOptions, BackAndDoneBothReturnWithSample148AndSaveTheProfileUnchanged) {
  for (bool back : {true, false}) {
    SCOPED_TRACE(back);
    GS_IngameOptionsMenu* options = OpenOptions();
    ASSERT_NE(options, nullptr);
    // Removed only once the menu is open, so a file found later was written by closing it and not
    // by opening it.
    RemoveProfile();
    if (back) {
      menu.Back();
      menu.Frames(3);
    } else {
      TapRow(options, kActionDone, 2);
    }
    EXPECT_EQ(menu.Top(), pause);
    EXPECT_EQ(menu.SoundsStarted(), std::vector<int>{148});
    EXPECT_FALSE(SavedProfile().empty()) << "data.sav written";
    menu.Frames(1);
    // Back to the race, because the second round's OpenOptions pauses it anew.
    TapRow(pause, GS_IngameMenu::kResume, 2);
    ASSERT_EQ(menu.Top(), run);
  }
}

TEST_F(IngameOptions, OptionScreensOverItKeepTheRaceMusicAndReturnToIt) {
  const int track = game->m_crtMusic;
  struct Case {
    int row, state;
  };
  for (const Case& c : {Case{1248, STATE_VISUAL_OPTIONS}, Case{1272, STATE_CONTROLS}, Case{1462, STATE_SOUND_OPTIONS},
                        Case{1445, STATE_PAGE}}) {
    SCOPED_TRACE(c.row);
    // The first round opens the menu from the race. Later rounds find it already on top, where the
    // Back of the round before left it.
    GS_IngameOptionsMenu* options = menu.Top() == run ? OpenOptions() : dynamic_cast<GS_IngameOptionsMenu*>(menu.Top());
    ASSERT_NE(options, nullptr);
    TapRow(options, c.row, 2);
    ASSERT_EQ(menu.TopId(), c.state);
    // Clears the tap's own sound, so that anything recorded in the next five frames would be music
    // the new screen started.
    menu.ClearRecords();
    menu.Frames(5);
    EXPECT_EQ(game->m_crtMusic, track);
    EXPECT_TRUE(menu.SoundsStarted().empty()) << "no menu music started";
    menu.Back();
    for (int i = 0; i < 20 && menu.Top() != options; ++i) menu.Frames(1);
    ASSERT_EQ(menu.Top(), options);
    menu.Frames(1);
  }
}

}  // namespace
