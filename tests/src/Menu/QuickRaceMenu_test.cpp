// The quick race setup on the menu harness: the car walk over owned unlocked cars (and its
// end when none qualifies), the greyed arrows, the city walk refreshing the event slots, the
// race it starts, and its texts over the garage set.
#include <gtest/gtest.h>

#include "Menu/GS_QuickRaceMenu.h"
#include "ScreenTest.h"
#include "support/PixelRows.h"

namespace {

using menutest::ScreenTest;

class QuickRace : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    if (HasFatalFailure()) return;
    game->m_unlockAll = 0;
    Profile()->m_completionLevel = 48;  // every car and city open
  }
  void OwnOnly(int car) {
    for (int i = 0; i < CGameSettings::kCarCount; ++i) Profile()->m_ownedCars[i] = 0;
    if (car >= 0) Profile()->m_ownedCars[game->m_cars[car].model] = 1;
  }
  GS_QuickRaceMenu* OpenQuickRace() { return Open(new GS_QuickRaceMenu(false)); }
  static unsigned Icon(int row) { return static_cast<unsigned>(quickRaceMenuItems[row].icon); }
};

TEST_F(QuickRace, TheCarArrowsWalkOwnedUnlockedCarsAndStopAfterOneCycle) {
  ASSERT_GE(game->m_carCount, 3);
  struct Case {
    int owned, from, expected;
  };
  // With one owned car both arrows come back to it; with none the choice stays put.
  const Case cases[] = {{2, 2, 2}, {-1, 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.owned);
    game->ClearStateStack(false);
    OwnOnly(c.owned);
    game->m_selectedCar = c.from;
    auto* screen = OpenQuickRace();
    for (int action : {GS_QuickRaceMenu::kRowNextCar, GS_QuickRaceMenu::kRowPreviousCar}) {
      TapRect(screen, RowRect(screen, action));
      EXPECT_EQ(game->m_garageCarIndex, c.expected);
      EXPECT_EQ(game->m_selectedCar, c.expected);
    }
  }
}

TEST_F(QuickRace, TheArrowsGreyWithFewerThanTwoUnlockedCarsOrCities) {
  auto* screen = OpenQuickRace();
  menu.Frames(1);
  ASSERT_GE(game->GetUnlockedCarsCount(), 2);
  EXPECT_EQ(Icon(1), 167u | 168u << 8);
  EXPECT_EQ(Icon(2), 170u | 171u << 8);
  Profile()->m_completionLevel = -1;
  menu.Frames(1);
  ASSERT_LT(game->GetUnlockedCarsCount(), 2) << "below the first car's level";
  EXPECT_EQ(Icon(1), 169u | 169u << 8);
  EXPECT_EQ(Icon(2), 172u | 172u << 8);
  (void)screen;
}

TEST_F(QuickRace, ACityStepMakesItsSceneCurrentAndRefreshesTheSlots) {
  ASSERT_GE(game->m_cityCount, 2);
  auto* screen = OpenQuickRace();
  ASSERT_EQ(game->m_city, Game::GetSceneIndex(game->m_sceneNumber));
  const int from = game->m_city;
  screen->m_eventSlot = 2;
  TapRect(screen, RowRect(screen, GS_QuickRaceMenu::kRowNextCity));
  const int city = (from + 1) % game->m_cityCount;
  EXPECT_EQ(game->m_city, city);
  SceneInfo* record = game->GetCityRecord(city);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(game->m_sceneNumber, record->sceneNumber);
  EXPECT_EQ(screen->m_eventSlot, 0);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(screen->m_events[i].type, record->eventSlots[i][0]);
    EXPECT_EQ(screen->m_events[i].locked, game->isCityEventLocked(city, i) ? 1 : 0);
  }
  EXPECT_EQ(menu.SoundsStarted(), std::vector<int>{149});
  // The career tables name nothing: the demo's first city and car names for the picture.
  record->nameStringId = 1300;
  game->m_cars[game->m_garageCarIndex].nameStringId = 1720;
  GS_MainMenu::ResetCarView();
  menu.Frames(1);
  menu.Save("quick_race_setup");
}

TEST_F(QuickRace, TheRaceIsAlwaysTypeOneWithFiveOpponentsAndThreeLaps) {
  OwnOnly(0);
  game->m_selectedCar = 0;
  auto* screen = OpenQuickRace();
  screen->m_eventSlot = 3;
  game->m_raceType = 7;
  game->m_opponentCount = 2;
  game->m_lapCount = 1;
  screen->DoAction(0 + screen->m_barCount, 0);
  EXPECT_EQ(game->m_raceType, 1);
  EXPECT_EQ(game->m_opponentCount, 5);
  EXPECT_EQ(game->m_lapCount, 3);
  EXPECT_NE(game->CurrentState(), screen) << "the race loads";
}

// On the demo content, over the garage set that the menus always have loaded: the city's
// name (font 67) at the top and the money (font 69) at the bottom left stand out against
// the room behind the car.
class QuickRaceDemo : public ScreenTest {
 protected:
  QuickRaceDemo() { m_demoTables = true; }
};

TEST_F(QuickRaceDemo, TheCityNameAndTheMoneyShowOverTheGarage) {
  Profile()->m_money = 12345;
  game->LoadGarage();
  game->RefreshLoadedCar(0);
  Open(new GS_QuickRaceMenu(false));
  menu.Frames(3);
  menu.Save("quick_race");
  const std::vector<uint8_t> s = menu.Capture();
  EXPECT_GT(kvtest::LightRows(s, 380, 530, 55, 78), 6) << "the city's name";
  EXPECT_GT(kvtest::LightRows(s, 5, 120, 445, 470), 6) << "the money";
}

}  // namespace
