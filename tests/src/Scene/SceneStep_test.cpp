// The race step on the race harness: the order of the step's calls in the countdown and
// while racing, the countdown's phases and ticks on the virtual clock, the launch sample,
// the scripted timing restart, the end-of-race states, the scripted crash threshold and the
// ghost recording's cap.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "GameStates/GamePad.h"
#include "Physics/Map.h"
#include "platform/Platform.h"
#include "support/RaceHarness.h"

namespace {

using kvtest::RaceHarness;

class SceneStep : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(race.Ready());
    ASSERT_TRUE(race.AddCarsOnGrid(2));
    scene()->ResetDelayedScripts();
  }
  kvtest::RecordingScene* scene() { return race.scene(); }
  CCar* player() { return scene()->m_cars[0]; }
  // The calls of the log that are among `names`, in order.
  std::vector<std::string> Calls(const std::vector<std::string>& names) {
    std::vector<std::string> out;
    for (const std::string& c : scene()->log) {
      const std::string name = c.substr(0, c.find('('));
      if (std::find(names.begin(), names.end(), name) != names.end()) out.push_back(name);
    }
    return out;
  }
  void StartCountdown() {
    scene()->m_startCountdown = Scene::StartCountdownSteps(25);
    scene()->m_startPhase = 0;
    scene()->m_startPhasePlayed = false;
  }
  RaceHarness race;
};

const std::vector<std::string> kStepCalls = {"UpdateFOG", "UpdateBlockages", "UpdateAIStrategy",
                                             "UpdateAICopsStrategy", "TraficGenerate", "UpdateCarsMatrices",
                                             "UpdateTrafficCarsMatrices", "UpdateBlockingCarsMatrices"};

TEST_F(SceneStep, StepCallsInOrderInTheCountdownAndWhileRacing) {
  StartCountdown();
  scene()->log.clear();
  scene()->Update();
  EXPECT_EQ(Calls(kStepCalls),
            (std::vector<std::string>{"UpdateFOG", "UpdateBlockages", "UpdateAIStrategy", "UpdateAICopsStrategy",
                                      "TraficGenerate", "UpdateCarsMatrices", "UpdateTrafficCarsMatrices",
                                      "UpdateBlockingCarsMatrices"}));
  scene()->m_startCountdown = 0;
  scene()->m_startPhase = 6;
  scene()->log.clear();
  scene()->Update();
  // After the start the traffic's matrices follow the frame's interpolation.
  EXPECT_EQ(Calls(kStepCalls),
            (std::vector<std::string>{"UpdateFOG", "UpdateBlockages", "UpdateAIStrategy", "UpdateAICopsStrategy",
                                      "TraficGenerate", "UpdateCarsMatrices", "UpdateBlockingCarsMatrices"}));
  EXPECT_EQ(race.points()->pointMessages, 2);
  // The race-start sample of scene 1 played once, with the first step.
  EXPECT_EQ(race.Started(Scene::kRaceStartSampleBase + 2), 1);
  EXPECT_EQ(race.Asserts(), 0);
}

TEST_F(SceneStep, CountdownPhasesLast68And12StepsThenTicksOver980Ms) {
  StartCountdown();
  for (int i = 0; i < 67; ++i) scene()->UpdateRaceStart();
  EXPECT_EQ(scene()->m_startPhase, 0);
  scene()->UpdateRaceStart();
  EXPECT_EQ(scene()->m_startPhase, 1);
  EXPECT_EQ(scene()->m_startCountdown, 12);
  for (int i = 0; i < 11; ++i) scene()->UpdateRaceStart();
  EXPECT_EQ(scene()->m_startPhase, 1);
  scene()->UpdateRaceStart();
  ASSERT_EQ(scene()->m_startPhase, 2);
  // Phases 2, 3 and 4 each turn at 981 ms, not 980; each plays its sample once.
  for (int phase = 2; phase <= 4; ++phase) {
    platform_AdvanceClockBy(980);
    scene()->UpdateRaceStart();
    scene()->UpdateRaceStart();
    EXPECT_EQ(scene()->m_startPhase, phase);
    platform_AdvanceClockBy(1);
    scene()->UpdateRaceStart();
  }
  EXPECT_EQ(scene()->m_startPhase, 6);
  EXPECT_EQ(scene()->m_startCountdown, 0);
  for (int sample : {180, 179, 178, 181}) EXPECT_EQ(race.Started(sample), 1) << sample;
}

TEST_F(SceneStep, LaunchSampleAbove2500Revs) {
  for (int revs : {2500, 2501}) {
    scene()->m_startPhase = 4;
    scene()->m_startCountdown = 12;
    player()->m_engineRevs = revs;
    platform_AdvanceClockBy(1000);
    scene()->UpdateRaceStart();
    EXPECT_EQ(scene()->m_startPhase, 6);
    // The step's own driving moves the revs on afterwards.
  }
  EXPECT_EQ(race.Started(Scene::kLaunchSample), 1);
}

TEST_F(SceneStep, ScriptedCountdownOfOneAfterTheGoRestartsEveryCarsTimingOnce) {
  scene()->m_startPhase = 6;
  scene()->m_startCountdown = 1;
  for (int s = 0; s < 2; ++s) {
    scene()->m_cars[s]->m_raceTime.frames = 100;
    scene()->m_cars[s]->m_lapTime.frames = 50;
  }
  scene()->UpdateRaceStart();
  EXPECT_EQ(scene()->m_startCountdown, 0);
  // The step's own driving counts the first step again.
  EXPECT_LE(player()->m_raceTime.frames, 1);
  EXPECT_LE(scene()->m_cars[1]->m_lapTime.frames, 1);
  EXPECT_EQ(scene()->m_playerStartTime, 0);
  player()->m_raceTime.frames = 100;
  scene()->UpdateRaceStart();
  EXPECT_GE(player()->m_raceTime.frames, 100);
}

TEST_F(SceneStep, EndSequenceLeavesOnTheSkipKeyOrAfter250Steps) {
  GamePadManager* pads = GamePadManager::GetInstance();
  ASSERT_NE(pads, nullptr);
  race.game()->m_raceType = 1;
  // Without a key the 251st step leaves.
  scene()->m_raceOver = 1;
  scene()->m_endTimer = 0;
  for (int i = 0; i < 250; ++i) scene()->UpdateEndOfRace();
  EXPECT_EQ(scene()->m_raceOver, 1);
  scene()->UpdateEndOfRace();
  EXPECT_EQ(scene()->m_raceOver, 3);
  EXPECT_EQ(scene()->m_endTimer, 0);
  // The skip key leaves at once.
  scene()->m_raceOver = 1;
  pads->m_pad->KeyboardKeyPressed(0x10);
  pads->Update();
  scene()->UpdateEndOfRace();
  EXPECT_EQ(scene()->m_raceOver, 3);
  pads->m_pad->KeyboardKeyReleased(0x10);
  pads->Update();
  pads->Update();
  // State 3 opens the end-of-race screen of a race not won, then 4 does nothing.
  scene()->log.clear();
  scene()->UpdateEndOfRace();
  EXPECT_EQ(scene()->m_raceOver, 4);
  scene()->UpdateEndOfRace();
  EXPECT_EQ(Calls({"PushEndRaceScreen", "PushRaceSummary"}), (std::vector<std::string>{"PushEndRaceScreen"}));
}

TEST_F(SceneStep, ReplayFinishGoesTo3AtOnceAndRaceType12StaysIn3) {
  race.game()->m_isReplay = 1;
  scene()->m_raceOver = 1;
  scene()->UpdateEndOfRace();
  EXPECT_EQ(scene()->m_raceOver, 3);
  race.game()->m_isReplay = 0;
  race.game()->m_raceType = 12;
  scene()->log.clear();
  scene()->UpdateEndOfRace();
  EXPECT_EQ(scene()->m_raceOver, 3);
  EXPECT_EQ(Calls({"PushEndRaceScreen"}), (std::vector<std::string>{"PushEndRaceScreen"}));
}

TEST_F(SceneStep, WonCareerRacePushesTheSummaryWithTimeAndRank) {
  race.game()->m_raceType = 1;
  race.game()->m_lapCount = 1;
  race.game()->m_careerRace = 1;
  player()->m_lapsDone = 1;
  player()->m_rank = 2;
  player()->m_raceTime.frames = 250;
  scene()->m_raceOver = 3;
  scene()->log.clear();
  scene()->UpdateEndOfRace();
  ASSERT_EQ(Calls({"PushEndRaceScreen", "PushRaceSummary"}), (std::vector<std::string>{"PushRaceSummary"}));
  EXPECT_NE(std::find(scene()->log.begin(), scene()->log.end(), "PushRaceSummary(10000,2)"), scene()->log.end());
  // Not a career race: the end-of-race screen.
  race.game()->m_careerRace = 0;
  scene()->m_raceOver = 3;
  scene()->log.clear();
  scene()->UpdateEndOfRace();
  EXPECT_EQ(Calls({"PushEndRaceScreen", "PushRaceSummary"}), (std::vector<std::string>{"PushEndRaceScreen"}));
}

TEST_F(SceneStep, ScriptedCrashThresholdFiresOnce) {
  scene()->m_startPhase = 6;
  player()->m_speed = 0;
  scene()->m_crashBelowSpeed = 50;
  scene()->Update();
  EXPECT_EQ(scene()->m_crashBelowSpeed, -1);
  EXPECT_NE(player()->m_flags & 0x40u, 0u);
  const bool crashing = player()->m_crashFrame != -1 || player()->m_crashing;
  EXPECT_TRUE(crashing);
  player()->m_flags &= ~0x40u;
  scene()->Update();
  EXPECT_EQ(player()->m_flags & 0x40u, 0u);
}

TEST_F(SceneStep, GhostRecordingStartsAtSectionZeroAndKeepsAtMost4800Samples) {
  race.map()->m_raceType = 4;
  race.Place(*player(), 5);
  scene()->UpdateGhostRecording();
  EXPECT_FALSE(scene()->m_ghostRun);
  EXPECT_EQ(scene()->m_ghostRecCount, 0);
  race.Place(*player(), 0);
  player()->m_section = 0;
  player()->m_raceTime.frames = 77;
  player()->m_lapTime.frames = 55;
  scene()->UpdateGhostRecording();
  EXPECT_TRUE(scene()->m_ghostRun);
  EXPECT_EQ(scene()->m_ghostRecCount, 1);
  EXPECT_EQ(scene()->m_ghostRecTimes[0], 0);
  EXPECT_EQ(player()->m_lapTime.frames, 0);
  // Later samples carry the lap's time, which the ghost's playback looks up.
  player()->m_lapTime.frames = 10;
  player()->m_raceTime.frames = 900;
  scene()->UpdateGhostRecording();
  EXPECT_EQ(scene()->m_ghostRecTimes[1], 400);
  scene()->m_ghostRecCount = Scene::kGhostSamples;
  scene()->UpdateGhostRecording();
  EXPECT_EQ(scene()->m_ghostRecCount, Scene::kGhostSamples);
}

}  // namespace
