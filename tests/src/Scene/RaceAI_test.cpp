// The race strategy: its three phases by the player's progress, the midway state machine of
// the opponents, and the police roles by crime level, distance and crowding.
#include <gtest/gtest.h>

#include <vector>

#include "TrafficFixture.h"

namespace {

using kvtest::TrafficRace;

enum { kWait = CCar::AI_STATE_WAIT_FOR_PLAYER, kCatchUp = CCar::AI_STATE_CATCHUP_WITH_PLAYER,
       kNeutral = CCar::AI_STATE_NEUTRAL, kFollow = CCar::AI_STATE_FOLLOW, kBegin = CCar::AI_STATE_RACE_BEGINING };

constexpr int kDc = 3000, kDw = 2500, kDn = 1500;

class RaceAI : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(r.Ready());
    Game& g = r.game();
    g.m_opponentCount = 3;
    g.m_aiTiming[Scene::kAiCatchUpDistance] = kDc;
    g.m_aiTiming[Scene::kAiWaitDistance] = kDw;
    g.m_aiTiming[Scene::kAiNeutralDistance] = kDn;
    for (int slot = 1; slot <= 3; ++slot) opponents.push_back(r.h.AddRacer(slot, 110 + slot));
    r.player->m_rank = 2;
  }
  Scene& scene() { return r.scene(); }
  TrafficRace r;
  std::vector<CCar*> opponents;
};

TEST_F(RaceAI, ThePhaseFollowsThePlayersLapAndSection) {
  struct Case {
    int laps, section, lapCount, marker, phase;
  } cases[] = {
      {0, 30, 3, 0, 0},    {0, 31, 3, 0, 1},   {0, 200, 3, -1, 0}, {1, 10, 3, 0, 1},
      {2, 270, 3, 0, 1},   {2, 271, 3, 0, 2},  {0, 270, 1, 0, 1},  {0, 271, 1, 0, 2},
      {0, 5, 1, 0, 0},     {3, 299, 3, -1, 2},
  };
  for (const Case& c : cases) {
    r.player->m_lapsDone = c.laps;
    r.player->m_section = c.section;
    r.player->m_prevLapQuarter = c.marker;
    r.game().m_lapCount = c.lapCount;
    scene().UpdateAIStrategy();
    EXPECT_EQ(scene().m_aiPhase, c.phase) << c.laps << " " << c.section << " " << c.lapCount << " " << c.marker;
  }
}

TEST_F(RaceAI, APhaseChangeSetsEveryOpponentsState) {
  for (CCar* car : opponents) car->m_aiState = kWait;
  r.player->m_section = 5;
  scene().m_aiPhase = -1;
  scene().UpdateAIStrategy();
  for (CCar* car : opponents) EXPECT_EQ(car->m_aiState, kBegin);
  EXPECT_EQ(r.player->m_aiState, 0);  // the player's car is no opponent
  r.player->m_section = 100;
  for (CCar* car : opponents) car->m_playerDistance = 2000;  // neutral stays neutral
  scene().UpdateAIStrategy();
  for (CCar* car : opponents) EXPECT_EQ(car->m_aiState, kNeutral);
  // InitRaceAI puts them back to the start and drops any nitro request.
  opponents[0]->m_nitroRequest = 1;
  scene().InitRaceAI();
  for (CCar* car : opponents) EXPECT_EQ(car->m_aiState, kBegin);
  EXPECT_EQ(opponents[0]->m_nitroRequest, 0);
}

TEST_F(RaceAI, TheMidwayStatesFollowDistanceAndRank) {
  struct Case {
    int state, distance, rank, follow;  // follow: the permission before
    int expected;
  } cases[] = {
      // Waiting ahead: leaves once the player is near, or once it fell behind.
      {kWait, kDw, 1, 0, kWait},         {kWait, kDw - 1, 1, 0, kNeutral},   {kWait, 5000, 3, 0, kNeutral},
      {kWait, kDw - 1, 1, 1, kFollow},
      // Catching up from behind: leaves once near, or once ahead.
      {kCatchUp, kDc, 3, 0, kCatchUp},   {kCatchUp, kDc - 1, 3, 0, kNeutral}, {kCatchUp, 9000, 1, 1, kFollow},
      // Neutral: far behind or level catches up, far ahead waits, near may follow.
      {kNeutral, kDc + 1, 3, 0, kCatchUp}, {kNeutral, kDc + 1, 2, 0, kCatchUp}, {kNeutral, kDc, 3, 0, kNeutral},
      {kNeutral, kDw + 1, 1, 0, kWait},  {kNeutral, kDw, 1, 0, kNeutral},     {kNeutral, kDn - 1, 3, 1, kFollow},
      {kNeutral, kDn - 1, 3, 0, kNeutral},
      // Following: back to neutral beyond the neutral distance and 1000.
      {kFollow, kDn + 1000, 1, 0, kFollow}, {kFollow, kDn + 1001, 1, 0, kNeutral},
      {CCar::AI_STATE_ESCORT, kDn + 1001, 1, 0, kNeutral}, {kBegin, 9000, 3, 1, kBegin},
  };
  for (const Case& c : cases) {
    CCar& car = *opponents[0];
    car.m_aiState = c.state;
    car.m_playerDistance = c.distance;
    car.m_rank = c.rank;
    car.m_followAllowed = static_cast<uint8_t>(c.follow);
    for (size_t k = 1; k < opponents.size(); ++k) opponents[k]->m_aiState = kBegin;
    scene().UpdateAIGeneral();
    EXPECT_EQ(car.m_aiState, c.expected) << c.state << " at " << c.distance << " rank " << c.rank;
  }
  // A neutral car at the neutral distance or beyond regains the permission.
  CCar& car = *opponents[0];
  car.m_aiState = kNeutral;
  car.m_followAllowed = 0;
  car.m_playerDistance = kDn;
  car.m_rank = 2;
  scene().UpdateAIGeneral();
  EXPECT_EQ(car.m_followAllowed, 1);
}

TEST_F(RaceAI, AtMostOneOpponentFollowsAndABikeNever) {
  for (CCar* car : opponents) {
    car->m_aiState = kNeutral;
    car->m_playerDistance = 100;
    car->m_rank = 3;
    car->m_followAllowed = 1;
  }
  opponents[0]->m_flags |= CarFlag::kBike;
  scene().UpdateAIGeneral();
  EXPECT_EQ(opponents[0]->m_aiState, kNeutral);
  EXPECT_EQ(opponents[1]->m_aiState, kFollow);
  EXPECT_EQ(opponents[2]->m_aiState, kNeutral);
  scene().UpdateAIGeneral();
  EXPECT_EQ(opponents[2]->m_aiState, kNeutral);
}

// Police cars chasing the player on the straight road's sections behind it.
class CopRoles : public ::testing::Test {
 protected:
  static content::TrackRoad Road() { return kvtest::roads::Straight(60); }
  void SetUp() override { ASSERT_TRUE(r.Ready()); }
  // A police car in police slot k chasing the player, `gap` behind it along the road
  // (gaps within 500 are straight-line; longer ones along the sections), `side` across.
  CCar* Cop(int k, int gap, int side = 0) {
    CCar* cop = r.h.AddRacer(Scene::kRacerSlots + k, 30);
    cop->m_isPolice = true;
    cop->m_aiState = CCar::AI_STATE_COP_CHASE;
    cop->m_copTarget = r.player;
    cop->m_copChaseState = CCar::COP_CHASE_START;
    cop->m_pos = r.player->m_pos + Vector4s(side, 0, -gap);
    if (gap > 500) {
      // 256 units a section: whole sections back, the rest in the offset.
      cop->m_section = r.player->m_section - (gap + 255) / 256;
      cop->m_roadFactor = r.player->m_roadFactor + ((gap + 255) / 256 * 256 - gap) * 16;
    } else {
      cop->m_section = r.player->m_section;
      cop->m_roadFactor = r.player->m_roadFactor;
    }
    cops.push_back(cop);
    return cop;
  }
  std::vector<int> Roles(const CCar* cop) { return {cop->m_copRoles[0], cop->m_copRoles[1], cop->m_copRoles[2]}; }
  Scene& scene() { return r.scene(); }
  content::TrackRoad m_road = Road();
  TrafficRace r{m_road, 40};
  std::vector<CCar*> cops;
};

TEST_F(CopRoles, TheCrimeLevelSetsTheQuotas) {
  Cop(0, 300, -150);
  Cop(1, 400, 0);
  Cop(2, 450, 150);
  struct Case {
    int level;
    std::vector<int> ram, along, cut;
  } cases[] = {
      {0, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
      {3, {1, 0, 0}, {0, 1, 0}, {0, 0, 0}},
      {5, {1, 1, 0}, {0, 0, 0}, {0, 0, 1}},
      {7, {1, 1, 0}, {0, 0, 0}, {0, 0, 1}},
  };
  for (const Case& c : cases) {
    for (CCar* cop : cops)
      for (bool& role : cop->m_copRoles) role = false;
    r.player->m_crimeLevel = c.level;
    scene().UpdateAICopsStrategy();
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(cops[k]->m_copRoles[0], c.ram[k] != 0) << c.level << " cop " << k;
      EXPECT_EQ(cops[k]->m_copRoles[1], c.along[k] != 0) << c.level << " cop " << k;
      EXPECT_EQ(cops[k]->m_copRoles[2], c.cut[k] != 0) << c.level << " cop " << k;
    }
  }
  EXPECT_EQ(scene().m_copGaps[1], 400);
  EXPECT_EQ(scene().m_copOffsets[1][2], 400);
  EXPECT_EQ(scene().m_copChasers[0], cops[0]);
  EXPECT_EQ(scene().m_copChasers[3], nullptr);
}

TEST_F(CopRoles, AGapBeyond1000ClearsARoleForANearerCar) {
  CCar* near = Cop(0, 300);
  CCar* far = Cop(1, 1001);
  r.player->m_crimeLevel = 1;  // one car alongside
  far->m_copRoles[1] = true;
  scene().UpdateAICopsStrategy();
  ASSERT_EQ(scene().m_copGaps[1], 1001);
  EXPECT_EQ(Roles(near), (std::vector<int>{0, 1, 0}));
  EXPECT_EQ(Roles(far), (std::vector<int>{0, 0, 0}));
  // At 1000 it keeps it.
  CCar* edge = Cop(2, 1000);
  for (bool& role : near->m_copRoles) role = false;
  edge->m_copRoles[1] = true;
  far->m_flags |= CarFlag::kDisabled;
  scene().UpdateAICopsStrategy();
  ASSERT_EQ(scene().m_copGaps[2], 1000);
  EXPECT_EQ(Roles(edge), (std::vector<int>{0, 1, 0}));
  EXPECT_EQ(Roles(near), (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(scene().m_copChasers[1], nullptr);  // disabled: no chaser
}

TEST_F(CopRoles, OfTwoCarsFromOneSideOnlyTheNearerKeepsRamming) {
  CCar* a = Cop(0, 150);
  CCar* b = Cop(1, 100);
  CCar* other = Cop(2, 120);
  other->m_pos = r.player->m_pos + Vector4s(0, 0, 120);  // ahead of its target: the other side
  other->m_copChaseState = CCar::COP_CHASE_BUSTED;       // takes no role
  r.player->m_crimeLevel = 5;
  scene().UpdateAICopsStrategy();
  EXPECT_FALSE(a->m_copRoles[0]);
  EXPECT_TRUE(b->m_copRoles[0]);
  EXPECT_EQ(scene().m_copChasers[0], nullptr);
  EXPECT_EQ(scene().m_copChasers[1], b);
  EXPECT_EQ(scene().m_copChasers[2], other);
}

}  // namespace
