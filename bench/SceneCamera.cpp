// The scene's camera driver on the race harness and the demo loop, the player's car
// driving along the road in the chase view: one UpdateCamera of a logic step and one of a
// displayed frame, each as a share of the 40 ms step ("step_share"; the budget is 0.0005).
#include <benchmark/benchmark.h>

#include "Lib3D/GameCameras/CGameCamera.h"
#include "StepShare.h"
#include "support/CameraHarness.h"

namespace {

void RunCamera(benchmark::State& state, bool perFrame) {
  kvtest::CameraHarness c;
  if (!c.Ready()) {
    state.SkipWithError("no harness");
    return;
  }
  Scene* scene = c.h.scene();
  scene->m_startPhase = 6;
  c.camera->SetView(CGameCamera::kViewChase1);
  const RoadStruct& road = *c.road();
  int section = kvtest::CameraHarness::kStartSection;
  c.car->m_driveSpeed = 40.0f;
  int calls = 0;
  kvbench::TimeSteps(state, [&] {
    // A section further every 16 calls, so the chase follows the road round the loop.
    if (++calls % 16 == 0) {
      section = road.GetNextSectionIndex(section, 1);
      c.PlaceCar(section);
      c.car->m_driveSpeed = 40.0f;
    }
    scene->UpdateCamera(perFrame);
  });
}

void BM_UpdateCameraStep(benchmark::State& state) { RunCamera(state, false); }
void BM_UpdateCameraFrame(benchmark::State& state) { RunCamera(state, true); }
BENCHMARK(BM_UpdateCameraStep);
BENCHMARK(BM_UpdateCameraFrame);

}  // namespace
