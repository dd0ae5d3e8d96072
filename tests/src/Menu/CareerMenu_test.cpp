// The career hub on the harness: the next career race from the last unlocked city, the back
// key, the tabs' fade and the screens they open.
#include "FrontEndFixture.h"
#include "Menu/GS_CareerMenu.h"
#include "Menu/MenuFamilies.h"
#include "support/LogCapture.h"

namespace {

using frontend::FrontEndTest;

// The touch rectangle that starts the race; the tabs tested below are rectangles 0 to 3.
constexpr int kRaceRect = 5;

class CareerMenuTest : public FrontEndTest {
 protected:
  // The main menu with the hub pushed on it, active.
  GS_CareerMenu* OpenHub(bool fade = true) {
    menu.Push(new GS_MainMenu);
    return Open(new GS_CareerMenu(fade));
  }
};

TEST_F(CareerMenuTest, TheRaceButtonStartsTheNextEventOfTheLastUnlockedCity) {
  // The pairs are city and event slot. City 1 comes last in the list, yet city 2 is expected: the
  // highest unlocked city counts, not the order of unlocking. Its slot 0 is won below, so slot 1
  // is next.
  OpenOnly({{0, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 3}});
  profile->SetEventWon(2, 0);
  GS_CareerMenu* hub = OpenHub();
  TapRect(hub, kRaceRect);
  ASSERT_EQ(FramesUntilTop(STATE_LOAD_GAME), 16) << "a blink of 5 and a fade of 10";
  EXPECT_EQ(game->m_stateTop, 0) << "the loader alone";
  EXPECT_EQ(game->m_city, 2);
  // The scene number is one above the city here, 3 for city 2, while m_scenes is indexed by the
  // city itself.
  EXPECT_EQ(game->m_sceneNumber, 3);
  EXPECT_EQ(game->m_eventSlot, 1) << "the first unlocked event without a win";
  EXPECT_EQ(game->m_raceType, game->m_scenes[2].eventSlots[1][0]);
  EXPECT_EQ(game->m_careerRace, 1);
}

TEST_F(CareerMenuTest, WithEveryEventWonTheLastUnlockedSlotIsRacedAgain) {
  OpenOnly({{1, 0}, {1, 1}, {1, 2}, {1, 3}});
  // With no slot left to win, the choice falls on the highest unlocked slot, 3, and not back on
  // slot 0.
  for (int s = 0; s < 4; ++s) profile->SetEventWon(1, s);
  TapRect(OpenHub(), kRaceRect);
  ASSERT_GT(FramesUntilTop(STATE_LOAD_GAME), 0);
  EXPECT_EQ(game->m_city, 1);
  EXPECT_EQ(game->m_eventSlot, 3);
  EXPECT_EQ(game->m_raceType, game->m_scenes[1].eventSlots[3][0]);
}

TEST_F(CareerMenuTest, WithoutAnUnlockedCityNothingStarts) {
  OpenOnly({});
  GS_CareerMenu* hub = OpenHub(false);
  kvtest::LogCapture log;
  TapRect(hub, kRaceRect);
  // Eight frames outlast the blink of 5, so the tap has been acted on before the phase is read.
  menu.Frames(8);
  EXPECT_EQ(menu.TopId(), STATE_CAREER);
  EXPECT_EQ(hub->GetMenuState(), 1) << "back to the active phase";
  EXPECT_EQ(log.Count("ASSERT"), 0);
}

TEST_F(CareerMenuTest, TheBackKeyBlinksFadesThenPopsToTheMainMenu) {
  GS_CareerMenu* hub = OpenHub();
  menu.Back();
  menu.Frames(2);  // the key, then its action
  ASSERT_EQ(hub->GetMenuState(), 2);
  EXPECT_EQ(menu.SoundsStarted(), std::vector<int>{148});
  // One of the blink's 5 frames has passed, while the fade still holds its full 10 because it runs
  // after the blink. The remaining 4 + 10 frames and the one that changes the state make the 15
  // below.
  EXPECT_EQ(hub->m_blinkFrames, 4);
  EXPECT_EQ(hub->m_fadeFrames, 10);
  ASSERT_EQ(FramesUntilTop(STATE_MAIN_MENU), 15);
  EXPECT_EQ(game->m_stateTop, 0);
}

TEST_F(CareerMenuTest, EveryTabFadesAndTheSelectedTabAgainDoesNothing) {
  struct Case {
    int rect, state;
  };
  const Case cases[] = {{0, STATE_LOCATION}, {1, STATE_GARAGE}, {2, STATE_GALLERY}, {3, STATE_STATISTICS}};
  for (const Case& c : cases) {
    GS_CareerMenu* hub = OpenHub();
    TapRect(hub, c.rect);
    // This frame is the first of the same 16 the race button takes, which leaves 15 for the count
    // below.
    menu.Frames(1);
    EXPECT_EQ(hub->m_fadeFrames, 10) << c.rect;
    EXPECT_EQ(FramesUntilTop(c.state), 15) << c.rect;
    game->ClearStateStack(false);
  }
  GS_CareerMenu* hub = OpenHub();
  hub->DoBarAction(2, 0);
  ASSERT_EQ(hub->GetMenuState(), 2);
  // Only the phase is put back; tab 2 stays selected, and that is what makes the second call
  // return without a sound or a new blink.
  hub->SetMenuState(1);
  menu.ClearRecords();
  hub->DoBarAction(2, 0);
  EXPECT_EQ(hub->GetMenuState(), 1);
  EXPECT_TRUE(menu.SoundsStarted().empty());
}

TEST_F(CareerMenuTest, ThePicturesTabOpensThePicturesAndTheirBackReturnsToTheHub) {
  GS_CareerMenu* hub = OpenHub(false);
  TapRect(hub, 2);
  ASSERT_GT(FramesUntilTop(STATE_GALLERY), 0);
  // The cast is unchecked, so the assertion above must first establish which state is on top.
  auto* pictures = static_cast<GS_MainMenu*>(menu.Top());
  // Waits out the intro before the back key is pressed; the bound of 30 keeps a screen that never
  // becomes active from hanging the test.
  for (int i = 0; i < 30 && pictures->GetMenuState() != 1; ++i) menu.Frames(1);
  EXPECT_EQ(pictures->GetMenuState(), 1) << "the pictures stay until left";
  menu.Back();
  EXPECT_GT(FramesUntilTop(STATE_CAREER), 0);
  EXPECT_EQ(game->m_stateTop, 1);
  EXPECT_NE(hub->GetMenuState(), 2) << "resumed: intro again";
}

TEST_F(CareerMenuTest, TheStatisticsTabOpensTheCareerRecordWithItsBarAndBackReturns) {
  GS_CareerMenu* hub = OpenHub(false);
  TapRect(hub, 3);
  ASSERT_GT(FramesUntilTop(STATE_STATISTICS), 0);
  auto* statistics = static_cast<GS_MainMenu*>(menu.Top());
  EXPECT_EQ(statistics->m_bTabBar, 1);
  EXPECT_EQ(statistics->m_barItems, statisticsMenuBarItems);
  for (int i = 0; i < 30 && statistics->GetMenuState() != 1; ++i) menu.Frames(1);
  menu.Back();
  EXPECT_GT(FramesUntilTop(STATE_CAREER), 0) << "back pops to the hub";
}

}  // namespace
