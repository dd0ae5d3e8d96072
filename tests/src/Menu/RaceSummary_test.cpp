// The race summary on the menu harness: its earnings rows with and without a girl's bonus,
// what it credits and records, the count-up schedule and the taps through its pages, what a
// race unlocked, and where it leaves for.
#include <algorithm>
#include <vector>

#include "GameStates/gxGameState.h"
#include "GameStates/StartUp_States.h"
#include "Menu/GS_NewUnlockedCarsMenu.h"
#include "SummaryFixture.h"

namespace {

using menutest::SummaryTest;
using Summary = GS_RaceSummary;
// Kinds of unlock handed to Trees. For a kit the next two numbers are an index into m_newTuning
// and the bit to set there; for an event they are the city and its slot.
enum { kCar = 1, kKit = 2, kDecal = 3, kEvent = 5 };

bool Has(const std::vector<int>& v, int x) { return std::find(v.begin(), v.end(), x) != v.end(); }

// Expects the 25 percent bonus on each row but the penalties: a first prize of 1000 becomes 1250
// while -200 stays. Without the bonus the seven gains are 4,500, which less 200 gives the 4,300
// other tests rely on; with it they are 5,625, so 5,425 is credited.
TEST_F(SummaryTest, TheRowsCarryTheGirlsBonusExceptThePenaltiesAndTheirSumIsCredited) {
  profile->m_selectedGirl = 1;
  game->m_girlBonus[1][0] = 25;
  Summary* s = OpenSummary();
  EXPECT_EQ(Values(s), (std::vector<int>{1250, 500, 375, 750, 250, 1250, -200, 1250}));
  // Runs parallel to the values above: rows 2 to 5 carry a count, the other four hold -1.
  EXPECT_EQ(Counts(s), (std::vector<int>{-1, -1, 3, 2, 4, 1, -1, -1}));
  EXPECT_EQ(s->m_earned, 5425);
  EXPECT_EQ(profile->m_money, kMoney + 5425);
  EXPECT_EQ(profile->m_totalPoints, 5425);
  EXPECT_EQ(s->m_moneyBefore, kMoney);
  EXPECT_EQ(s->m_pointsBefore, 0);
  EXPECT_EQ(points->m_moneyMultiplier, 1);
  EXPECT_EQ(profile->m_wins[0], 1) << "the play count of city 0, slot 0";
  EXPECT_EQ(game->m_crtMusic, Summary::kMusicTrack);
}

// Rank 8 lies inside the range and still pays nothing, while 0, 9 and -3 must not be used as an
// index into the prizes.
TEST_F(SummaryTest, ThePrizeFollowsTheRankAndIsNothingOutsideOneToEight) {
  const struct {
    int rank, prize;
  } cases[] = {{1, 1000}, {2, 800}, {8, 0}, {0, 0}, {9, 0}, {-3, 0}};
  for (const auto& c : cases) {
    Summary s(CCarTiming{}, c.rank);
    // This summary is a local that is not pushed on the state stack, so the test hands it the game
    // itself before calling Populate.
    s.SetGame(game);
    s.Populate();
    // Stops here when there are no rows, since the next line reads the first one.
    ASSERT_GT(s.m_rowCount, 0);
    EXPECT_EQ(s.m_rows[0].value, c.prize) << "rank " << c.rank;
  }
}

// Earnings and rank are judged separately. In the second case 4,300 loses to the stored 9,000, yet
// rank 2 replaces rank 3; in the last, 4,300 is one short of 4,301 and rank 2 is worse than rank
// 1, so both stored values stay. A stored 255 gives way to rank 4.
TEST_F(SummaryTest, BestEarningsGoOnEqualBestRankOnlyWhenBetter) {
  const struct {
    int storedEarnings, storedRank, rank, earnings, bestRank;
  } cases[] = {
      {4300, 3, 3, 4300, 3},  // equal earnings kept (replaced by the same), equal rank kept
      {9000, 3, 2, 9000, 2},  // more earned before stays; a better rank replaces
      {100, 255, 4, 4300, 4},  // none stored yet
      {4301, 1, 2, 4301, 1},
  };
  for (const auto& c : cases) {
    profile->m_bestScore[0] = c.storedEarnings;
    profile->m_bestRank[0] = static_cast<unsigned char>(c.storedRank);
    // RewardPlayer adds one each time, so the count goes back to 0 before each case.
    profile->m_wins[0] = 0;
    scene->m_playerFinalRank = c.rank;
    Summary s(CCarTiming{}, c.rank);
    s.SetGame(game);
    s.Populate();
    // Overrides what Populate summed, because the row total changes with the rank while the cases
    // need the same 4,300.
    s.m_earned = 4300;
    s.RewardPlayer();
    EXPECT_EQ(profile->m_bestScore[0], c.earnings) << c.storedEarnings;
    EXPECT_EQ(profile->m_bestRank[0], c.bestRank) << c.storedRank << " then " << c.rank;
    EXPECT_EQ(profile->m_wins[0], 1);
  }
}

// Expects 209,999,000 plus 5,000, which would be 210,004,000, to be held at 210,000,000 for the
// money and the points alike.
TEST_F(SummaryTest, MoneyAndPointsStopAtTheCap) {
  profile->m_money = 209999000;
  profile->m_totalPoints = 209999000;
  // With these points, the penalties and the skill points at 0, the 5,000 set below is the whole
  // of the earnings.
  for (auto& row : points->m_points) row[0] = 0;
  car->m_penalties = 0;
  scene->m_totalSkillPoints = 0;
  game->m_configSlots[0] = 5000;
  Summary* s = OpenSummary();
  EXPECT_EQ(s->m_earned, 5000);
  EXPECT_EQ(profile->m_money, 210000000);
  EXPECT_EQ(profile->m_totalPoints, 210000000);
}

TEST_F(SummaryTest, ARecordWithoutASlotOfTheRaceTypeKeepsEveryEventRecord) {
  // City 1 holds types 5-8: a race of type 1 there has no slot.
  game->m_city = 1;
  // Copies of all 48 entries, so that a write to a neighbouring event's record shows up as well as
  // one to the expected place.
  const std::vector<unsigned char> wins(profile->m_wins, profile->m_wins + 48);
  const std::vector<unsigned char> ranks(profile->m_bestRank, profile->m_bestRank + 48);
  OpenSummary();
  EXPECT_EQ(std::vector<unsigned char>(profile->m_wins, profile->m_wins + 48), wins);
  EXPECT_EQ(std::vector<unsigned char>(profile->m_bestRank, profile->m_bestRank + 48), ranks);
  EXPECT_EQ(profile->m_bestScore[3], 0);
  EXPECT_EQ(profile->m_money, kMoney + 4300) << "the money is still credited";
}

// The record and the flag have different conditions. A time of 0 sets no record but still marks
// the scene; a race of type 2 or a second place sets the record but no mark. The marked byte is
// the scene number less one.
TEST_F(SummaryTest, BestTimeAndTheSceneWonByte) {
  const struct {
    int ms, type, rank, sceneNumber;
    bool bestTime;
    int wonByte;  // -1 none
  } cases[] = {
      {90000, 1, 1, 1, true, 0},
      {0, 1, 1, 2, false, 1},
      {90000, 2, 1, 1, true, -1},
      {90000, 1, 2, 1, true, -1},
      {90000, 1, 1, 9, false, -1},  // scene 9: no record here and no byte
  };
  for (const auto& c : cases) {
    // The cases share one profile and one scene table, so a record or mark left by the case before
    // would hide or fake a result.
    for (auto& t : profile->m_trackFlags) t = 0;
    for (int i = 0; i < game->m_sceneCount; ++i) game->m_scenes[i].bestTime = Game::kNoBestTime;
    game->m_raceType = c.type;
    game->m_sceneNumber = c.sceneNumber;
    // Both are expected from a quick race, so neither may depend on the career flag.
    game->m_careerRace = 0;
    CCarTiming t;
    // The time goes in as frames and is compared in milliseconds, so 90,000 must come back from
    // the conversion unchanged.
    t.SetFramesFromMilliSeconds(c.ms);
    Summary* s = Open(new Summary(t, c.rank));
    const SceneInfo* info = game->GetScene(c.sceneNumber);
    // A scene that is not in the table has no record to compare; the loop below still checks that
    // no flag was set for it.
    if (info) {
      EXPECT_EQ(info->bestTime, c.bestTime ? c.ms : Game::kNoBestTime) << c.ms;
    }
    for (int i = 0; i < 8; ++i) EXPECT_EQ(profile->m_trackFlags[i], i == c.wonByte ? 1 : 0) << "scene " << c.sceneNumber;
    (void)s;
    // Empties the stack so that the next case opens its summary alone.
    game->ClearStateStack(false);
  }
}

// The schedule adds up row by row: 10 frames for the zero prize, then 50 for each of the other
// seven, which gives 60 for row 1 and 360 for the last. The negative penalties row takes the full
// 50 too.
TEST_F(SummaryTest, RowsOfNothingRevealInTenFramesOthersInFifty) {
  // Last place, no prize: the first row is 0, the skill points 50.
  scene->m_totalSkillPoints = 50;
  Summary* s = OpenSummary(8);
  ASSERT_EQ(s->m_rowCount, 8);
  EXPECT_EQ(s->m_rows[0].value, 0);
  EXPECT_EQ(s->m_revealFrames[0], 10);
  EXPECT_EQ(s->m_revealFrames[1], 60);
  EXPECT_EQ(s->LastRevealFrame(), 60 + 5 * 50 + 50);
}

// Each call takes one of ten steps and applies it to its own range. The fourth call is three
// tenths of the way, so a counter from 1000 to 2000 shows 1300 although it was not called before.
TEST_F(SummaryTest, TheCounterMovesOneSharedCountdown) {
  Summary s(CCarTiming{}, 1);
  EXPECT_EQ(s.increaseNr(-1, -1, -1), 0);
  EXPECT_EQ(s.increaseNr(0, 100, 10), 0);
  EXPECT_EQ(s.increaseNr(0, 100, 10), 10);
  EXPECT_EQ(s.increaseNr(0, 100, 10), 20);
  // A second counter in the same frame moves the same countdown on.
  EXPECT_EQ(s.increaseNr(1000, 2000, 10), 1300);
  // A length of 0 or a start of -1 gives the end value at once.
  EXPECT_EQ(s.increaseNr(5, 7, 0), 7);
  EXPECT_EQ(s.increaseNr(-1, 7, 10), 7);
  // Four of the ten steps are used above, so six more bring the countdown to 0, and the next call
  // gives the end value.
  for (int i = 0; i < 6; ++i) s.increaseNr(0, 100, 10);
  EXPECT_EQ(s.m_countdown, 0);
  EXPECT_EQ(s.increaseNr(0, 100, 10), 100);
}

TEST_F(SummaryTest, ATapCompletesTheRowsTheNextShowsTheUnlocksWithTheNewCitySound) {
  // The first win opens city 1's first event, a new city.
  Trees({}, {{1, {{kEvent, 1, 0}}}});
  Summary* s = OpenSummary();
  EXPECT_EQ(s->m_page, Summary::kPageEarnings);
  EXPECT_LT(s->m_pageTimer, s->LastRevealFrame());
  EXPECT_EQ(s->m_newCities, 1);
  Touch();
  // The first tap moves the page timer past the last reveal and does not turn the page.
  EXPECT_GE(s->m_pageTimer, s->LastRevealFrame());
  EXPECT_EQ(s->m_page, Summary::kPageEarnings);
  // Drops the sounds heard so far, so the list below belongs to the second tap.
  menu.ClearRecords();
  Touch();
  EXPECT_EQ(s->m_page, Summary::kPageUnlocked);
  const auto sounds = menu.SoundsStarted();
  EXPECT_TRUE(Has(sounds, 150));
  EXPECT_TRUE(Has(sounds, 184));
  EXPECT_EQ(menu.TopId(), STATE_RACE_SUMMARY);
  // The unlocked page is the last: the next tap leaves.
  Touch();
  EXPECT_EQ(menu.TopId(), STATE_END_RACE);
}

TEST_F(SummaryTest, AQuickRaceLeavesFromTheEarningsAndTakesBackWhatItCredited) {
  game->m_careerRace = 0;
  Summary* s = OpenSummary();
  // The credit is made as the summary opens and undone as it leaves, so the profile holds the
  // 4,300 between the two.
  EXPECT_EQ(profile->m_money, kMoney + 4300);
  Touch();  // completes the rows
  Touch();
  EXPECT_EQ(profile->m_money, kMoney);
  EXPECT_EQ(profile->m_totalPoints, 0);
  EXPECT_EQ(menu.TopId(), STATE_END_RACE);
  // No bytes means that there is no saved profile to read.
  EXPECT_TRUE(SavedProfile().empty()) << "a quick race saves nothing";
  EXPECT_EQ(profile->m_wins[0], 0);
  (void)s;
}

TEST_F(SummaryTest, ALostRaceShowsNoRowsCreditsNothingAndLeavesAtTheFirstTap) {
  // Must be set before the summary opens, because the page and the rows are settled at that point.
  scene->m_won = false;
  Summary* s = OpenSummary();
  EXPECT_EQ(s->m_page, Summary::kPageLost);
  EXPECT_EQ(s->m_rowCount, 0);
  EXPECT_EQ(s->m_earned, 0);
  EXPECT_EQ(profile->m_money, kMoney);
  EXPECT_EQ(profile->m_wins[0], 0);
  Touch();
  EXPECT_EQ(menu.TopId(), STATE_END_RACE);
  EXPECT_FALSE(SavedProfile().empty()) << "a career race saves even when lost";
}

// Unlocks come from a rise in the completion level or in the number of events won, so the setup
// leaves neither any room to rise. The unlocked page is still shown, with nothing on it, before
// the summary leaves.
TEST_F(SummaryTest, ARaceThatRaisesNothingUnlocksNothing) {
  // Already won, and at the last completion level already.
  profile->m_totalPoints = 100000;
  profile->m_completionLevel = 48;
  // The event's own mark and the count are set together: with the event already marked as won,
  // this win does not raise the count.
  profile->SetEventWon(0, 0);
  profile->m_eventsWon = 1;
  Summary* s = OpenSummary();
  EXPECT_FALSE(s->m_hasUnlocks);
  EXPECT_EQ(s->m_newCars + s->m_newGirls + s->m_newEvents + s->m_newTuningCount + s->m_newDecalCount, 0);
  Touch();
  Touch();
  EXPECT_EQ(s->m_page, Summary::kPageUnlocked);
  Touch();
  EXPECT_EQ(menu.TopId(), STATE_END_RACE) << "no new car: the end-of-race screen";
}

// The first list is keyed by completion level, the second by events won. Level 4 takes in the
// entries at 2 and 4 but not car 3 at 6. Car 20 stands in both lists and counts once; the girl at
// level 3 is reached, the one at 9 is not.
TEST_F(SummaryTest, UnlocksByEitherTreeAreCountedOnceEach) {
  // 4,300 points: level 0 to 4. The first win: events won 0 to 1.
  Trees({{2, {{kCar, 20, 0}, {kKit, 3, 1}, {kEvent, 2, 1}}}, {4, {{kCar, 11, 0}, {kKit, 3, 2}}}, {6, {{kCar, 3, 0}}}},
        {{1, {{kCar, 20, 0}, {kDecal, 7, 0}, {kKit, 0, 0}, {kEvent, 2, 2}}}});
  game->m_girlUnlockLevel[0] = 3;
  game->m_girlUnlockLevel[1] = 9;
  Summary* s = OpenSummary();
  EXPECT_EQ(s->m_levelBefore, 0);
  EXPECT_EQ(profile->m_completionLevel, 4);
  EXPECT_EQ(s->m_newCars, 2) << "car 20 by both trees, car 11";
  EXPECT_EQ(s->m_newGirls, 1);
  EXPECT_EQ(s->m_newTuningCount, 3);
  // One bit for each kit number: kits 1 and 2 of index 3 give 0b110, kit 0 of index 0 gives 0b1.
  EXPECT_EQ(s->m_newTuning[3], 0b110u);
  EXPECT_EQ(s->m_newTuning[0], 0b1u);
  // City 2's slots 1 and 2 hold types 10 and 11.
  EXPECT_EQ(s->m_newEvents, 2);
  EXPECT_EQ(s->m_newEventTypes[10], 1);
  EXPECT_EQ(s->m_newEventTypes[11], 1);
  EXPECT_EQ(std::vector<int>(s->m_newDecals, s->m_newDecals + s->m_newDecalCount), std::vector<int>{7});
  EXPECT_TRUE(s->m_hasUnlocks);
}

TEST_F(SummaryTest, TypeTwelveHasItsOwnMarkAndAnUnknownTypeNone) {
  Trees({}, {{1, {{kEvent, 1, 0}, {kEvent, 1, 1}}}});
  game->m_scenes[1].eventSlots[0][0] = 12;
  game->m_scenes[1].eventSlots[1][0] = 13;
  Summary* s = OpenSummary();
  // The event of type 13 is left out of the total as well as of the marks.
  EXPECT_EQ(s->m_newEvents, 1);
  EXPECT_EQ(s->m_newEventTypes[12], 1);
  EXPECT_EQ(s->m_newTuningCount, 0);
  EXPECT_EQ(s->m_newDecalCount, 0);
  // Two events of the same city open it once.
  EXPECT_EQ(s->m_newCities, 1);
}

TEST_F(SummaryTest, OnlyTheLowestNewGirlsMovieIsPushedFromTheUnlockedPage) {
  // Out of reach: this race's 4,300 points lead to level 4. Girls 2 and 3, at levels 2 and 1, are
  // within it.
  game->m_girlUnlockLevel[0] = 9;
  game->m_girlUnlockLevel[2] = 2;
  game->m_girlUnlockLevel[3] = 1;
  g_nCrtMovie = 0;
  Summary* s = OpenSummary();
  EXPECT_EQ(s->m_newGirls, 2);
  Touch();
  Touch();
  EXPECT_EQ(s->m_page, Summary::kPageUnlocked);
  EXPECT_TRUE(s->m_movieShown);
  EXPECT_EQ(g_nCrtMovie, 3) << "girl 2, the lowest-numbered newly unlocked (girl 3 came at a lower level)";
  g_nCrtMovie = 0;
  // Draws the page once more by hand; m_movieShown is already set, so the cleared movie number
  // must stay 0.
  s->DrawPageUnlocked();
  EXPECT_EQ(g_nCrtMovie, 0) << "one movie a summary";
}

// The three taps complete the rows, turn to the unlocked page and leave it. With a new car the way
// out is the new-cars screen instead of the end of the race, and the profile is already saved by
// then.
TEST_F(SummaryTest, ACareerSummarySavesAndShowsTheNewCarsWhenThereAreAny) {
  Trees({{2, {{kCar, 20, 0}}}}, {});
  OpenSummary();
  Touch();
  Touch();
  Touch();
  EXPECT_EQ(menu.TopId(), STATE_NEW_CARS);
  const std::vector<uint8_t> saved = SavedProfile();
  EXPECT_FALSE(saved.empty());
  auto* cars = static_cast<GS_NewUnlockedCarsMenu*>(menu.Top());
  // The next screen is given the level and wins from before the race. From level 0 to 4 it finds
  // the one car at level 2.
  EXPECT_EQ(cars->m_levelBefore, 0);
  EXPECT_EQ(cars->m_wonBefore, 0);
  EXPECT_EQ(cars->m_newCarCount, 1);
}

}  // namespace
