// Statistics, awards and trophies on the menu harness: the statistics rows, the awards'
// inertial list, the trophies' pages and medals, and the tab bar they share.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game.h"
#include "Lib3D/UnicodeUtils.h"
#include "Menu/GS_AwardsMenu.h"
#include "Menu/GS_StatisticsMenu.h"
#include "Menu/GS_TrophiesMenu.h"
#include "Menu/MenuFamilies.h"
#include "ScreenTest.h"
#include "support/LogCapture.h"

namespace {

using menutest::ScreenTest;

// Fixture for the three record screens. It adds a city table long enough to page through and a
// pixel comparison, for results that can be seen only in the drawn picture.
class RecordMenus : public ScreenTest {
 protected:
  void TearDown() override {
    // Achievement progress is set through static functions of Game, so it is put back here to keep
    // one test's figures out of the next.
    Game::ResetAchievements();
    ScreenTest::TearDown();
  }
  // Twelve cities, each named by its own string.
  void TwelveCities() {
    // Call this before opening a screen that reads the cities: the old table is freed, and the
    // game holds the new one from here on.
    delete[] game->m_scenes;
    game->m_scenes = new SceneInfo[12]();
    for (int i = 0; i < 12; ++i) {
      // Scene numbers count from 1 while the table index counts from 0.
      game->m_scenes[i].sceneNumber = i + 1;
      // The new entries start zeroed, and a best time of 0 would be lower than any real one.
      game->m_scenes[i].bestTime = Game::kNoBestTime;
      game->m_scenes[i].nameStringId = 1300 + i % 6;
    }
    // Both counts must match the new table's length, as the screens use them as its bounds.
    game->m_sceneCount = game->m_cityCount = 12;
  }
  // Whether anything but the background differs in the box between two captures.
  static bool Differs(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int x0, int y0, int w, int h) {
    // The right and bottom edges are not part of the box, and the search ends at the first pixel
    // that differs.
    for (int y = y0; y < y0 + h; ++y)
      for (int x = x0; x < x0 + w; ++x)
        if (kvtest::PixelAt(a, x, y) != kvtest::PixelAt(b, x, y)) return true;
    return false;
  }
};

// Sets one source for each figure and reads the finished rows. The level counts from 0 and is
// shown from 1, so 4 appears as 5. Ranks 1, 1, 2 and 3 give two first places, one second and one
// third, and the 255 is counted in none of them.
TEST_F(RecordMenus, StatisticsRowsHoldTheCareerFigures) {
  CGameSettings* p = Profile();
  p->m_completionLevel = 4;
  p->m_eventsWon = 9;
  p->m_bestRank[0] = 1;
  p->m_bestRank[5] = 1;
  p->m_bestRank[6] = 2;
  p->m_bestRank[7] = 3;
  p->m_bestRank[8] = 255;
  game->m_scenes[1].bestTime = 83456;
  game->m_scenes[2].bestTime = 99000;
  Game::SetAchievementCrtStatus(3, 1234);
  auto* screen = Open(new GS_StatisticsMenu(true, true));
  const auto value = [&](int row) { return ScreenTest::Text(screen->m_rows[row].value); };
  EXPECT_EQ(ScreenTest::Text(screen->m_rows[0].label), String(57));
  EXPECT_EQ(value(0), "5");
  EXPECT_EQ(value(1), "9 / 48");
  // The unlocked counts are asked from the game instead of written out, so these rows do not
  // depend on what the test profile has open.
  EXPECT_EQ(value(2), std::to_string(game->GetUnlockedCarsCount()) + " / 6");
  EXPECT_EQ(value(3), std::to_string(game->GetUnlockedCitiesCount()) + " / 12");
  EXPECT_EQ(value(4), std::to_string(game->GetUnlockedGirlsCount()) + " / 5");
  EXPECT_EQ(value(5), "2");
  EXPECT_EQ(value(6), "1");
  EXPECT_EQ(value(7), "1");
  unsigned short best[16];
  game->FormatPrecisionTime(83456u, best, 3);
  EXPECT_EQ(value(8), ScreenTest::Text(best)) << "the lowest record";
  EXPECT_EQ(value(9), "1,234");
  EXPECT_EQ(ScreenTest::Text(screen->m_rows[9].label), String(1575));
  menu.Frames(1);
  menu.Save("statistics");
}

TEST_F(RecordMenus, WithoutABestTimeBelowTheStartTheBestTimeRowShowsZero) {
  // No record is below the value from which the search for the lowest starts, so the row must show
  // a zero time and not one of these large numbers.
  for (int i = 0; i < game->m_sceneCount; ++i) game->m_scenes[i].bestTime = 12345678 + i;
  auto* screen = Open(new GS_StatisticsMenu(true, false));
  EXPECT_EQ(ScreenTest::Text(screen->m_rows[8].value), "00:00.000");
}

// A label holds 32 units, the last one for the terminator. The long text is therefore cut after
// THIRTY, its 31st unit.
TEST_F(RecordMenus, StatisticsCopiesStopAtThirtyOneUnits) {
  std::vector<std::u16string> pack(1024, u"X");
  // This pack's first string has id 1024, so the label with id 1568 is its entry 544.
  pack[1568 - 1024] = u"A LABEL MUCH LONGER THAN THIRTY-TWO UNITS OF TEXT";
  ASSERT_TRUE(menu.SetPackStrings(1, pack));
  auto* screen = Open(new GS_StatisticsMenu(true, false));
  const unsigned short* label = screen->m_rows[1].label;
  // The overload for 16-bit text; the C function does not take this type.
  EXPECT_EQ(::strlen(label), 31);
  EXPECT_EQ(label[31], 0);
  EXPECT_EQ(ScreenTest::Text(label), "A LABEL MUCH LONGER THAN THIRTY");
}

TEST_F(RecordMenus, StatisticsWithoutItsBarAsserts) {
  // Listens from before the screen is built, so that an assertion raised while it opens is
  // counted.
  kvtest::LogCapture log;
  auto* screen = Open(new GS_StatisticsMenu(false, false));
  EXPECT_EQ(screen->m_barCount, 0);
  EXPECT_EQ(log.Count("ASSERT"), 1);
}

// Covers the two ways the list moves: with the finger, at most 40 pixels in a frame, and back to
// its bounds by itself once the finger is gone.
TEST_F(RecordMenus, AwardsListMovesWithTheFingerCappedAtFortyAndEasesBack) {
  auto* awards = Open(new GS_AwardsMenu(false));
  ASSERT_EQ(awards->m_listY, GS_AwardsMenu::kTop);
  EXPECT_EQ(awards->m_bTabBar, 1);
  menu.Press(300, 200);
  menu.Move(300, 260);
  menu.Frames(1);
  EXPECT_EQ(awards->m_listY, GS_AwardsMenu::kTop + 40) << "a 60-pixel move moves the list 40";
  menu.Release(300, 260);
  // Lets the release be handled before the test places the list by hand.
  menu.Frames(1);

  // At rest, let go 100 pixels past the top.
  awards->m_listY = GS_AwardsMenu::kTop + 100;
  // Without speed the pull to the bound is the one thing that moves the list. It takes off three
  // tenths of the overshoot each frame: 100, 70, 49.
  awards->m_velocity = 0;
  menu.Frames(1);
  EXPECT_EQ(awards->m_listY, GS_AwardsMenu::kTop + 70);
  menu.Frames(1);
  EXPECT_EQ(awards->m_listY, GS_AwardsMenu::kTop + 49);

  // Past the bottom bound it comes up again.
  awards->m_listY = awards->m_lowBound - 100;
  menu.Frames(1);
  // The same share applies from below: 100 past the bound becomes 70.
  EXPECT_EQ(awards->m_listY, awards->m_lowBound - 70);
  menu.Frames(1);
  menu.Save("awards");
}

// The same 60-pixel drag as in the test before, at x 760 instead of 300, so the column decides
// whether the list follows.
TEST_F(RecordMenus, AwardsMovesRightOfTheListDoNotScroll) {
  auto* awards = Open(new GS_AwardsMenu(false));
  menu.Press(760, 200);
  menu.Move(760, 260);
  menu.Frames(1);
  EXPECT_EQ(awards->m_listY, GS_AwardsMenu::kTop);
  menu.Release(760, 260);
  menu.Frames(1);
}

// Progress is capped at the target for display: 9 of 5 reads 5/5. Below the target the true figure
// appears, with commas between thousands. No screen is needed, as ProgressText takes the game as
// an argument.
TEST_F(RecordMenus, AnAchievementPastItsTargetShowsItsTargetTwice) {
  Game::SetAchievementCrtStatus(2, 9);
  char text[GS_AwardsMenu::kProgressChars];
  GS_AwardsMenu::ProgressText(game, 2, text, sizeof text);
  EXPECT_STREQ(text, "5/5");
  Game::SetAchievementCrtStatus(9, 12345);
  GS_AwardsMenu::ProgressText(game, 9, text, sizeof text);
  EXPECT_STREQ(text, "12,345/1,000,000");
}

// Three cities show at a time, so with twelve the last first row is 9. Nine taps get there and the
// other three must change nothing; going up stops at 0 in the same way.
TEST_F(RecordMenus, TrophiesPageByOneCityAndTheLastPageShowsNineToEleven) {
  TwelveCities();
  auto* trophies = Open(new GS_TrophiesMenu(false));
  EXPECT_EQ(trophies->m_firstCity, 0);
  EXPECT_EQ(trophies->LastCityShown(), 2);
  const int down = RowRect(trophies, GS_TrophiesMenu::kRowDown);
  const int up = RowRect(trophies, GS_TrophiesMenu::kRowUp);
  for (int i = 0; i < 12; ++i) TapRect(trophies, down, 1);
  EXPECT_EQ(trophies->m_firstCity, 9) << "not past city row 9";
  EXPECT_EQ(trophies->LastCityShown(), 11);
  TapRect(trophies, up, 1);
  EXPECT_EQ(trophies->m_firstCity, 8);
  for (int i = 0; i < 12; ++i) TapRect(trophies, up, 1);
  EXPECT_EQ(trophies->m_firstCity, 0);
}

TEST_F(RecordMenus, TrophiesStopAtTheCityCount) {
  auto* trophies = Open(new GS_TrophiesMenu(false));
  trophies->m_firstCity = 2;
  // Three rows from city 2 would end at 4, but the table's last city is 3.
  EXPECT_EQ(trophies->LastCityShown(), 3) << "four cities in the table";
  trophies->m_firstCity = 9;
  // A last city below the first means that there is nothing to draw, and the frames that follow
  // run the screen in that state.
  EXPECT_LT(trophies->LastCityShown(), trophies->m_firstCity) << "no row at all";
  menu.Frames(2);
}

TEST_F(RecordMenus, OnlyTheFirstThreePlacesPaintATrophy) {
  TwelveCities();
  kvtest::LogCapture log;
  auto* trophies = Open(new GS_TrophiesMenu(false));
  menu.Frames(1);
  // The picture without trophies must be taken before the ranks are set, as the later one is
  // compared with it.
  const std::vector<uint8_t> none = menu.Capture();
  CGameSettings* p = Profile();
  p->m_bestRank[0] = 1;
  p->m_bestRank[1] = 255;
  p->m_bestRank[2] = 5;
  p->m_bestRank[3] = 3;
  // The screen stays open while the ranks change, so they have to be read again as it draws.
  menu.Frames(1);
  const std::vector<uint8_t> some = menu.Capture();
  // Slot s of the first city row is drawn at (10 + 40 s, 50).
  EXPECT_TRUE(Differs(none, some, 10, 50, 30, 20)) << "rank 1";
  EXPECT_FALSE(Differs(none, some, 50, 50, 30, 20)) << "255: none";
  EXPECT_FALSE(Differs(none, some, 90, 50, 30, 20)) << "rank 5: nothing";
  EXPECT_TRUE(Differs(none, some, 130, 50, 30, 20)) << "rank 3";
  EXPECT_EQ(log.Count("ASSERT"), 0);
  menu.Save("trophies");
  (void)trophies;
}

TEST_F(RecordMenus, TabsSwitchTheRecordScreensInPlaceAndBackPops) {
  menutest::ScreenTest::Open(new GS_StatisticsMenu(true, true));
  ASSERT_EQ(menu.TopId(), STATE_STATISTICS);
  auto* stats = static_cast<GS_MainMenu*>(menu.Top());
  TapRect(stats, 0, 3);
  EXPECT_TRUE(menu.SoundsStarted().empty()) << "the tab already shown";
  TapRect(stats, 1, 3);
  ASSERT_EQ(menu.TopId(), STATE_AWARDS);
  // The stack has not grown: the new screen took the place of the old one.
  EXPECT_EQ(game->m_stateTop, 0);
  EXPECT_EQ(menu.SoundsStarted(), std::vector<int>{150});
  auto* awards = static_cast<GS_MainMenu*>(menu.Top());
  // Open waits for a screen's intro, but a tab switch does not go through it, so the test waits
  // for the active state itself, for at most 20 frames.
  for (int i = 0; i < 20 && awards->GetMenuState() != 1; ++i) menu.Frames(1);
  TapRect(awards, 0, 3);
  ASSERT_EQ(menu.TopId(), STATE_STATISTICS);
  auto* again = static_cast<GS_StatisticsMenu*>(menu.Top());
  EXPECT_EQ(again->m_bTabBar, 1);
  EXPECT_EQ(again->m_bFade, 0) << "a tab switch does not fade";
  for (int i = 0; i < 20 && again->GetMenuState() != 1; ++i) menu.Frames(1);
  menu.ClearRecords();
  menu.Back();
  menu.Frames(20);
  // An empty stack after one step back shows that the earlier tab switches left no screen
  // underneath.
  EXPECT_EQ(menu.TopId(), -1);
  EXPECT_EQ(menu.SoundsStarted(), std::vector<int>{148});
}

}  // namespace
