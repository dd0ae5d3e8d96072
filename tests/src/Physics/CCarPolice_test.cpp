// The police: the crime level's calls, the chase state machine with its aim points and
// brake, the bust, the get-away, the leash's vector part, the state names and the strobes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <platform/Platform.h>

#include <cstdlib>

#include "CGameSettings.h"
#include "CSingleton.h"
#include "Physics/CCar.h"
#include "support/RaceHarness.h"

using kvtest::RaceHarness;
namespace roads = kvtest::roads;

namespace {

// Career completion level `level` (thresholds 0, 100, 200, ... and the points between).
void SetCompletion(Game* game, int level) {
  for (int i = 0; i < 49; ++i) game->m_completionThresholds[i] = 100 * i;
  CSingleton<CGameSettings>::GetInstance()->m_totalPoints = 100 * level + 50;
}

std::vector<std::string> Spawns(const kvtest::SceneCallLog& log) {
  std::vector<std::string> out;
  for (const std::string& s : log)
    if (s.rfind("SpawnCopBehind", 0) == 0) out.push_back(s);
  return out;
}

TEST(CrimeLevel, EachLevelCallsTheTypesNotYetOnTheRoad) {
  const struct {
    int level;
    int active[4];  // by type
    std::vector<std::string> spawns;
  } cases[] = {
      {1, {0, 0, 0, 0}, {"SpawnCopBehind(1,2048,1)"}},
      {1, {0, 1, 0, 0}, {}},
      {2, {0, 2, 0, 0}, {}},
      {3, {0, 1, 0, 0}, {"SpawnCopBehind(1,2048,2)"}},
      {3, {0, 1, 1, 0}, {}},
      {5, {0, 0, 0, 0}, {"SpawnCopBehind(1,2048,1)", "SpawnCopBehind(1,2048,2)", "SpawnCopBehind(1,2048,3)"}},
      {5, {0, 1, 1, 0}, {"SpawnCopBehind(1,2048,3)"}},
  };
  for (const auto& c : cases) {
    RaceHarness h;
    ASSERT_TRUE(h.Ready());
    SetCompletion(h.game(), 3);
    CCar* player = h.AddRacer(0, 5);
    for (int t = 1; t < 4; ++t) h.scene()->m_activeByType[t] = c.active[t];
    player->OnCrimeLevelReached(c.level);
    EXPECT_EQ(Spawns(h.scene()->log), c.spawns) << "level " << c.level;
  }
}

TEST(CrimeLevel, LevelsOutsideTheTableAreLoggedAndCallNobody) {
  RaceHarness h;
  ASSERT_TRUE(h.Ready());
  SetCompletion(h.game(), 3);
  CCar* player = h.AddRacer(0, 5);
  for (int level : {0, 6, -1}) {
    const int before = h.Asserts();
    player->OnCrimeLevelReached(level);
    EXPECT_EQ(h.Asserts(), before + 1) << level;
  }
  EXPECT_TRUE(h.scene()->log.empty());
}

TEST(CrimeLevel, EarlyCareerCallsNoneOutsideRaceTypeEight) {
  RaceHarness h;
  ASSERT_TRUE(h.Ready());
  SetCompletion(h.game(), 2);
  CCar* player = h.AddRacer(0, 5);
  player->m_crimeLevel = 3;
  player->UpdateCrimeLevel();
  EXPECT_TRUE(Spawns(h.scene()->log).empty());

  // Race type 8 forces level 5 and calls the police from 5,000 ms of race time on.
  h.game()->m_raceType = 8;
  player->m_crimeLevel = 1;
  player->m_raceTime.frames = 124;  // 4,960 ms
  player->UpdateCrimeLevel();
  EXPECT_EQ(player->m_crimeLevel, 5);
  EXPECT_TRUE(Spawns(h.scene()->log).empty());
  player->m_raceTime.frames = 125;
  player->UpdateCrimeLevel();
  EXPECT_EQ(Spawns(h.scene()->log).size(), 3u);
  // A car that is not human, or is disabled, is not looked at.
  h.scene()->log.clear();
  player->m_flags |= CarFlag::kDisabled;
  player->UpdateCrimeLevel();
  EXPECT_TRUE(h.scene()->log.empty());
  h.game()->m_raceType = 1;
}

// A police car chasing the player on a straight road, placed g units behind it.
class ChaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(h.Ready());
    target = h.AddRacer(0, 20);
    cop = h.AddRacer(1, 20);
    cop->m_isPolice = true;
    cop->m_copType = CCar::POLICE_NORMAL;
    cop->m_copTarget = target;
    cop->m_copChaseState = CCar::COP_CHASE_START;
  }
  // The target `g` units ahead of the police car along the road (+z).
  void Gap(int g) {
    cop->m_pos = target->m_pos - Vector4s(0, 0, g);
    cop->m_prevPos = cop->m_pos;
  }
  int Chase(Vector2s* aimOut = nullptr) {
    Vector2s aim(11, 22);
    const int r = cop->UpdateAICop(aim, h.road());
    if (aimOut) *aimOut = aim;
    return r;
  }

  const content::TrackRoad road = roads::Straight(60);
  RaceHarness h{&road};
  CCar* target = nullptr;
  CCar* cop = nullptr;
};

TEST_F(ChaseTest, AStoppedTargetWithThePoliceAheadIsBustedAfterTwelveSteps) {
  Gap(-150);  // the police car ahead
  target->m_speed = 0;
  cop->m_speed = 0;
  for (int i = 0; i < 12; ++i) {
    Chase();
    EXPECT_EQ(target->m_flags & CarFlag::kBusted, 0u) << i;
  }
  Chase();
  EXPECT_NE(target->m_flags & CarFlag::kBusted, 0u);
  EXPECT_EQ(target->m_bustSteps, 75);
  EXPECT_EQ(h.points()->Count(17), 1);
  EXPECT_EQ(h.Started(182), 1);
  // The next step sees the busted target: busted state, brake.
  EXPECT_EQ(Chase(), 8);
  EXPECT_EQ(cop->m_copChaseState, CCar::COP_CHASE_BUSTED);
  EXPECT_EQ(cop->m_aiBlend, 1048576);
}

TEST_F(ChaseTest, BustCountdownIsZeroForACrashingTargetAndABustHappensOnce) {
  target->m_crashing = true;
  target->m_crimeLevel = 3;
  target->CopBust();
  EXPECT_EQ(target->m_bustSteps, 0);
  EXPECT_EQ(target->m_crimeLevel, 0);
  target->CopBust();  // already busted: nothing
  EXPECT_EQ(h.points()->Count(17), 1);
  // In race type 8 the crime level stays.
  target->m_copChaseState = 0;
  target->m_flags &= ~CarFlag::kBusted;
  target->m_crashing = false;
  target->m_crimeLevel = 5;
  h.game()->m_raceType = 8;
  target->CopBust();
  EXPECT_EQ(target->m_crimeLevel, 5);
  EXPECT_EQ(target->m_bustSteps, 75);
  h.game()->m_raceType = 1;
}

TEST_F(ChaseTest, TheTargetGetsAwayAfterThreeHundredStepsAndFourThousandUnits) {
  h.Place(*cop, 4);  // 16 sections of 256 behind: more than 4,000 units
  cop->m_copInRange = true;
  cop->m_copChaseState = CCar::COP_CHASE_ALIGN;
  cop->m_copChaseTime = 300;
  EXPECT_EQ(Chase(), 0);
  EXPECT_EQ(cop->m_copChaseState, CCar::COP_CHASE_ALIGN);
  cop->m_copChaseTime = 301;
  EXPECT_EQ(Chase(), 0);
  EXPECT_EQ(cop->m_copChaseState, CCar::COP_CHASE_GOTAWAY);
  EXPECT_EQ(h.points()->Count(14), 0);
  // Past ten section lengths: event 14 to the target and the police car leaves.
  EXPECT_EQ(Chase(), 8);
  EXPECT_EQ(h.points()->Count(14), 1);
  EXPECT_NE(cop->m_flags & CarFlag::kDisabled, 0u);
}

TEST_F(ChaseTest, NeverInRangeRestartsTheChase) {
  cop->m_copChaseState = CCar::COP_CHASE_WINDUP;
  cop->m_copStateTime = 40;
  h.Place(*cop, 12);  // eight sections of 256 behind
  EXPECT_EQ(Chase(), 0);
  EXPECT_EQ(cop->m_copChaseState, CCar::COP_CHASE_START);
  EXPECT_EQ(cop->m_copStateTime, 0);
}

TEST_F(ChaseTest, TransitionsOverStateGapStateTimeAndRoles) {
  const struct {
    int state, h, stateTime;
    bool roles[3];
    int next;
  } cases[] = {
      {CCar::COP_CHASE_START, 150, 0, {false, true, false}, CCar::COP_CHASE_ALIGN},
      {CCar::COP_CHASE_START, 150, 0, {false, false, false}, CCar::COP_CHASE_START},
      {CCar::COP_CHASE_START, 250, 0, {true, true, true}, CCar::COP_CHASE_START},
      {CCar::COP_CHASE_ALIGN, 300, 100, {true, false, true}, CCar::COP_CHASE_WINDUP},
      {CCar::COP_CHASE_ALIGN, 300, 100, {false, false, true}, CCar::COP_CHASE_CUTOFF},
      {CCar::COP_CHASE_ALIGN, 300, 99, {true, false, true}, CCar::COP_CHASE_ALIGN},
      {CCar::COP_CHASE_ALIGN, 300, 100, {false, true, false}, CCar::COP_CHASE_ALIGN},
      {CCar::COP_CHASE_WINDUP, 50, 12, {}, CCar::COP_CHASE_SMASH},
      {CCar::COP_CHASE_WINDUP, 50, 11, {}, CCar::COP_CHASE_WINDUP},
      {CCar::COP_CHASE_WINDUP, 100, 12, {}, CCar::COP_CHASE_WINDUP},
      {CCar::COP_CHASE_WINDUP, 0, 12, {}, CCar::COP_CHASE_WINDUP},
      {CCar::COP_CHASE_SMASH, 151, 5, {}, CCar::COP_CHASE_ALIGN},
      {CCar::COP_CHASE_SMASH, -151, 5, {}, CCar::COP_CHASE_ALIGN},
      {CCar::COP_CHASE_SMASH, 150, 5, {}, CCar::COP_CHASE_SMASH},
      // Out of the +-399 window nothing changes.
      {CCar::COP_CHASE_ALIGN, 400, 100, {true, false, false}, CCar::COP_CHASE_ALIGN},
      // Cut-off leaves only by range, bust or get-away (its h is g + 200).
      {CCar::COP_CHASE_CUTOFF, -150, 500, {true, true, true}, CCar::COP_CHASE_CUTOFF},
  };
  for (const auto& c : cases) {
    cop->m_copChaseState = c.state;
    cop->m_copStateTime = c.stateTime;
    cop->m_copChaseTime = 1000;
    cop->m_copInRange = true;
    for (int i = 0; i < 3; ++i) cop->m_copRoles[i] = c.roles[i];
    target->m_speed = 60;  // moving: no bust
    Gap(c.h);
    Chase();
    EXPECT_EQ(cop->m_copChaseState, c.next) << "state " << c.state << " h " << c.h << " time " << c.stateTime;
  }
  // Smash back to wind-up after ramming the target.
  cop->m_copChaseState = CCar::COP_CHASE_SMASH;
  cop->m_copStateTime = 20;
  cop->m_carHit = target;
  Gap(60);
  Chase();
  EXPECT_EQ(cop->m_copChaseState, CCar::COP_CHASE_WINDUP);
}

TEST_F(ChaseTest, AimPointsBesideAndAheadOfTheTarget) {
  const int hw = cop->GetHalfWidth(), hwt = target->GetHalfWidth();
  Vector4s forward, right;
  target->GetCarForwardAndRight3dShifted12(forward, right);
  const struct {
    int state;
    int lateral;  // for a police car on the target's left (s = 1)
  } cases[] = {{CCar::COP_CHASE_ALIGN, 3 * hw + hwt}, {CCar::COP_CHASE_WINDUP, 4 * hw + hwt}, {CCar::COP_CHASE_SMASH, -2 * hw}};
  for (const auto& c : cases) {
    cop->m_copChaseState = c.state;
    cop->m_copStateTime = 0;
    cop->m_copChaseTime = 100;
    cop->m_copInRange = true;
    target->m_speed = 60;
    Gap(120);
    // Move the police car to the target's left: (target - police) . right below 1.
    cop->m_pos = cop->m_pos + Vector4s(right.x * 50 / 4096, 0, right.z * 50 / 4096);
    Vector2s aim;
    Chase(&aim);
    const Vector4s to = target->m_pos - cop->m_pos;
    const Vector2s want(to.x + right.x * c.lateral / 4096 + forward.x * 1000 / 4096,
                        to.z + right.z * c.lateral / 4096 + forward.z * 1000 / 4096);
    EXPECT_EQ(aim, want) << c.state;
  }
  // Start aims nowhere: the vector is left alone.
  cop->m_copChaseState = CCar::COP_CHASE_START;
  Gap(300);
  Vector2s aim;
  Chase(&aim);
  EXPECT_EQ(aim, Vector2s(11, 22));
  // Pushed by another police car: no aim either.
  CCar* other = h.AddRacer(2, 30);
  other->m_isPolice = true;
  cop->m_copChaseState = CCar::COP_CHASE_ALIGN;
  cop->m_carHit = other;
  Gap(120);
  Chase(&aim);
  EXPECT_EQ(aim, Vector2s(11, 22));
}

TEST_F(ChaseTest, CutOffBrakesInFrontOfTheTargetsLine) {
  cop->m_copChaseState = CCar::COP_CHASE_CUTOFF;
  cop->m_copStateTime = 13;
  cop->m_copChaseTime = 100;
  cop->m_copInRange = true;
  target->m_speed = 60;
  target->m_velocity = Vector4s(0, 0, 60);
  Gap(-250);  // h = -50, on the target's line
  cop->m_aiBlend = 0;
  EXPECT_EQ(Chase(), 8);
  EXPECT_EQ(cop->m_aiBlend, 1048576);
  // Off the line by more than the target's half width: no brake.
  cop->m_copStateTime = 13;
  cop->m_pos = cop->m_pos + Vector4s(target->GetHalfWidth() + 20, 0, 0);
  EXPECT_EQ(Chase(), 0);
}

TEST(ChaseGeometry, VectorPartNotAlongAnother) {
  EXPECT_EQ(VectorPartNotInSameDirection(Vector2s(100, 100), Vector2s(0, 50)), Vector2s(100, 0));
  EXPECT_EQ(VectorPartNotInSameDirection(Vector2s(30, -40), Vector2s(0, 0)), Vector2s(30, -40));
  // Large vectors are halved before the product: no overflow.
  const Vector2s r = VectorPartNotInSameDirection(Vector2s(200000, 5000), Vector2s(300000, 0));
  EXPECT_EQ(r.y, 5000);
  EXPECT_LE(std::abs(r.x), 50);  // the halvings cost precision, not the sign or the scale
}

TEST(ChaseNames, DebugOutputNamesTheState) {
  RaceHarness h;
  ASSERT_TRUE(h.Ready());
  CCar* cop = h.AddRacer(1, 3);
  cop->m_isPolice = true;
  wchar_t out[100];
  cop->m_copChaseState = CCar::COP_CHASE_SMASH;
  cop->DEBUG_OUT_COP_STATE_NAME(out);
  EXPECT_EQ(std::wstring(out), L"COP_CHASE_SMASH");
  cop->m_copChaseState = 12;
  cop->DEBUG_OUT_COP_STATE_NAME(out);
  EXPECT_EQ(std::wstring(out), L"ERROR - code unknown");
  cop->DEBUG_OUT_COP_STATE_NAME(nullptr);
  EXPECT_EQ(h.Asserts(), 0);
  cop->m_isPolice = false;  // not a police car: logged
  cop->DEBUG_OUT_COP_STATE_NAME(out);
  EXPECT_EQ(h.Asserts(), 1);
}

TEST(Strobe, BurstsOfTogglesThenPauses) {
  RaceHarness h;  // the virtual clock
  ASSERT_TRUE(h.Ready());
  CStrobe s;
  s.Start(3, 30, 800, 0);
  EXPECT_EQ(s.m_state, 2);
  EXPECT_FALSE(s.m_on);
  for (int i = 0; i < 6; ++i) {
    platform_AdvanceClockBy(30);
    s.UpdateStrobe();
    EXPECT_EQ(s.m_on, i % 2 == 0) << i;
  }
  EXPECT_EQ(s.m_state, 2);
  // The seventh toggle ends the burst with the light off at once.
  platform_AdvanceClockBy(30);
  s.UpdateStrobe();
  EXPECT_EQ(s.m_toggleCount, 7);
  EXPECT_EQ(s.m_state, 3);
  EXPECT_FALSE(s.m_on);
  platform_AdvanceClockBy(799);
  s.UpdateStrobe();
  EXPECT_EQ(s.m_state, 3);
  platform_AdvanceClockBy(1);
  s.UpdateStrobe();
  EXPECT_EQ(s.m_state, 2);
  EXPECT_TRUE(s.m_on);
  EXPECT_EQ(s.m_toggleCount, 0);
  // A delayed start waits for it.
  CStrobe d;
  d.Start(4, 30, 800, 160);
  EXPECT_EQ(d.m_state, 1);
  platform_AdvanceClockBy(159);
  d.UpdateStrobe();
  EXPECT_EQ(d.m_state, 1);
  platform_AdvanceClockBy(1);
  d.UpdateStrobe();
  EXPECT_EQ(d.m_state, 2);
  EXPECT_EQ(d.m_toggles, 8);
  // An unknown state falls back to idle, and idle stays.
  d.m_state = 9;
  d.UpdateStrobe();
  EXPECT_EQ(d.m_state, 0);
}

}  // namespace
