// What the end-of-race screen and the new-cars screen put on the screen: the general and the
// career tables' two buttons, the academy's text without a button, and the new car behind
// its white flash. Each saves a screenshot.
#include "GameStates/gxGameState.h"
#include "Menu/GS_EndRaceScreen.h"
#include "Menu/GS_NewUnlockedCarsMenu.h"
#include "ScreenTest.h"
#include "support/ScreenColours.h"

namespace {

using menutest::ScreenTest;

class EndOfRacePixels : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    for (auto& count : Profile()->m_wins) count = 0;
    game->m_nextCareerRace = 0;
  }
  // Orange pixels of the button frames' border inside the row's box.
  int OrangeInRow(const std::vector<uint8_t>& s, const MenuItem& row) const {
    return kvtest::CountIn(s, row.x, row.x + 240, row.y, row.y + 44, kvtest::Orange);
  }
};

TEST_F(EndOfRacePixels, TheGeneralAndCareerTablesShowTwoButtonsAndTheAcademyNone) {
  game->m_raceType = 1;
  game->m_careerRace = 0;
  auto* general = Open(new GS_EndRaceScreen);
  menu.Frames(2);
  std::vector<uint8_t> s = menu.Capture();
  menu.Save("end_race_general");
  for (int i = 0; i < 2; ++i) EXPECT_GT(OrangeInRow(s, general->m_listItems[i]), 100) << i;

  game->ClearStateStack(false);
  game->m_careerRace = 1;
  game->m_nextCareerRace = 1;
  auto* career = Open(new GS_EndRaceScreen);
  ASSERT_EQ(career->m_listItems[0].stringId, GS_EndRaceScreen::kNextCareerRace);
  menu.Frames(2);
  s = menu.Capture();
  menu.Save("end_race_career");
  EXPECT_GT(OrangeInRow(s, career->m_listItems[0]), 100);

  game->ClearStateStack(false);
  game->m_raceType = GS_EndRaceScreen::kAcademyType;
  auto* academy = Open(new GS_EndRaceScreen);
  menu.Frames(2);
  s = menu.Capture();
  menu.Save("end_race_academy");
  EXPECT_LT(OrangeInRow(s, academy->m_listItems[0]), 20) << "no button";
  EXPECT_GT(kvtest::WhiteIn(s, 100, OS_SCREEN_H / 2 - 80, OS_SCREEN_W - 100, OS_SCREEN_H / 2 - 20), 20)
      << "the academy text";
}

TEST_F(EndOfRacePixels, TheNewCarBehindItsFlash) {
  Profile()->m_completionLevel = 2;
  Open(new GS_NewUnlockedCarsMenu(1, 0));
  menu.Frames(1);
  const std::vector<uint8_t> early = menu.Capture();
  menu.Frames(10);
  const std::vector<uint8_t> later = menu.Capture();
  menu.Save("new_cars_flash");
  const int whiteEarly = kvtest::WhiteIn(early, 0, 0, OS_SCREEN_W, OS_SCREEN_H);
  const int whiteLater = kvtest::WhiteIn(later, 0, 0, OS_SCREEN_W, OS_SCREEN_H);
  EXPECT_GT(whiteEarly, OS_SCREEN_W * OS_SCREEN_H / 2) << "white over most of the screen";
  EXPECT_LT(whiteLater, whiteEarly / 2) << "the flash fades";
}

}  // namespace
