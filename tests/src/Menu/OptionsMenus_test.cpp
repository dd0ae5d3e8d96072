// The control, sound and visual options on the menu harness: what each row does to the
// profile, the live volumes, the tab bar's changes among the option screens, the saves on
// deletion and the menu music.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "BaseSoundManager_Android.h"
#include "Menu/GS_CarOptionsControlMenu.h"
#include "Menu/GS_SoundOptionsControlMenu.h"
#include "Menu/GS_VisualOptionsMenu.h"
#include "Menu/MenuFamilies.h"
#include "MenuScreens.h"
#include "Scene/CMiniMap.h"
#include "ScreenTest.h"
#include "support/LogCapture.h"

namespace {

using menutest::ScreenTest;

class OptionsMenus : public ScreenTest {};

// The fourth tab of the options bar, after controls, visual and sound at 0 to 2.
constexpr int kLanguageTabRect = 3;

// The row steps through modes 0, 1 and 2 and back to 0, and a stored mode past the end, such as 3,
// also goes to 0. Mode 1 is tilt, and m_buttonVariant holds the auto-acceleration.
TEST_F(OptionsMenus, ControlModeRowCyclesTheModesAndAsksForNewButtons) {
  struct Case {
    int from, autoBefore;
    int to, autoAfter;
  };
  // Tilt keeps the auto-acceleration as it was; any other mode turns it on.
  const Case cases[] = {{0, 0, 1, 0}, {0, 1, 1, 1}, {1, 0, 2, 1}, {2, 0, 0, 1}, {3, 0, 0, 1}};
  auto* screen = Open(new GS_CarOptionsControlMenu(true));
  const int row = RowRect(screen, GS_CarOptionsControlMenu::kRowControlMode);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from);
    Profile()->SetControlMode(c.from);
    Profile()->m_buttonVariant = static_cast<unsigned char>(c.autoBefore);
    // The count and the layout flag are cleared before each tap, so the 2 and the 1 expected below
    // come from this case and not from the one before.
    Profile()->SetControlCount(0);
    game->m_layOutControls = 0;
    menu.ClearRecords();
    TapRect(screen, row);
    EXPECT_EQ(Profile()->GetControlMode(), c.to);
    EXPECT_EQ(Profile()->m_buttonVariant, c.autoAfter);
    EXPECT_EQ(Profile()->GetControlCount(), 2);
    EXPECT_EQ(game->m_layOutControls, 1) << "the race lays its buttons out again";
    EXPECT_EQ(menu.SoundsStarted(), std::vector<int>{150});
    EXPECT_EQ(screen->GetMenuState(), 1);
    // The row acts in place: the screen stays in phase 1 and no action is left waiting for an
    // outro.
    EXPECT_EQ(screen->m_chosenAction, -1);
  }
}

TEST_F(OptionsMenus, AutoAccelerationToggleOnlyInTiltModeAndItsRowFadedElsewhere) {
  Profile()->SetControlMode(1);
  Profile()->m_buttonVariant = 1;
  auto* screen = Open(new GS_CarOptionsControlMenu(true));
  const int row = RowRect(screen, GS_CarOptionsControlMenu::kRowAutoAcceleration);
  TapRect(screen, row);
  EXPECT_EQ(Profile()->m_buttonVariant, 0);
  EXPECT_EQ(game->m_layOutControls, 1);
  // String 13 is the word shown for off.
  EXPECT_EQ(String(1260) + ": " + String(13), ScreenTest::Text(screen->GetMenuString(1260)));

  Profile()->SetControlMode(0);
  // The row is disabled while a frame runs, so changing the profile alone is not enough.
  menu.Frames(1);
  EXPECT_TRUE(screen->IsRectDisabled(row)) << "outside tilt the row cannot be chosen";
  menu.ClearRecords();
  int x = 0, y = 0;
  ASSERT_TRUE(Centre(screen, row, x, y));
  menu.Tap(x, y);
  menu.Frames(2);
  EXPECT_EQ(Profile()->m_buttonVariant, 0) << "ignored";
  EXPECT_TRUE(menu.SoundsStarted().empty());
}

// Two controls share one action number once the tab count is taken off the rectangle id. The
// screen must tell them apart by more than that number: the arrow lowers the sensitivity by one,
// from 100 to 99, and stays, while the tab opens the language screen.
TEST_F(OptionsMenus, SteeringMinusArrowOpensNoLanguageScreenButTheLanguageTabDoes) {
  Profile()->SetControlMode(1);
  Profile()->m_steeringSensitivity = 100;
  auto* screen = Open(new GS_CarOptionsControlMenu(true));
  const int minus = screen->SlideBarRectId(0);
  ASSERT_EQ(minus - screen->m_barCount, kActionLanguageTab) << "the arrow's action is the language tab's";
  TapRect(screen, minus, 3);
  EXPECT_EQ(menu.TopId(), STATE_CONTROLS);
  EXPECT_EQ(Profile()->m_steeringSensitivity, 99);
  EXPECT_EQ(menu.SoundsStarted(), std::vector<int>{149});

  TapRect(screen, kLanguageTabRect, 3);
  EXPECT_EQ(menu.TopId(), STATE_LANGUAGE);
}

TEST_F(OptionsMenus, ControlModeAndCameraViewOutsideTheirRangeShowTheLabelAlone) {
  kvtest::LogCapture log;
  // These two screens are never pushed; they only need the game to look up their strings.
  GS_CarOptionsControlMenu controls(true);
  GS_VisualOptionsMenu visuals(true);
  controls.SetGame(game);
  visuals.SetGame(game);
  Profile()->SetControlMode(7);
  EXPECT_EQ(ScreenTest::Text(controls.GetMenuString(1256)), String(1256));
  Profile()->SetControlMode(2);
  EXPECT_EQ(ScreenTest::Text(controls.GetMenuString(1256)), String(1256) + ": " + String(1259));
  Profile()->SetIngameCameraView(9);
  EXPECT_EQ(ScreenTest::Text(visuals.GetMenuString(1271)), String(1271));
  // One assertion is logged for control mode 7 and one for camera view 9; the valid values add
  // none.
  EXPECT_EQ(log.Count("ASSERT"), 2);
  Profile()->SetIngameCameraView(5);
  // A valid view shows its name alone, without the label that control modes keep in front.
  EXPECT_EQ(ScreenTest::Text(visuals.GetMenuString(1271)), String(1281));
  EXPECT_EQ(GS_VisualOptionsMenu::CameraViewNameId(4), 1280);
  // The name ids are not consecutive: views 4, 5 and 6 give 1280, 1281 and 1283, so the id cannot
  // be worked out by adding the view to a base.
  EXPECT_EQ(GS_VisualOptionsMenu::CameraViewNameId(6), 1283);
}

TEST_F(OptionsMenus, InRaceControlsHaveTheirOwnDoneRowAndApplyThePerformanceSettings) {
  game->m_inRaceMenu = 1;
  // A value that done must replace: applying the performance settings puts it at 100.
  Profile()->m_topSpeedPercent = 7;
  auto* screen = Open(new GS_CarOptionsControlMenu(false));
  EXPECT_EQ(screen->m_barCount, 0);
  EXPECT_EQ(screen->m_listItems, carOptionsControlIngameMenuItems);
  menu.Back();
  menu.Frames(3);
  // The screen was the only one on the stack, and an empty stack answers -1.
  EXPECT_EQ(menu.TopId(), -1) << "done popped the screen";
  EXPECT_EQ(menu.SoundsStarted(), std::vector<int>{148});
  EXPECT_EQ(Profile()->m_topSpeedPercent, 100);
  game->m_inRaceMenu = 0;
}

TEST_F(OptionsMenus, MasterAtZeroDisablesTheOtherBarsTurnsSoundOffAndStopsTheMusic) {
  game->CreateMusic(0);
  game->PlayMusic(true, true);
  auto* screen = Open(new GS_SoundOptionsControlMenu(true));
  for (int bar = 0; bar < 4; ++bar) EXPECT_FALSE(Disabled(screen, screen->SlideBarRectId(bar))) << bar;
  // Written straight to the profile rather than dragged on the bar, so the screen has to notice it
  // in its own next frame.
  Profile()->SetMasterVolume(0);
  menu.ClearRecords();
  menu.Frames(1);
  EXPECT_FALSE(Disabled(screen, screen->SlideBarRectId(0))) << "the master bar stays";
  for (int bar = 1; bar < 4; ++bar)
    for (int r = 0; r < 3; ++r) EXPECT_TRUE(Disabled(screen, screen->SlideBarRectId(bar) + r)) << bar;
  EXPECT_EQ(game->m_masterVolume, 0) << "sound off";
  EXPECT_GT(menu.host().Count("stopAllBig"), 0) << "the menu music stops";
  // Drops the stop just recorded, so the next two frames show whether the screen tries to start
  // the music again.
  menu.ClearRecords();
  menu.Frames(2);
  EXPECT_TRUE(menu.SoundsStarted().empty()) << "nothing starts while the master is 0";
  menu.Save("options_sound_muted");
}

TEST_F(OptionsMenus, MasterFiftyAndMusicEightyReachTheHostAtFortyPercentOnce) {
  Profile()->SetMasterVolume(50);
  Profile()->SetMusicVolume(80);
  menu.ClearRecords();
  // Pushed by hand right after the records are cleared, so that the play and the volumes sent
  // during the intro stay on record.
  auto* screen = new GS_SoundOptionsControlMenu(true);
  menu.Push(screen);
  for (int i = 0; i < 20 && screen->GetMenuState() != 1; ++i) menu.Frames(1);
  menu.Frames(2);
  const auto plays = menu.host().Of("playSoundBig");
  ASSERT_EQ(plays.size(), 1u) << "the menu music starts once, a second frame starts no second play";
  EXPECT_EQ(plays[0].sound, 0);
  const auto volumes = menu.host().Of("setVolumeBig");
  ASSERT_FALSE(volumes.empty());
  // The host gets the product of both volumes, 0.5 * 0.8 = 0.40, while the global gain below holds
  // the master alone. The last volume sent is the one that counts.
  EXPECT_NEAR(volumes.back().value, 0.40f, 1e-5f);
  EXPECT_FLOAT_EQ(BaseSoundManager::s_globalVolumeGain, 0.5f);
}

TEST_F(OptionsMenus, InRaceSoundScreenChangesNoTrackAndItsDoneRowAppliesTheVolumes) {
  game->m_inRaceMenu = 1;
  // A track other than the menu's 0, so a switch to the menu music would be seen.
  game->m_crtMusic = 5;
  auto* screen = Open(new GS_SoundOptionsControlMenu(false));
  menu.Frames(2);
  EXPECT_EQ(game->m_crtMusic, 5);
  // Only the profile changes here; the game's effect volume is expected to follow once the done
  // row is tapped.
  Profile()->SetSoundVolume(30);
  menu.ClearRecords();
  TapRect(screen, RowRect(screen, kActionDone));
  EXPECT_EQ(menu.TopId(), -1);
  EXPECT_EQ(game->m_sfxVolume, 30);
  game->m_inRaceMenu = 0;
}

TEST_F(OptionsMenus, VisualRowsCycleTheirOptions) {
  // Minimap and camera start on their last value, so the first tap shows the wrap: 2 to 0, then 1,
  // and 6 to 4, then 5. The camera views offered here run from 4 to 6.
  Profile()->SetMinimapStyle(2);
  Profile()->SetIngameCameraView(6);
  Profile()->SetUserMetrics(1);
  Profile()->m_showRankBadges = 1;
  auto* screen = Open(new GS_VisualOptionsMenu(true));
  TapRect(screen, RowRect(screen, GS_VisualOptionsMenu::kRowMinimap));
  EXPECT_EQ(Profile()->GetMinimapStyle(), 0);
  // The minimap keeps its own static copy of the style, which must change along with the profile.
  EXPECT_EQ(CMiniMap::m_MinimapStyle, 0) << "the minimap draws with it";
  TapRect(screen, RowRect(screen, GS_VisualOptionsMenu::kRowMinimap));
  EXPECT_EQ(Profile()->GetMinimapStyle(), 1);
  TapRect(screen, RowRect(screen, GS_VisualOptionsMenu::kRowCameraView));
  EXPECT_EQ(Profile()->GetIngameCameraView(), 4);
  TapRect(screen, RowRect(screen, GS_VisualOptionsMenu::kRowCameraView));
  EXPECT_EQ(Profile()->GetIngameCameraView(), 5);
  TapRect(screen, RowRect(screen, GS_VisualOptionsMenu::kRowSpeedUnit));
  EXPECT_EQ(Profile()->GetUserMetrics(), 0);
  TapRect(screen, RowRect(screen, GS_VisualOptionsMenu::kRowRankMarkers));
  EXPECT_EQ(Profile()->m_showRankBadges, 0);
  EXPECT_EQ(menu.SoundsStarted(), std::vector<int>({150, 150, 150, 150, 150, 150}));
  // Labels 1252 and 1250 are joined to their value by a space, 1463 by a colon.
  EXPECT_EQ(ScreenTest::Text(screen->GetMenuString(1252)), String(1252) + " " + String(1254));
  EXPECT_EQ(ScreenTest::Text(screen->GetMenuString(1250)), String(1250) + " " + String(24));
  EXPECT_EQ(ScreenTest::Text(screen->GetMenuString(1463)), String(1463) + ": " + String(13));
  menu.Save("options_visual");
}

TEST_F(OptionsMenus, InRaceVisualScreenOffersNoCameraRow) {
  game->m_inRaceMenu = 1;
  auto* screen = Open(new GS_VisualOptionsMenu(false));
  // RowRect gives -1 when no row has the action.
  EXPECT_EQ(RowRect(screen, GS_VisualOptionsMenu::kRowCameraView), -1);
  EXPECT_EQ(RowRect(screen, kActionDone), 3);
  game->m_inRaceMenu = 0;
}

TEST_F(OptionsMenus, TabsReplaceTheScreenInPlaceAndTheCurrentTabDoesNothing) {
  auto* screen = Open(new GS_CarOptionsControlMenu(true));
  screen->Render();  // the bar selects the current tab while none is
  TapRect(screen, 0, 3);
  EXPECT_EQ(menu.TopId(), STATE_CONTROLS);
  EXPECT_TRUE(menu.SoundsStarted().empty()) << "the tab already shown";
  TapRect(screen, 1, 3);
  ASSERT_EQ(menu.TopId(), STATE_VISUAL_OPTIONS);
  // The top index is still 0, so the new screen took the old one's place; a push would have made
  // it 1.
  EXPECT_EQ(game->m_stateTop, 0) << "changed, not pushed";
  // The cast relies on the check of the top id just above, which ends the test if another screen
  // is there.
  auto* visual = static_cast<GS_MainMenu*>(menu.Top());
  EXPECT_EQ(visual->m_bTabBar, 1);
  // The new screen runs its own intro, and taps count only in phase 1. The limit of 20 keeps a
  // stuck intro from hanging the test.
  for (int i = 0; i < 20 && visual->GetMenuState() != 1; ++i) menu.Frames(1);
  TapRect(visual, 2, 3);
  EXPECT_EQ(menu.TopId(), STATE_SOUND_OPTIONS);
}

TEST_F(OptionsMenus, EveryOptionsScreenSavesTheProfileWhenDeleted) {
  GS_MainMenu* screens[3] = {new GS_CarOptionsControlMenu(true), new GS_SoundOptionsControlMenu(true),
                             new GS_VisualOptionsMenu(true)};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    // Without a file from the round before, anything found after the pop was written by this
    // screen.
    RemoveProfile();
    // A different value in each round, 60, 61 and 62, so a profile saved by another screen would
    // not pass.
    Profile()->m_steeringSensitivity = 60 + i;
    menu.Push(screens[i]);
    menu.Frames(1);
    EXPECT_TRUE(SavedProfile().empty()) << "nothing written while open";
    // The true here deletes the screen, and the deletion is what saves.
    game->PopState(true);
    const std::vector<uint8_t> bytes = SavedProfile();
    ASSERT_EQ(static_cast<int>(bytes.size()), CGameSettings::kFileSize);
    EXPECT_GT(SavedAt(), 0);
    // The file starts with its magic number and holds the sensitivity just set.
    EXPECT_EQ(bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<uint32_t>(bytes[3]) << 24, CGameSettings::kMagic);
    // Cleared in memory before loading, so the value checked below can only come from the file.
    Profile()->m_steeringSensitivity = 0;
    ASSERT_EQ(game->LoadData(false, false), 0);
    EXPECT_EQ(Profile()->m_steeringSensitivity, 60 + i);
  }
}

// The screen below only has to answer to the in-race options kind; the visual screen finds it
// under itself and starts no menu music.
TEST_F(OptionsMenus, TheInRaceOptionsMenuBelowStopsTheMenuMusic) {
  menutest::ScreenOptions below;
  below.kind = STATE_INGAME_OPTIONS;
  menu.Push(new menutest::TestScreen(below));
  menu.Push(new GS_VisualOptionsMenu(false));
  game->m_crtMusic = 0;
  menu.ClearRecords();
  menu.Frames(3);
  EXPECT_TRUE(menu.host().Of("playSoundBig").empty()) << "no menu music over the in-race options";
  // Both screens leave the stack, so the in-race options no longer lie under the next one.
  game->PopState(false);
  game->PopState(false);

  menu.Push(new GS_VisualOptionsMenu(true));
  menu.ClearRecords();
  menu.Frames(1);
  EXPECT_EQ(menu.host().Count("playSoundBig"), 1) << "elsewhere the menu music goes on";
}

// Checks no values; it writes a picture of each screen, with the mode and volumes fixed first so
// that the pictures do not depend on the profile's defaults.
TEST_F(OptionsMenus, ScreenshotsOfTheControlAndSoundScreens) {
  Profile()->SetControlMode(0);
  Open(new GS_CarOptionsControlMenu(true));
  menu.Frames(1);
  menu.Save("options_controls");
  // The sound screen then opens without the controls screen beneath it.
  game->PopState(false);
  Profile()->SetMasterVolume(80);
  Profile()->SetMusicVolume(60);
  Open(new GS_SoundOptionsControlMenu(true));
  menu.Frames(1);
  menu.Save("options_sound");
}

}  // namespace
