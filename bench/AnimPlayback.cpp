// Animated racers: UpdateAnim and every pivot (base, 35 meshes, all global pivots and 18
// placeholders) of a box-built racer in the drawable car's layout (35 meshes, mesh i on
// pivot i + 1, 36 pivots) for 15 cars, the per-frame animation work of a race. The
// counter "share_of_40ms" is one frame's work over the 40 ms frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "IO/File_CNT.h"
#include "Lib3D/Animation/AniMgr_v4.h"
#include "Lib3D/Animation/AniObj_v4.h"
#include "Lib3D/Lib3D.h"
#include "content/AnimModelFile.h"
#include "support/MemoryAssets.h"

namespace {

constexpr int kCars = 15;

void BM_Racers15(benchmark::State& state) {
  Lib3D lib;
  g_pLib3D = &lib;
  content::BoxModelSpec spec;
  spec.meshes = 35;
  spec.pivots = 36;
  spec.placeholders = 18;
  const std::vector<uint8_t> item = content::WriteAnimModel(content::BoxAnimModel(spec));
  CAniObj* obj = nullptr;
  {
    kvtest::MemoryAssets assets;
    assets.Add("racer.bin", item);
    LZMAFile* f = LZMAFile::Open("racer.bin");
    obj = CAniObj::LoadObj(f, nullptr, 0, nullptr, 0, nullptr, 0, false, static_cast<int>(item.size()), 0);
    LZMAFile::Close(f);
  }
  if (!obj) {
    state.SkipWithError("racer did not load");
    g_pLib3D = nullptr;
    return;
  }
  AniObj_v4* model = static_cast<AniObj_v4*>(obj);
  std::vector<std::unique_ptr<AniMgr_v4>> players;
  for (int c = 0; c < kCars; ++c) {
    players.push_back(std::make_unique<AniMgr_v4>(model));
    players.back()->Init();
    players.back()->SetAnim(0, true, 100);
  }
  CMatrix out;
  double seconds = 0;
  int frames = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    for (auto& p : players) {
      p->UpdateAnim();
      p->SetFrame(static_cast<float>(frames % 30));  // a pose that moves without a game clock
      p->ClearComputedPivots();
      p->ComputeBasePivot();
      for (int m = 0; m < model->m_meshCount; ++m) p->ComputeMeshPivots(m);
      for (int g = 0; g < model->m_globalCount; ++g) p->ComputeGlobalPivot(g);
      for (int h = 0; h < model->m_pchCount; ++h) p->ComputePCH(h, &out, false);
    }
    benchmark::DoNotOptimize(out.m[3]);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ++frames;
  }
  state.counters["share_of_40ms"] = seconds / frames / 0.040;
  players.clear();
  delete obj;
  g_pLib3D = nullptr;
}
BENCHMARK(BM_Racers15)->Unit(benchmark::kMicrosecond);

}  // namespace
