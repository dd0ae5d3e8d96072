// The point system's share of a 40 ms logic step (a drifting step with two more events
// scored and the message step), and one frame of the demo race with its interface: the
// level from the road's start, then the HUD (stars, rank, lap, speedometer, nitro bar, an
// event box, point messages, a police arrow). interface_us is the HUD alone;
// driver_share_pct the part of the whole frame spent inside the GL driver.
#include <GLES/gl.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "CGameSettings.h"
#include "CSingleton.h"
#include "DriverTime.h"
#include "Game.h"
#include "Lib3D/Lib3D.h"
#include "Physics/CCar.h"
#include "PointsSystem/PointSystem.h"
#include "PointsSystem/money_queue.h"
#include "SpriteManager.h"
#include "src/Scene/InterfaceRace.h"
#include "support/DemoGame.h"
#include "support/DemoPointTable.h"
#include "support/GLFixture.h"
#include "support/RaceSetup.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kStepNs = 40e6;

double Ns(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::nano>(b - a).count(); }

void BM_PointsStep(benchmark::State& state) {
  kvtest::RaceHarness h;
  if (!kvtest::SetUpDemoRace(h, 0)) return state.SkipWithError("no race");
  Game* game = h.game();
  auto* points = new PointSystem;
  delete game->m_pointSystem;
  game->m_pointSystem = points;
  if (!kvtest::LoadDemoConfiguration(*game)) return state.SkipWithError("the demo content cannot be built");
  h.scene()->m_moneyQueue = new CMoneyQueue;
  CCar& player = *h.scene()->m_cars[0];
  const PointSystem::EEvent others[4] = {PointSystem::EVENT_NEAR_MISS, PointSystem::EVENT_TAKEDOWN,
                                         PointSystem::EVENT_TRAFFIC_HIT, PointSystem::EVENT_JUMP};
  int step = 0;
  double ns = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    points->ManageEvent(PointSystem::EVENT_DRIFT, player, 1);
    points->ManageEvent(others[step % 4], player, points->GetTimeExpMultiplier(others[step % 4]));
    points->ManageEvent(others[(step + 1) % 4], player, 1);
    points->UpdatePointMessage();
    ns += Ns(t0, Clock::now());
    // Keep the queue turning: entries leave as the drawing would count them.
    for (int i = 0; i < points->m_count && i < 2; ++i) points->m_ring[(points->m_readIndex + i) % 50].counter += 4;
    if (player.m_raceMoney > 1000000) player.m_raceMoney = 0;
    ++step;
  }
  if (state.iterations()) state.counters["step_share_pct"] = 100.0 * ns / static_cast<double>(state.iterations()) / kStepNs;
}
BENCHMARK(BM_PointsStep)->Unit(benchmark::kMicrosecond);

void BM_DemoRaceFrameWithInterface(benchmark::State& state) {
  if (!kvtest::EnsureGLContext()) return state.SkipWithError("no headless context");
  kvtest::DemoGame demo;
  if (!demo.StartGame()) return state.SkipWithError("the game does not start on the demo content");
  Game* game = demo.game();
  kvtest::CarsDoubleScene* scene = kvtest::LoadDemoLevel(game);
  if (!scene || !kvtest::FinishDemoLevel(game)) return state.SkipWithError("the demo level does not load");
  SpriteManager* sprites = CSingleton<SpriteManager>::GetInstance();
  for (int s : {13, 67}) sprites->SetSpriteNeeded(game->GetLanguageFontIndex(s), true, 0);
  sprites->Refresh_GeneralPackage(true);
  CSingleton<CGameSettings>::GetInstance()->m_totalPoints = 100000;
  CCar* car = kvtest::PutRacingPlayer(scene);
  kvtest::PutPoliceBehind(scene, *car);
  game->m_opponentCount = 5;
  scene->ResetRaceDisplayState();
  kvtest::LookAlongTheRoad(scene);
  PointSystem* points = game->m_pointSystem;
  if (points) {
    points->RefreshFont();
    points->ManageEvent(PointSystem::EVENT_DRIFT_MEDIUM, *car, 1);
    points->ManageEvent(PointSystem::EVENT_TAKEDOWN, *car, 1);
  }
  double frameNs = 0, driverNs = 0, hudNs = 0;
  for (auto _ : state) {
    kvbench::g_driverNs = 0;
    // The point messages keep showing: their counters stay in the held part.
    if (points)
      for (int i = 0; i < points->m_count; ++i) points->m_ring[(points->m_readIndex + i) % 50].counter = 10;
    const auto t0 = Clock::now();
    kvtest::DrawDemoLevelFromCamera(scene);
    g_pLib3D->Begin2DRendering();
    const auto h0 = Clock::now();
    scene->RenderInterface();
    g_pLib3D->Flush2D();
    hudNs += Ns(h0, Clock::now());
    g_pLib3D->End2DRendering();
    g_pLib3D->EndRendering();
    glFinish();
    frameNs += Ns(t0, Clock::now());
    driverNs += kvbench::g_driverNs;
    ++game->m_frameCount;
  }
  if (frameNs > 0) state.counters["driver_share_pct"] = 100.0 * driverNs / frameNs;
  if (state.iterations()) {
    state.counters["frame_us"] = frameNs / 1000.0 / static_cast<double>(state.iterations());
    state.counters["interface_us"] = hudNs / 1000.0 / static_cast<double>(state.iterations());
  }
}
BENCHMARK(BM_DemoRaceFrameWithInterface)->Unit(benchmark::kMicrosecond);

}  // namespace
