// The point system on the race harness: its tables read from a written "gamecfg.bar", the
// player's car and one opponent, a money ticker in the scene and the virtual clock.
#include <gtest/gtest.h>

#include <platform/Platform.h>

#include <memory>
#include <string>

#include "CGameSettings.h"
#include "CSingleton.h"
#include "Game.h"
#include "Physics/CCar.h"
#include "PointsSystem/PointSystem.h"
#include "PointsSystem/money_queue.h"
#include "Sprite.h"
#include "content/GameConfig.h"
#include "support/MemoryAssets.h"
#include "support/RaceHarness.h"

namespace {

using E = PointSystem::EEvent;

// Base points, nitro and crime points by event; the rest 0.
content::GameConfigFile Tables() {
  content::GameConfigFile f;
  // Rows not named below stay at four zeros, so those events pay no points, nitro or crime points.
  f.eventPoints.assign(content::kCfgEventRows, {0, 0, 0, 0});
  // The fourth column is 7 in each named row, a value no other column uses, so a read of the wrong
  // column shows up.
  auto row = [&](int e, int16_t points, int16_t nitro, int16_t crime) { f.eventPoints[e] = {points, nitro, crime, 7}; };
  row(0, 100, 10, 0);
  row(2, 5, 0, 0);
  row(9, 300, 20, 0);
  row(10, 500, 0, 0);
  row(11, 50, 0, 40);
  row(12, 0, 0, 60);
  row(13, 150, 0, 0);
  row(15, 400, 0, 0);
  row(21, 250, 0, 0);
  row(24, 1000, 0, 0);
  row(27, 75, 0, 0);
  // Level 1 is reached at 100 crime points and level 5 at 500.
  f.crimeThresholds = {100, 200, 300, 400, 500};
  f.slots = {0, 0, 0, 0, 0, 0, 0, 0};
  for (int g = 0; g < content::kCfgGirls; ++g) f.girls.push_back({0, {0, 0, 0, 0}});
  f.girls[3].bonus[3] = 50;  // girl 3 halves crime points
  for (int type = 0; type < content::kCfgKitTypes; ++type)
    for (int level = 0; level < content::kCfgKitLevels; ++level) {
      content::CfgKit kit;
      kit.category = content::CfgKitCategory(type);
      kit.type = type;
      f.kits.push_back(kit);
    }
  for (int i = 0; i < content::kCfgThresholds; ++i) f.thresholds.push_back(1000 * i);
  return f;
}

// Each test runs with a new PointSystem put in place of the harness game's own. The old object is
// kept and goes back into the game in TearDown, before the new one is deleted and before the
// member h is destroyed, so the game is never left with a dangling pointer.
class PointSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(h.Ready());
    game = h.game();
    kept = game->m_pointSystem;
    points = new PointSystem;
    game->m_pointSystem = points;
    // The tables are loaded through the game but read back through points, so this must follow the
    // swap of m_pointSystem; before it, the load would fill the kept object instead.
    LoadTables(Tables());
    player = h.AddRacer(0, 10);
    other = h.AddRacer(1, 20);
    ASSERT_NE(player, nullptr);
    ASSERT_NE(other, nullptr);
    // With a capacity of 1000 the awards of 10 and 20 fit, and 5 % of it is a round 50.
    player->m_nitroCapacity = other->m_nitroCapacity = 1000;
    game->m_raceType = 1;
    game->m_scene->m_moneyQueue = new CMoneyQueue;
    ticker = game->m_scene->m_moneyQueue;
    // The settings are a singleton shared by the tests, so a girl chosen by an earlier test must
    // be cleared here; her bonus would change the amounts.
    CSingleton<CGameSettings>::GetInstance()->m_selectedGirl = -1;
    points->m_font = &font;
  }
  void TearDown() override {
    // The font is a member of the fixture, not owned by points, so the pointer is taken back
    // before points is deleted.
    points->m_font = nullptr;
    game->m_pointSystem = kept;
    delete points;
  }
  void LoadTables(const content::GameConfigFile& f) {
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(content::WriteGameConfig(f, bytes, &error)) << error;
    kvtest::MemoryAssets assets;
    assets.Add("gamecfg.bar", bytes);
    game->LoadConfigFiles();
  }
  // Takes a plain int so that tests can also send values outside the enum, such as -1 and 31. n is
  // the chain multiplier.
  void Score(CCar* car, int e, int n = 1) { points->ManageEvent(static_cast<E>(e), *car, n); }
  // Only the nitro of the event reached the car: no money, count, takedown or message.
  void ExpectOnlyNitro(float nitro) const {
    EXPECT_FLOAT_EQ(player->m_nitro, nitro);
    EXPECT_EQ(player->m_raceMoney, 0);
    EXPECT_EQ(player->m_eventCounts[9], 0);
    EXPECT_EQ(player->m_takedowns, 0);
    EXPECT_EQ(points->m_count, 0);
  }
  // Walks the m_count live entries from the read index, wrapping at the ring's 50 slots: a read
  // index of 48 with three entries covers slots 48, 49 and 0. Slots outside that span may hold old
  // entries and are not counted.
  int Queued(int e) const {
    int n = 0;
    for (int i = 0; i < points->m_count; ++i) n += points->m_ring[(points->m_readIndex + i) % 50].event == e;
    return n;
  }

  kvtest::RaceHarness h;
  Game* game = nullptr;
  PointSystem* kept = nullptr;
  PointSystem* points = nullptr;
  CMoneyQueue* ticker = nullptr;
  CCar* player = nullptr;
  CCar* other = nullptr;
  Sprite font;  // an empty font: the money entries only need one to exist
};

TEST_F(PointSystemTest, TheTablesComeFromTheConfigurationAndTheOverridesFollowTheRoadsRaceType) {
  EXPECT_EQ(points->GetPoints(9, PointSystem::POINTS_BASE), 300);
  EXPECT_EQ(points->GetPoints(9, PointSystem::POINTS_NITRO), 20);
  EXPECT_EQ(points->GetPoints(11, PointSystem::POINTS_CRIME), 40);
  EXPECT_EQ(points->GetPoints(9, PointSystem::POINTS_FOURTH), 7);
  // An index outside the table gives 0 rather than a read past its end.
  EXPECT_EQ(points->GetPoints(31, PointSystem::POINTS_BASE), 0);
  EXPECT_EQ(points->GetPoints(-1, PointSystem::POINTS_BASE), 0);
  EXPECT_EQ(points->m_crimeThresholds[4], 500);
  game->m_pointOverrides[0] = {6, 9, 999};
  // Both entries name event 9, but just this one carries the map's race type, so the lookup gives
  // 444 in place of the table's 300.
  game->m_pointOverrides[1] = {h.map()->m_raceType, 9, 444};
  game->m_pointOverrideCount = 2;
  EXPECT_EQ(points->GetPoints(9, PointSystem::POINTS_BASE), 444);
  EXPECT_EQ(points->GetPoints(9, PointSystem::POINTS_NITRO), 20) << "overrides are base points only";
  EXPECT_EQ(points->GetPoints(13, PointSystem::POINTS_BASE), 150);
}

TEST_F(PointSystemTest, ABustTakesHalfTheRaceMoneyAQuarterWithGirlThreeAndNothingFromNone) {
  struct Case {
    int girl, money, left, penalty;
  };
  // Half of 1000 is 500. Girl 3 has 50 in the bonus that Tables() gives her, which halves the loss
  // to 250. With no money the loss is 0, and the ticker gets no entry.
  for (const Case c : {Case{-1, 1000, 500, -500}, Case{3, 1000, 750, -250}, Case{-1, 0, 0, 0}}) {
    CSingleton<CGameSettings>::GetInstance()->m_selectedGirl = c.girl;
    player->m_raceMoney = c.money;
    player->m_penalties = 0;
    player->m_busts = 0;
    player->m_eventCounts[17] = 0;
    // The cases share one car, queue and ticker. A message left from the case before would satisfy
    // the Queued check even if this bust queued none.
    points->ClearEvents();
    ticker->Reset();
    Score(player, 17);
    EXPECT_EQ(player->m_raceMoney, c.left) << c.girl << " " << c.money;
    EXPECT_EQ(player->m_penalties, c.penalty);
    EXPECT_EQ(player->m_busts, 1) << "the bust counts whatever it costs";
    EXPECT_EQ(player->m_eventCounts[17], 1);
    EXPECT_EQ(Queued(17), 1);
    EXPECT_EQ(ticker->m_count, c.penalty != 0 ? 1 : 0);
    if (c.penalty != 0) {
      EXPECT_EQ(ticker->m_items[ticker->m_head].m_amount, c.penalty);
      EXPECT_EQ(ticker->m_items[ticker->m_head].m_multiplier, 1);
    }
  }
}

TEST_F(PointSystemTest, ACarInACrashGetsOnlyTheNitroOfAnEventThatPays) {
  // Event 9 would normally pay 300 and 20 nitro; with a crash frame set, the 20 nitro is all that
  // arrives.
  player->m_crashFrame = 3;
  Score(player, 9);
  ExpectOnlyNitro(20.0f);
  // An event of no points goes through in full.
  player->m_crashFrame = -1;
  // The car still counts as crashed, now by its flag, but event 12 has 0 base points, so its 60
  // crime points, count and message go through.
  player->m_flags |= CarFlag::kCrashed;
  Score(player, 12);
  EXPECT_EQ(player->m_crimePoints, 60);
  EXPECT_EQ(player->m_eventCounts[12], 1);
  EXPECT_EQ(Queued(12), 1);
}

TEST_F(PointSystemTest, PositiveAmountsFollowTheMoneyMultiplierNegativeOnesDoNot) {
  // The reward doubles to 2 x 300 = 600. The bust then takes half of that, 300, and is not
  // doubled; a doubled loss would leave nothing.
  points->m_moneyMultiplier = 2;
  Score(player, 9);
  EXPECT_EQ(player->m_raceMoney, 600);
  ASSERT_EQ(ticker->m_count, 1);
  EXPECT_EQ(ticker->m_items[ticker->m_head].m_amount, 300) << "the ticker shows the amount with its multiplier";
  EXPECT_EQ(ticker->m_items[ticker->m_head].m_multiplier, 2);
  Score(player, 17);
  EXPECT_EQ(player->m_raceMoney, 300);
  EXPECT_EQ(player->m_penalties, -300);
  EXPECT_EQ(points->GetMoneyReward(static_cast<E>(9)), 600);
  EXPECT_EQ(points->GetMoneyReward(static_cast<E>(12)), 0);
}

TEST_F(PointSystemTest, TheChainMultiplierAndTheGirlsBonusScaleThePoints) {
  // The bonus is a percentage added to the chain multiplier, so 50 turns 3 into 3.5.
  game->m_girlBonus[1][0] = 50;
  CSingleton<CGameSettings>::GetInstance()->m_selectedGirl = 1;
  Score(player, 0, 3);
  EXPECT_EQ(player->m_raceMoney, 350) << "100 x (3 + 0.5)";
  // The event's own 10 nitro is not multiplied by the chain of 3.
  EXPECT_FLOAT_EQ(player->m_nitro, 10.0f + 50.0f) << "its own nitro and 5 % of the capacity";
}

TEST_F(PointSystemTest, OfAnotherCarsEventsOnlyTheCaromReachesTheTicker) {
  Score(other, 9);
  Score(other, 13);
  // Another car still earns its money, 300 + 150; it just doesn't show on the ticker.
  EXPECT_EQ(other->m_raceMoney, 450);
  EXPECT_EQ(ticker->m_count, 0);
  EXPECT_EQ(other->m_takedowns, 0) << "takedowns are the player's";
  Score(other, 27);
  ASSERT_EQ(ticker->m_count, 1);
  EXPECT_EQ(ticker->m_items[ticker->m_head].m_amount, 75);
  // The player's drift points never reach it.
  Score(player, 2);
  // The count is still 1 from event 27. The 5 points of event 2 gather in the car's drift points
  // instead.
  EXPECT_EQ(ticker->m_count, 1);
  EXPECT_EQ(player->DriftPoints(), 5);
}

TEST_F(PointSystemTest, ADriftsPointsBecomeTheRacesSkillPointsOnceItEnds) {
  Scene* scene = game->m_scene;
  scene->m_viewedCar = 0;
  game->m_stepsPerSecond = 25;
  player->m_flags |= CarFlag::kDrifting;
  // Four scores of 5 points gather 20 on the car.
  for (int step = 0; step < 4; ++step) Score(player, 2);
  scene->UpdatePlayerSkillPoints();
  EXPECT_EQ(scene->m_totalSkillPoints, 0) << "not while the car still drifts";
  EXPECT_EQ(player->DriftPoints(), 20) << "the drift message shows them meanwhile";
  player->m_flags &= ~CarFlag::kDrifting;
  // Same call as before with the drifting flag cleared: the 20 points move to the totals and the
  // car's own count returns to 0, so a later call can't add them twice.
  scene->UpdatePlayerSkillPoints();
  EXPECT_EQ(scene->m_totalSkillPoints, 20) << "what the summary's drift row pays";
  EXPECT_EQ(player->m_skillTotal, 20);
  EXPECT_EQ(player->DriftPoints(), 0);
}

TEST_F(PointSystemTest, RaceTypeTwelveScoresNoMoneyNoCountAndNoMessage) {
  // The race type alone holds back the 300 points, the count and the message; the 20 nitro is
  // still given.
  game->m_raceType = 12;
  Score(player, 9);
  ExpectOnlyNitro(20.0f);
  EXPECT_EQ(ticker->m_count, 0);
}

TEST_F(PointSystemTest, CrimePointsRaiseTheLevelOnceAnEventUpToFive) {
  game->m_raceType = 8;  // the police come whatever the completion level
  // Two events of 40 make 80, short of the first threshold of 100; the third makes 120 and crosses
  // it.
  Score(player, 11);
  Score(player, 11);
  EXPECT_EQ(player->m_crimeLevel, 0);
  EXPECT_EQ(player->m_crimePoints, 80);
  // Emptied so that whatever is logged next comes from the event that raises the level.
  h.scene()->log.clear();
  Score(player, 11);
  EXPECT_EQ(player->m_crimePoints, 120);
  EXPECT_EQ(player->m_crimeLevel, 1);
  EXPECT_FALSE(h.scene()->log.empty()) << "OnCrimeLevelReached(1) asks for the police of level 1";
  // Far past several thresholds: still one level.
  Score(player, 11, 20);
  EXPECT_EQ(player->m_crimePoints, 920);
  EXPECT_EQ(player->m_crimeLevel, 2);
  // Level 5 is the top: the points still pass every threshold, but the level stays and no police
  // are asked for.
  player->m_crimeLevel = 5;
  h.scene()->log.clear();
  Score(player, 11);
  EXPECT_EQ(player->m_crimeLevel, 5);
  EXPECT_TRUE(h.scene()->log.empty());
  // Police cars gather none; girl 3 halves them.
  other->m_isPolice = true;
  Score(other, 11);
  EXPECT_EQ(other->m_crimePoints, 0);
  CSingleton<CGameSettings>::GetInstance()->m_selectedGirl = 3;
  player->m_crimePoints = 0;
  player->m_crimeLevel = 0;
  // Girl 3 halves the event's 40 to 20.
  Score(player, 11);
  EXPECT_EQ(player->m_crimePoints, 20);
  EXPECT_EQ(points->GetCrimePointsInCurrentLevel(*player), 20);
  EXPECT_EQ(points->GetMaxCrimePointsInCurrentLevel(*player), 100);
  // At level 2 the count starts from that level's threshold: 250 - 200 = 50. The maximum is the
  // next threshold itself, 300, not the distance of 100 to it. Level 5 has no next one, so the
  // last, 500, is given.
  player->m_crimePoints = 250;
  player->m_crimeLevel = 2;
  EXPECT_EQ(points->GetCrimePointsInCurrentLevel(*player), 50);
  EXPECT_EQ(points->GetMaxCrimePointsInCurrentLevel(*player), 300);
  player->m_crimeLevel = 5;
  EXPECT_EQ(points->GetMaxCrimePointsInCurrentLevel(*player), 500);
}

TEST_F(PointSystemTest, MessagesQueueOncePerEventAndNotForSilentEventsOrAFullRing) {
  Score(player, 9);
  Score(player, 9);
  EXPECT_EQ(Queued(9), 1);
  EXPECT_EQ(player->m_eventCounts[9], 2) << "scored and counted all the same";
  EXPECT_EQ(player->m_takedowns, 2);
  // These three events never queue a message, so the count stays at the one entry of event 9.
  for (int e : {2, 3, 8}) Score(player, e);
  EXPECT_EQ(points->m_count, 1);
  // A full ring drops the message, not the event.
  points->m_count = 50;
  points->m_readIndex = 0;
  points->m_lastIndex = 49;
  // Filled with event 22 so that event 13 is turned away because the ring is full, not because it
  // is already queued.
  for (auto& m : points->m_ring) m = {22, 0};
  Score(player, 13);
  EXPECT_EQ(points->m_count, 50);
  EXPECT_EQ(Queued(13), 0);
  EXPECT_EQ(player->m_eventCounts[13], 1);
}

TEST_F(PointSystemTest, AnEventOutsideTheTablesIsLoggedAndNotScored) {
  // The assert count is compared with its value before the calls, so earlier asserts don't matter.
  const int asserts = h.Asserts();
  Score(player, 31);
  Score(player, -1);
  EXPECT_EQ(h.Asserts() - asserts, 2);
  EXPECT_FLOAT_EQ(player->m_nitro, 0.0f);
  EXPECT_EQ(points->m_count, 0);
  EXPECT_EQ(h.log().Count("ASSERT", "ManageEvent: 159"), 2);
}

TEST_F(PointSystemTest, AChainKeepsItsMultiplierForFiveSecondsExactly) {
  // A multiplier starts at 1, so two marks give 3. Event 5 has no chain and stays at 1.
  points->MarkTimeExpMultiplierCall(0);
  points->MarkTimeExpMultiplierCall(0);
  points->MarkTimeExpMultiplierCall(5);  // no chain: nothing
  EXPECT_EQ(points->GetTimeExpMultiplier(0), 3);
  EXPECT_EQ(points->GetTimeExpMultiplier(5), 1);
  // At exactly 5000 ms after the last mark the chain still holds; one more millisecond ends it and
  // the multiplier is 1 again.
  platform_AdvanceClockBy(5000);
  points->UpdatePointMessage();
  EXPECT_EQ(points->GetTimeExpMultiplier(0), 3);
  platform_AdvanceClockBy(1);
  points->UpdatePointMessage();
  EXPECT_EQ(points->GetTimeExpMultiplier(0), 1);
  // The 8-bit multiplier wraps after 255.
  for (int i = 0; i < 255; ++i) points->MarkTimeExpMultiplierCall(28);
  EXPECT_EQ(points->GetTimeExpMultiplier(28), 0);
  points->ResetTimeExpMultipliers();
  EXPECT_EQ(points->GetTimeExpMultiplier(28), 1);
}

TEST_F(PointSystemTest, AMoneyEntryWaitsWhileTheEventBoxShowsAnother) {
  Score(player, 9);
  Score(player, 13);
  // The first draw puts event 9 in the box and raises its counter to 1. Event 13 needs the same
  // box, so its counter doesn't start.
  points->DrawPointMessage();
  EXPECT_EQ(game->m_eventMessagePhase, 0);
  EXPECT_EQ(game->m_eventMessageType, 9);
  EXPECT_EQ(game->m_eventMessageValue, 300);
  EXPECT_EQ(points->m_ring[0].counter, 1);
  EXPECT_EQ(points->m_ring[1].counter, 0) << "the jump waits";
  // Thirty more draws take the counter from 1 to 31, and the update in that last pass removes the
  // entry because 31 is over 30. The box is free again, so the next draw can show event 13.
  for (int f = 0; f < 30; ++f) {
    points->DrawPointMessage();
    points->UpdatePointMessage();
  }
  EXPECT_EQ(points->m_count, 1) << "the takedown left once its counter passed 30";
  EXPECT_EQ(game->m_eventMessagePhase, -1) << "and hid the box";
  points->DrawPointMessage();
  EXPECT_EQ(game->m_eventMessageType, 13);
  EXPECT_EQ(game->m_eventMessageValue, 150);
  // The in-race menu holds the counters.
  game->m_inRaceMenu = 1;
  // The counter is read before the draw, since the menu and race type 12 must both leave it
  // unchanged.
  const int c = points->m_ring[points->m_readIndex].counter;
  points->DrawPointMessage();
  EXPECT_EQ(points->m_ring[points->m_readIndex].counter, c);
  game->m_inRaceMenu = 0;
  // Race type 12 runs no queue.
  game->m_raceType = 12;
  points->DrawPointMessage();
  points->UpdatePointMessage();
  EXPECT_EQ(points->m_ring[points->m_readIndex].counter, c);
}

TEST_F(PointSystemTest, TheMessageStepRemovesUpToTwoAndRestartsTheEntriesThatMoveUp) {
  for (int e : {9, 13, 21, 24}) Score(player, e);
  // Two entries are past 30 and leave in one call, which moves the read index from 0 to 2. The
  // entry at 17 has not run out, but goes back to 0 as it moves up.
  points->m_ring[0].counter = 31;
  points->m_ring[1].counter = 31;
  points->m_ring[2].counter = 17;
  points->UpdatePointMessage();
  EXPECT_EQ(points->m_count, 2);
  EXPECT_EQ(points->m_readIndex, 2);
  EXPECT_EQ(points->m_ring[2].counter, 0);
  EXPECT_EQ(points->m_ring[3].counter, 0);
  points->m_ring[2].counter = 31;
  points->m_ring[3].counter = 12;
  points->UpdatePointMessage();
  EXPECT_EQ(points->m_count, 1);
  EXPECT_EQ(points->m_ring[3].counter, 12) << "the entry that moved into the first place keeps counting";
  points->m_ring[3].counter = 31;
  points->UpdatePointMessage();
  EXPECT_EQ(points->m_count, 0);
  EXPECT_EQ(points->m_lastIndex, 3) << "an emptied ring keeps the last index at the removed entry";
  // The next message goes one past the last index, 3 + 1 = 4. The read index must move there too,
  // or it would still point at the removed entry.
  Score(player, 10);
  EXPECT_EQ(points->m_lastIndex, 4);
  EXPECT_EQ(points->m_readIndex, 4);
}

TEST_F(PointSystemTest, StatisticsCountTheSeriesAndPoliceTakedownsTwiceInTheirCategory) {
  // Event 10 pays 500 and counts twice in the takedown category, giving 2 and 1000. Asked for
  // event 9, the statistics also take in event 10, so they show 1 and 500 although event 9 itself
  // was not scored.
  Score(player, 10);
  int money = 0, count = 0;
  points->GetEventStatistics(PointSystem::TYPE_TAKEDOWN, money, count);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(money, 1000);
  // Cleared before the next call so that the figures can't be left over from the last one.
  money = count = 0;
  points->GetEventStatistics(static_cast<E>(9), money, count);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(money, 500);
  money = count = 0;
  points->GetEventStatistics(static_cast<E>(13), money, count);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(money, 150) << "an event not scored still shows one reward";
  money = count = 0;
  Score(player, 0);
  Score(player, 0);
  points->GetEventStatistics(PointSystem::TYPE_NEAR_MISS, money, count);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(money, 200);
  money = 0;
  // Starts at 5 so that the -1 must have been written by the call.
  count = 5;
  points->GetEventStatistics(static_cast<E>(1), money, count);
  EXPECT_EQ(count, -1);
  EXPECT_EQ(PointSystem::GetEventMessageText(PointSystem::TYPE_OTHER), 1625);
  // The two lookups mark a missing text differently: 0 for an event type, -1 for an action.
  EXPECT_EQ(PointSystem::GetEventMessageText(static_cast<PointSystem::EEventType>(7)), 0);
  EXPECT_EQ(PointSystem::GetActionMessageText(static_cast<E>(30)), 1536);
  EXPECT_EQ(PointSystem::GetActionMessageText(static_cast<E>(3)), -1);
}

}  // namespace
