// The demo race with the race's own traffic and strategy, and the road-block chase on the
// demo level's road-block waypoints, each 3,000 steps on the demo content. The log shows the
// traffic's entries and placed cars, the blocks as they come and go, the AI phases and the
// police roles; the cars are drawn from above (the player red, the AI racers blue, the
// police white, forward traffic yellow, oncoming traffic green, road blocks magenta).
#include <GLES/gl.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "GameStates/gxGameState.h"
#include "Lib3D/Lib3D.h"
#include "Physics/CTrafficCar.h"
#include "Physics/Map.h"
#include "Scene/Scene.h"
#include "src/Lib3D/Lib3DFixture.h"
#include "support/CarTopView.h"
#include "support/DemoGame.h"
#include "support/DemoRaceGrid.h"
#include "support/GLFixture.h"
#include "support/RaceStep.h"

namespace {

// Plays the demo race twice, once with traffic and once with road blocks, and checks that each
// shows up. A game state builds the scene in Create(); the test pushes it and RunRace() then
// drives it through Step(), with a frame drawn only for the one picture. After each step RunRace()
// compares the scene's counters with those of the step before, prints the changes and adds them to
// a RunLog. The tests judge that log, not the picture's pixels.
class TrafficDemo : public kvtest::GLTest {};

// The test goes on using its raw pointer to this state after pushing it, to reach the scene and
// the cars while the state is current.
class TrafficRaceState : public gxGameState {
 public:
  explicit TrafficRaceState(int raceType) : m_raceType(raceType) {}
  // The game's race settings are written before the scene is made and the cars placed, then
  // traffic, blocking cars and AI are set up on top of them. Any result but 0 is a failure; a code
  // from PlaceDemoRace() is passed on as it is.
  int Create() override {
    Game* game = g_pMainGameClass;
    game->m_raceType = m_raceType;
    // Ordinary traffic is turned off for the road-block race; the tests see this as
    // m_trafficEnabled 0 there and 1 in the other race.
    game->m_noTraffic = m_raceType == Scene::kRaceTypeRoadBlocks ? 1 : 0;
    game->m_lapCount = 3;
    m_scene = std::make_unique<Scene>();
    if (const int rc = kvtest::PlaceDemoRace(*m_scene, m_cars); rc != 0) return rc;
    if (m_scene->m_missionResource.Load(1) != 0) return -3;
    m_scene->TraficInit(true);
    m_scene->InitBlockingCars();
    m_scene->InitRaceAI();
    return 0;
  }
  void Release() override {
    // Cleared only if the game still points at this scene, so that another state's scene is left
    // alone.
    if (g_pMainGameClass && g_pMainGameClass->m_scene == m_scene.get()) g_pMainGameClass->m_scene = nullptr;
    // m_cars is declared after m_scene and so is destroyed first. Emptying the slots keeps the
    // scene's destructor from meeting pointers to cars already gone.
    for (CCar*& c : m_scene->m_cars) c = nullptr;
  }
  // Empty, so that a frame drawn for the picture does not advance the race through this state;
  // only Step() does.
  void Update() override {}
  void Step() {
    Scene& s = *m_scene;
    // Blocks and strategies are updated before the cars move, so the race step already drives on
    // this step's decisions.
    s.UpdateBlockages();
    s.UpdateAIStrategy();
    s.UpdateAICopsStrategy();
    kvtest::RunRaceStep(*g_pMainGameClass, s, 0, true);
    // The display position is set to the physics position, so the cars are drawn where the step
    // left them, with no interpolation.
    for (int i = 0; i < s.m_carList.Count(); ++i)
      if (CCar* car = s.m_carList[i]) car->m_displayPosInt = car->m_pos;
    s.UpdateTrafficCarsMatrices(1);
    s.UpdateBlockingCarsMatrices(1);
    ++g_pMainGameClass->m_stepCount;
  }
  // Placed traffic cars of each direction, and road-block cars, within the top view.
  void InView(int& forward, int& backward, int& blocks) const {
    const Scene& s = *m_scene;
    const Vector4s at = m_cars[0]->m_pos;
    // A box of 7000 by 4000 centred on the player: a car 3000 off in x and 1900 in z counts, one
    // 2100 off in z does not.
    auto near = [&](const CCarBase& c) { return std::abs(c.m_pos.x - at.x) < 3500 && std::abs(c.m_pos.z - at.z) < 2000; };
    forward = backward = blocks = 0;
    for (int i = 0; i < s.m_trafficCars.Size(); ++i) {
      const CTrafficCar& t = s.m_trafficCars[i];
      // Cars out of play still sit in the array, so they are skipped before the lane flag is read.
      if ((t.m_trafficFlags & Scene::kTrafficOutOfPlay) || !near(t)) continue;
      ++((t.m_trafficFlags & Scene::kTrafficSecondLane) ? backward : forward);
    }
    // Each group has a fixed stretch of kBlockingCarsPerGroup slots, of which the first
    // m_blockingCount[g] are looked at; an empty slot is skipped.
    for (int g = 0; g < Scene::kBlockingGroups; ++g)
      for (int k = 0; k < s.m_blockingCount[g]; ++k)
        if (const CCar* c = s.m_blockingCars[Scene::kBlockingCarsPerGroup * g + k]; c && near(*c)) ++blocks;
  }
  void Render() override {
    const Scene& s = *m_scene;
    // The callback adds the traffic and block cars to the shared top view, with the same filters
    // as InView() but without its distance limit.
    kvtest::DrawDemoRaceFromAbove(*m_scene, m_cars, [&s] {
      for (int i = 0; i < s.m_trafficCars.Size(); ++i) {
        const CTrafficCar& t = s.m_trafficCars[i];
        if (t.m_trafficFlags & Scene::kTrafficOutOfPlay) continue;
        if (t.m_trafficFlags & Scene::kTrafficSecondLane)
          kvtest::DrawCarBox(t, 0.2f, 0.9f, 0.2f);
        else
          kvtest::DrawCarBox(t, 1.0f, 0.9f, 0.1f);
      }
      for (int g = 0; g < Scene::kBlockingGroups; ++g)
        for (int k = 0; k < s.m_blockingCount[g]; ++k)
          if (const CCar* c = s.m_blockingCars[Scene::kBlockingCarsPerGroup * g + k])
            kvtest::DrawCarBox(*c, 1.0f, 0.1f, 0.9f);
    });
  }

  int m_raceType;
  std::unique_ptr<Scene> m_scene;
  kvtest::DemoRaceCars m_cars;
};

// The fields count different things: placedMax is the most traffic cars in play at once,
// activations, releases and phases count changes, and roles counts the steps in which the police
// car held at least one role.
struct RunLog {
  int placedMax = 0, activations = 0, releases = 0, phases = 0, roles = 0;
  bool shot = false;
};

// 3,000 steps; the picture is saved at the first step showing what `wanted` asks for.
RunLog RunRace(kvtest::DemoGame& demo, TrafficRaceState* state, const char* shot, bool (*wanted)(int, int, int)) {
  RunLog log;
  const Scene& s = *state->m_scene;
  int entries = 0;
  // Counts the filled entries of both directions, for the log only.
  for (int dir = 0; dir < 2; ++dir)
    for (int i = 0; i < s.m_trafficDistrib[dir].Size(); ++i) entries += s.m_trafficDistrib[dir][i].car != 0;
  printf("traffic: %d cars, %d entries on %d sections, seed %d\n", s.m_trafficCars.Size(), entries,
         s.m_trafficDistrib[0].Size(), s.m_trafficSeed);
  // The block count starts from 0, so blocks standing after the first step count as an activation.
  // The phase starts from its present value, so only later changes count.
  int blocks = 0, phase = s.m_aiPhase;
  for (int step = 0; step < 3000; ++step) {
    state->Step();
    int placed = 0;
    for (int i = 0; i < s.m_trafficCars.Size(); ++i) placed += !(s.m_trafficCars[i].m_trafficFlags & Scene::kTrafficOutOfPlay);
    if (placed > log.placedMax) log.placedMax = placed;
    // Only the net change of a step is seen. A count going 0, 2, 1 gives one activation and one
    // release, and a block that comes as another goes in the same step leaves no trace.
    if (s.m_blockageCount != blocks) {
      printf("step %4d: %d road blocks stand (%s)\n", step, s.m_blockageCount, s.m_blockageCount > blocks ? "activated" : "released");
      (s.m_blockageCount > blocks ? log.activations : log.releases) += 1;
      blocks = s.m_blockageCount;
    }
    if (s.m_aiPhase != phase) {
      printf("step %4d: AI phase %d\n", step, s.m_aiPhase);
      phase = s.m_aiPhase;
      ++log.phases;
    }
    const CCar& cop = *state->m_cars[kvtest::kDemoPoliceSlot];
    // Adds at most 1 a step, however many roles the car holds.
    log.roles += cop.m_copRoles[0] || cop.m_copRoles[1] || cop.m_copRoles[2];
    // True at steps 499, 999 and so on up to 2999, which gives six status lines.
    if (step % 500 == 499) {
      printf("step %4d: %d traffic cars placed; opponents' AI states", step, placed);
      for (int i = 1; i < kvtest::kDemoRacers; ++i) printf(" %d", state->m_cars[i]->m_aiState);
      printf("; police roles %d%d%d, crime level %d\n", cop.m_copRoles[0], cop.m_copRoles[1], cop.m_copRoles[2],
             state->m_cars[0]->m_crimeLevel);
    }
    int forward, backward, standing;
    state->InView(forward, backward, standing);
    // Once the picture is taken, wanted() is not asked again, so a run saves one picture at most.
    if (!log.shot && wanted(forward, backward, standing)) {
      // The frame has to be drawn before the screen is saved, as the steps themselves draw nothing
      // here.
      demo.Frame();
      kvtest::SaveScreen(shot);
      printf("step %4d: picture %s (%d forward, %d oncoming, %d blocks in view)\n", step, shot, forward, backward, standing);
      log.shot = true;
    }
  }
  return log;
}

}  // namespace

TEST_F(TrafficDemo, TheDemoRaceWithItsTrafficAndStrategy) {
  kvtest::ResetGLState();
  kvtest::DemoGame demo;
  ASSERT_TRUE(demo.Start());
  auto* state = new TrafficRaceState(1);
  demo.game()->PushState(state);
  // Stops the test if the state did not become current, before its scene and cars are used below.
  ASSERT_EQ(demo.game()->CurrentState(), state);
  ASSERT_EQ(state->m_scene->m_trafficEnabled, 1);
  // The lambda captures nothing, which lets it pass as the plain function pointer RunRace() takes.
  const RunLog log = RunRace(demo, state, "traffic_from_above", [](int f, int b, int) { return f >= 1 && b >= 1; });
  EXPECT_TRUE(log.shot) << "no moment with traffic of both directions in view";
  // At least three traffic cars must have been in play in the same step.
  EXPECT_GT(log.placedMax, 2);
  EXPECT_GE(log.phases, 1);
  EXPECT_GT(log.roles, 0);
}

TEST_F(TrafficDemo, TheRoadBlockChaseOnTheDemoLevel) {
  kvtest::ResetGLState();
  kvtest::DemoGame demo;
  ASSERT_TRUE(demo.Start());
  auto* state = new TrafficRaceState(Scene::kRaceTypeRoadBlocks);
  demo.game()->PushState(state);
  ASSERT_EQ(demo.game()->CurrentState(), state);
  EXPECT_EQ(state->m_scene->m_trafficEnabled, 0);
  // Every group's cars loaded their model and record.
  for (const CCar* car : state->m_scene->m_blockingCars) {
    ASSERT_NE(car, nullptr);
    EXPECT_NE(car->GetMesh(), nullptr);
  }
  // Traffic is off in this race, so only the count of blocks in view decides when the picture is
  // taken.
  const RunLog log = RunRace(demo, state, "road_block_from_above", [](int, int, int b) { return b >= 1; });
  EXPECT_TRUE(log.shot) << "no road block came into view";
  // Needs two separate rises of the block count, so a single road block that stands for the whole
  // run is not enough.
  EXPECT_GT(log.activations, 1);
  EXPECT_GT(log.releases, 0);
}
