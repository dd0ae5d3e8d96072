// The end-of-race screen on the harness: which buttons each kind of race gets, where the
// menus button leads, the next career race it finds and how it sets that race up, the
// academy's text-only screen and the waiting sound; over a race scene, a won race's next race
// and race again.
#include <algorithm>
#include <vector>

#include "FrontEndFixture.h"
#include "GameStates/gxGameState.h"
#include "Menu/GS_EndRaceScreen.h"
#include "SpriteManager.h"
#include "SummaryFixture.h"

namespace {

using frontend::FrontEndTest;
using Screen = GS_EndRaceScreen;

std::vector<int> Rows(const Screen* s) {
  std::vector<int> ids;
  for (int i = 0; i < s->m_listCount; ++i) ids.push_back(s->m_listItems[i].stringId);
  return ids;
}

class EndRaceScreenTest : public FrontEndTest {
 protected:
  void SetUp() override {
    FrontEndTest::SetUp();
    // The in-race sheet the screen's buttons come from, loaded with the race.
    CSingleton<SpriteManager>::GetInstance()->SetSpriteNeeded(2, true, 0);
    ASSERT_EQ(CSingleton<SpriteManager>::GetInstance()->Refresh_GeneralPackage(true), 0);
    for (auto& count : profile->m_wins) count = 0;
    game->m_nextCareerRace = 0;
    game->m_returnToCareer = 0;
  }
  // Taps a row and runs the blink until the screen has left; the state id on top then.
  int Choose(Screen* s, int row) {
    TapRect(s, row);
    FramesUntilTop(STATE_LOAD_MAIN_MENU);
    return menu.TopId();
  }
};

TEST_F(EndRaceScreenTest, ALostCareerRaceOffersRaceAgainAndTheMenusWhichLeadToTheHub) {
  OpenOnly({{0, 0}, {1, 0}});
  game->m_raceType = 1;
  game->m_careerRace = 1;
  Screen* s = Open(new Screen);
  EXPECT_EQ(Rows(s), (std::vector<int>{Screen::kRaceAgain, Screen::kMenus}));
  EXPECT_EQ(game->m_nextCareerRace, 0);
  // The two rows sit one above the other, centred.
  EXPECT_EQ(s->m_listItems[0].x, s->m_listItems[1].x);
  EXPECT_LT(s->m_listItems[0].y, s->m_listItems[1].y);
  EXPECT_EQ(Choose(s, 1), STATE_LOAD_MAIN_MENU);
  EXPECT_EQ(game->m_returnToCareer, 1);
  const auto sounds = menu.SoundsStarted();
  EXPECT_NE(std::find(sounds.begin(), sounds.end(), 148), sounds.end());
}

TEST_F(EndRaceScreenTest, AQuickRaceLeavesForTheMainMenuWithoutTheHub) {
  game->m_raceType = 1;
  game->m_careerRace = 0;
  game->m_nextCareerRace = 1;  // a quick race clears a flag left from before
  Screen* s = Open(new Screen);
  EXPECT_EQ(Rows(s), (std::vector<int>{Screen::kRaceAgain, Screen::kMenus}));
  EXPECT_EQ(game->m_nextCareerRace, 0);
  EXPECT_EQ(Choose(s, 1), STATE_LOAD_MAIN_MENU);
  EXPECT_EQ(game->m_returnToCareer, 0);
}

TEST_F(EndRaceScreenTest, TheKeptFlagOffersTheHighestCitysLowestUnplayedSlot) {
  // Unplayed unlocked events in cities 1 and 3; city 3's slot 0 already played.
  OpenOnly({{1, 0}, {3, 0}, {3, 2}, {3, 3}});
  profile->m_wins[3 * 4 + 0] = 1;
  game->m_raceType = 1;
  game->m_careerRace = 1;
  game->m_nextCareerRace = 1;  // no race scene here: the race-won test fails, the flag holds
  Screen* s = Open(new Screen);
  EXPECT_EQ(Rows(s), (std::vector<int>{Screen::kNextCareerRace, Screen::kMenus}));
  EXPECT_EQ(game->m_nextCareerRace, 1);
  EXPECT_EQ(s->m_nextCity, 3);
  EXPECT_EQ(s->m_nextSlot, 2);
  EXPECT_EQ(s->m_nextType, game->GetTypeForCityEventSlotPair(3, 2));
  // Every unlocked event played: no next race, the general rows, the flag cleared.
  for (int slot : {2, 3}) profile->m_wins[3 * 4 + slot] = 1;
  profile->m_wins[1 * 4 + 0] = 1;
  Screen* again = Open(new Screen);
  EXPECT_EQ(Rows(again), (std::vector<int>{Screen::kRaceAgain, Screen::kMenus}));
  EXPECT_EQ(game->m_nextCareerRace, 0);
  EXPECT_EQ(again->m_nextCity, 0);
  EXPECT_EQ(again->m_nextSlot, 0);
}

TEST_F(EndRaceScreenTest, TheNextCareerRaceIsSetUpWithItsTypesLapsAndOpponents) {
  struct Case {
    int type, laps, opponents;
  };
  for (const Case& c : {Case{5, 2, 1}, Case{2, 3, 3}, Case{8, 3, 0}, Case{11, 3, 0}, Case{1, 3, 5}}) {
    OpenOnly({{2, 1}});
    game->m_scenes[2].eventSlots[1][0] = c.type;
    game->m_raceType = 1;
    game->m_careerRace = 0;
    game->m_nextCareerRace = 1;
    game->m_careerRace = 1;
    Screen* s = Open(new Screen);
    ASSERT_EQ(Rows(s)[0], Screen::kNextCareerRace) << c.type;
    TapRect(s, 0);
    ASSERT_GT(FramesUntilTop(STATE_LOAD_GAME), 0) << c.type;
    EXPECT_EQ(game->m_city, 2);
    EXPECT_EQ(game->m_eventSlot, 1);
    EXPECT_EQ(game->m_sceneNumber, game->m_scenes[2].sceneNumber);
    EXPECT_EQ(game->m_raceType, c.type);
    EXPECT_EQ(game->m_lapCount, c.laps) << c.type;
    EXPECT_EQ(game->m_opponentCount, c.opponents) << c.type;
    EXPECT_EQ(game->m_careerRace, 1);
    game->ClearStateStack(false);
  }
}

TEST_F(EndRaceScreenTest, AnAcademyRaceShowsNoButtonAndTheBackKeyLeaves) {
  game->m_raceType = Screen::kAcademyType;
  game->m_careerRace = 1;
  Screen* s = Open(new Screen);
  EXPECT_EQ(Rows(s), std::vector<int>{Screen::kAcademyDone});
  menu.Frames(1);
  EXPECT_FALSE(menu.TapRect(s, 0)) << "the row's rectangle is hidden";
  // A tap where the row was placed does nothing.
  menu.Tap(s->m_listItems[0].x + 10, s->m_listItems[0].y + 10);
  menu.Frames(3);
  EXPECT_EQ(s->GetMenuState(), 1);
  menu.Back();
  menu.Frames(1);
  EXPECT_EQ(menu.TopId(), STATE_LOAD_MAIN_MENU);
  EXPECT_EQ(game->m_returnToCareer, 0);
}

TEST_F(EndRaceScreenTest, TheWaitingSoundStartsOnceWhileTheScreenWaits) {
  game->m_raceType = 1;
  game->m_careerRace = 0;
  Open(new Screen);
  menu.Frames(100);
  const auto sounds = menu.SoundsStarted();
  EXPECT_EQ(std::count(sounds.begin(), sounds.end(), 3), 1);
}

}  // namespace

// With a race scene: the race-won test itself, and race again.
namespace {

using menutest::SummaryTest;

TEST_F(SummaryTest, AWonCareerRaceOffersTheNextRaceAndRaceAgainRestartsTheSameRace) {
  // Unplayed unlocked events in cities 1 and 3 (city 0's raced): city 3's lowest one.
  for (auto& lock : game->m_cityEventLocks) lock = 1;
  for (int e : {0, 4, 13, 15}) game->m_cityEventLocks[e] = 0;
  profile->m_wins[0] = 1;
  game->m_nextCareerRace = 0;
  auto* won = Open(new Screen);
  EXPECT_EQ(Rows(won), (std::vector<int>{Screen::kNextCareerRace, Screen::kMenus}));
  EXPECT_EQ(game->m_nextCareerRace, 1);
  EXPECT_EQ(won->m_nextCity, 3);
  EXPECT_EQ(won->m_nextSlot, 1);
  game->ClearStateStack(false);

  // Lost: race again, which restarts this race's set-up.
  scene->m_won = false;
  game->m_nextCareerRace = 0;
  game->m_city = 0;
  game->m_eventSlot = 0;
  auto* lost = Open(new Screen);
  ASSERT_EQ(Rows(lost), (std::vector<int>{Screen::kRaceAgain, Screen::kMenus}));
  TapRect(lost, 0, 1);
  int frames = 0;
  while (frames < 60 && menu.TopId() != STATE_RUN) {
    menu.Frames(1);
    ++frames;
  }
  EXPECT_EQ(menu.TopId(), STATE_RUN);
  EXPECT_EQ(game->m_raceType, 1);
  EXPECT_EQ(game->m_city, 0);
  EXPECT_EQ(game->m_eventSlot, 0);
  EXPECT_EQ(game->m_careerRace, 1);
  game->ClearStateStack(false);
}

}  // namespace
