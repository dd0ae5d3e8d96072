// The demo level loaded with its grid for the race-step benchmarks and the race's digest
// test: the 8 racers from its spawn places, the 7 police cars in play two abreast behind
// them, 20 traffic cars spread round the loop with the demo's traffic meshes.
#pragma once

#include "IO/File_CNT.h"
#include "Packages/Package.h"
#include "Physics/CCar.h"
#include "Physics/CTrafficCar.h"
#include "Physics/Map.h"
#include "Scene/Scene.h"
#include "content/CarRecord.h"
#include "demo/DemoCars.h"
#include "support/DemoLevelGame.h"
#include "support/PutOnRoad.h"

namespace kvtest {

// The collision mesh of demo car record `record` (lib 2 of the general package, an
// indexed sub-file: item i at 2 + 6c + its offset, the mesh after the record's fields).
inline bool LoadRecordMesh(CCarBase& car, int record) {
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

// Scene 1 with its grid, police and traffic, owned by the game. `error` (when given) gets
// the first piece that did not load, and the scene may then be partial.
inline Scene* LoadDemoRaceWithTraffic(Game* game, const char** error = nullptr) {
  auto fail = [&](const char* what) {
    if (error && !*error) *error = what;
  };
  game->m_opponentCount = 7;
  game->m_sceneNumber = 1;
  auto* scene = new Scene;
  game->m_scene = scene;
  scene->m_mapOffsets = game->GetSceneMapOffsets(1);
  if (scene->LoadSceneScripts(1) != 0) fail("the level's scripts did not load");
  scene->InitCarModels();
  if (scene->LoadScene(1) != 0 || !scene->GetPlayerCar()) {
    fail("the demo level did not load");
    return scene;
  }
  const RoadStruct& road = scene->m_map->m_roadData;
  // The police chasing among the racers, two abreast behind the grid.
  for (int k = 0; k < Scene::kPoliceSlots; ++k)
    if (CCar* cop = scene->m_cars[Scene::kRacerSlots + k]) {
      cop->m_flags &= ~CarFlag::kDisabled;
      PutOnRoad(*cop, road, road.m_mainSectionCount - 14 - 2 * (k / 2), (k % 2) ? 150 : -150);
      cop->m_groundY = cop->m_pos.y;
    }
  scene->m_trafficCars.Init(20);
  for (int i = 0; i < 20; ++i) {
    CTrafficCar& t = scene->m_trafficCars[i];
    if (!LoadRecordMesh(t, demo::kDemoFirstTrafficRecord + i % demo::kDemoTrafficRecords)) fail("no traffic mesh");
    t.m_mass = 1500;
    t.m_class = 2;
    PutOnRoad(t, road, (i * 16 + 3) % road.m_mainSectionCount, (i % 2) ? -160 : 160);
  }
  scene->m_trafficEnabled = 1;
  return scene;
}

// The demo race after its start (the countdown over, the AI racers neutral), a race of 50
// laps so that no finish comes within a run.
inline Scene* StartDemoRace(Game* game, const char** error = nullptr) {
  game->m_raceType = 1;
  game->m_lapCount = 50;
  Scene* scene = LoadDemoRaceWithTraffic(game, error);
  for (int i = 0; i < Scene::kRacerSlots; ++i)
    if (CCar* car = scene->m_cars[i]; car && car != scene->GetPlayerCar()) car->m_aiState = CCar::AI_STATE_NEUTRAL;
  scene->m_startCountdown = 0;
  scene->m_startPhase = 6;
  scene->m_startSamplePending = 0;
  return scene;
}

inline void FreeDemoRace(Game* game, Scene* scene) {
  scene->m_trafficCars.Free();
  delete scene;
  game->m_scene = nullptr;
}

}  // namespace kvtest
