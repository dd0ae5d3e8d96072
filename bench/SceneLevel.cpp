// The demo level's load (the scene file, lightmap, emitters and visibility lists of scene 1
// with the road map) against the 250 ms budget of a race load, and the draw-order sort of
// 2,000 level objects against a frame.
#include <benchmark/benchmark.h>

#include <new>
#include <string>
#include <vector>

#include "CSingleton.h"
#include "Game.h"
#include "Lib3D/Camera.h"
#include "Lib3D/Lib3D.h"
#include "Lib3D/ObjectsLibrary.h"
#include "Packages/GamePackageMgr.h"
#include "PointsSystem/PointSystem.h"
#include "Scene/Scene.h"
#include "Scene/StaticSceneObject.h"
#include "support/DemoLevelGame.h"
#include "support/EngineGlobals.h"

namespace {

void BM_LoadDemoLevel(benchmark::State& state) {
  kvtest::DemoLevelGame g;
  if (!g.ok) {
    state.SkipWithError("no demo content");
    return;
  }
  for (auto _ : state) {
    Scene* scene = new Scene;
    g.game->m_scene = scene;
    scene->m_mapOffsets = g.game->GetSceneMapOffsets(1);
    const int a = scene->LoadScene(1);
    const int b = scene->LoadVisibility(1);
    if (a != 0 || b != 0) state.SkipWithError("the demo level did not load");
    state.PauseTiming();
    delete scene;
    g.game->m_scene = nullptr;
    g_pObjLib->Clean();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_LoadDemoLevel)->Unit(benchmark::kMillisecond);

void BM_SortObjectsDrawOrder2000(benchmark::State& state) {
  kvtest::EngineGlobals::Reset();
  Lib3D lib;
  g_pLib3D = &lib;
  Scene scene;
  constexpr int kObjects = 2000;
  scene.m_staticObjects = new StaticSceneObject*[kObjects];
  scene.m_staticObjectCount = kObjects;
  for (int i = 0; i < kObjects; ++i) {
    auto* o = new StaticSceneObject(10, i);
    o->m_position = Vector3d(static_cast<float>((i % 50) * 800 - 20000), static_cast<float>((i / 50) * 800), 0);
    o->SetTranslation(o->m_position.x, o->m_position.y, 0);
    o->m_boundingRadius = 300;
    o->m_renderKind = static_cast<uint8_t>(i % 4);
    scene.m_staticObjects[i] = o;
  }
  lib.m_camera->setPos(0, -1000, 200, IPARAM::kImmediate, 0);
  lib.m_camera->update();
  lib.m_camera->LookAt(0, 10000, 0);
  lib.m_camera->update();
  for (auto _ : state) {
    scene.SortObjectsDrawOrder();
    benchmark::ClobberMemory();
  }
  // A frame is 40 ms at most; the counter is the sort's share of it.
  g_pLib3D = nullptr;
}
BENCHMARK(BM_SortObjectsDrawOrder2000)->Unit(benchmark::kMicrosecond);

}  // namespace
