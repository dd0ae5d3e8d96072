// Standings and finish rules on the race harness: ranks by finishing time and race position
// (ties in slot order), race type 2 by position, road distances over the lap line, the
// finish rule of every race type, and the player's skill-point awards.
#include <gtest/gtest.h>

#include <vector>

#include "Lib3D/UnicodeUtils.h"
#include "Physics/Map.h"
#include "Scripting/ScriptValues.h"
#include "support/RaceHarness.h"

namespace {

using kvtest::RaceHarness;

class SceneStandings : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(race.Ready());
    race.map()->m_carCount = 4;
    for (int slot = 0; slot < 4; ++slot) ASSERT_NE(race.AddCar(slot, 20), nullptr);
    race.scene()->SetCarList(4, 0);
  }
  Scene* scene() { return race.scene(); }
  CCar* car(int slot) { return scene()->m_cars[slot]; }
  std::vector<int> Order() {
    std::vector<int> out;
    for (int k = 0; k < 4; ++k) out.push_back(scene()->m_racerRanks[k]);
    return out;
  }
  RaceHarness race;
};

TEST_F(SceneStandings, FinishedCarsByTimeThenTheOthersByPositionTiesInSlotOrder) {
  car(1)->m_raceFinished = car(2)->m_raceFinished = car(3)->m_raceFinished = true;
  car(1)->m_raceTime.frames = car(2)->m_raceTime.frames = 500;
  car(3)->m_raceTime.frames = 400;
  scene()->ComputeRanks();
  EXPECT_EQ(Order(), (std::vector<int>{3, 1, 2, 0}));
  EXPECT_EQ(car(3)->m_rank, 1);
  EXPECT_EQ(car(1)->m_rank, 2);
  EXPECT_EQ(car(2)->m_rank, 3);
  EXPECT_EQ(car(0)->m_rank, 4);
  // Unfinished cars at one position keep slot order; one further on leads.
  for (int s = 0; s < 4; ++s) car(s)->m_raceFinished = false;
  race.Place(*car(3), 40);
  scene()->ComputeRanks();
  EXPECT_EQ(Order(), (std::vector<int>{3, 0, 1, 2}));
  // Calling again changes nothing.
  scene()->ComputeRanks();
  EXPECT_EQ(Order(), (std::vector<int>{3, 0, 1, 2}));
}

TEST_F(SceneStandings, RaceType2RanksFinishedCarsByPositionAndEmptySlotsGoLast) {
  race.game()->m_raceType = 2;
  race.Place(*car(2), 60);
  car(1)->m_raceFinished = true;
  car(1)->m_raceTime.frames = 10;
  race.Place(*car(1), 30);
  scene()->ComputeRanks();
  EXPECT_EQ(Order(), (std::vector<int>{2, 1, 0, 3}));
  // An empty slot takes no rank: the cars rank 1, 2, 3.
  race.map()->m_carCount = 5;
  CCar* kept = car(0);
  scene()->m_cars[0] = nullptr;
  scene()->ComputeRanks();
  scene()->m_cars[0] = kept;
  EXPECT_EQ(car(2)->m_rank, 1);
  EXPECT_EQ(car(1)->m_rank, 2);
  EXPECT_EQ(car(3)->m_rank, 3);
}

TEST_F(SceneStandings, DistanceFromTheLastSectionToSectionZeroOfTheNextLap) {
  const RoadStruct& road = *race.road();
  const int last = road.m_mainSectionCount - 1;
  CCar& a = *car(1);
  CCar& b = *car(2);
  race.Place(a, last);
  a.m_section = last;
  a.m_lapsDone = 0;
  race.Place(b, 1);
  b.m_section = 0;
  b.m_lapsDone = 1;
  const Vector4s c0 = road.GetSection(0).Centre(), c1 = road.GetSection(1).Centre();
  EXPECT_EQ(scene()->ComputeSectionLengthFromCar(last, a.m_pos, true), (c0 - a.m_pos).Length());
  EXPECT_EQ(scene()->ComputeSectionLength(last), (c0 - road.GetSection(last).Centre()).Length());
  EXPECT_EQ(scene()->ComputeDistanceOnRoadBetween(&a, &b),
            (c0 - a.m_pos).Length() + (c1 - c0).Length() + (c0 - b.m_pos).Length());
  // On one section and lap: the straight distance.
  b.m_section = last;
  b.m_lapsDone = 0;
  EXPECT_EQ(scene()->ComputeDistanceOnRoadBetween(&a, &b), (a.m_pos - b.m_pos).Length());
  // Three sections on: the rest of a's section and two whole ones.
  a.m_section = 10;
  b.m_section = 13;
  EXPECT_EQ(scene()->ComputeDistanceOnRoadBetween(&a, &b),
            scene()->ComputeSectionLengthFromCar(10, a.m_pos, true) + scene()->ComputeSectionLength(11) +
                scene()->ComputeSectionLength(12) + scene()->ComputeSectionLengthFromCar(13, b.m_pos, false));
  scene()->ComputeDistanceToCars();
}

TEST_F(SceneStandings, AllOpponentsFinishedLeavesOutThePlayerAndAiPolice) {
  EXPECT_EQ(scene()->AllOpponentsHaveFinishedRace(), 0);
  for (int s = 1; s < 4; ++s) car(s)->m_raceFinished = true;
  EXPECT_EQ(scene()->AllOpponentsHaveFinishedRace(), 1);
  CCar* cop = race.AddCar(8, 10);
  ASSERT_NE(cop, nullptr);
  cop->m_flags &= ~CarFlag::kHuman;
  cop->m_isPolice = true;
  scene()->SetCarList(4, 1);
  EXPECT_EQ(scene()->AllOpponentsHaveFinishedRace(), 1);
  EXPECT_FALSE(scene()->Scene::IsRaceOver());
  car(0)->m_raceFinished = true;
  EXPECT_TRUE(scene()->Scene::IsRaceOver());
}

// One row of the finish rules: the player's state, then what the rule answers.
struct FinishCase {
  int raceType;
  int laps, rank;
  int lastLap;  // the lap last seen before the call
  int skill, takedowns, busts, money, frames;
  bool opponentsDone;
  bool finished, won;
  int result;
  int text;  // loss text, 0 for none
};

TEST_F(SceneStandings, FinishRuleOfEveryRaceType) {
  Game* g = race.game();
  g->m_lapCount = 3;
  SceneInfo& record = *g->GetScene(1);
  const int targets[5] = {5000, 89, 3000, 3, 2};  // words 16-20
  for (int w = 0; w < 5; ++w) record.objectives[1 + w] = targets[w];
  const FinishCase cases[] = {
      // type laps rank last skill td bust money frames done  fin    won    res  text
      {1, 3, 3, 3, 0, 0, 0, 0, 0, false, true, true, 3, 0},
      {1, 3, 4, 3, 0, 0, 0, 0, 0, false, true, false, 4, 1686},
      {1, 2, 1, 2, 0, 0, 0, 0, 0, false, false, false, 1, 0},
      {2, 3, 1, 3, 0, 0, 0, 0, 0, false, true, true, 1, 0},
      {5, 3, 2, 3, 0, 0, 0, 0, 0, false, true, false, 4, 1688},
      {5, 3, 1, 3, 0, 0, 0, 0, 0, false, true, true, 1, 0},
      {6, 2, 2, 1, 5000, 0, 0, 0, 0, false, true, true, 1, 0},   // the lap line with the points
      {6, 2, 2, 2, 9000, 0, 0, 0, 0, false, false, false, 2, 0}, // between lap lines
      {6, 3, 2, 3, 10, 0, 0, 0, 0, false, true, false, 4, 1689},
      {7, 1, 2, 1, 0, 3, 0, 0, 0, false, true, true, 1, 0},
      {7, 3, 2, 3, 0, 1, 0, 0, 0, false, true, false, 4, 1690},
      {7, 1, 2, 1, 0, 1, 0, 0, 0, true, true, false, 4, 1690},
      {8, 3, 1, 3, 0, 0, 1, 0, 0, false, true, true, 1, 0},
      {8, 1, 1, 1, 0, 0, 2, 0, 0, false, true, false, 4, 1693},
      {9, 3, 1, 3, 0, 0, 0, 0, 2247, false, true, true, 1, 0},  // 89.9 s against 89
      {9, 1, 1, 1, 0, 0, 0, 0, 2250, false, true, false, 4, 1692},
      {10, 2, 1, 1, 0, 0, 0, 3000, 0, false, true, true, 1, 0},
      {10, 3, 1, 3, 0, 0, 0, 2999, 0, false, true, false, 4, 1691},
      {12, 3, 5, 3, 0, 0, 0, 0, 0, false, true, true, 1, 0},
      {3, 9, 1, 9, 0, 0, 0, 0, 0, true, false, false, 1, 0},
      {4, 9, 1, 9, 0, 0, 0, 0, 0, true, false, false, 1, 0},
      {11, 9, 1, 9, 0, 0, 0, 0, 0, true, false, false, 1, 0},
  };
  CCar& p = *car(0);
  for (const FinishCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.raceType << " laps " << c.laps << " rank " << c.rank);
    g->m_raceType = c.raceType;
    p.m_lapsDone = c.laps;
    p.m_rank = c.rank;
    p.m_eventCounts[9] = c.takedowns;
    p.m_eventCounts[17] = c.busts;
    p.m_raceMoney = c.money;
    p.m_raceTime.frames = c.frames;
    scene()->m_totalSkillPoints = c.skill;
    for (int s = 1; s < 4; ++s) car(s)->m_raceFinished = c.opponentsDone;
    scene()->m_finishValues[ScriptValues::kRememberedLap] = c.lastLap;
    scene()->m_finishValues[Scene::kFinishTargetReached] = 0;
    scene()->m_resultText[0] = 0;
    bool finished = false, won = false;
    int result = -1;
    scene()->isGameFinished(finished, won, result);
    EXPECT_EQ(finished, c.finished);
    EXPECT_EQ(won, c.won);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(scene()->m_resultText[0] != 0, c.text != 0);
    EXPECT_EQ(scene()->isGameFinished(), c.finished);
  }
}

TEST_F(SceneStandings, PointsTargetStopsTheLapTrackingAndEliminationReadsTheCarsStillRacing) {
  Game* g = race.game();
  g->m_lapCount = 3;
  g->m_raceType = 6;
  g->GetScene(1)->objectives[1] = 100;
  CCar& p = *car(0);
  scene()->m_finishValues[ScriptValues::kRememberedLap] = -1;
  p.m_lapsDone = 0;
  scene()->m_totalSkillPoints = 500;
  EXPECT_EQ(scene()->isGameFinished(), 0);  // the first call only remembers the lap
  p.m_lapsDone = 1;
  EXPECT_EQ(scene()->isGameFinished(), 1);
  EXPECT_EQ(scene()->m_finishValues[Scene::kFinishTargetReached], 1);
  p.m_lapsDone = 2;
  scene()->isGameFinished();
  EXPECT_EQ(scene()->m_finishValues[ScriptValues::kRememberedLap], 1);

  // Race type 2 after a reset: the map says 4 cars still race; with three racers the
  // player ranked third and last is out when the car before has done more laps.
  g->m_raceType = 2;
  scene()->SetCarList(3, 0);
  race.map()->m_raceCarCount = 4;
  EXPECT_EQ(scene()->GetCarsStillRacing(), 3);
  scene()->m_racerRanks[0] = 1;
  scene()->m_racerRanks[1] = 2;
  scene()->m_racerRanks[2] = 0;
  p.m_rank = 3;
  p.m_lapsDone = 1;
  car(2)->m_lapsDone = 2;
  bool finished = false, won = false;
  int result = 0;
  scene()->isGameFinished(finished, won, result);
  EXPECT_TRUE(finished);
  EXPECT_FALSE(won);
  EXPECT_EQ(result, 4);
}

TEST_F(SceneStandings, SkillPointAwardsOneAtATimeNeverBelowZero) {
  Scene* s = scene();
  CCar& p = *car(0);
  int* pending = p.m_skillPending;
  race.game()->m_stepsPerSecond = 25;
  s->m_viewedCar = 0;
  // Drift points wait for the drift's end, then count for the race too.
  pending[CCar::SKILL_DRIFT] = 300;
  p.m_flags |= CarFlag::kDrifting;
  pending[CCar::SKILL_LOCK] = 1;
  s->UpdatePlayerSkillPoints();
  EXPECT_EQ(p.m_skillTotal, 0);
  p.m_flags &= ~CarFlag::kDrifting;
  s->UpdatePlayerSkillPoints();
  EXPECT_EQ(p.m_skillTotal, 300);
  EXPECT_EQ(s->m_totalSkillPoints, 300);
  EXPECT_EQ(s->m_skillMessageTimer, 0);
  EXPECT_NE(s->m_skillMessageText[0], 0);
  // The lock holds the rest back.
  pending[CCar::SKILL_LAP] = 1000;
  s->UpdatePlayerSkillPoints();
  EXPECT_EQ(p.m_skillTotal, 300);
  pending[CCar::SKILL_LOCK] = 0;
  // Silent points first, then the best lap with a two-second message.
  pending[CCar::SKILL_SILENT] = -500;
  s->UpdatePlayerSkillPoints();
  EXPECT_EQ(p.m_skillTotal, 0);
  EXPECT_EQ(pending[CCar::SKILL_SILENT], 0);
  s->UpdatePlayerSkillPoints();
  EXPECT_EQ(p.m_skillTotal, 1000);
  EXPECT_EQ(s->m_skillMessageTimer, 50);
  // Nothing while the message shows.
  pending[CCar::SKILL_POSITION] = 200;
  pending[CCar::SKILL_MESSAGE] = 100;
  s->UpdatePlayerSkillPoints();
  EXPECT_EQ(p.m_skillTotal, 1000);
  s->m_skillMessageTimer = 0;
  s->UpdatePlayerSkillPoints();
  EXPECT_EQ(p.m_skillTotal, 1200);
  EXPECT_EQ(pending[CCar::SKILL_MESSAGE], 100);
  s->m_skillMessageTimer = 0;
  pending[CCar::SKILL_MESSAGE] = -5000;
  s->UpdatePlayerSkillPoints();
  EXPECT_EQ(p.m_skillTotal, 0);
  EXPECT_EQ(s->m_totalSkillPoints, 300);
}

}  // namespace
