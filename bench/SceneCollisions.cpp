// The scene's collision pass and the ranking of a logic step on the demo level, as a share
// of the 40 ms step: the level's grid (8 racers from its spawn places) with the 7 police
// cars in play among them, 20 traffic cars spread round the loop, the track's boxes, the
// knock-away bodies and the level's animated objects.
#include <benchmark/benchmark.h>

#include "DemoLevelGame.h"
#include "Physics/CCar.h"
#include "Physics/CTrafficCar.h"
#include "Physics/FixedMath.h"
#include "Physics/Map.h"
#include "Scene/Scene.h"
#include "StepShare.h"

namespace {

// A vehicle on section s, `side` units toward point 8, facing along the road.
void Put(CCarBase& car, const RoadStruct& road, int s, int side) {
  car.m_road = &road;
  car.m_section = s;
  car.m_prevSection = road.GetPrevSectionIndex(s, 1);
  car.m_nextSection = road.GetNextSectionIndex(s, 1);
  const Vector4s c = road.GetSection(s).Centre(), edge = road.GetSection(s).m_points[8];
  const int len = (edge - c).Length();
  car.m_pos = c + (edge - c) * side / (len > 0 ? len : 1);
  car.m_groundY = car.m_pos.y;
  car.SetRotation(Vector4s(0, (Lib3D_NameSpace::GetYOrient(c, road.GetNextSection(s, 1).Centre()) + 1024) & 2047, 0));
  car.UpdateDirectionVector();
  car.SetInitialVelocity(Vector4s());
}

void BM_UpdateCarCollisionsAndRanks(benchmark::State& state) {
  kvbench::DemoLevelGame g;
  if (!g.ok) {
    state.SkipWithError("no demo content");
    return;
  }
  Game* game = g.game;
  game->m_opponentCount = 7;
  game->m_sceneNumber = 1;
  auto* scene = new Scene;
  game->m_scene = scene;
  scene->m_mapOffsets = game->GetSceneMapOffsets(1);
  if (scene->LoadSceneScripts(1) != 0) state.SkipWithError("the level's scripts did not load");
  scene->InitCarModels();
  if (scene->LoadScene(1) != 0 || !scene->GetPlayerCar()) state.SkipWithError("the demo level did not load");
  const RoadStruct& road = scene->m_map->m_roadData;
  // The police chasing among the racers, two abreast behind the grid.
  for (int k = 0; k < Scene::kPoliceSlots; ++k)
    if (CCar* cop = scene->m_cars[Scene::kRacerSlots + k]) {
      cop->m_flags &= ~CarFlag::kDisabled;
      Put(*cop, road, road.m_mainSectionCount - 14 - 2 * (k / 2), (k % 2) ? 150 : -150);
    }
  scene->m_traffic.Init(20);
  for (int i = 0; i < 20; ++i) {
    CTrafficCar& t = scene->m_traffic[i];
    t.m_lengthFront = 140;
    t.m_lengthRear = 128;
    t.m_halfWidth = 96;
    t.m_height = 80;
    t.m_mass = 1500;
    t.m_class = 2;
    Put(t, road, (i * 16 + 3) % road.m_mainSectionCount, (i % 2) ? -160 : 160);
  }
  scene->m_trafficActive = true;
  kvbench::TimeSteps(state, [&] {
    scene->UpdateCarCollisions();
    scene->ComputeRanks();
    benchmark::DoNotOptimize(scene->m_racerRanks[0]);
  });
  state.counters["animated_objects"] = scene->m_sceneAnimatedObjectCount;
  state.counters["boxes"] = scene->m_map->m_bgBodyCount;
  scene->m_traffic.Free();
  delete scene;
  game->m_scene = nullptr;
}
BENCHMARK(BM_UpdateCarCollisionsAndRanks)->Unit(benchmark::kMicrosecond);

}  // namespace
