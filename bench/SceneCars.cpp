// The racers' display work on the demo level's grid (8 racers, the 7 police cars among them,
// 20 traffic cars round the loop): the display matrices of a logic step as a share of the
// 40 ms step, and a frame's interpolation plus car pre-render (each car culled, hidden,
// trailed and its wheels moved) as a share of a 60 Hz frame. The cars' objects hold a model
// player the culling always finds in view, so every car takes the whole per-frame path.
#include <benchmark/benchmark.h>

#include <chrono>

#include "support/DemoLevelGame.h"
#include "Physics/CCar.h"
#include "Physics/CTrafficCar.h"
#include "Physics/Map.h"
#include "support/PutOnRoad.h"
#include "Scene/CarSceneObject.h"
#include "Scene/Scene.h"
#include "StepShare.h"
#include "support/InViewAniMgr.h"

namespace {

constexpr double kFrameNs = 1e9 / 60.0;
constexpr int kTraffic = 20;

// The demo level's grid with police in play, traffic, and an in-view object for every car.
struct CarsScene {
  explicit CarsScene(benchmark::State& state) {
    if (!g.ok) {
      state.SkipWithError("no demo content");
      return;
    }
    g.game->m_opponentCount = 7;
    g.game->m_sceneNumber = 1;
    scene = new Scene;
    g.game->m_scene = scene;
    scene->m_mapOffsets = g.game->GetSceneMapOffsets(1);
    if (scene->LoadSceneScripts(1) != 0) state.SkipWithError("the level's scripts did not load");
    scene->InitCarModels();
    if (scene->LoadScene(1) != 0 || !scene->GetPlayerCar()) {
      state.SkipWithError("the demo level did not load");
      return;
    }
    const RoadStruct& road = scene->m_map->m_roadData;
    for (int k = 0; k < Scene::kPoliceSlots; ++k)
      if (CCar* cop = scene->m_cars[Scene::kRacerSlots + k]) {
        cop->m_flags &= ~CarFlag::kDisabled;
        kvtest::PutOnRoad(*cop, road, road.m_mainSectionCount - 14 - 2 * (k / 2), (k % 2) ? 150 : -150);
      }
    for (int s = 0; s < Scene::kCarSlots; ++s) {
      auto* o = new CarSceneObject(0, s < Scene::kRacerSlots ? s : s - Scene::kRacerSlots);
      o->m_aniMgr = new kvtest::InViewAniMgr;
      (s < Scene::kRacerSlots ? scene->m_racerObjects[s] : scene->m_policeObjects[s - Scene::kRacerSlots]) = o;
    }
    scene->m_carObjectList.Set(scene->m_racerObjects, scene->m_racerCount, scene->m_policeObjects, Scene::kPoliceSlots);
    // Twenty traffic cars of the bench's own in place of the level's.
    scene->TraficDeinit();
    for (int i = 0; i < scene->m_trafficArrayCount && scene->m_trafficObjects; ++i) delete scene->m_trafficObjects[i];
    delete[] scene->m_trafficObjects;
    delete[] scene->m_trafficMatrices;
    scene->m_trafficCars.Init(kTraffic);
    scene->m_trafficMatrices = new CMatrix[kTraffic];
    scene->m_trafficObjects = new TrafficSceneObject*[kTraffic];
    scene->m_trafficArrayCount = kTraffic;
    for (int i = 0; i < kTraffic; ++i) {
      kvtest::PutOnRoad(scene->m_trafficCars[i], road, (i * 16 + 3) % road.m_mainSectionCount, (i % 2) ? -160 : 160);
      scene->m_trafficMatrices[i].LoadIdentity();
      scene->m_trafficObjects[i] = new TrafficSceneObject(51, i);
      scene->m_trafficObjects[i]->m_aniMgr = new kvtest::InViewAniMgr;
    }
    for (int i = 0; i < scene->m_carList.Count(); ++i)
      if (CCar* c = scene->m_carList[i]) c->m_displayPos = c->m_prevDisplayPos = Vector3d(0, 0, 0);
    ok = true;
  }
  ~CarsScene() {
    if (!scene) return;
    delete scene;
    g.game->m_scene = nullptr;
  }
  kvtest::DemoLevelGame g;
  Scene* scene = nullptr;
  bool ok = false;
};

void BM_UpdateCarsMatricesPerStep(benchmark::State& state) {
  CarsScene c(state);
  if (!c.ok) return;
  kvbench::TimeSteps(state, [&] { benchmark::DoNotOptimize(c.scene->UpdateCarsMatrices(1)); });
  state.counters["cars"] = c.scene->m_carList.Count();
}
BENCHMARK(BM_UpdateCarsMatricesPerStep)->Unit(benchmark::kMicrosecond);

void BM_InterpolationAndPreRenderPerFrame(benchmark::State& state) {
  CarsScene c(state);
  if (!c.ok) return;
  Game* game = c.g.game;
  double total = 0;
  int frame = 0;
  for (auto _ : state) {
    game->m_raceTargetTime = 1000;
    game->m_raceSimTime = 1000 + 1 + (frame++ % 40);
    const auto t0 = std::chrono::steady_clock::now();
    c.scene->UpdateCarsConstFPS();
    c.scene->PreRenderCars();
    total += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
  }
  state.counters["frame_share"] = state.iterations() ? total / static_cast<double>(state.iterations()) / kFrameNs : 0;
  state.counters["cars"] = c.scene->m_carList.Count();
  state.counters["traffic"] = kTraffic;
}
BENCHMARK(BM_InterpolationAndPreRenderPerFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
