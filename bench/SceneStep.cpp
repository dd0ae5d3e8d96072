// One race step (Scene::Update after the start) of the demo race, as a share of the 40 ms
// step: the level's grid (the player, with no key held, and 7 AI racers), the 7 police cars in play among them,
// 20 traffic cars round the loop, the level's animated objects and their sounds; and what
// the heap holds more after 6,000 steps (four minutes) than after the first 250.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include "DemoLevelGame.h"
#include "IO/File_CNT.h"
#include "Packages/Package.h"
#include "Physics/CCar.h"
#include "Physics/CTrafficCar.h"
#include "Physics/Map.h"
#include "PutOnRoad.h"
#include "Scene/Scene.h"
#include "StepShare.h"
#include "content/CarRecord.h"
#include "demo/DemoCars.h"

namespace {

// The collision mesh of demo car record `record` (lib 2 of the general package).
bool LoadRecordMesh(CCarBase& car, int record) {
  CGamePackage* package = CSingleton<GamePackageMgr>::GetInstance()->GetPackage(0);
  LZMAFile* file = package ? package->GetLZMAFile(2) : nullptr;
  if (!file) return false;
  const uint32_t lib = file->ftell();
  const int count = file->readShort();
  file->fseek(2 + 6 * record, lib);
  const uint32_t offset = static_cast<uint32_t>(file->readInt());
  const size_t fields = content::CarRecordMeshOffset(demo::DemoCarRecords()[static_cast<size_t>(record)]);
  file->fseek(2 + 6 * count + offset + static_cast<uint32_t>(fields), lib);
  const bool ok = car.LoadMesh(file);
  package->CloseLZMA(2);
  return ok;
}

// The demo race after its start: null (with the benchmark skipped) when it does not load.
Scene* StartDemoRace(benchmark::State& state, Game* game) {
  game->m_opponentCount = 7;
  game->m_sceneNumber = 1;
  game->m_raceType = 1;
  game->m_lapCount = 50;  // no finish within the run
  auto* scene = new Scene;
  game->m_scene = scene;
  scene->m_mapOffsets = game->GetSceneMapOffsets(1);
  if (scene->LoadSceneScripts(1) != 0) state.SkipWithError("the level's scripts did not load");
  scene->InitCarModels();
  if (scene->LoadScene(1) != 0 || !scene->GetPlayerCar()) {
    state.SkipWithError("the demo level did not load");
    return scene;
  }
  const RoadStruct& road = scene->m_map->m_roadData;
  for (int i = 0; i < Scene::kRacerSlots; ++i)
    if (CCar* car = scene->m_cars[i]; car && car != scene->GetPlayerCar()) car->m_aiState = CCar::AI_STATE_NEUTRAL;
  for (int k = 0; k < Scene::kPoliceSlots; ++k)
    if (CCar* cop = scene->m_cars[Scene::kRacerSlots + k]) {
      cop->m_flags &= ~CarFlag::kDisabled;
      kvbench::PutOnRoad(*cop, road, road.m_mainSectionCount - 14 - 2 * (k / 2), (k % 2) ? 150 : -150);
      cop->m_groundY = cop->m_pos.y;
    }
  scene->m_traffic.Init(20);
  for (int i = 0; i < 20; ++i) {
    CTrafficCar& t = scene->m_traffic[i];
    if (!LoadRecordMesh(t, demo::kDemoFirstTrafficRecord + i % demo::kDemoTrafficRecords))
      state.SkipWithError("no traffic mesh");
    t.m_mass = 1500;
    t.m_class = 2;
    kvbench::PutOnRoad(t, road, (i * 16 + 3) % road.m_mainSectionCount, (i % 2) ? -160 : 160);
  }
  scene->m_trafficActive = true;
  scene->m_startCountdown = 0;
  scene->m_startPhase = 6;
  scene->m_startSamplePending = 0;
  return scene;
}

void EndDemoRace(Game* game, Scene* scene) {
  scene->m_traffic.Free();
  delete scene;
  game->m_scene = nullptr;
}

void BM_SceneUpdate(benchmark::State& state) {
  kvbench::DemoLevelGame g;
  if (!g.ok) {
    state.SkipWithError("no demo content");
    return;
  }
  Scene* scene = StartDemoRace(state, g.game);
  kvbench::TimeSteps(state, [&] {
    scene->Update();
    benchmark::DoNotOptimize(scene->m_racerRanks[0]);
  });
  state.counters["racers"] = scene->m_racerCount;
  EndDemoRace(g.game, scene);
}
BENCHMARK(BM_SceneUpdate)->Unit(benchmark::kMicrosecond);

void BM_SceneUpdateMemoryOver6000Steps(benchmark::State& state) {
  for (auto _ : state) {
    kvbench::DemoLevelGame g;
    if (!g.ok) {
      state.SkipWithError("no demo content");
      return;
    }
    Scene* scene = StartDemoRace(state, g.game);
    for (int i = 0; i < 250; ++i) scene->Update();
    const size_t early = mallinfo2().uordblks;
    for (int i = 250; i < 6000; ++i) scene->Update();
    const size_t late = mallinfo2().uordblks;
    state.counters["heap_growth_bytes"] = static_cast<double>(late) - static_cast<double>(early);
    EndDemoRace(g.game, scene);
  }
}
BENCHMARK(BM_SceneUpdateMemoryOver6000Steps)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
