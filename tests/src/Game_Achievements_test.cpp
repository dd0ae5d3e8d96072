// The sixteen achievements on the career fixture: progress, race type 12, unlocking and
// the blink, the speed unit, the computed ones and the profile round trip.
#include <gtest/gtest.h>

#include <vector>

#include "CareerFixture.h"

namespace {

using kvtest::CareerTest;
using kvtest::Profile;

// The filter sits in the setters: in race type 12, writes to 0 and 8 are dropped without an error,
// while 3 and 6 accept theirs.
TEST_F(CareerTest, RaceType12CountsPowerUpsButNotTrafficCrashes) {
  game->m_raceType = 12;
  Game::IncAchievementCrtStatus(6);
  Game::IncAchievementCrtStatus(8);
  Game::SetAchievementCrtStatus(0, 5);
  Game::SetAchievementCrtStatus(3, 700);
  EXPECT_EQ(Game::GetAchievementCrtStatus(6), 1);
  EXPECT_EQ(Game::GetAchievementCrtStatus(8), 0);
  EXPECT_EQ(Game::GetAchievementCrtStatus(0), 0);
  EXPECT_EQ(Game::GetAchievementCrtStatus(3), 700);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(Game::CanAchievementBeUnlocked(i), i >= 1 && i <= 6) << i;
  // The filter follows the current race type, so achievement 8 counts again as soon as the type
  // changes.
  game->m_raceType = 3;
  Game::IncAchievementCrtStatus(8);
  EXPECT_EQ(Game::GetAchievementCrtStatus(8), 1);
}

TEST_F(CareerTest, ATargetReachedUnlocksAndBlinksFor51Updates) {
  Game::SetAchievementCrtStatus(1, 0);
  Game::UpdateAchievements();
  EXPECT_TRUE(Game::IsAchievementLocked(1));
  Game::IncAchievementCrtStatus(1);  // target 1
  Game::UpdateAchievements();
  EXPECT_FALSE(Game::IsAchievementLocked(1));
  EXPECT_TRUE(Game::IsAchievementNewUnlocked(1));
  // The unlocking update leaves the blink counter at 0 and each later one adds 1. After these 50
  // it is still new; the next update ends the blink and sets the counter back to 0.
  for (int i = 0; i < 50; ++i) Game::UpdateAchievements();
  EXPECT_TRUE(Game::IsAchievementNewUnlocked(1));
  Game::UpdateAchievements();
  EXPECT_FALSE(Game::IsAchievementNewUnlocked(1));
  // Bit 1 means locked, bit 2 blinking and bit 4 new in the menu. The last one outlives the blink
  // until the reset below clears it.
  EXPECT_EQ(Game::m_achievements[1].flags, 4);
  EXPECT_EQ(Game::m_achievements[1].blink, 0);
  // Unlocked for good, whatever the value does.
  Game::SetAchievementCrtStatus(1, 0);
  Game::UpdateAchievements();
  EXPECT_FALSE(Game::IsAchievementLocked(1));
  Game::ResetAchievementsNewMenuFlags();
  EXPECT_EQ(Game::m_achievements[1].flags, 0);
}

TEST_F(CareerTest, TopSpeedShowsInTheSpeedUnitButUnlocksOnKmh) {
  Profile()->m_speedUnit = 1;
  Game::SetAchievementCrtStatus(4, 406);
  EXPECT_EQ(Game::GetAchievementTargetStatus(4), 250);
  // Value and target are both converted for display, 406 to 249 and 407 to 250, while the stored
  // value stays as set. The unlock compares 406 with 407, so the display unit has no part in it.
  EXPECT_EQ(Game::GetAchievementCrtStatus(4), 249);
  EXPECT_EQ(Game::GetSpeedDemonCrtValue(), 406);
  EXPECT_FALSE(Game::CheckUnlockCondition(4));
  Game::SetAchievementCrtStatus(4, 407);
  EXPECT_EQ(Game::GetAchievementCrtStatus(4), 250);
  EXPECT_TRUE(Game::CheckUnlockCondition(4));
  Profile()->m_speedUnit = 0;
  EXPECT_EQ(Game::GetAchievementTargetStatus(4), 407);
  EXPECT_EQ(Game::GetAchievementCrtStatus(4), 407);
}

TEST_F(CareerTest, TheComputedAchievementsCountWhatIsUnlocked) {
  EXPECT_EQ(Game::GetAchievementTargetStatus(12), kvtest::kBaseCars - 1);
  EXPECT_EQ(Game::GetAchievementTargetStatus(14), kvtest::kCities);
  // These values are counted when asked for: nothing in this test stores them.
  EXPECT_EQ(Game::GetAchievementCrtStatus(12), 3);  // models 10, 11 and tree B's 13
  EXPECT_EQ(Game::GetAchievementCrtStatus(14), 2);
  EXPECT_FALSE(Game::CheckUnlockCondition(14));
  game->m_unlockAll = 1;
  EXPECT_EQ(Game::GetAchievementCrtStatus(13), 5);
  EXPECT_TRUE(Game::CheckUnlockCondition(12));
  EXPECT_TRUE(Game::CheckUnlockCondition(13));
  EXPECT_TRUE(Game::CheckUnlockCondition(14));
  // Equals the number of conditions confirmed just above: 12, 13 and 14.
  EXPECT_EQ(Game::GetAchievementCrtStatus(15), 3);
}

// Achievement 12 asks for every car but one: a table of which cars stay locked, the others
// opened as add-ons, with the profile's level below every unlock.
TEST_F(CareerTest, AllCarsButOneOpenAchievementTwelve) {
  Profile()->m_completionLevel = -5;
  // Which car is locked does not matter, just how many: one leaves the count at the target of
  // kBaseCars - 1, two leave it one short.
  const struct {
    std::vector<int> locked;
    bool open;
  } cases[] = {{{}, true},    {{0}, true},       {{28}, true},      {{0, 1}, false},
               {{27, 28}, false}, {{0, 28}, false}, {{5, 17, 26}, false}};
  for (const auto& c : cases) {
    // Opens every car again before locking this row's, so locks from earlier rows do not add up.
    for (int i = 0; i < kvtest::kBaseCars; ++i) game->m_cars[i].package = 1;
    for (int i : c.locked) game->m_cars[i].package = 0;
    EXPECT_EQ(Game::CheckUnlockCondition(12), c.open) << c.locked.size();
    EXPECT_EQ(Game::GetAchievementCrtStatus(12), kvtest::kBaseCars - static_cast<int>(c.locked.size()));
  }
}

TEST_F(CareerTest, TheLastOfFourteenUnlocksFifteenAndCarTwentyEight) {
  // Written straight into the table, which bypasses the setters and leaves the unlocking to the
  // update. The unlock-all switch below meets the computed conditions 12 to 14.
  for (int i = 0; i <= 11; ++i) Game::m_achievements[i].current = Game::m_achievements[i].target;
  game->m_unlockAll = 1;
  const int model = game->GetCarModel(28);
  // A single update must unlock the others and then 15, which depends on them.
  Game::UpdateAchievements();
  for (int i = 0; i < 16; ++i) EXPECT_FALSE(Game::IsAchievementLocked(i)) << i;
  EXPECT_EQ(Game::GetAchievementCrtStatus(15), 15);
  // With the switch still on, the car would count as open anyway. Turning it off shows that the
  // achievement itself granted it.
  game->m_unlockAll = 0;
  EXPECT_TRUE(game->IsCarModelOwned(model, 0));
  EXPECT_FALSE(game->IsCarLocked(model, 0));
}

TEST_F(CareerTest, FifteenWaitsForEveryOther) {
  for (int i = 0; i < 15; ++i) Game::m_achievements[i].flags = 0;
  // Flags of 0 mean unlocked, so 7 is the single one missing. The update must not unlock it
  // either, as its target has not been reached.
  Game::m_achievements[7].flags = 1;
  Game::UpdateAchievements();
  EXPECT_TRUE(Game::IsAchievementLocked(15));
  EXPECT_FALSE(Game::CheckUnlockCondition(15));
}

TEST_F(CareerTest, AProfileLoadRestoresFlagsAndValuesWithBlinksAtZero) {
  Game::SetAchievementCrtStatus(2, 5);
  Game::SetAchievementCrtStatus(11, 1234);
  Game::UpdateAchievements();
  Game::UpdateAchievements();
  // The counter has to be above 0 before saving, or the zero check after loading would prove
  // nothing.
  ASSERT_EQ(Game::m_achievements[2].blink, 1);
  ASSERT_EQ(game->SaveData(true), 0);
  // Wipes the values in memory, so what is checked next can only come from the saved profile.
  Game::ResetAchievements();
  ASSERT_EQ(game->LoadData(false, false), 0);
  // 6 is blinking plus new in the menu, so the loaded achievement still counts as newly unlocked,
  // with its counter starting over.
  EXPECT_EQ(Game::m_achievements[2].flags, 6);
  EXPECT_EQ(Game::m_achievements[2].current, 5);
  EXPECT_EQ(Game::m_achievements[11].current, 1234);
  EXPECT_EQ(Game::m_achievements[11].target, 5000000);
  for (const AchievementRecord& a : Game::m_achievements) EXPECT_EQ(a.blink, 0);
}

TEST_F(CareerTest, IndicesOutsideTheTableAreRefused) {
  // The last valid record lies next to index 16, so a stray write there would be likely to show in
  // it.
  const AchievementRecord before = Game::m_achievements[15];
  // Covers both neighbours of the valid range and values so large that scaling them by the record
  // size would exceed 32 bits.
  for (int i : {16, -1, 1 << 30, -(1 << 30)}) {
    Game::SetAchievementCrtStatus(i, 9);
    Game::IncAchievementCrtStatus(i);
    EXPECT_EQ(Game::GetAchievementCrtStatus(i), 0);
    EXPECT_EQ(Game::GetAchievementTargetStatus(i), 0);
    EXPECT_FALSE(Game::CheckUnlockCondition(i));
    // A refused index reads as locked, so a caller does not take it for something earned; the
    // numeric getters answer 0.
    EXPECT_TRUE(Game::IsAchievementLocked(i));
    EXPECT_FALSE(Game::IsAchievementNewUnlocked(i));
  }
  EXPECT_EQ(Game::m_achievements[15].current, before.current);
  EXPECT_GT(log.Count("ASSERT", "src/Game_Achievements:"), 0);
}

}  // namespace
