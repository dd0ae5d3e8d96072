// Career progression on a builder-written "gamecfg.bar": completion levels, the unlock
// trees, city and event locks, events won, the vocabulary and the replay's events.
#include <gtest/gtest.h>

#include "CareerFixture.h"
#include "Lib3D/GameCameras/CGameCamera.h"
#include "Scene/Scene.h"

namespace {

using kvtest::CareerRaceType;
using kvtest::CareerTest;
using kvtest::Profile;
using kvtest::Threshold;

// GetCompletionPercent gives a level, not a percentage: the index of the last threshold reached,
// or -1 below the first. One point short of Threshold(6) is therefore still level 5, and any total
// past Threshold(48) stays at 48.
TEST_F(CareerTest, CompletionLevelCountsTheThresholdsReached) {
  const struct {
    int points, level;
  } cases[] = {{Threshold(0) - 1, -1}, {Threshold(0), 0}, {Threshold(5), 5},    {Threshold(6) - 1, 5},
               {Threshold(48) - 1, 47}, {Threshold(48), 48}, {210000000, 48}, {-5, -1}};
  for (const auto& c : cases) {
    Profile()->m_totalPoints = c.points;
    EXPECT_EQ(game->GetCompletionPercent(), c.level) << c.points;
  }
  // Thresholds changed under the same points move the level too.
  Profile()->m_totalPoints = Threshold(5);
  ASSERT_EQ(game->GetCompletionPercent(), 5);
  // Raising threshold 5 one point above the total leaves threshold 4 as the last one reached. A
  // level remembered for an unchanged point total would still answer 5 here.
  game->m_completionThresholds[5] = Threshold(5) + 1;
  EXPECT_EQ(game->GetCompletionPercent(), 4);
}

// The result tells whether the level rose, not whether it was stored. Falling from level 5 to 2
// returns false, yet m_completionLevel becomes 2 while m_highestCompletionLevel keeps 5.
TEST_F(CareerTest, UpdateCompletionLevelStoresItAndKeepsTheHighest) {
  Profile()->m_totalPoints = Threshold(5);
  EXPECT_TRUE(game->UpdateCompletionLevel());
  EXPECT_FALSE(game->UpdateCompletionLevel());
  Profile()->m_totalPoints = Threshold(2);
  EXPECT_FALSE(game->UpdateCompletionLevel());
  EXPECT_EQ(Profile()->m_completionLevel, 2);
  EXPECT_EQ(Profile()->m_highestCompletionLevel, 5);
}

// At level zero city 0 has slots 0 and 1 open and city 1 has slot 0, which makes two open cities,
// with ids 0 and 1. Cars 10 and 11 are the starting cars; 12 must stay unowned.
TEST_F(CareerTest, NewCareerGetsLevelZeroOnly) {
  CGameSettings* p = Profile();
  EXPECT_EQ(p->m_ownedCars[10], 1);
  EXPECT_EQ(p->m_ownedCars[11], 1);
  EXPECT_EQ(p->m_ownedCars[12], 0);
  EXPECT_FALSE(game->isCityEventLocked(0, 0));
  EXPECT_FALSE(game->isCityEventLocked(0, 1));
  EXPECT_TRUE(game->isCityEventLocked(0, 2));
  EXPECT_FALSE(game->isCityEventLocked(1, 0));
  EXPECT_TRUE(game->IsCityLocked(2));
  EXPECT_EQ(game->GetUnlockedCitiesCount(), 2);
  EXPECT_EQ(game->GetUnlockedCityEventsCount(0), 2);
  EXPECT_EQ(game->GetFirstUnlockedCityId(), 0);
  EXPECT_EQ(game->GetLastUnlockedCityId(), 1);
}

// UpdateTracksUnlocking applies the nodes reached at level 5. Kits are numbered 3 * type + level,
// so 3 * 1 + 2 is kit 5, the third kit of type 1, and it records the completion level that opened
// it.
TEST_F(CareerTest, LaterLevelsOpenEventsAndKitsButGiveNoCar) {
  ReachLevel(5);
  game->UpdateTracksUnlocking(0, 0);
  EXPECT_EQ(Profile()->m_ownedCars[12], 0);
  EXPECT_FALSE(game->IsCityLocked(2));
  EXPECT_FALSE(game->isCityEventLocked(0, 2));
  EXPECT_EQ(game->GetTuningKitUnlockLevel(3 * 1 + 2), 5);
  // The mark only for the city that was locked.
  EXPECT_EQ(game->m_newCityMarks[2], 1);
  // City 0 also gained slot 2 in this update, but it already had open slots, so it gets no mark.
  EXPECT_EQ(game->m_newCityMarks[0], 0);
  EXPECT_EQ(game->GetLastUnlockedCityId(), 2);
}

// Only open slots count. In city 0 these are 0 and 1: with 0 won the answer is 1, and with both
// won it falls back to the highest open slot, again 1. A fully locked city and a city outside the
// table both give -1.
TEST_F(CareerTest, NextEventSlotPrefersUnwonThenTheHighestUnlocked) {
  EXPECT_EQ(game->GetNextEventSlotToPlay(0), 0);
  Profile()->SetEventWon(0, 0);
  EXPECT_EQ(game->GetNextEventSlotToPlay(0), 1);
  Profile()->SetEventWon(0, 1);
  EXPECT_EQ(game->GetNextEventSlotToPlay(0), 1);
  EXPECT_EQ(game->GetNextEventSlotToPlay(4), -1);
  EXPECT_EQ(game->GetNextEventSlotToPlay(99), -1);
}

TEST_F(CareerTest, ACityIsLockedOnlyWhileAllFourSlotsAre) {
  EXPECT_TRUE(game->IsCityLocked(3));
  // Lock bytes are laid out four to a city, so 4 * 3 + 2 is byte 14, slot 2 of city 3. Zero means
  // open, and one open slot is enough to open the city.
  game->m_cityEventLocks[4 * 3 + 2] = 0;
  EXPECT_FALSE(game->IsCityLocked(3));
  // Indices outside the table answer "not locked", so a caller can't use this query as a range
  // check.
  for (int city : {kvtest::kCities, 11, 12, 1000, -1}) EXPECT_FALSE(game->IsCityLocked(city)) << city;
  // DoUnlockCity returns 1 only when it changes something: a second call, or a city outside the
  // table, gives 0.
  EXPECT_EQ(game->DoUnlockCity(4), 1);
  EXPECT_FALSE(game->isCityEventLocked(4, 0));
  EXPECT_EQ(game->DoUnlockCity(4), 0);
  EXPECT_EQ(game->DoUnlockCity(kvtest::kCities), 0);
}

// m_unlockAll is applied when the locks are queried and is never written into them. Clearing the
// flag thus brings back the real career, and the saved bytes stay the same with it on.
TEST_F(CareerTest, UnlockAllOpensEverythingButLeavesTheLockBytes) {
  const std::vector<uint8_t> before = Saved();
  unsigned char locks[48];
  std::memcpy(locks, game->m_cityEventLocks, sizeof locks);
  game->m_unlockAll = 1;
  for (int c = 0; c < kvtest::kCities; ++c) {
    EXPECT_FALSE(game->IsCityLocked(c));
    for (int s = 0; s < 4; ++s) EXPECT_FALSE(game->isCityEventLocked(c, s));
  }
  EXPECT_EQ(game->GetUnlockedCitiesCount(), kvtest::kCities);
  EXPECT_EQ(std::memcmp(locks, game->m_cityEventLocks, sizeof locks), 0);
  EXPECT_EQ(Saved(), before);
}

// UpdateEventsWon finds the slot from the current m_city and m_raceType, so both must be set
// first. Winning the same event again returns false and leaves the counter at 1, which matters
// because m_eventsWon drives tree B.
TEST_F(CareerTest, AnEventIsWonOnceForTheCareer) {
  game->m_city = 1;
  game->m_raceType = CareerRaceType(1, 0);
  EXPECT_TRUE(game->UpdateEventsWon());
  EXPECT_EQ(Profile()->m_eventsWon, 1);
  EXPECT_TRUE(Profile()->IsEventWon(1, 0));
  EXPECT_FALSE(game->UpdateEventsWon());
  EXPECT_EQ(Profile()->m_eventsWon, 1);
  // A race type the city does not hold.
  game->m_raceType = CareerRaceType(2, 0);
  // The type belongs to city 2 while m_city is still 1, so no slot matches: the call logs one
  // assertion and counts nothing.
  EXPECT_FALSE(game->UpdateEventsWon());
  EXPECT_EQ(Asserts("UpdateEventsWon"), 1);
}

// Tree B opens by events won, tree A by completion level. A kit opened through tree B records
// level 0, which any career satisfies, so it outlives Reset. Kit 5 from tree A keeps its level 5,
// and the reset career is below that, so it locks again.
TEST_F(CareerTest, TreeBKitStaysOpenAfterACareerReset) {
  Profile()->m_eventsWon = 1;
  ReachLevel(5);
  game->UpdateTracksUnlocking(0, 0);
  EXPECT_EQ(game->GetTuningKitUnlockLevel(0 * 3 + 1), 0);
  EXPECT_FALSE(game->isCityEventLocked(3, 0));
  Profile()->Reset();
  EXPECT_EQ(game->GetTuningKitUnlockLevel(0 * 3 + 1), 0);
  EXPECT_FALSE(game->IsTuningKitLocked(0, 0, 1));
  // A level from tree A stays what the career must reach again.
  EXPECT_EQ(game->GetTuningKitUnlockLevel(1 * 3 + 2), 5);
  EXPECT_TRUE(game->IsTuningKitLocked(0, 1, 2));
  EXPECT_TRUE(game->isCityEventLocked(3, 0));
}

// The last argument picks the tree: 0 for completion levels, 1 for events won, and 2 matches
// neither. A node not yet reached answers 100, so slot 0 of city 2 gives 100 first and 5 once
// level 5 is reached.
TEST_F(CareerTest, EventUnlockLevelsComeFromReachedNodes) {
  EXPECT_EQ(game->getEventUnlockLevel(0, 1, 0), 0);
  EXPECT_EQ(game->getEventUnlockLevel(2, 0, 0), 100);
  ReachLevel(5);
  EXPECT_EQ(game->getEventUnlockLevel(2, 0, 0), 5);
  EXPECT_EQ(game->getEventUnlockLevel(3, 0, 1), 100);
  Profile()->m_eventsWon = 3;
  EXPECT_EQ(game->getEventUnlockLevel(3, 0, 1), 1);
  EXPECT_EQ(game->getEventUnlockLevel(1, 1, 1), 3);
  EXPECT_EQ(game->getEventUnlockLevel(1, 1, 0), 100);
  EXPECT_EQ(game->getEventUnlockLevel(2, 0, 2), 100);
}

TEST_F(CareerTest, SlotAndTypeLookupsAnswerOutsideTheirRanges) {
  EXPECT_EQ(game->GetSlotIdxForCityEventTypePair(2, CareerRaceType(2, 3)), 3);
  EXPECT_EQ(game->GetTypeForCityEventSlotPair(2, 3), CareerRaceType(2, 3));
  // The valid lookups must log nothing, so that the counts below come from the bad calls alone.
  EXPECT_EQ(log.Count("ASSERT"), 0);
  EXPECT_EQ(game->GetSlotIdxForCityEventTypePair(-1, 1), -1);
  EXPECT_EQ(game->GetSlotIdxForCityEventTypePair(kvtest::kCities, 1), -1);
  EXPECT_EQ(game->GetSlotIdxForCityEventTypePair(0, 13), -1);
  EXPECT_EQ(Asserts("GetSlotIdxForCityEventTypePair"), 3);
  EXPECT_EQ(game->GetTypeForCityEventSlotPair(0, 4), -1);
  EXPECT_EQ(game->GetTypeForCityEventSlotPair(100000, 0), -1);
  EXPECT_EQ(Asserts("GetTypeForCityEventSlotPair"), 2);
  // Both calls return -1, but only the argument 0 logs an assertion; 2 is an accepted value with
  // no answer.
  EXPECT_EQ(game->GetUnlockedBy(2), -1);
  EXPECT_EQ(Asserts("GetUnlockedBy"), 0);
  EXPECT_EQ(game->GetUnlockedBy(0), -1);
  EXPECT_EQ(Asserts("GetUnlockedBy"), 1);
}

// City, slot and found are output references. Slot 0 of city 1 is already won, so the search
// reports slot 1. The second call starts with found still true from the first.
TEST_F(CareerTest, TraverseUnlockTreeFindsTheFirstUnwonSlot) {
  int city = -1, slot = -1;
  bool found = false;
  Profile()->SetEventWon(1, 0);
  EXPECT_EQ(game->TraverseUnlockTree(1, city, slot, found), 1);
  EXPECT_TRUE(found);
  EXPECT_EQ(city, 1);
  EXPECT_EQ(slot, 1);
  EXPECT_EQ(game->TraverseUnlockTree(2, city, slot, found), 1);
  EXPECT_EQ(city, 1);
}

// String 1541 is the fallback for types without a name or tip, including negative ones. Types 9
// and 12 have their own names but share tip 3129.
TEST(CareerVocabulary, RaceTypeStringsAndCityIds) {
  const int names[14] = {1541, 1383, 1385, 1387, 1394, 1392, 1396, 1398, 1400, 1389, 1402, 1404, 1390, 1541};
  const int tips[14] = {1541, 3119, 3133, 1541, 1541, 3131, 3127, 3123, 3125, 3129, 3121, 1541, 3129, 1541};
  for (int t = 0; t < 14; ++t) {
    EXPECT_EQ(Game::getRaceTypeStringID(t, true), names[t]) << t;
    EXPECT_EQ(Game::getEventTipShort(t), tips[t]) << t;
  }
  EXPECT_EQ(Game::getRaceTypeStringID(-7, false), 1541);
  // City ids run from 1 to 12 as the string id less 1225, so 1226 is city 1 and 1237 is city 12.
  // The ids just outside that range give -1.
  EXPECT_EQ(Game::GetCityIdFromString(1226), 1);
  EXPECT_EQ(Game::GetCityIdFromString(1237), 12);
  EXPECT_EQ(Game::GetCityIdFromString(1238), -1);
  EXPECT_EQ(Game::GetCityIdFromString(1225), -1);
  EXPECT_EQ(Game::GetCarIdFromString(1290), 5);
}

// The pick is random, hence the 50 draws against the range 0 to 3. When no scene belongs to the
// wanted region, both pickers return 0 instead of failing.
TEST_F(CareerTest, RandomSceneIdxPicksARegionScene) {
  for (int i = 0; i < 50; ++i) {
    const int idx = game->GetRandomSceneIdx_EU();
    EXPECT_GE(idx, 0);
    EXPECT_LT(idx, 4);
  }
  for (int c = 0; c < kvtest::kCities; ++c) game->m_scenes[c].regionStringId = 1238;
  EXPECT_EQ(game->GetRandomSceneIdx_EU(), 0);
  EXPECT_EQ(game->GetRandomSceneIdx_US(), 0);
}

// ------------------------------------------------------------------ race results and replay events

class CareerRaceTest : public CareerTest {
 protected:
  void SetUp() override {
    CareerTest::SetUp();
    game->m_scene = new Scene;
    // The scene's own camera is deleted before its pointer is replaced, or it would leak. The
    // replacement is a member of the fixture.
    delete game->m_scene->m_camera;
    game->m_scene->m_camera = &camera;
    game->m_scene->m_racerCount = 8;
  }
  void TearDown() override {
    // The camera is a fixture member and not a heap object, so the scene must let go of it before
    // the base teardown runs; deleting it there would be undefined behaviour.
    game->m_scene->m_camera = nullptr;
    CareerTest::TearDown();
  }
  CGameCamera camera;
};

TEST_F(CareerRaceTest, EachReplayEventKind) {
  game->ActivateFrameEvents(1, 4);
  EXPECT_EQ(camera.m_view, 4);
  // Views out of range are ignored, so the view set by the valid event stays.
  for (int wild : {7, -1, 1 << 30}) game->ActivateFrameEvents(1, wild);
  EXPECT_EQ(camera.m_view, 4);

  // Kind 2 packs one rank into each four bits, lowest first: 0x87654321 gives racer 0 rank 1 and
  // racer 7 rank 8.
  game->ActivateFrameEvents(2, static_cast<int>(0x87654321u));
  for (int i = 0; i < 8; ++i) EXPECT_EQ(game->m_scene->m_racerRanks[i], i + 1) << i;
  // With three racers only the three lowest ranks are written, so racer 3 keeps its earlier 4.
  game->m_scene->m_racerCount = 3;
  game->ActivateFrameEvents(2, 0);
  EXPECT_EQ(game->m_scene->m_racerRanks[2], 0);
  EXPECT_EQ(game->m_scene->m_racerRanks[3], 4);
  game->m_scene->m_racerCount = 1000;  // more racers than ranks
  // All bits set gives rank 15 for each racer. The loop has to stop at the eight ranks the value
  // can hold, whatever the racer count says.
  game->ActivateFrameEvents(2, -1);
  EXPECT_EQ(game->m_scene->m_racerRanks[7], 15);

  // Power-ups, sounds in and out of the pack, and kinds that mean nothing.
  for (int kind : {4, 8, 0, 3, 9, -1, 1000})
    for (int value : {0, 186, 187, -1, 1 << 31}) game->ActivateFrameEvents(kind, value);
  EXPECT_EQ(camera.m_view, 4);
  EXPECT_EQ(game->m_scene->m_racerRanks[7], 15);
}

// Type 12 takes its rank from the scene's m_playerFinalRank; type 13 gives 0 even though that rank
// is still 2.
TEST_F(CareerRaceTest, ResultsAskTheScene) {
  EXPECT_FALSE(game->GameWonByType());
  game->m_scene->m_playerFinalRank = 2;
  game->m_raceType = 12;
  EXPECT_EQ(game->GameRankByType(), 2);
  game->m_raceType = 13;
  EXPECT_EQ(game->GameRankByType(), 0);
}

}  // namespace

namespace {

// Entries naming nothing the tables hold are skipped (logged); the tables beside them stay.
TEST_F(CareerTest, TreeEntriesOutsideTheTablesChangeNothing) {
  content::GameConfigFile cfg = kvtest::CareerConfig();
  using E = content::CfgUnlockEntry;
  // Some entries have a bad part that would still give a valid flat index: city 0 slot 4 is lock
  // byte 4, city 1's first slot, and kit type 3 level -1 is kit 8. Each part therefore needs its
  // own range check.
  const std::vector<E> wild = {E{1, 100, 0},  E{1, -1, 0},        E{1, 1 << 30, 0}, E{5, kvtest::kCities, 0},
                               E{5, 12, 0},   E{5, -1, 0},        E{5, 0, 4},       E{5, 0, -1},
                               E{2, 10, 0},   E{2, 9, 3},         E{2, -1, 2},      E{2, 3, -1},
                               E{3, 999, 0},  E{4, -5, 0},        E{7, 1, 1},       E{5, -(1 << 30), 1 << 30}};
  // Level 0 is reached at once, so the Reset below runs through these entries in both trees.
  cfg.treeA.push_back({0, wild});
  cfg.treeB.push_back({0, wild});
  LoadConfig(cfg);
  CGameSettings* p = Profile();
  p->Reset();
  unsigned char owned[100];
  std::memcpy(owned, p->m_ownedCars, sizeof owned);
  // Tree A logs 3 cars, 6 city events and 4 kits, which is 13. Tree B logs the same without the
  // cars, which is 10. The entries of kinds 3, 4 and 7 log nothing.
  EXPECT_EQ(log.Count("Career", "skipped"), 13 + 10);  // tree B gives no cars
  EXPECT_EQ(owned[10] + owned[11], 2);
  int ownedCount = 0;
  for (unsigned char o : owned) ownedCount += o;
  // Summing the whole array shows that no bad index marked some other car as owned.
  EXPECT_EQ(ownedCount, 2);
  EXPECT_TRUE(game->isCityEventLocked(0, 3));
  EXPECT_EQ(game->GetUnlockedCitiesCount(), 2);
  for (unsigned char mark : game->m_newCityMarks) EXPECT_EQ(mark, 0);
  for (int k = 0; k < 30; ++k) EXPECT_EQ(game->GetTuningKitUnlockLevel(k), 100) << k;
  // The queries look the wild entries up without indexing anything.
  EXPECT_EQ(game->getEventUnlockLevel(kvtest::kCities, 0, 0), 0);
  EXPECT_EQ(game->getEventUnlockLevel(-1, 0, 1), 0);
  EXPECT_EQ(game->getCarUnlockLevel(100, 0), 0);
  // This query answers "locked" outside the table, the opposite of IsCityLocked.
  EXPECT_EQ(game->isCityEventLocked(12, 0), true);
  EXPECT_EQ(game->GetUnlockedCityEventsCount(-1), 0);
}

}  // namespace
