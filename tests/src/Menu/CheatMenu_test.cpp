// The hidden developer menu and the sound question on the menu harness: the progress
// tunables written on opening and leaving, the race's category that writes nothing, the
// empty registry, the value bounds, and the sound question's two answers.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "CProperty.h"
#include "Menu/GS_CheatMenu.h"
#include "ScreenTest.h"
#include "support/LogCapture.h"

namespace {

using menutest::ScreenTest;

// Answers as the in-race state: the cheat menu over it browses the race's tunables.
class RaceStandIn : public gxGameState {
 public:
  int isKindOf(int id) override { return id == STATE_RUN; }
  void Update() override {}
  void Render() override {}
};

class CheatMenu : public ScreenTest {
 protected:
  // The registry and the current category are static and would carry over into the next test. The
  // three pointers below must not be used after the release.
  void TearDown() override {
    CProperty::ReleaseMemory();
    CProperty::s_currentCategory = 0;
    ScreenTest::TearDown();
  }
  // Three progress tunables (unlock-all, level, money) and one of the race's between them
  // in list order after the first.
  void RegisterProgress() {
    // Constructing a property also registers it, so this one needs no pointer. The arguments are
    // category, name, shown label, value, step, minimum and maximum. The tests rely on the order
    // below: opening leaves the cursor on money, and the next one after it is unlock.
    new CProperty(2, "race grip", "GRIP", 7, 1, 0, 9);
    unlock = new CProperty(3, "unlock all", "UNLOCK", 0, 1, 0, 1);
    level = new CProperty(3, "level", "LEVEL", 0, 1, 0, 49);
    money = new CProperty(3, "money", "MONEY", 0, 1000, 0, 5000000);
  }
  GS_CheatMenu* OpenCheat() {
    auto* screen = new GS_CheatMenu;
    menu.Push(screen);
    menu.Frames(1);
    menu.ClearRecords();
    return screen;
  }
  void Leave(GS_CheatMenu* screen) { TapRect(screen, 0); }
  static int Owned() {
    int n = 0;
    for (int i = 0; i < CGameSettings::kCarCount; ++i) n += Profile()->m_ownedCars[i] != 0;
    return n;
  }

  CProperty* unlock = nullptr;
  CProperty* level = nullptr;
  CProperty* money = nullptr;
};

TEST_F(CheatMenu, OpeningLoadsTheProgressAndSetsThePointsToTheShownLevelsThreshold) {
  RegisterProgress();
  game->m_unlockAll = 1;
  Profile()->m_totalPoints = 5500;  // level 5 on thresholds of 1000 a level
  Profile()->m_money = 123000;
  auto* screen = OpenCheat();
  EXPECT_EQ(game->CurrentState(), screen);
  EXPECT_EQ(CProperty::s_currentCategory, 3);
  EXPECT_EQ(unlock->m_value, 1);
  EXPECT_EQ(level->m_value, 6) << "the level as the player sees it";
  EXPECT_EQ(money->m_value, 123000);
  // Opening already writes: 5500 points are level 5 counted from 0, shown as 6, and the threshold
  // of shown level 6 is (6 - 1) x 1000 = 5000. The 500 points above it are lost.
  EXPECT_EQ(Profile()->m_totalPoints, 5000);
  EXPECT_EQ(CProperty::GetCurrentProp(), money) << "the cursor ends on the third";
  EXPECT_EQ(Text(screen->GetMenuString(GS_CheatMenu::kRowName)), "MONEY");
  EXPECT_EQ(Text(screen->GetMenuString(GS_CheatMenu::kRowValue)), "123000");
}

TEST_F(CheatMenu, LeavingWritesTheSwitchTheLevelsPointsAndTheMoney) {
  struct Case {
    int unlockValue, levelValue;
    bool allOwned;
    int points;
  };
  // A shown level past 47 or of 0 has no threshold: the points stay as they were.
  const Case cases[] = {{1, 3, true, 2000}, {0, 10, false, 9000}, {0, 48, false, 7777}, {0, 0, false, 7777}};
  RegisterProgress();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.levelValue);
    // Each case starts with two owned cars, since the case that unlocks everything leaves all of
    // them owned.
    for (int i = 0; i < CGameSettings::kCarCount; ++i) Profile()->m_ownedCars[i] = i < 2;
    game->m_unlockAll = 1;
    Profile()->m_totalPoints = 0;
    auto* screen = OpenCheat();
    // The tunables are set after opening because opening loads them from the game and the profile
    // and would overwrite them.
    unlock->m_value = c.unlockValue;
    level->m_value = c.levelValue;
    money->m_value = 4242;
    // Also set after opening, which rewrites the points. 7777 is no multiple of 1000, so finding
    // it again proves that no threshold was written.
    Profile()->m_totalPoints = 7777;
    Leave(screen);
    EXPECT_NE(game->CurrentState(), screen);
    EXPECT_EQ(game->m_unlockAll, c.unlockValue);
    EXPECT_EQ(Owned(), c.allOwned ? CGameSettings::kCarCount : 2) << "switching off keeps the owned cars";
    EXPECT_EQ(Profile()->m_totalPoints, c.points);
    EXPECT_EQ(Profile()->m_money, 4242);
  }
}

TEST_F(CheatMenu, ArrowsWalkTheCategoryAndStopValuesAtTheirBounds) {
  RegisterProgress();
  Profile()->m_money = 4999000;
  auto* screen = OpenCheat();
  // The first tap adds the step of 1000 and lands exactly on the maximum; the other two must leave
  // the value there.
  for (int i = 0; i < 3; ++i) TapRect(screen, 6);
  EXPECT_EQ(money->m_value, 5000000);
  TapRect(screen, 4);  // next in the category wraps past the race's tunable
  EXPECT_EQ(CProperty::GetCurrentProp(), unlock);
  // Two steps down reach 0 from either value of the switch, and the second or both must stop at
  // the minimum.
  for (int i = 0; i < 2; ++i) TapRect(screen, 5);
  EXPECT_EQ(unlock->m_value, 0);
  // Going back from the first tunable of the category wraps to its last, again past the race's
  // one.
  TapRect(screen, 3);
  EXPECT_EQ(CProperty::GetCurrentProp(), money);
}

TEST_F(CheatMenu, InARaceItBrowsesTheRacesTunablesAndWritesNothing) {
  RegisterProgress();
  auto* race = new RaceStandIn;
  race->SetGame(game);
  menu.Push(race);
  game->m_unlockAll = 0;
  Profile()->m_totalPoints = 5500;
  Profile()->m_money = 10;
  auto* screen = OpenCheat();
  EXPECT_EQ(CProperty::s_currentCategory, 2);
  // Outside a race, opening would have cut this to 5000.
  EXPECT_EQ(Profile()->m_totalPoints, 5500);
  // Values that leaving would write outside a race, as the switch, 2000 points and 99 money; each
  // differs from what the game and profile hold, so a write would show.
  unlock->m_value = 1;
  level->m_value = 3;
  money->m_value = 99;
  Leave(screen);
  EXPECT_EQ(game->CurrentState(), race);
  EXPECT_EQ(game->m_unlockAll, 0);
  EXPECT_EQ(Profile()->m_totalPoints, 5500);
  EXPECT_EQ(Profile()->m_money, 10);
}

// Nothing is registered here, so there is no current property: the name row is empty, the value
// row reads 0, and the arrows have nothing to move.
TEST_F(CheatMenu, AnEmptyRegistryOpensDrawsAndLeavesWithoutAWrite) {
  kvtest::LogCapture log;
  game->m_unlockAll = 0;
  Profile()->m_totalPoints = 5500;
  Profile()->m_money = 77;
  auto* screen = OpenCheat();
  EXPECT_EQ(Text(screen->GetMenuString(GS_CheatMenu::kRowName)), "");
  EXPECT_EQ(Text(screen->GetMenuString(GS_CheatMenu::kRowValue)), "0");
  for (int rect : {3, 4, 5, 6}) TapRect(screen, rect);
  menu.Frames(12);  // the darkening completes and the rows are drawn
  menu.Save("cheat_menu_empty");
  Leave(screen);
  EXPECT_NE(game->CurrentState(), screen);
  // Neither opening nor leaving touched the points; the threshold write of opening would have made
  // them 5000.
  EXPECT_EQ(Profile()->m_totalPoints, 5500);
  EXPECT_EQ(Profile()->m_money, 77);
  EXPECT_EQ(game->m_unlockAll, 0);
  EXPECT_EQ(log.Count("ASSERT"), 0);
}

// ------------------------------------------------------------------ the sound question

class AskSound : public ScreenTest {};

// Rectangle 0 turns the sound on (volume 100) and rectangle 1 turns it off (volume 0).
TEST_F(AskSound, EitherAnswerSetsTheSoundGivesTheFlagBackAndShowsTheTitle) {
  for (int answer : {0, 1}) {
    SCOPED_TRACE(answer);
    // Removes the title screen the previous answer left on the stack.
    game->ClearStateStack(false);
    game->m_firstTimeFlag = 0;
    // Starts unlike m_firstTimeFlag, so the 0 expected at the end can only come from a write.
    Profile()->m_oneTimeFlags[0] = 1;
    // The volume starts at the opposite of what the answer should give, so an answer that did
    // nothing would fail.
    Profile()->SetMasterVolume(answer ? 100 : 0);
    auto* screen = new GS_AskSound;
    screen->SetGame(game);
    menu.Push(screen);
    menu.Frames(2);
    menu.ClearRecords();
    TapRect(screen, answer, 1);
    EXPECT_EQ(screen->GetMenuState(), 2);
    menu.Frames(GS_MainMenu::EndAnimDuration() + 2);
    EXPECT_EQ(menu.TopId(), STATE_SPLASH);
    EXPECT_EQ(Profile()->m_oneTimeFlags[0], 0) << "the loader's kept flag";
    EXPECT_EQ(Profile()->GetMasterVolume(), answer ? 0 : 100);
    const std::vector<int> started = menu.SoundsStarted();
    // Sound 0 must start exactly once with the sound on and not at all with it off; the records
    // were cleared before the tap, so earlier sounds do not count.
    EXPECT_EQ(std::count(started.begin(), started.end(), 0), answer ? 0 : 1) << "the title music";
  }
}

}  // namespace
