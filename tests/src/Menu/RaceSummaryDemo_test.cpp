// A won career race played out to the menus: the race's end sequence pushes the summary,
// whose taps reach its unlocked page and then the newly unlocked car, whose continue shows
// the end-of-race screen, whose menus button leaves for the main menu by the career hub.
// The saved "data.sav" read back holds the money, points, play count and the new car's
// mark. Each screen is saved as a screenshot.
#include "GameStates/gxGameState.h"
#include "Menu/GS_EndRaceScreen.h"
#include "Menu/GS_NewUnlockedCarsMenu.h"
#include "SummaryFixture.h"

namespace {

using menutest::SummaryTest;
enum { kCar = 1, kKit = 2, kEvent = 5 };

TEST_F(SummaryTest, AWonCareerRaceGoesThroughItsScreensToTheHubAndIsSaved) {
  // 4,300 points raise the level from 0 to 4 (car 20 at 2); the first win opens an event of
  // city 1 and a kit.
  Trees({{2, {{kCar, 20, 0}, {kKit, 2, 1}}}}, {{1, {{kEvent, 1, 0}}}});
  ASSERT_NE(profile->m_newCarMarks, nullptr);
  for (int m = 0; m < 100; ++m) profile->m_newCarMarks[m] = 0;
  game->m_returnToCareer = 0;
  game->m_lapCount = 1;
  car->m_lapsDone = 1;
  car->m_raceTime.frames = 2375;  // 95 s
  scene->m_raceOver = 3;
  scene->UpdateEndOfRace();
  ASSERT_EQ(menu.TopId(), STATE_RACE_SUMMARY);
  auto* summary = static_cast<GS_RaceSummary*>(menu.Top());
  EXPECT_EQ(summary->m_rank, 1);
  EXPECT_EQ(summary->m_timing.GetTimeInMilliSeconds(), 95000);

  menu.Frames(40);
  menu.Save("demo_1_summary_counting");
  Touch();
  menu.Frames(8);
  menu.Save("demo_2_summary_earnings");
  Touch();
  ASSERT_EQ(summary->m_page, GS_RaceSummary::kPageUnlocked);
  menu.Frames(8);
  menu.Save("demo_3_summary_unlocked");
  Touch();
  ASSERT_EQ(menu.TopId(), STATE_NEW_CARS);

  auto* cars = static_cast<GS_NewUnlockedCarsMenu*>(menu.Top());
  for (int i = 0; i < 30 && cars->GetMenuState() != 1; ++i) menu.Frames(1);
  menu.Frames(20);  // past the white flash
  menu.Save("demo_4_new_car");
  EXPECT_EQ(profile->m_newCarMarks[20], 1);
  TapRect(cars, RowRect(cars, GS_NewUnlockedCarsMenu::kContinue), 1);
  for (int i = 0; i < 60 && menu.TopId() != STATE_END_RACE; ++i) menu.Frames(1);
  ASSERT_EQ(menu.TopId(), STATE_END_RACE);

  auto* end = static_cast<GS_EndRaceScreen*>(menu.Top());
  for (int i = 0; i < 30 && end->GetMenuState() != 1; ++i) menu.Frames(1);
  menu.Frames(2);
  menu.Save("demo_5_end_of_race");
  ASSERT_EQ(end->m_listItems[0].stringId, GS_EndRaceScreen::kNextCareerRace) << "city 1's new event is next";
  TapRect(end, RowRect(end, GS_EndRaceScreen::kMenus), 1);
  for (int i = 0; i < 60 && menu.TopId() != STATE_LOAD_MAIN_MENU; ++i) menu.Frames(1);
  EXPECT_EQ(menu.TopId(), STATE_LOAD_MAIN_MENU);
  EXPECT_EQ(game->m_returnToCareer, 1) << "back by the career hub";

  // What was saved, read back into a cleared profile.
  const int money = profile->m_money, points = profile->m_totalPoints;
  EXPECT_EQ(money, kMoney + 4300);
  EXPECT_EQ(points, 4300);
  profile->m_money = profile->m_totalPoints = 0;
  profile->m_wins[0] = 0;
  profile->m_newCarMarks[20] = 0;
  ASSERT_EQ(game->LoadData(false, false), 0);
  EXPECT_EQ(profile->m_money, money);
  EXPECT_EQ(profile->m_totalPoints, points);
  EXPECT_EQ(profile->m_wins[0], 1);
  EXPECT_EQ(profile->m_bestRank[0], 1);
  EXPECT_EQ(profile->m_bestScore[0], 4300);
  EXPECT_EQ(profile->m_newCarMarks[20], 1);
  EXPECT_EQ(profile->m_eventsWon, 1);
}

}  // namespace
