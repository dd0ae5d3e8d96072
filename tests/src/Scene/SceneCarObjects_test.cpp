// The cars' loading steps over the grid on the race harness with drawable cars that record
// their loads; the ghost's lap tracks, its lookup and its placement.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "Game.h"
#include "Physics/CCar.h"
#include "Physics/CTrafficCar.h"
#include "Physics/Map.h"
#include "Scene/CarSceneObject.h"
#include "Scene/Scene.h"
#include "src/Scene/FakeCarObject.h"
#include "src/Scene/GridFixture.h"

namespace {

using kvtest::FakeCarObject;
using kvtest::FakeTrafficObject;
using kvtest::GridRace;

// The grid's racers and police, with police models 41, 43 and 45 by type and every load
// answered by `results` (by the step that makes the object; 0 otherwise).
class CarLoading : public ::testing::Test {
 protected:
  void SetUp() override {
    Game* g = grid.game();
    // Rows 0, 1 and 2 give 41, 43 and 45. A cop of type n uses row n - 1, which the police checks
    // below write as 41 + 2 * (type - 1).
    for (int r = 0; r < 3; ++r) g->m_policeCars[r].b = 41 + 2 * r;
    for (int row = 0; row < g->m_carCount; ++row) {
      g->m_cars[row].package = row;  // told apart from the record
      // Each row has its own value here too, so a lookup through the wrong row shows up.
      g->m_cars[row].animatedObject = 70 + row;
    }
    ASSERT_EQ(grid.Build(), 1);
    // The answer is fixed when the object is made, from the step the scene is in at that moment. A
    // later change to results therefore affects new objects but not those already made. The scene
    // gets the same pointer that is kept in made, and the fixture does not delete it.
    scene()->carObjects = [this](int model, int slot) {
      auto* o = new FakeCarObject(model, slot, ResultFor(scene()->m_carLoadSteps));
      made.push_back(o);
      return o;
    };
    // This factory is given no slot, so the model also serves as the second argument of the fake.
    scene()->trafficObjects = [this](int model) {
      auto* o = new FakeTrafficObject(model, model, ResultFor(scene()->m_carLoadSteps));
      madeTraffic.push_back(o);
      return o;
    };
  }
  // The first pair with a matching step wins. With {{18, -101}}, step 18 answers -101 and step 17
  // answers 0.
  int ResultFor(int step) const {
    for (auto [s, r] : results)
      if (s == step) return r;
    return 0;
  }
  // Steps 0 to 19: the first negative answer, else 0.
  int LoadAll() {
    // Any non-zero answer ends the loop at once, so the steps after a failed one do not run.
    for (int n = 0; n < Scene::kCarLoadSteps; ++n)
      if (const int rc = scene()->LoadCars(n); rc != 0) return rc;
    return 0;
  }
  kvtest::RecordingScene* scene() { return grid.scene(); }
  Game* game() { return grid.game(); }

  GridRace grid;
  std::vector<std::pair<int, int>> results;
  // Kept in order of creation, which the tests rely on: with police in the race, 0 to 7 are the
  // racer slots and 8 to 14 the police slots. A ghost comes last.
  std::vector<FakeCarObject*> made;
  std::vector<FakeTrafficObject*> madeTraffic;
};

TEST_F(CarLoading, EveryRacerSlotGetsItsCarThenThePoliceTheirModels) {
  Scene& s = *scene();
  // The player's wheels keep their own dust groups in these slots: the player's step
  // empties them.
  static ParticleEmitterGroup* const kStale = reinterpret_cast<ParticleEmitterGroup*>(0x40);
  // The address is never followed; it only has to differ from null for the clearing to be visible.
  for (ParticleEmitterGroup*& d : s.m_wheelDust) d = kStale;
  for (int n = 0; n < 8; ++n) {
    ASSERT_EQ(s.LoadCars(n), 0);
    // Looked at straight after step 0, because a check at the end could not tell which step
    // emptied the slots.
    if (n == 0) {
      for (ParticleEmitterGroup* d : s.m_wheelDust) EXPECT_EQ(d, nullptr);
    }
  }
  for (int n = 8; n < Scene::kCarLoadSteps; ++n) ASSERT_EQ(s.LoadCars(n), 0) << n;
  // The field holds the number of the last step run, not how many ran: 20 steps end at 19. The
  // factories depend on this to know which step is asking.
  EXPECT_EQ(s.m_carLoadSteps, 19);

  // Eight racers and seven police. This has to hold before the loops below index made.
  ASSERT_EQ(made.size(), 15u);
  for (int n = 0; n < Scene::kRacerSlots; ++n) {
    // Every racer slot has its object, whatever the race's racer count.
    ASSERT_EQ(s.m_racerObjects[n], made[n]) << n;
    ASSERT_EQ(made[n]->loads.size(), 1u);
    const kvtest::CarLoadCall& c = made[n]->loads[0];
    // The slot leads to a car row through this table. Model and package come from the row, while
    // the aspect below goes by slot and is compared by address, so a copy would not pass.
    const int id = game()->m_racerCarIds[n];
    EXPECT_EQ(c.model, game()->m_cars[id].model) << n;
    EXPECT_EQ(c.slot, n);
    EXPECT_EQ(c.carRow, id);
    EXPECT_EQ(c.aspect, &game()->m_raceAspects[n]);
    EXPECT_EQ(c.package, game()->m_cars[id].package);
  }
  for (int k = 0; k < Scene::kPoliceSlots; ++k) {
    ASSERT_EQ(s.m_policeObjects[k], made[8 + k]) << k;
    // The type is read from the cop itself, which sits behind the racer slots in the scene's car
    // array: type 1 expects 41, type 2 expects 43, type 3 expects 45.
    const int type = s.m_cars[Scene::kRacerSlots + k]->m_copType;
    ASSERT_EQ(made[8 + k]->loads.size(), 1u);
    EXPECT_EQ(made[8 + k]->loads[0].model, 41 + 2 * (type - 1)) << k;
    EXPECT_EQ(made[8 + k]->loads[0].slot, k);
  }
  EXPECT_EQ(s.GetPlayerCarObject(), made[0]);
  // The list: the race's racers, then the seven police objects.
  ASSERT_EQ(s.m_carObjectList.Count(), s.m_racerCount + Scene::kPoliceSlots);
  // List positions are not slot numbers. With five racers, position 5 would be the first police
  // object, although racer slots 5 to 7 have objects as well.
  EXPECT_EQ(s.GetCarObject(s.m_racerCount), made[8]);
  EXPECT_EQ(s.GetCarObject(s.m_racerCount + 6), made[14]);
  EXPECT_EQ(s.m_ghostCar, nullptr) << "no ghost outside race type 4";
}

TEST_F(CarLoading, WithoutPoliceTheirStepsStayIdleAndTheListHasNoPolicePart) {
  // Set after the grid is built, so it is the load steps that have to respect it.
  game()->m_noPolice = 1;
  ASSERT_EQ(LoadAll(), 0);
  EXPECT_EQ(made.size(), 8u);
  for (CarSceneObject* o : scene()->m_policeObjects) EXPECT_EQ(o, nullptr);
  EXPECT_EQ(scene()->m_carObjectList.Count(), scene()->m_racerCount);
  // The first part alone makes up the whole count, so the second part is empty.
  EXPECT_EQ(scene()->m_carObjectList.FirstCount(), scene()->m_racerCount);
}

TEST_F(CarLoading, TrafficCarsGetTheirModelsObjects) {
  grid.race.AddTraffic(3);
  // The traffic's arrays, as its set-up makes them.
  scene()->m_trafficObjects = new TrafficSceneObject*[3]();
  scene()->m_trafficMatrices = new CMatrix[3];
  scene()->m_trafficArrayCount = 3;
  // Models 51, 52 and 53 differ, so objects stored in the wrong order would be noticed.
  for (int t = 0; t < 3; ++t) scene()->m_trafficCars[t].m_trafficInfo->model = static_cast<uint16_t>(51 + t);
  ASSERT_EQ(LoadAll(), 0);
  ASSERT_EQ(madeTraffic.size(), 3u);
  ASSERT_EQ(scene()->m_trafficArrayCount, 3);
  for (int t = 0; t < 3; ++t) {
    EXPECT_EQ(scene()->m_trafficObjects[t], madeTraffic[t]);
    ASSERT_EQ(madeTraffic[t]->loads.size(), 1u);
    EXPECT_EQ(madeTraffic[t]->loads[0].model, 51 + t);
    EXPECT_EQ(madeTraffic[t]->loads[0].package, 0);
  }
}

TEST(CarLoadingFailures, AFailedCarOrTrafficLoadFailsTheStep) {
  struct Case {
    int step;
    const char* what;
  };
  // One step from each kind of load. The player's step is listed apart from the other racers'
  // because it does extra work, such as emptying the wheel dust.
  for (const Case& c : {Case{3, "racer"}, Case{0, "player"}, Case{9, "police"}, Case{16, "traffic"}}) {
    SCOPED_TRACE(c.what);
    // A new race for each case, so objects loaded before one failure cannot affect the next.
    GridRace grid;
    ASSERT_EQ(grid.Build(), 1);
    grid.race.AddTraffic(2);
    kvtest::RecordingScene* s = grid.scene();
    s->m_trafficObjects = new TrafficSceneObject*[2]();
    s->m_trafficMatrices = new CMatrix[2];
    s->m_trafficArrayCount = 2;
    s->carObjects = [&](int model, int slot) {
      return new FakeCarObject(model, slot, s->m_carLoadSteps == c.step ? -101 : 0);
    };
    s->trafficObjects = [&](int model) {
      return new FakeTrafficObject(model, model, s->m_carLoadSteps == c.step ? -101 : 0);
    };
    // The loop stops at the first failing step. If nothing fails, failed stays -1 and rc stays 0,
    // and both checks below report it.
    int failed = -1, rc = 0;
    for (int n = 0; n < Scene::kCarLoadSteps && failed < 0; ++n)
      if ((rc = s->LoadCars(n)) != 0) failed = n;
    EXPECT_EQ(failed, c.step);
    // The object's own -101 is not passed on; the step answers with its own code.
    EXPECT_EQ(rc, -7);
  }
}

TEST_F(CarLoading, TheGhostLoadsFromPackageZeroAndAFailedOneLeavesNoGhost) {
  // The race type and the ghost flag are both set before the load; the flag is found cleared
  // afterwards.
  scene()->m_map->m_raceType = 4;
  scene()->m_ghostRun = true;
  ASSERT_EQ(LoadAll(), 0);
  ASSERT_NE(scene()->m_ghostCar, nullptr);
  const FakeCarObject* ghost = made.back();
  EXPECT_EQ(scene()->m_ghostCar, ghost);
  ASSERT_EQ(ghost->loads.size(), 1u);
  const int id = game()->m_racerCarIds[0];
  // The ghost uses the row of racer slot 0 but takes its model from GetCarAnmObject, where the
  // racers take the row's model field.
  EXPECT_EQ(ghost->loads[0].model, game()->GetCarAnmObject(id));
  EXPECT_EQ(ghost->loads[0].slot, 0);
  EXPECT_EQ(ghost->loads[0].carRow, id);
  EXPECT_EQ(ghost->loads[0].aspect, &game()->m_raceAspects[0]);
  EXPECT_EQ(ghost->loads[0].package, 0);
  EXPECT_TRUE(ghost->m_renderFlags & CarSceneObject::kRenderFullDetail);
  EXPECT_FALSE(scene()->m_ghostRun);

  // Applies from here on, so the ghost made above is unaffected and running step 18 again makes
  // one that fails.
  results = {{18, -101}};
  const int lines = grid.race.log().Count("Cars", "no ghost");
  EXPECT_EQ(scene()->LoadCars(18), 0) << "the race goes on without a ghost";
  // The pointer must not keep the earlier ghost, which was set until this call.
  EXPECT_EQ(scene()->m_ghostCar, nullptr);
  // Compared with the count taken before the call, so lines already in the log do not matter.
  EXPECT_EQ(grid.race.log().Count("Cars", "no ghost"), lines + 1);
}

// ------------------------------------------------------------------ ghost

class Ghost : public CarLoading {
 protected:
  // The base set-up comes first because it builds the scene. The ghost object is then put in place
  // directly, without running the load steps.
  void SetUp() override {
    CarLoading::SetUp();
    scene()->m_map->m_raceType = 4;
    scene()->InitGhost();
    scene()->m_ghostCar = new FakeCarObject(0, 0);
    player = scene()->m_cars[0];
    ASSERT_NE(player, nullptr);
  }
  // Sample i lies at x = 10 * i with no rotation, so a position reveals the sample: x = 5 is
  // halfway between samples 0 and 1. Entries past the given times keep their old contents.
  void SetShown(const std::vector<int>& times) {
    for (size_t i = 0; i < times.size(); ++i) {
      scene()->m_ghostShownTimes[i] = times[i];
      scene()->m_ghostShownPositions[i] = Vector3d(static_cast<float>(10 * i), 0, 0);
      scene()->m_ghostShownRotations[i] = Quat(0, 0, 0, 1);
    }
    scene()->m_ghostShownCount = static_cast<int>(times.size());
  }
  // The player's car over the lap line after `frames` steps of the lap.
  void CrossLine(int frames) {
    // This state makes UpdateLap count a finished lap. The lap time is in frames of 40 ms, so 100
    // frames become 4000.
    player->m_lapQuarter = 3;
    player->m_prevLapQuarter = 3;
    player->m_prevSection = 0;
    player->m_lapTime.frames = frames;
    player->UpdateLap();
  }
  // The constant x marks the lap, which lets a test tell which recording ended up in the shown
  // track. The rotations are left alone.
  void Record(int count, float x) {
    for (int i = 0; i < count; ++i) {
      scene()->m_ghostRecTimes[i] = 40 * i;
      scene()->m_ghostRecPositions[i] = Vector3d(x, static_cast<float>(i), 0);
    }
    scene()->m_ghostRecCount = count;
  }
  CCar* player = nullptr;
};

TEST_F(Ghost, TheLookupFindsTheSampleBeforeTheFirstLaterOne) {
  struct Case {
    std::vector<int> times;
    int shown;  // samples of the shown lap (the rest stale)
    int before; // m_ghostIndex before the lookup
    int t, k;
    float x;
  };
  const Case cases[] = {
      {{0, 40, 80}, 3, 0, 60, 1, 0.5f},
      {{0, 40, 80}, 3, 0, 0, 0, 0.0f},
      {{0, 40, 80}, 3, 1, 100, 1, 0.0f},           // past the last sample: held
      {{50, 50, 90}, 3, 2, 10, 0, 0.0f},           // equal times: held at k
      {{0, 40, 80, 120, 160}, 2, 1, 100, 1, 0.0f}, // a longer earlier lap's samples are not searched
  };
  // For t = 60 the first later sample is 80 at index 2, so k is 1 and x is (60 - 40) / (80 - 40) =
  // 0.5. When no sample is later, the index stays as it was and x is 0.
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "t " << c.t);
    SetShown(c.times);
    // Overrides the count from SetShown. In the last case only 0 and 40 count; if the stale 120
    // were searched, t = 100 would give k = 2 and x = 0.5 instead.
    scene()->m_ghostShownCount = c.shown;
    scene()->m_ghostIndex = c.before;
    // Outside the valid range of 0 to 1, so an output that is not written fails the check.
    float x = -1.0f;
    EXPECT_EQ(scene()->GhostSampleAt(c.t, x), c.k);
    EXPECT_FLOAT_EQ(x, c.x);
    EXPECT_EQ(scene()->m_ghostIndex, c.k);
  }
}

TEST_F(Ghost, ItShowsOnlyAfterTheFirstLapAtTheInterpolatedSample) {
  SetShown({0, 40, 80});
  scene()->m_ghostShownRotations[1] = Quat(0, 0, 1, 0);  // half a turn about z
  CMatrix before;
  // An unusual position, so any placement before the first lap would change the matrix.
  scene()->m_ghostCar->m_transform.SetTranslation(-5, -5, -5);
  before.Load(scene()->m_ghostCar->m_transform);
  player->m_lapsDone = 0;
  player->m_lapTime.frames = 1;
  scene()->UpdateGhostCar();
  for (int e = 0; e < 16; ++e) EXPECT_EQ(scene()->m_ghostCar->m_transform[e], before[e]) << "before the first lap";

  player->m_lapsDone = 1;
  player->m_lapTime.frames = 1;  // 40 ms of the lap: sample 1 exactly
  scene()->UpdateGhostCar();
  Vector3d p;
  scene()->m_ghostCar->m_transform.GetTranslation(p);
  EXPECT_FLOAT_EQ(p.x, 10.0f);
  EXPECT_NEAR(scene()->m_ghostCar->m_transform[0], -1.0f, 1e-5f) << "sample 1's rotation";

  scene()->InterpolateGhostCar(0, 0.5f);  // between the identity and half a turn: a quarter
  scene()->m_ghostCar->m_transform.GetTranslation(p);
  EXPECT_FLOAT_EQ(p.x, 5.0f);
  EXPECT_NEAR(scene()->m_ghostCar->m_transform[0], 0.0f, 1e-5f);
  // Elements 0 and 4 are the cosine and sine of the turn about z, here 0 and 1 for 90 degrees.
  EXPECT_NEAR(scene()->m_ghostCar->m_transform[4], 1.0f, 1e-5f);
}

TEST_F(Ghost, ALapOverTheTrackHoldsItsLastSample) {
  std::vector<int> times(Scene::kGhostSamples);
  for (int i = 0; i < Scene::kGhostSamples; ++i) times[i] = 40 * i;
  SetShown(times);
  float x = 0;
  // The time is 191950. Sample 4798 is at 191920 and sample 4799 at 191960, so x is 30 / 40 =
  // 0.75.
  EXPECT_EQ(scene()->GhostSampleAt(40 * 4799 - 10, x), 4798);
  EXPECT_FLOAT_EQ(x, 0.75f);
  // No sample is later than 197000, so the index left by the lookup above is held. The order of
  // the two calls matters.
  EXPECT_EQ(scene()->GhostSampleAt(40 * 4800 + 5000, x), 4798);
  EXPECT_FLOAT_EQ(x, 0.0f);
}

TEST_F(Ghost, AFasterLapReplacesTheShownTrackASlowerOneDoesNot) {
  Record(30, 1.0f);
  CrossLine(100);
  EXPECT_EQ(scene()->m_ghostBestTime, 4000) << "the first lap";
  EXPECT_EQ(scene()->m_ghostShownCount, 30);
  EXPECT_EQ(scene()->m_ghostRecCount, 0);
  EXPECT_EQ(scene()->m_ghostIndex, 0);
  EXPECT_FLOAT_EQ(scene()->m_ghostShownPositions[5].x, 1.0f);

  Record(40, 2.0f);
  // 120 frames are 4800, above the best time of 4000.
  CrossLine(120);  // slower
  EXPECT_EQ(scene()->m_ghostBestTime, 4000);
  EXPECT_EQ(scene()->m_ghostShownCount, 30);
  EXPECT_FLOAT_EQ(scene()->m_ghostShownPositions[5].x, 1.0f);
  EXPECT_EQ(scene()->m_ghostRecCount, 0) << "the recording restarts at every line";

  Record(20, 3.0f);
  CrossLine(90);  // faster
  EXPECT_EQ(scene()->m_ghostBestTime, 3600);
  // The count falls from 30 to 20 with the new track, so the lookup must go by the count and not
  // by what the arrays still hold.
  EXPECT_EQ(scene()->m_ghostShownCount, 20);
  EXPECT_FLOAT_EQ(scene()->m_ghostShownPositions[5].x, 3.0f);

  scene()->m_map->m_raceType = 1;  // other races keep no ghost
  Record(10, 4.0f);
  // 50 frames are 2000, which would beat 3600, so the race type alone keeps the track. The
  // recording is not restarted either.
  CrossLine(50);
  EXPECT_EQ(scene()->m_ghostBestTime, 3600);
  EXPECT_EQ(scene()->m_ghostRecCount, 10);
}

}  // namespace
