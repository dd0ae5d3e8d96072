// The AI driver: target speeds per state from the integer rubber band, AI nitro, the place
// relative to the player, lane hysteresis, curve braking, the stuck check and the perks.
#include <gtest/gtest.h>

#include "CGameSettings.h"
#include "CSingleton.h"
#include "Physics/CCar.h"
#include "support/RaceHarness.h"

using kvtest::RaceHarness;
namespace roads = kvtest::roads;

namespace {

// No career progress (completion level 0) and the demo's AI values G1 10 and G2 3000.
void SetUpGame(Game* game) {
  for (int i = 0; i < 49; ++i) game->m_completionThresholds[i] = i == 0 ? 0 : 1000000000;
  CSingleton<CGameSettings>::GetInstance()->m_totalPoints = 0;
  game->m_aiTiming[35] = 10;
  game->m_aiTiming[38] = 3000;
  game->m_opponentCount = 5;
}

class AITest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(h.Ready());
    SetUpGame(h.game());
    player = h.AddRacer(0, 20, 200, 130);
    ai = h.AddRacer(1, 20, 200, 130);
    player->m_speed = 100;
  }
  int Target(int state, int rank) {
    ai->m_aiState = state;
    ai->m_rank = rank;
    ai->ComputeAITargetSpeed();
    return ai->m_aiTargetSpeed;
  }

  const content::TrackRoad road = roads::Straight(80);
  RaceHarness h{&road};
  CCar* player = nullptr;
  CCar* ai = nullptr;
};

TEST_F(AITest, TargetSpeedsPerStateForTheLeaderAndTheLastOfSix) {
  // Player at 100 units a step, max speed 130; pct 100 for rank 1, 16 for rank 6.
  const struct {
    int state, rank, target;
  } cases[] = {
      {CCar::AI_STATE_WAIT_FOR_PLAYER, 1, 111},     {CCar::AI_STATE_WAIT_FOR_PLAYER, 6, 99},
      {CCar::AI_STATE_CATCHUP_WITH_PLAYER, 1, 124}, {CCar::AI_STATE_CATCHUP_WITH_PLAYER, 6, 111},
      {CCar::AI_STATE_NEUTRAL, 1, 120},             {CCar::AI_STATE_NEUTRAL, 6, 108},
      {CCar::AI_STATE_NEUTRAL2, 1, 120},            {CCar::AI_STATE_RACE_BEGINING, 1, 169},
      {CCar::AI_STATE_RACE_BEGINING, 6, 102},
  };
  for (const auto& c : cases) EXPECT_EQ(Target(c.state, c.rank), c.target) << c.state << " rank " << c.rank;
  // The rank-6 blends are integer: 81 and 81 at pct 16.
  EXPECT_EQ(CCar::Blend(80, 90, 16), 81);
  EXPECT_EQ(CCar::Blend(81, 86, 16), 81);
  // A police car not driven by a human counts as the leader.
  ai->m_isPolice = true;
  EXPECT_EQ(Target(CCar::AI_STATE_WAIT_FOR_PLAYER, 6), 111);
}

TEST_F(AITest, FollowRaisesOrLowersThePlayersSpeedByTheGap) {
  const struct {
    int place, gap, g2, target;
  } cases[] = {
      {4, 1504, 3000, 100},  // close: the player's speed
      {3, 1600, 3000, 105},  // k 5: 1 + 5 / 100
      {2, 3008, 3000, 110},  // k 10 (the gap held at G2)
      {1, 2990, 3000, 109},  // k 9
      {3, 1400, 3000, 105},  // k 4: 1.05
      {5, 1600, 3000, 95},   // ahead, k 5
      {5, 600, 3000, 97},    // ahead, k 2: 0.97
      {3, 1504, 0, 105},     // G2 of 0: k 0
      {5, 1504, 0, 97},
  };
  for (const auto& c : cases) {
    h.game()->m_aiTiming[38] = static_cast<short>(c.g2);
    ai->m_playerPlace = c.place;
    ai->m_launchPoint = Vector4s(0, 0, 0);
    player->m_launchPoint = Vector4s(c.gap, 0, 0);
    EXPECT_EQ(Target(CCar::AI_STATE_FOLLOW, 1), c.target) << "place " << c.place << " gap " << c.gap;
  }
  // A slow player (below 2/3 of its max speed): the car's max share plus G1.
  h.game()->m_aiTiming[38] = 3000;
  player->m_speed = 80;
  EXPECT_EQ(Target(CCar::AI_STATE_FOLLOW, 1), 143);
  // The player on full nitro: a target above its max speed falls to 0.97 of its speed.
  player->m_speed = 128;
  player->m_nitroLevel = 3;
  ai->m_playerPlace = 1;
  player->m_launchPoint = Vector4s(3008, 0, 0);
  EXPECT_EQ(Target(CCar::AI_STATE_FOLLOW, 1), 124);
}

TEST_F(AITest, ChaseFollowsTheTargetAndNeverPassesThePlayersMaxWhenItGotAway) {
  ai->m_isPolice = true;
  ai->m_copTarget = player;
  ai->m_playerPlace = 4;
  Vector4s at = player->m_pos;
  ai->m_pos = at - Vector4s(0, 0, 20);  // |g| at most 49: the base speed
  EXPECT_EQ(Target(CCar::AI_STATE_COP_CHASE, 1), 100);
  player->m_speed = 200;
  ai->m_copChaseState = CCar::COP_CHASE_GOTAWAY;
  ai->m_pos = at - Vector4s(0, 0, 300);  // behind: raised
  EXPECT_EQ(Target(CCar::AI_STATE_COP_CHASE, 1), 130);
  // G2 of 0 runs with k 0.
  h.game()->m_aiTiming[38] = 0;
  ai->m_copChaseState = CCar::COP_CHASE_ALIGN;
  player->m_speed = 100;
  EXPECT_EQ(Target(CCar::AI_STATE_COP_CHASE, 1), 114);  // 1.15 x 100 truncates to 114
  ai->m_pos = at + Vector4s(0, 0, 300);  // ahead of the target
  EXPECT_EQ(Target(CCar::AI_STATE_COP_CHASE, 1), 95);
}

TEST_F(AITest, NitroAboveThePlayersMaxSpeedPlusTen) {
  ai->m_aiState = CCar::AI_STATE_NEUTRAL;
  ai->m_speed = 141;
  ai->ComputeAITargetSpeed();
  EXPECT_EQ(ai->m_nitroLevel, 2);
  EXPECT_EQ(ai->m_nitroRequest, 1);
  ai->m_speed = 140;
  ai->ComputeAITargetSpeed();
  EXPECT_EQ(ai->m_nitroLevel, 0);
  // Not at the race start, and not while crashing.
  ai->m_nitroLevel = 1;
  ai->m_speed = 200;
  ai->m_aiState = CCar::AI_STATE_RACE_BEGINING;
  ai->ComputeAITargetSpeed();
  EXPECT_EQ(ai->m_nitroLevel, 1);
  ai->m_aiState = CCar::AI_STATE_NEUTRAL;
  ai->m_crashing = true;
  ai->ComputeAITargetSpeed();
  EXPECT_EQ(ai->m_nitroLevel, 0);
}

TEST_F(AITest, PlaceRelativeToThePlayer) {
  const struct {
    int section;
    int place;
  } cases[] = {{20, 4}, {22, 4}, {17, 4}, {25, 5}, {36, 5}, {15, 3}, {11, 3}, {10, 2}, {5, 2}, {4, 1}, {2, 1}};
  for (const auto& c : cases) {
    h.Place(*ai, c.section);
    EXPECT_EQ(ai->ComputePlayerPosition(), c.place) << c.section;
  }
  h.Place(*ai, 10);
  EXPECT_EQ(ai->ComputePlayerPosition(), 2);
  EXPECT_EQ(ai->m_playerGap, 2560);
  ai->m_raceFinished = true;
  EXPECT_EQ(ai->ComputePlayerPosition(), 2);
}

TEST_F(AITest, ALaneIsTakenOnTheEighthStepOfWantingIt) {
  ai->m_aiLaneTarget = 0;
  ai->m_aiState = CCar::AI_STATE_NEUTRAL;
  h.scene()->m_startCountdown = 5;
  ai->UpdateAIBeforeCollisions(h.road(), h.scene()->m_carList);
  EXPECT_EQ(ai->m_aiLaneChosen, 0);
  ai->m_aiLaneTarget = 1;
  for (int i = 1; i < 8; ++i) {
    ai->UpdateAIBeforeCollisions(h.road(), h.scene()->m_carList);
    EXPECT_EQ(ai->m_aiLaneChosen, 0) << i;
  }
  ai->UpdateAIBeforeCollisions(h.road(), h.scene()->m_carList);
  EXPECT_EQ(ai->m_aiLaneChosen, 1);
  // Wanting the held lane again resets the count.
  ai->m_aiLaneTarget = -1;
  for (int i = 0; i < 5; ++i) ai->UpdateAIBeforeCollisions(h.road(), h.scene()->m_carList);
  ai->m_aiLaneTarget = 1;
  ai->UpdateAIBeforeCollisions(h.road(), h.scene()->m_carList);
  ai->m_aiLaneTarget = -1;
  for (int i = 0; i < 7; ++i) ai->UpdateAIBeforeCollisions(h.road(), h.scene()->m_carList);
  EXPECT_EQ(ai->m_aiLaneChosen, 1);
  ai->UpdateAIBeforeCollisions(h.road(), h.scene()->m_carList);
  EXPECT_EQ(ai->m_aiLaneChosen, -1);
}

TEST_F(AITest, CurveBrakingFromATurnOfThirtyNineDegrees) {
  for (int turn : {3192, 3191, -3191}) {
    h.Place(*ai, 12);  // behind the player: place 3
    const_cast<RoadStruct*>(h.road())->GetSectionRef(ai->m_nextSection).m_turn = static_cast<int16_t>(turn);
    ai->m_speed = 90;
    ai->m_aiState = CCar::AI_STATE_NEUTRAL;
    ai->UpdateAIBeforeCollisions(h.road(), h.scene()->m_carList);
    EXPECT_EQ(ai->m_playerPlace, 3);
    EXPECT_EQ((ai->m_lastInput & CarInput::kBrake) != 0, turn != 3192) << turn;
    EXPECT_EQ((ai->m_lastInput & CarInput::kAccelerate) != 0, turn == 3192) << turn;
  }
  // Not below 120 km/h, nor close to the player, nor with the driving switch off.
  h.Place(*ai, 12);
  ai->m_speed = 85;
  ai->UpdateAIBeforeCollisions(h.road(), h.scene()->m_carList);
  EXPECT_EQ(ai->m_lastInput & CarInput::kBrake, 0);
  h.Place(*ai, 12);
  ai->m_speed = 90;
  h.game()->m_drivingSwitch = 0;
  ai->UpdateAIBeforeCollisions(h.road(), h.scene()->m_carList);
  EXPECT_EQ(ai->m_lastInput & CarInput::kBrake, 0);
  h.game()->m_drivingSwitch = 1;
  h.Place(*ai, 19);
  ai->m_speed = 90;
  ai->UpdateAIBeforeCollisions(h.road(), h.scene()->m_carList);
  EXPECT_EQ(ai->m_playerPlace, 4);
  EXPECT_EQ(ai->m_lastInput & CarInput::kBrake, 0);
}

TEST_F(AITest, AStuckCarMoreThan500UnitsFromThePlayerIsRespawned) {
  h.scene()->m_startPhase = 6;
  h.scene()->m_startCountdown = 0;
  h.game()->m_drivingSwitch = 0;  // the car keeps its (zero) speed
  // Beyond 500 units the distance goes by sections and road factors: 800 is surely past it.
  for (int behind : {500, 800}) {
    h.Place(*ai, 20);
    ai->m_pos = player->m_pos - Vector4s(0, 0, behind);
    ai->m_prevPos = ai->m_pos;
    ai->UpdateSectionAndGroundY(h.road(), true);
    // Within 500 units the distance is the projection on the road; beyond, by sections.
    if (behind == 500) {
      EXPECT_EQ(ai->GetDistanceAheadOfCar(player), -500);
    } else {
      EXPECT_LT(ai->GetDistanceAheadOfCar(player), -500);
    }
    ai->m_stuckCheckPos = ai->m_pos;
    ai->m_raceTime.frames = 192;
    ai->m_gear = 3;  // a respawn starts over from gear 0
    ai->UpdateAIBeforeCollisions(h.road(), h.scene()->m_carList);
    EXPECT_EQ(ai->m_gear != 3, behind == 800) << behind;
  }
}

TEST_F(AITest, PerksRunOnTheRaceClock) {
  Game* g = h.game();
  ai->m_personality = 1;
  ai->m_perkGroup = 3;
  ai->m_raceTime.SetFramesFromMilliSeconds(30000);
  ai->UpdateAIPerks();
  EXPECT_EQ(ai->m_personality, 1);
  ai->m_raceTime.SetFramesFromMilliSeconds(30040);
  ai->UpdateAIPerks();
  EXPECT_EQ(ai->m_personality, 0);
  ai->m_raceTime.SetFramesFromMilliSeconds(60080);
  ai->UpdateAIPerks();
  EXPECT_EQ(ai->m_personality, 1);

  // Group 1 changes the shared triple once.
  const short first = g->m_aiPerks[1][0], third = g->m_aiPerks[1][2];
  ai->m_perkGroup = 1;
  ai->UpdateAIPerks();
  ai->UpdateAIPerks();
  EXPECT_EQ(g->m_aiPerks[1][0], first - 10);
  EXPECT_EQ(g->m_aiPerks[1][2], third + 10);
  g->m_aiPerks[1][0] = first;
  g->m_aiPerks[1][2] = third;

  // Group 4: 20 s in the first two places, then group 2.
  ai->m_perkGroup = 4;
  ai->m_rank = 3;
  ai->m_raceTime.SetFramesFromMilliSeconds(1000);
  ai->UpdateAIPerks();
  ai->m_rank = 2;
  ai->m_raceTime.SetFramesFromMilliSeconds(21000);
  ai->UpdateAIPerks();
  EXPECT_EQ(ai->m_perkGroup, 4);
  ai->m_raceTime.SetFramesFromMilliSeconds(21040);
  ai->UpdateAIPerks();
  EXPECT_EQ(ai->m_perkGroup, 2);

  // Group 0: more than two contacts with the player.
  ai->m_perkGroup = 0;
  ai->m_hitCount = 2;
  ai->UpdateAIPerks();
  EXPECT_EQ(ai->m_perkDone[0], 0);
  ai->m_hitCount = 3;
  ai->UpdateAIPerks();
  EXPECT_EQ(ai->m_perkDone[0], 1);
  // The player's car has none.
  player->m_perkGroup = 3;
  player->m_personality = 2;
  player->m_raceTime.SetFramesFromMilliSeconds(40000);
  player->UpdateAIPerks();
  EXPECT_EQ(player->m_personality, 2);
}

TEST_F(AITest, StateSwitchesRunExitAndEnter) {
  ai->m_aiState = CCar::AI_STATE_CATCHUP_WITH_PLAYER;
  ai->m_playerPlace = 3;
  ai->m_speed = 120;
  player->m_speed = 100;
  ai->m_gearCursor = 400;
  ai->SwitchAIState(CCar::AI_STATE_NEUTRAL);
  EXPECT_EQ(ai->m_aiState, CCar::AI_STATE_NEUTRAL);
  EXPECT_EQ(ai->m_aiTargetSpeed, 100);
  EXPECT_EQ(ai->m_speed, 100);
  EXPECT_EQ(ai->m_gearCursor, 300);
  EXPECT_TRUE(ai->m_aiRandomFlag == 0 || ai->m_aiRandomFlag == 1);
  // Unchanged state: nothing.
  ai->m_speed = 77;
  ai->SwitchAIState(CCar::AI_STATE_NEUTRAL);
  EXPECT_EQ(ai->m_speed, 77);
}

// Roads at the edge of what a track can be: a straight of three sections (its ends have no
// neighbours) and a loop of four; the road code may log, the cars must stay on the road.
TEST(AIRoads, DegenerateRoadsRunCleanly) {
  const content::TrackRoad tracks[] = {roads::Straight(3), roads::Loop(4, 400.0f)};
  for (const content::TrackRoad& road : tracks) {
    RaceHarness h(&road);
    ASSERT_TRUE(h.Ready());
    SetUpGame(h.game());
    h.game()->m_aiTiming[38] = 0;
    h.AddRacer(0, 1);
    for (int i = 1; i < 4; ++i) {
      CCar* c = h.AddRacer(i, i % 3);
      c->m_aiState = i;
    }
    h.scene()->m_startPhase = 6;
    for (int i = 0; i < 300; ++i) h.Step();
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(h.road()->IsValidIndex(h.scene()->m_cars[i]->m_section)) << i;
  }
}

}  // namespace
