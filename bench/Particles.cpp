// Particle effects and tyre marks at their pools' limits on the headless Mesa context:
// ParticleManager::Update and Render over 30 groups holding all 40 emitters, each with its
// 15 particles alive, and CTrailManager::Update and Render over 32 full trails of 60
// points. Each reports its mean time as a share of a 40 ms frame ("budget_pct").
#include <GLES/gl.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "Lib3D/CTrail.h"
#include "Lib3D/CTrailManager.h"
#include "Lib3D/Camera.h"
#include "Lib3D/Lib3D.h"
#include "Lib3D/ParticlesOptimized/CParticleEmitterPool.h"
#include "Lib3D/ParticlesOptimized/ParticleEmitterGroup.h"
#include "Lib3D/ParticlesOptimized/ParticleManager.h"
#include "Lib3D/ParticlesOptimized/ParticleParameters.h"
#include "content/ParticleSystemFile.h"
#include "content/ShaderSettings.h"
#include "FrameTiming.h"
#include "support/MemoryAssets.h"

namespace {

// The 40 ms frame in nanoseconds, the unit of the measured times.
constexpr double kBudgetNs = 40e6;

// The device, assets and camera shared by all the benchmarks here. ok turns true only after the
// camera is placed, so a failed start leaves it false. The global pointer is cleared before the
// members are destroyed.
struct Scene {
  std::unique_ptr<Lib3D> lib;
  kvtest::MemoryAssets assets;
  bool ok = false;

  Scene() {
    std::vector<content::ShaderRecord> shaders(44);
    for (content::ShaderRecord& s : shaders) {
      s.colorSource = 1;
      s.units.push_back(content::ShaderUnit{});
    }
    if (!kvbench::StartDevice(lib, assets, shaders)) return;
    // The camera stands 800 units back along y and 200 up, aimed at the origin around which the
    // emitters and trails are laid out. It is updated after the move and again after the aim.
    lib->m_camera->setPos(0, -800, 200, IPARAM::kImmediate, 0);
    lib->m_camera->update();
    lib->m_camera->LookAt(0, 0, 0);
    lib->m_camera->update();
    ok = true;
  }
  ~Scene() { g_pLib3D = nullptr; }
};

Scene& TheScene() {
  static Scene s;
  return s;
}

// A record whose emitter fills its 15 slots at once and keeps them filled.
void FullRecord(ParticleParameters& p) {
  content::ParticleRecord r;
  r.spread = 20;
  r.speedMin = 1, r.speedMax = 3;
  r.lifeMin = 1000000, r.lifeMax = 1000001;
  r.headingRange = 360, r.elevation = 45;
  r.alphaStart = 200, r.alphaMidMin = 100, r.alphaMidMax = 150, r.alphaEnd = 0, r.alphaMidTime = 500000;
  for (int c = 0; c < 3; ++c) r.colorStart[c] = 100, r.colorEnd[c] = 200, r.colorMidMin[c] = 50, r.colorMidMax[c] = 60;
  r.colorMidTime = 400000;
  r.textureId = 1;
  r.sizeStartMin = 5, r.sizeStartMax = 8, r.sizeEndMin = 30, r.sizeEndMax = 40;
  r.emissionRate = 150;
  r.spinRange = 90;
  r.blend = 1;
  std::vector<int32_t> words = content::ParticleRecordWords(r);
  p = words.data();
}

// Adds the budget counter to the shared timing: a mean of 2,000,000 ns reports 5 per cent.
template <class Fn>
void TimeFrames(benchmark::State& state, Fn fn) {
  const double ns = kvbench::TimeFrames(state, fn);
  state.counters["budget_pct"] = 100.0 * ns / kBudgetNs;
}

// A particle manager filled to its pool's limits, made anew by each particle benchmark. The pool
// is torn down through a static call, so two of these must not be alive at once.
struct Effects {
  ParticleParameters record;
  ParticleManager mgr;
  int emitters = 0;
  Effects() {
    FullRecord(record);
    for (int g = 0; g < CParticleEmitterPool::kGroups; ++g) {
      // Groups stand on a grid of six columns and five rows, 60 units apart: group 8 is in column
      // 2, row 1, at x -30, y 60.
      ParticleEmitterGroup* group = mgr.AddEmitter(&record, Vector3d(float(g % 6) * 60 - 150, float(g / 6) * 60, 0));
      // With 40 emitters for 30 groups, groups 0 to 9 are initialised once more to take up the ten
      // left over.
      if (group && g < CParticleEmitterPool::kEmitters - CParticleEmitterPool::kGroups) group->Init(&record, group->m_position);
    }
    // Run before any timing, so the emitters have already filled their slots when the first
    // measured frame starts.
    for (int i = 0; i < 3; ++i) mgr.Update();
    // Counted from the groups themselves, so the reported figure shows whether the pool really was
    // filled.
    for (int i = 0; i < mgr.m_groups.Count(); ++i) emitters += mgr.m_groups[i]->m_emitters.Count();
  }
  ~Effects() {
    mgr.RemoveAllEmitters();  // the groups go with the pool
    CParticleEmitterPool::Destroy();
  }
};

void BM_ParticleManagerUpdate(benchmark::State& state) {
  if (!TheScene().ok) return state.SkipWithError("no headless context");
  Effects e;
  TimeFrames(state, [&] { e.mgr.Update(); });
  state.counters["emitters"] = e.emitters;
}

void BM_ParticleManagerRender(benchmark::State& state) {
  if (!TheScene().ok) return state.SkipWithError("no headless context");
  Effects e;
  e.mgr.Update();
  // Update is not called between the timed frames, so each one draws the same particles.
  TimeFrames(state, [&] { e.mgr.Render(); });
  state.counters["indices"] = e.mgr.m_indexCounter;
}

// Lays 60 points, 20 units apart along y, on each trail, with the trails 30 apart from x -480 to
// 450. The 60 must match the points per trail given to Init.
void Fill(CTrailManager& pool) {
  Vector3d up(0, 0, 1);
  for (int t = 0; t < pool.m_trailCount; ++t) {
    CTrail* trail = pool.m_trails[t];
    for (int p = 0; p < 60; ++p) {
      Vector3d at(float(t) * 30 - 480, float(p) * 20, 0);
      trail->AddPoint(at, up);
    }
  }
}

void BM_TrailsUpdate(benchmark::State& state) {
  if (!TheScene().ok) return state.SkipWithError("no headless context");
  CTrailManager pool;
  pool.Init(32, 60, 23, -1, 450, 20.0f, -1, 15);
  Fill(pool);
  int steps = 0;
  double total = 0;
  for (auto _ : state) {
    // Updating ages the points, so every 400th step refills the trails to keep the load full. The
    // refill runs with the library's timer paused and before t0 is taken, so neither measure
    // includes it.
    if (++steps % 400 == 0) {
      state.PauseTiming();
      Fill(pool);  // before the points die
      state.ResumeTiming();
    }
    const auto t0 = std::chrono::steady_clock::now();
    pool.Update();
    total += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
  }
  // A total of 4e8 ns over 1,000 iterations is 400,000 ns a frame, or 1 per cent of the budget.
  if (state.iterations()) state.counters["budget_pct"] = 100.0 * total / state.iterations() / kBudgetNs;
}

void BM_TrailsRender(benchmark::State& state) {
  if (!TheScene().ok) return state.SkipWithError("no headless context");
  CTrailManager pool;
  pool.Init(32, 60, 23, -1, 450, 20.0f, -1, 15);
  Fill(pool);
  // Only drawing runs here, with no Update to age the points, so one fill lasts the whole run.
  TimeFrames(state, [&] { pool.Render(); });
}

BENCHMARK(BM_ParticleManagerUpdate)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ParticleManagerRender)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TrailsUpdate)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TrailsRender)->Unit(benchmark::kMicrosecond);

}  // namespace
