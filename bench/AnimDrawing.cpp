// Drawing animated models: skinning on the CPU of 15 cars of 3,000 vertices with two
// bone influences each (the counter "share_of_40ms" is one frame's work over the 40 ms
// frame), the sphere-map coordinates of a car's paint, and one frame of the box-built
// racer (35 meshes) on the headless context, with the driver's queued work finished
// outside the timing.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "FrameTiming.h"
#include "IO/File_CNT.h"
#include "Lib3D/Animation/AniMgr_v4.h"
#include "Lib3D/Animation/AniObj_v4.h"
#include "Lib3D/Lib3D.h"
#include "content/AnimModelFile.h"
#include "support/MemoryAssets.h"

namespace {

// Builds animated models in memory, loads them through the engine's own loader and times three
// stages of drawing them. Skin makes the strip model for the skinning and sphere-map runs, while
// the racer run takes a box model and needs a working GL device. Each benchmark has its own Lib3D,
// published through g_pLib3D before a model is loaded and withdrawn before the function returns,
// because the object dies with the function.
constexpr int kCars = 15;
constexpr int kRows = 30, kPairs = 50;  // 30 strips of 100 vertices

// A car-sized skin: 30 strips, each vertex on two bones (per-vertex weights), or with
// paint (two sets, normals, shader 6) and one bone.
content::AnimModel Skin(bool paint) {
  content::AnimModel m;
  m.format = {{9, 1, 4, 0}, {10, 0, 4, 0}, {11, 0, 5, 0}, {13, 1, 4, 0}, {14, 1, 4, 0}};
  content::AnimMaterial mt;
  mt.shader = paint ? 6 : 0;
  m.materials = {mt};
  m.desc = {{9, 3}, {10, 3}, {11, 3}, {13, 3}};
  if (paint) m.desc.push_back({14, 3});
  else m.desc.insert(m.desc.end(), {{26, 1}, {27, 1}});
  m.colors = {200, 40, 40};
  // The number of sets created here decides how many the vertex loop fills: two for paint,
  // otherwise one.
  m.texSets = {{}, {}};
  if (!paint) m.texSets.pop_back();
  content::AnimGroup g;
  g.texIds = {100};
  for (int r = 0; r < kRows; ++r) {
    content::DListWriter w(m.desc);
    std::vector<content::DListVertex> strip;
    for (int i = 0; i < kPairs; ++i)
      for (int side = 0; side < 2; ++side) {
        // Taken before this vertex is appended, so it is the vertex's own index; the first vertex
        // of strip 1 gets 100.
        const uint32_t k = static_cast<uint32_t>(m.positions.size() / 3);
        const float x = static_cast<float>(i) * 4.0f, y = static_cast<float>(r * 2 + side) * 3.0f;
        m.positions.insert(m.positions.end(), {x, y, 0.02f * x * y});
        m.normals.insert(m.normals.end(), {0.0f, 0.1f * static_cast<float>(side), 1.0f});
        // The divisors sit just above the largest x and y, 196 and 177, which keeps both
        // coordinates below 1.
        for (auto& set : m.texSets) set.insert(set.end(), {x / 200.0f, y / 180.0f});
        content::DListVertex v;
        // One index serves every stream because positions, normals and texture sets grow together.
        v.pos = v.nrm = v.tex[0] = v.tex[1] = k;
        // Runs from 0 at the first pair to 1 at the last, so the two weights sum to 1; pair 10
        // gets about 0.80 and 0.20.
        const float a = static_cast<float>(i) / static_cast<float>(kPairs - 1);
        v.bones[0] = 0;
        v.bones[1] = 3;
        v.weights[0] = 1.0f - a;
        v.weights[1] = a;
        strip.push_back(v);
      }
    w.Command(true, strip);
    g.dlists.push_back({{0, 1}, w.data()});
  }
  content::AnimMesh mesh;
  mesh.groups = {g};
  content::AnimLocalPivot l1, l2;
  l1.global = 1;
  l2.global = 2;
  // The mesh's two local pivots map to entries 1 and 2 of the pivot table below, "a" and "b".
  mesh.locals = {l1, l2};
  m.meshes = {mesh};
  m.pivots = {{"root", -1, -1}, {"a", 0, 0}, {"b", 1, 1}};
  content::AnimClip clip;
  // Two quaternion keys: no rotation, then 45 degrees about z (sin and cos of 22.5 degrees).
  const std::vector<float> q = {0, 0, 0, 1, 0, 0, 0.38268343f, 0.92387953f};
  clip.channels = {content::AnimChannel::Const({0, 0, 0}), content::AnimChannel::Const({0, 0, 0, 1}),
                   content::AnimChannel::Const({0, 0, 0}),  content::AnimChannel::Linear(7, 4, q),
                   content::AnimChannel::Const({100, 0, 0}), content::AnimChannel::Linear(7, 4, q),
                   content::AnimChannel::Const({100, 90, 0}), content::AnimChannel::Const({200})};
  m.clips = {clip};
  return m;
}

// Serialises the model and reads it back through LZMAFile and LoadObj. The asset store is local,
// so the file is closed before it goes away. The caller owns the result and must test it for null,
// which the cast passes through.
AniObj_v4* LoadModel(const content::AnimModel& m) {
  const std::vector<uint8_t> item = content::WriteAnimModel(m);
  kvtest::MemoryAssets assets;
  assets.Add("model.bin", item);
  LZMAFile* f = LZMAFile::Open("model.bin");
  CAniObj* obj = CAniObj::LoadObj(f, nullptr, 0, nullptr, 0, nullptr, 0, false, static_cast<int>(item.size()), 0);
  LZMAFile::Close(f);
  return static_cast<AniObj_v4*>(obj);
}

void BM_CpuSkinning15Cars(benchmark::State& state) {
  Lib3D lib;
  g_pLib3D = &lib;
  std::unique_ptr<AniObj_v4> model(LoadModel(Skin(false)));
  // Checks for the full 3,000 vertices, since a partly loaded skin would give a flattering time.
  if (!model || model->m_vertexCount != kRows * kPairs * 2) {
    state.SkipWithError("skin did not load");
    g_pLib3D = nullptr;
    return;
  }
  std::vector<std::unique_ptr<AniMgr_v4>> cars;
  for (int c = 0; c < kCars; ++c) {
    // All players share the one model through a raw pointer, so it has to outlive them.
    cars.push_back(std::make_unique<AniMgr_v4>(model.get()));
    cars.back()->Init();
    // Cars 0 to 14 stand on different frames, set once outside the timing.
    cars.back()->SetFrame(static_cast<float>(c));
  }
  double total = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    for (auto& car : cars) {
      car->ClearComputedPivots();
      car->ComputeBasePivot();
      car->ComputeMeshPivots(0);
      const gxAniMesh& mesh = model->m_meshes[0];
      // SkinList is called on the shared model and is not handed the car, so each car's pivots are
      // computed immediately before its lists are skinned.
      for (int l = 0; l < mesh.m_groups[0].m_dlistCount; ++l) model->SkinList(mesh.m_groups[0].m_dlists[l], mesh);
    }
    benchmark::DoNotOptimize(model->m_skinScratch[0]);
    total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  }
  state.counters["vertices"] = static_cast<double>(kCars) * model->m_vertexCount;
  // Mean milliseconds per iteration over 40: a 2 ms mean gives 0.05. Zero iterations report 0
  // instead of dividing by zero.
  state.counters["share_of_40ms"] = state.iterations() ? total / static_cast<double>(state.iterations()) / 40.0 : 0;
  // Destroys the players while g_pLib3D is still set.
  cars.clear();
  g_pLib3D = nullptr;
}
BENCHMARK(BM_CpuSkinning15Cars)->Unit(benchmark::kMicrosecond);

void BM_SphereMapPaint(benchmark::State& state) {
  Lib3D lib;
  g_pLib3D = &lib;
  std::unique_ptr<AniObj_v4> model(LoadModel(Skin(true)));
  if (!model) {
    state.SkipWithError("paint did not load");
    g_pLib3D = nullptr;
    return;
  }
  CMatrix view;
  view.DefRotateZ(0.3f);
  view.SetTranslation(0, 0, -500);
  int meshes[1] = {0};
  for (auto _ : state) {
    // Inside the loop, so the preparation is timed with the update.
    model->InitUpdateSphericalTexCoord();
    model->UpdateSphericalTexCoord(&view, meshes, 1, 0.01f, 0.0f);
  }
  state.counters["vertices"] = model->m_vertexCount;
  g_pLib3D = nullptr;
}
BENCHMARK(BM_SphereMapPaint)->Unit(benchmark::kMicrosecond);

void BM_DrawRacer(benchmark::State& state) {
  std::unique_ptr<Lib3D> lib;
  kvtest::MemoryAssets assets;
  std::vector<content::ShaderRecord> shaders(8);
  for (content::ShaderRecord& s : shaders) s.units.push_back(content::ShaderUnit{});
  if (!kvbench::StartDevice(lib, assets, shaders)) {
    state.SkipWithError("no drawing device");
    g_pLib3D = nullptr;
    return;
  }
  content::BoxModelSpec spec;
  spec.meshes = 35;
  spec.pivots = 36;
  spec.placeholders = 18;
  std::unique_ptr<AniObj_v4> racer(LoadModel(content::BoxAnimModel(spec)));
  if (!racer) {
    state.SkipWithError("racer did not load");
    g_pLib3D = nullptr;
    return;
  }
  AniMgr_v4 player(racer.get());
  player.Init();
  player.SetFrame(10);
  // One whole frame: the pose is computed before the buffers are sent, and they are released after
  // the draw, so every frame pays for the upload again.
  const double ns = kvbench::TimeFrames(state, [&] {
    player.ClearComputedPivots();
    player.ComputeBasePivot();
    player.SendBuffersToGPU(false, 0, 0);
    player.RenderMeshRange(0, racer->m_meshCount, true);
    player.ClearBuffersFromGPU();
  });
  // TimeFrames returns nanoseconds, and 40 ms is 40e6 of them; 4e6 gives 0.1.
  state.counters["share_of_40ms"] = ns / 40e6;
  g_pLib3D = nullptr;
}
BENCHMARK(BM_DrawRacer)->Unit(benchmark::kMicrosecond);

}  // namespace
