// The main menu on the harness: the quick race's city draw and race setup, the exit panel,
// the back key and the catalogue tab.
#include <vector>

#include "FrontEndFixture.h"
#include "GameStates/gxGameState.h"
#include "Panel.h"
#include "Random.h"
#include "support/LogCapture.h"

namespace {

using frontend::FrontEndTest;

constexpr int kRaceRect = 5;
constexpr int kExitRect = 4;
constexpr int kMoreGamesRect = 3;

class MainMenuTest : public FrontEndTest {
 protected:
  GS_MainMenu* OpenMenu() { return Open(new GS_MainMenu); }

  // The quick race with the general stream at this seed.
  void QuickRace(unsigned seed) {
    GS_MainMenu* screen = OpenMenu();
    setRand(seed);
    TapRect(screen, kRaceRect);
    menu.Frames(1);  // released, carried out: the stack cleared, the loader pushed
  }
};

TEST_F(MainMenuTest, TheQuickRaceGoesToTheDrawnUnlockedCityWithItsOwnSetup) {
  game->m_cityCount = 6;
  OpenOnly({{0, 1}, {2, 3}, {5, 0}});
  const int unlocked[3] = {0, 2, 5};
  bool seen[3] = {};
  for (unsigned seed : {1u, 7u, 12345u, 99999u, 0xDEADBEEFu, 42u}) {
    unsigned copy = seed;
    setRand(copy);
    const int n = getRand(0, 2);
    game->m_careerRace = 1;
    QuickRace(seed);
    ASSERT_EQ(menu.TopId(), STATE_LOAD_GAME) << seed;
    EXPECT_EQ(game->m_stateTop, 0) << "the loader alone";
    EXPECT_EQ(game->m_city, unlocked[n]) << seed;
    EXPECT_EQ(game->m_sceneNumber, unlocked[n] + 1);
    EXPECT_EQ(game->m_raceType, 1);
    EXPECT_EQ(game->m_opponentCount, 5);
    EXPECT_EQ(game->m_lapCount, 3);
    EXPECT_EQ(game->m_careerRace, 0);
    EXPECT_EQ(menu.SoundsStarted().front(), 150);
    seen[n] = true;
    game->ClearStateStack(false);
  }
  for (bool s : seen) EXPECT_TRUE(s) << "the seeds draw every city";
}

TEST_F(MainMenuTest, TheQuickRaceWithOnlyCityZeroOrNoneUnlocked) {
  OpenOnly({{0, 2}});
  for (unsigned seed : {3u, 4u, 5u}) {
    QuickRace(seed);
    EXPECT_EQ(game->m_city, 0);
    EXPECT_EQ(game->m_sceneNumber, 1);
    game->ClearStateStack(false);
  }
  // Nothing to draw from: the setup keeps its city and scene, and nothing is logged.
  OpenOnly({});
  game->m_city = 3;
  game->m_sceneNumber = 4;
  kvtest::LogCapture log;
  QuickRace(8);
  EXPECT_EQ(menu.TopId(), STATE_LOAD_GAME);
  EXPECT_EQ(game->m_city, 3);
  EXPECT_EQ(game->m_sceneNumber, 4);
  EXPECT_EQ(log.Count("ASSERT"), 0);
}

TEST_F(MainMenuTest, TheExitPanelClosesTheApplicationOnceOnlyWhenConfirmed) {
  GS_MainMenu* screen = OpenMenu();
  TapRect(screen, kExitRect);
  ASSERT_EQ(FramesUntilTop(STATE_PANEL), 6) << "the exit tab blinks 5 updates, no fade";
  EXPECT_EQ(screen->m_exitAnswer, 0);
  auto* panel = static_cast<CPanel*>(menu.Top());
  menu.Frames(12);  // the panel opens
  const RectEntry& yes = panel->m_buttons[1];
  menu.Tap(static_cast<int>((yes.m_left + yes.m_right) / 2), static_cast<int>((yes.m_top + yes.m_bottom) / 2));
  ASSERT_GT(FramesUntilTop(STATE_MAIN_MENU), 0);
  menu.Frames(3);
  EXPECT_EQ(menu.HostCount("Exit"), 1) << "on the menu's next active update";
  menu.Frames(10);
  EXPECT_EQ(menu.HostCount("Exit"), 1);

  // Any other answer carries on.
  for (int answer : {0, 1, 3}) {
    menu.ClearRecords();
    screen->m_exitAnswer = answer;
    menu.Frames(3);
    EXPECT_EQ(menu.HostCount("Exit"), 0) << answer;
    EXPECT_EQ(menu.TopId(), STATE_MAIN_MENU);
  }
}

TEST_F(MainMenuTest, TheBackKeySendsTheGameToTheBackgroundWithoutAPanel) {
  OpenMenu();
  menu.Back();
  menu.Frames(3);
  EXPECT_EQ(menu.HostCount("sendAppToBackground"), 1);
  EXPECT_EQ(menu.TopId(), STATE_MAIN_MENU);
  EXPECT_EQ(game->m_stateTop, 0);
}

TEST_F(MainMenuTest, TheCatalogueTabOpensTheCatalogueAndTheMenuCarriesOn) {
  GS_MainMenu* screen = OpenMenu();
  TapRect(screen, kMoreGamesRect);
  menu.Frames(7);
  EXPECT_EQ(menu.HostCount("launchGetGames"), 1);
  EXPECT_EQ(screen->GetMenuState(), 1);
  EXPECT_EQ(menu.TopId(), STATE_MAIN_MENU);
}

TEST_F(MainMenuTest, TabsAndTheInformationArrowOpenTheirScreens) {
  struct Case {
    int rect, state;
  };
  for (const Case& c : {Case{0, STATE_GARAGE}, Case{1, STATE_CAREER}, Case{2, STATE_CONTROLS}, Case{6, STATE_INFORMATION}}) {
    GS_MainMenu* screen = OpenMenu();
    TapRect(screen, c.rect);
    EXPECT_GT(FramesUntilTop(c.state), 0) << c.rect;
    EXPECT_EQ(game->m_stateTop, 1);
    game->ClearStateStack(false);
  }
}

}  // namespace
