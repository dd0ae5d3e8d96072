// The in-race periphery against its budgets: the road-outline minimap (style 2) over the
// demo level's whole road with three other racers, one interface frame's worth per
// iteration (the box, every road piece, the dots, the batch flushed and finished), against
// a 40 ms frame ("share_of_40ms_pct"); and one step of the nitro stripes and the high-speed
// view at nitro level 3 and full speed as a share of the 40 ms step ("step_share", a
// fraction; the budget is 0.0005).
#include <GLES/gl.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "FrameTiming.h"
#include "StepShare.h"
#include "Lib3D/Lib3D.h"
#include "Physics/CCar.h"
#include "Random.h"
#include "Scene/CMiniMap.h"
#include "Scene/Scene.h"
#include "support/DemoGame.h"
#include "support/DemoRace.h"
#include "support/GLFixture.h"
#include "support/RaceHarness.h"

namespace {

void BM_MiniMapRoadStyle(benchmark::State& state) {
  const std::string& dir = kvtest::SharedDemoContent();
  kvtest::DemoGame demo;
  if (dir.empty() || !kvtest::EnsureGLContext() || !demo.StartOn(dir, true) || demo.game()->InitStrings() != 0 ||
      demo.game()->InitGame() != 0) {
    state.SkipWithError("no demo game");
    return;
  }
  Scene* scene = kvtest::LoadDemoLevel(demo.game());
  if (!scene || !kvtest::LoadInterfaceSprites() || !kvtest::FinishDemoLevel(demo.game()) || !scene->m_miniMap) {
    state.SkipWithError("the demo level did not load");
    return;
  }
  std::vector<std::unique_ptr<CCar>> cars;
  CCar* list[4] = {kvtest::PlaceDemoCar(scene, cars, 0, 6), kvtest::PlaceDemoCar(scene, cars, 1, 9, 150),
                   kvtest::PlaceDemoCar(scene, cars, 2, 4, -200), kvtest::PlaceDemoCar(scene, cars, 3, 12, 100)};
  CMiniMap::m_MinimapStyle = CMiniMap::STYLE_ROAD;
  g_pLib3D->BeginRendering();
  const double ns = kvbench::TimeFrames(state, [&] {
    g_pLib3D->Begin2DRendering();
    scene->m_miniMap->Render(list[0], list, 4);
    g_pLib3D->Flush2D();
    g_pLib3D->End2DRendering();
  });
  g_pLib3D->EndRendering();
  state.counters["sections"] = scene->m_map->m_roadData.m_sectionCount;
  state.counters["share_of_40ms_pct"] = 100.0 * ns / 40e6;
  for (CCar*& c : scene->m_cars) c = nullptr;
}
BENCHMARK(BM_MiniMapRoadStyle)->Unit(benchmark::kMicrosecond);

void BM_UpdateHighSpeedEffect(benchmark::State& state) {
  kvtest::RaceHarness h;
  if (!h.Ready()) {
    state.SkipWithError("no race harness");
    return;
  }
  CCar* player = h.AddRacer(0, 10);
  Scene* scene = h.scene();
  player->m_nitroLevel = 3;
  player->m_driveSpeed = static_cast<float>(player->m_maxSpeed);
  scene->InitSpeedEffectStrips();
  setRand(7);
  kvbench::TimeSteps(state, [&] {
    scene->UpdateHighSpeedEffect();
    benchmark::DoNotOptimize(scene->m_activeStripes);
  });
  state.counters["stripes"] = scene->m_activeStripes;
}
BENCHMARK(BM_UpdateHighSpeedEffect);

}  // namespace
