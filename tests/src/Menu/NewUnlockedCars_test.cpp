// The newly unlocked cars on the harness: which cars count as new (by either tree, once),
// their marks and the save, one row for one car and three for several, the arrows' wrap,
// and the continue that restores the garage car, frees the garage set and shows the
// end-of-race screen; with no new car it goes there at once.
#include <vector>

#include "ScreenTest.h"
#include "GameStates/gxGameState.h"
#include "Menu/GS_NewUnlockedCarsMenu.h"
#include "SpriteManager.h"

namespace {

using menutest::ScreenTest;
using Screen = GS_NewUnlockedCarsMenu;

class NewUnlockedCarsTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    profile = Profile();
    ASSERT_NE(profile->m_newCarMarks, nullptr);
    for (int m = 0; m < 100; ++m) profile->m_newCarMarks[m] = 0;
    game->m_currentCar = 4;
  }
  // The profile after the race: its completion level and events won.
  void After(int level, int won) {
    profile->m_completionLevel = level;
    profile->m_eventsWon = won;
  }
  int FramesUntilTop(int id, int n = 60) {
    for (int i = 1; i <= n; ++i) {
      menu.Frames(1);
      if (menu.TopId() == id) return i;
    }
    return -1;
  }
  std::vector<int> Cars(const Screen* s) const { return std::vector<int>(s->m_newCars, s->m_newCars + s->m_newCarCount); }

  CGameSettings* profile = nullptr;
};

TEST_F(NewUnlockedCarsTest, OneNewCarIsMarkedAndShownWithTheContinueRowOnly) {
  After(2, 0);  // level 1 to 2: tree A's level-2 node gives car 20
  Screen* s = Open(new Screen(1, 0));
  EXPECT_EQ(Cars(s), std::vector<int>{20});
  EXPECT_EQ(profile->m_newCarMarks[20], 1);
  EXPECT_EQ(profile->m_newCarMarks[3], 0);
  EXPECT_FALSE(SavedProfile().empty()) << "saved on creation";
  EXPECT_EQ(s->m_listCount, 1);
  EXPECT_EQ(s->m_listItems[0].stringId, Screen::kContinue);
  EXPECT_EQ(s->m_titleId, Screen::kTitleOne);
  EXPECT_EQ(game->m_cars[game->m_currentCar].model, 20) << "the garage shows the new car";
  EXPECT_NE(game->m_garageRoom, nullptr);
}

TEST_F(NewUnlockedCarsTest, TwoCarsGetTheArrowsWhichWrapBothWays) {
  After(0, 0);  // level -1 to 0: cars 3 and 11
  Screen* s = Open(new Screen(-1, 0));
  EXPECT_EQ(Cars(s), (std::vector<int>{3, 11}));
  EXPECT_EQ(s->m_listCount, 3);
  EXPECT_EQ(s->m_titleId, Screen::kTitleSeveral);
  TapRect(s, 0);  // back from the first shows the last
  EXPECT_EQ(s->m_current, 1);
  EXPECT_EQ(game->m_cars[game->m_currentCar].model, 11);
  TapRect(s, 1);  // on past the last comes back to the first
  EXPECT_EQ(s->m_current, 0);
  EXPECT_EQ(s->GetMenuState(), 1);
}

TEST_F(NewUnlockedCarsTest, ACarReachedByBothTreesIsListedOnce) {
  game->m_unlockTreeB[0].entries[1] = {1, 20, 0};  // the first win also gives car 20
  After(2, 1);
  Screen* s = Open(new Screen(1, 0));
  EXPECT_EQ(Cars(s), std::vector<int>{20});
}

TEST_F(NewUnlockedCarsTest, ContinueRestoresTheGarageCarFreesTheSetAndShowsTheEndOfRaceScreen) {
  After(2, 0);
  Screen* s = Open(new Screen(1, 0));
  TapRect(s, 0);
  ASSERT_GT(FramesUntilTop(STATE_END_RACE), 0);
  EXPECT_EQ(game->m_currentCar, 4);
  EXPECT_EQ(game->m_garageRoom, nullptr);
  EXPECT_EQ(game->m_loadedCar, nullptr) << "no race uses the car";
  EXPECT_EQ(game->m_stateTop, 0) << "the stack holds the end-of-race screen alone";
}

TEST_F(NewUnlockedCarsTest, WithNoNewCarTheScreenGoesStraightOn) {
  After(1, 0);
  menu.Push(new Screen(1, 0));
  menu.Frames(1);
  EXPECT_EQ(menu.TopId(), STATE_END_RACE);
  EXPECT_EQ(game->m_currentCar, 4);
}

}  // namespace
