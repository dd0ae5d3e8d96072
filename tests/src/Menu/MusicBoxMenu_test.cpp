// The in-race music box on the menu harness: the kinetic scroll and its spring, the play
// modes as one radio group, the song rows' tap timing, the play/pause picture and the done
// row's way back to the race.
#include <gtest/gtest.h>

#include <vector>

#include "GameStates/CTouchScreen.h"
#include "Menu/GS_MusicBoxMenu.h"
#include "ScreenTest.h"

namespace {

using menutest::ScreenTest;

// Lies under the box as the running race, found by its STATE_RUN kind, and counts how often it is
// resumed.
class RaceStandIn : public gxGameState {
 public:
  int isKindOf(int id) override { return id == STATE_RUN; }
  void Update() override {}
  void Render() override {}
  void Resume() override { ++resumed; }
  int resumed = 0;
};

// Records the song rows reported as touched. It does not call the base method, so a tap here
// starts no song.
class RecordingBox : public GS_MusicBoxMenu {
 public:
  void ProcessTouched(int song) override { touched.push_back(song); }
  std::vector<int> touched;
};

class MusicBox : public ScreenTest {
 protected:
  RecordingBox* OpenBox() {
    race = new RaceStandIn;
    race->SetGame(game);
    menu.Push(race);
    auto* box = new RecordingBox;
    box->SetGame(game);
    menu.Push(box);
    menu.Frames(1);
    menu.ClearRecords();
    return box;
  }
  // One update with no move this frame.
  static void Still(GS_MusicBoxMenu* box) {
    // The move is a static that keeps its value between direct calls to Update, so the -60 set by
    // a test would count again in each one.
    CTouchScreen::s_tMouseDY = 0;
    box->Update();
  }
  RaceStandIn* race = nullptr;
};

// The move of -60 is cut to -40. Each update without a move then keeps 19/20 of the speed, cut
// towards zero: -40 gives -38, -36.1 gives -36, -34.2 gives -34. At speed 1 the 0.95 becomes 0, so
// the list does come to rest.
TEST_F(MusicBox, AFastMoveIsCappedAndTheSpeedDecaysByATwentieth) {
  auto* box = OpenBox();
  EXPECT_EQ(box->GetMenuState(), 1);
  EXPECT_EQ(game->m_inRaceMenu, 1);
  box->m_bHeld = 1;
  CTouchScreen::s_tMouseDY = -60;
  box->Update();
  EXPECT_EQ(box->m_scrollSpeed, -40);
  EXPECT_EQ(box->m_scrollPos, -40);
  const int decays[] = {-38, -36, -34};
  for (int speed : decays) {
    Still(box);
    EXPECT_EQ(box->m_scrollSpeed, speed);
  }
  box->m_scrollSpeed = 19;
  Still(box);
  EXPECT_EQ(box->m_scrollSpeed, 18);
  box->m_scrollSpeed = 1;
  Still(box);
  EXPECT_EQ(box->m_scrollSpeed, 0) << "truncates to rest";
}

TEST_F(MusicBox, TenSongsScrollToMinusThreeHundredAndSpringBackByThreeTenths) {
  auto* box = OpenBox();
  EXPECT_EQ(box->MinScroll(), -300);
  struct Case {
    int from, first, second;
  };
  // Past either end: the first update fixes the target, the next springs 3/10 towards it.
  const Case cases[] = {{-350, -350, -335}, {100, 100, 70}, {-200, -200, -200}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from);
    box->m_bHeld = 0;
    box->m_scrollSpeed = 0;
    box->m_scrollPos = box->m_scrollTarget = c.from;
    Still(box);
    EXPECT_EQ(box->m_scrollPos, c.first);
    Still(box);
    EXPECT_EQ(box->m_scrollPos, c.second);
  }
}

TEST_F(MusicBox, APlayModeLightsItsRowAloneAndAResumeUnlightsThemAll) {
  auto* box = OpenBox();
  box->DoAction(3, 0);
  EXPECT_EQ(box->m_defaultTab, 3);
  EXPECT_EQ(box->m_chosenAction, GS_MusicBoxMenu::kRowMode3);
  EXPECT_EQ(box->GetMenuState(), 1) << "a mode leaves the box open";
  // The low byte of an icon is the picture shown and the high byte the lit one, so a lit row has
  // both the same: row 3 goes from 0x403 to 0x404. The other rows must keep their resting values.
  const unsigned lit[] = {0x807, 0x605, 0x404, 0xA09};
  for (int row = 1; row <= 4; ++row) EXPECT_EQ(static_cast<unsigned>(musicBoxMenuItems[row].icon), lit[row - 1]);
  box->DoAction(1, 0);
  EXPECT_EQ(static_cast<unsigned>(musicBoxMenuItems[1].icon), 0x808u);
  EXPECT_EQ(static_cast<unsigned>(musicBoxMenuItems[3].icon), 0x403u);
  box->Resume();
  const unsigned rest[] = {0x807, 0x605, 0x403, 0xA09};
  for (int row = 1; row <= 4; ++row) EXPECT_EQ(static_cast<unsigned>(musicBoxMenuItems[row].icon), rest[row - 1]);
  EXPECT_EQ(box->m_defaultTab, 1) << "the mode stays";
}

TEST_F(MusicBox, ASongRowCountsOnlyForATouchHeldTwoUpdates) {
  auto* box = OpenBox();
  // Song row 1 lies at y 105-155 with the list at rest.
  menu.Press(300, 130);
  menu.Frames(1);
  menu.Release(300, 130);
  menu.Frames(1);
  EXPECT_TRUE(box->touched.empty()) << "released in the update after the press";
  menu.Press(300, 130);
  menu.Frames(2);
  menu.Release(300, 130);
  menu.Frames(1);
  // Exactly one entry, so the short touch before left nothing behind and the long one is reported
  // once.
  EXPECT_EQ(box->touched, std::vector<int>{1});
}

TEST_F(MusicBox, ThePlayButtonShowsWhetherTheRaceMusicPlays) {
  Profile()->SetMasterVolume(100);
  game->CreateMusic(0);
  game->PlayMusic(true, true);
  auto* box = OpenBox();
  EXPECT_EQ(static_cast<unsigned>(musicBoxMenuItems[5].icon), GS_MusicBoxMenu::kIconPlaying);
  game->StopMusic(true);
  // The picture is chosen when the settings are applied, so it is asked for again after the music
  // stops.
  box->ApplyMenuSettings();
  EXPECT_EQ(static_cast<unsigned>(musicBoxMenuItems[5].icon), GS_MusicBoxMenu::kIconPaused);
}

TEST_F(MusicBox, DoneAndTheBackKeyReturnToTheRace) {
  for (bool backKey : {false, true}) {
    SCOPED_TRACE(backKey);
    // The round before leaves its race on the stack.
    game->ClearStateStack(false);
    auto* box = OpenBox();
    if (backKey)
      menu.Back();
    else
      ASSERT_TRUE(menu.TapRect(box, 0)) << "the done row's box is its picture's";
    // Leaving runs the closing animation first; the three extra frames cover the tap and the
    // change of state.
    menu.Frames(GS_MainMenu::EndAnimDuration() + 3);
    // The same object as before, so the race was uncovered and not created anew.
    EXPECT_EQ(game->CurrentState(), race);
    EXPECT_GE(race->resumed, 1);
    EXPECT_EQ(menu.SoundsStarted(), std::vector<int>{GS_MusicBoxMenu::kLeaveSample});
  }
}

}  // namespace
