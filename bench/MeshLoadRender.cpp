// Display-list meshes end to end. BM_Load60kVertices reads 20 written type-97 meshes of
// 3,000 vertices (quads in strips, every strip drawn twice so each vertex is met twice)
// through the model factory, as a race load does for a level's static meshes; the counter
// "share_of_250ms" is one pass against the race load's 250 ms budget. BM_Render500Groups
// draws one mesh of 500 groups (4 shaders, 12 triangles a group) through its player;
// BM_PlainDraws500 issues the same glDrawElements calls bare, so BM_MeshEngineShare's
// "engine_share_pct" is the share of Render spent outside the driver.
#include <GLES/gl.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "FrameTiming.h"
#include "IO/File_CNT.h"
#include "Lib3D/Animation/CAniObjDLists.h"
#include "Lib3D/Lib3D.h"
#include "Lib3D/Shader/Shader.h"
#include "content/MeshFile.h"
#include "content/ShaderSettings.h"
#include "support/GLFixture.h"
#include "support/MemoryAssets.h"

namespace {

// Twenty meshes of 750 quads with four corners each make the 60,000 vertices in the benchmark's
// name; change one number and the name no longer fits.
constexpr int kMeshes = 20;
constexpr int kQuadsPerMesh = 750;
constexpr int kGroups = 500;
constexpr int kQuadsPerGroup = 6;

// The device and asset store that the benchmarks here share. The destructor's body runs before the
// members are destroyed, so the global pointer is cleared before assets and then lib go.
struct Device {
  std::unique_ptr<Lib3D> lib;
  kvtest::MemoryAssets assets;
  bool ok = false;
  Device() {
    std::vector<content::ShaderRecord> shaders(8);
    for (content::ShaderRecord& s : shaders) {
      s.colorSource = 1;
      s.units.push_back(content::ShaderUnit{});
    }
    ok = kvbench::StartDevice(lib, assets, shaders);
  }
  ~Device() { g_pLib3D = nullptr; }
};

// Built on the first call and kept until the process exits. A failed start is not tried again, so
// each benchmark that needs the device tests ok first.
Device& TheDevice() {
  static Device d;
  return d;
}

// The name must already be in the device's assets, and size must be the byte length stored there.
// The file is closed before the object is returned; the callers here take ownership of it in a
// unique_ptr.
CAniObj* Load(const std::string& name, int size) {
  LZMAFile* f = LZMAFile::Open(name.c_str());
  CAniObj* obj = CAniObj::LoadObj(f, nullptr, 0, nullptr, 0, nullptr, 0, false, size, 0);
  LZMAFile::Close(f);
  return obj;
}

void BM_Load60kVertices(benchmark::State& state) {
  Device& d = TheDevice();
  if (!d.ok) return state.SkipWithError("no headless context");
  std::vector<int> sizes;
  for (int k = 0; k < kMeshes; ++k) {
    content::QuadMeshBuilder b;
    const uint8_t tint[4] = {200, 200, 200, 255};
    b.Group(1, {{100, 0}}, true);
    for (int q = 0; q < kQuadsPerMesh; ++q) b.PlaneZ(q * 10.0f, 0, q * 10.0f + 10, 10, k * 1.0f, tint);
    content::Type97Mesh m = b.Build();
    std::vector<uint8_t>& list = m.groups[0].dlist;
    // The copy is needed: inserting a vector's own range into itself is undefined, as growing it
    // may move the bytes being read.
    const std::vector<uint8_t> once = list;
    list.insert(list.end(), once.begin(), once.end());
    std::vector<uint8_t> item = content::WriteType97(m);
    // Taken before the move on the next line, which leaves item's contents unspecified.
    sizes.push_back(static_cast<int>(item.size()));
    d.assets.Add("mesh" + std::to_string(k), std::move(item));
  }
  double seconds = 0;
  int vertices = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    // Reset in each pass, so the counter reports one pass and not the sum of them all.
    vertices = 0;
    for (int k = 0; k < kMeshes; ++k) {
      // Each mesh is freed at the end of its turn, so the measured time covers destroying it as
      // well as loading it.
      std::unique_ptr<CAniObj> mesh(Load("mesh" + std::to_string(k), sizes[k]));
      if (mesh) vertices += static_cast<CAniObjDLists*>(mesh.get())->m_numVertices;
    }
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  state.counters["vertices"] = vertices;
  // A fraction, not a percentage: a mean pass of 0.05 s gives 0.2.
  if (state.iterations() > 0) state.counters["share_of_250ms"] = seconds / static_cast<double>(state.iterations()) / 0.25;
}

// Lays the groups out on a grid of 25 columns and 20 rows, the shader cycling through 1 to 4.
// Group 30 takes shader 3 and stands in column 5, row 1.
std::unique_ptr<CAniObj> GroupsMesh() {
  content::QuadMeshBuilder b;
  const uint8_t tint[4] = {120, 160, 200, 255};
  for (int g = 0; g < kGroups; ++g) {
    b.Group(static_cast<uint8_t>(1 + g % 4), {{100, 0}}, g % 2 == 0);
    for (int q = 0; q < kQuadsPerGroup; ++q) {
      // Quads are 5 wide at a step of 6, so six of them take 35 of a cell's 40 units: in group 30
      // they run from x 200 to 235.
      const float x = (g % 25) * 40.0f + q * 6, y = (g / 25) * 40.0f;
      b.PlaneZ(x, y, x + 5, y + 30, 0, tint);
    }
  }
  std::vector<uint8_t> item = content::WriteType97(b.Build());
  TheDevice().assets.Add("groups", item);
  return std::unique_ptr<CAniObj>(Load("groups", static_cast<int>(item.size())));
}

// Mean frame times left by the two drawing benchmarks for BM_MeshEngineShare to read; 0 until they
// have run.
double g_renderNs = 0, g_plainNs = 0;

void BM_Render500Groups(benchmark::State& state) {
  Device& d = TheDevice();
  if (!d.ok) return state.SkipWithError("no headless context");
  std::unique_ptr<CAniObj> mesh = GroupsMesh();
  // Declared after the mesh it is made from, so it is destroyed first. A mesh that failed to load
  // gives a null player, and one check covers both.
  std::unique_ptr<CAniMgr> player(mesh ? CAniMgr::LoadAni(mesh.get()) : nullptr);
  if (!player) return state.SkipWithError("the mesh did not load");
  player->SendBuffersToGPU(false, 0, 0);
  g_renderNs = kvbench::TimeFrames(state, [&] { player->RenderMesh(0, 0); });
  state.counters["groups"] = kGroups;
}

void BM_PlainDraws500(benchmark::State& state) {
  Device& d = TheDevice();
  if (!d.ok) return state.SkipWithError("no headless context");
  std::unique_ptr<CAniObj> obj = GroupsMesh();
  auto* mesh = static_cast<CAniObjDLists*>(obj.get());
  if (!mesh) return state.SkipWithError("the mesh did not load");
  mesh->SendBuffersToGPU(false, 0, 0);
  // Set once for all the draws, so the engine's changes of shader between groups are left out of
  // the plain time.
  d.lib->m_shaderMgr->SetShader(1);
  g_plainNs = kvbench::TimeFrames(state, [&] {
    for (int g = 0; g < mesh->m_numGroups; ++g) {
      const gxGroup& group = mesh->m_groups[g];
      // The first two command starts bound the group's indices: starts of 36 and 72 draw 36
      // indices, or 12 triangles.
      glDrawElements(GL_TRIANGLES, group.m_cmdStarts[1] - group.m_cmdStarts[0], GL_UNSIGNED_SHORT,
                     mesh->m_indices + group.m_cmdStarts[0]);
    }
  });
}

// Times nothing itself; the loop only satisfies the library. It must run after the other two:
// 200,000 ns for Render and 150,000 ns for the bare draws give 25.
void BM_MeshEngineShare(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(g_renderNs);
  if (g_renderNs > 0) state.counters["engine_share_pct"] = 100.0 * (1.0 - g_plainNs / g_renderNs);
  state.counters["render_us"] = g_renderNs / 1000.0;
}

BENCHMARK(BM_Load60kVertices)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Render500Groups)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainDraws500)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MeshEngineShare);

}  // namespace
