// The scripts' share of a race step on the demo level: the triggers, the checkpoints and
// the delayed scripts, with the player's car going round the loop section by section and a
// few scripts pending, against 0.25 % of the 40 ms step ("step_share", a fraction: 0.0025
// is the budget).
#include <benchmark/benchmark.h>

#include <string>

#include "CSingleton.h"
#include "Game.h"
#include "Lib3D/Lib3D.h"
#include "Lib3D/ObjectsLibrary.h"
#include "Packages/GamePackageMgr.h"
#include "Physics/CCar.h"
#include "Physics/Map.h"
#include "PointsSystem/PointSystem.h"
#include "Scene/Scene.h"
#include "StepShare.h"
#include "support/DemoContent.h"
#include "support/EngineGlobals.h"
#include "support/LogCapture.h"
#include "support/MemoryAssets.h"
#include "support/TestDirs.h"

namespace {

void BM_ScriptsStep(benchmark::State& state) {
  const std::string dir = kvtest::MakeTempDir("kvbench_scripts");
  if (kvtest::BuildDemoContent(dir) != 0) {
    state.SkipWithError("no demo content");
    return;
  }
  kvtest::MemoryAssets assets;
  kvtest::ServeFolder(assets, dir);
  kvtest::EngineGlobals::Reset();
  kvtest::LogCapture log;
  Lib3D lib;
  g_pLib3D = &lib;
  ObjectsLibrary objects;
  g_pObjLib = &objects;
  if (CSingleton<GamePackageMgr>::GetInstance()->Package_Register("package_general.bar_001.cnk") != 0) {
    state.SkipWithError("the demo package did not bind");
    return;
  }
  Game* game = new Game(const_cast<char*>("Droid"), 854, 480, 0, 0);
  g_pMainGameClass = game;
  game->Package_LoadConfig(0);
  game->m_pointSystem = new PointSystem;
  Scene* scene = new Scene;
  game->m_scene = scene;
  if (scene->LoadSceneScripts(1) != 0 || scene->LoadScene(1) != 0) state.SkipWithError("the demo level did not load");
  // The bench's own player car in place of the level's grid.
  scene->DeleteCars();
  CCar* player = new CCar(0);
  scene->m_cars[0] = player;
  scene->SetCarList(1, 0);
  player->m_prevLapQuarter = 0;
  const RoadStruct& road = scene->m_map->m_roadData;
  const int sections = road.m_mainSectionCount > 0 ? road.m_mainSectionCount : 1;
  for (int i = 0; i < 5; ++i) scene->AddDelayedScript(1000000, 2);
  int step = 0;
  kvbench::TimeSteps(state, [&] {
    // Four steps a section: about 60 km/h.
    const int s = (step++ / 4) % sections;
    player->m_section = s;
    player->m_pos = road.m_sections[s].m_points[4];
    player->m_lapTime.frames = step % 2000;
    scene->UpdateTriggers();
    scene->UpdateCheckPoints();
    scene->UpdateDelayedScripts();
    benchmark::ClobberMemory();
  });
  state.counters["fired"] = log.Count("Script", "fires");
  g_pLib3D = nullptr;
  g_pObjLib = nullptr;
  delete game;
  g_pMainGameClass = nullptr;
  CSingleton<GamePackageMgr>::GetInstance()->FreeAllData();
}
BENCHMARK(BM_ScriptsStep)->Unit(benchmark::kMicrosecond);

}  // namespace
