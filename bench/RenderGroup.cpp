// Render groups over a level-sized scenery: 2,000 static display-list models of 30
// vertices (60,000 vertices, 2,000 items over 8 textures and 4 shaders) on the headless
// Mesa context. BM_RenderGroups draws lists 0 to 4 as a race frame does; BM_PlainDraws
// issues the same glDrawElements calls with the arrays pointed once and no state work, so
// 1 - plain / groups is the share of the frame the engine spends outside the driver
// (reported by BM_EngineShare). BM_Init is the group's part of loading a race. Rendering
// the queued work is finished (glFinish) outside the timing.
#include <GLES/gl.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

#include "FrameTiming.h"
#include "Lib3D/Animation/CAniObjDLists.h"
#include "Lib3D/Camera.h"
#include "Lib3D/Lib3D.h"
#include "Lib3D/Shader/Shader.h"
#include "Lib3D/gxRenderGroup.h"
#include "Scene/StaticSceneObject.h"
#include "content/ShaderSettings.h"
#include "support/GLFixture.h"
#include "support/MemoryAssets.h"

namespace {

// Times kVerts this gives 60,000 vertices, which must stay within the 65,536 that 16-bit indices
// can reach, because BM_PlainDraws draws every item with unsigned short indices after the arrays
// are pointed once.
constexpr int kObjects = 2000;
constexpr int kVerts = 30;

CAniObjDLists* MakeMesh(int n) {
  auto* m = new CAniObjDLists(CAniObj::TYPE_DLIST);
  // Each 24-byte vertex holds three position floats at 0, four colour bytes at 12 and two texture
  // floats at 16; the copies below rely on these offsets.
  m->m_stride = 24;
  m->m_colorOffset = 12;
  m->m_flags = CAniObjDLists::FLAG_COLORS;
  m->m_texOffset[0] = 16;
  m->m_numTexSets = 1;
  m->m_numVertices = kVerts;
  m->m_vertices = new uint8_t[kVerts * 24 + 3]();
  for (int v = 0; v < kVerts; ++v) {
    const float p[3] = {float(v % 5) * 10, float(v / 5) * 10, float(v % 3)}, st[2] = {float(v % 2), float(v % 3)};
    memcpy(m->m_vertices + v * 24, p, 12);
    memset(m->m_vertices + v * 24 + 12, 0x80, 4);
    memcpy(m->m_vertices + v * 24 + 16, st, 8);
  }
  m->m_numIndices = kVerts;
  m->m_indices = new uint16_t[kVerts];
  // No vertex is shared: the 30 indices form ten separate triangles.
  for (int i = 0; i < kVerts; ++i) m->m_indices[i] = static_cast<uint16_t>(i);
  m->m_numGroups = 1;
  m->m_groups = new gxGroup[1];
  gxGroup& g = m->m_groups[0];
  // The texture repeats every 8 objects and the shader every 4, so the texture fixes the shader
  // and there are 8 pairs, not 32. Object 6 gets texture 6 and shader 3; objects 3 and 7 both get
  // the blended shader 4.
  g.m_texIds[0] = static_cast<uint16_t>(n % 8);
  g.m_numStages = 1;
  g.m_shader = static_cast<uint8_t>(1 + n % 4);
  g.m_numCmds = 1;
  g.m_cmdStarts = new int[2]{0, kVerts};
  g.m_numTris = kVerts / 3;
  g.m_numVerts = kVerts;
  m->m_bboxRadius = 30;
  return m;
}

struct Level {
  std::unique_ptr<Lib3D> lib;
  kvtest::MemoryAssets assets;
  std::vector<std::unique_ptr<CAniObjDLists>> meshes;
  std::vector<std::unique_ptr<StaticSceneObject>> objects;
  std::vector<StaticSceneObject*> ptrs;
  bool ok = false;

  Level() {
    std::vector<content::ShaderRecord> shaders(8);
    for (content::ShaderRecord& s : shaders) {
      s.cull = 2;
      s.colorSource = 1;
      s.units.push_back(content::ShaderUnit{});
    }
    shaders[4].blendMode = 1;  // a quarter of the items transparent
    shaders[4].blendSrc = content::glc::SRC_ALPHA;
    shaders[4].blendDst = content::glc::ONE_MINUS_SRC_ALPHA;
    if (!kvbench::StartDevice(lib, assets, shaders)) return;
    CCamera* camera = lib->m_camera;
    if (!camera) return;
    camera->setPos(0, -3000, 800, IPARAM::kImmediate, 0);
    camera->update();
    camera->LookAt(0, 0, 0);
    camera->update();
    Build();
    ok = true;
  }
  ~Level() {
    objects.clear();
    meshes.clear();
    g_pLib3D = nullptr;
  }
  // Fresh meshes (Init hands their geometry over to the group).
  void Build() {
    // Objects go before meshes, because their managers were built on raw pointers to meshes that
    // this vector owns.
    objects.clear();
    meshes.clear();
    ptrs.clear();
    for (int n = 0; n < kObjects; ++n) {
      meshes.emplace_back(MakeMesh(n));
      auto obj = std::make_unique<StaticSceneObject>(0, n);
      auto* mgr = new CAniMgrDLists(meshes.back().get());
      mgr->Init();
      obj->m_aniMgr = mgr;
      obj->m_renderKind = n % 10 == 0 ? 1 : 0;
      obj->m_sceneIndex = n;
      obj->m_visible = 1;
      // Scatters the distances repeatably, so they don't follow creation order: object 1 gets
      // 2919, object 2 gets 838.
      obj->m_camDist2 = float((n * 7919) % 5000);
      // Rows of 50, 60 units apart: object 51 lands at x -1440, y 60, and the last one at x 1440,
      // y 2340.
      obj->m_transform.SetTranslation(float(n % 50) * 60 - 1500, float(n / 50) * 60, 0);
      ptrs.push_back(obj.get());
      objects.push_back(std::move(obj));
    }
  }
};

// Built on the first call and shared by the benchmarks here; a failed start is not retried, so
// callers check ok.
Level& TheLevel() {
  static Level level;
  return level;
}

// Frame times in nanoseconds, left by the two drawing benchmarks for BM_EngineShare.
double g_groupsNs = 0, g_plainNs = 0;

void BM_RenderGroups(benchmark::State& state) {
  Level& l = TheLevel();
  if (!l.ok) return state.SkipWithError("no headless context");
  // The shared level's meshes may already have given up their geometry to an earlier group, so
  // each Init needs a rebuild first.
  l.Build();
  gxRenderGroup group;
  group.Init(l.ptrs.data(), kObjects);
  group.OrderRenderGroups(nullptr, 0);
  g_groupsNs = kvbench::TimeFrames(state, [&] {
    group.OrderRenderGroups(nullptr, 0);
    for (int list = 0; list < 5; ++list) group.RenderGroups(list, false);
  });
  state.counters["items"] = group.GetItemCount();
}

void BM_PlainDraws(benchmark::State& state) {
  Level& l = TheLevel();
  if (!l.ok) return state.SkipWithError("no headless context");
  l.Build();
  gxRenderGroup group;
  group.Init(l.ptrs.data(), kObjects);
  group.OrderRenderGroups(nullptr, 0);
  std::vector<gxRenderItem*> order;
  // Item pointers are gathered before timing, so the timed loop doesn't follow the group's links.
  for (int list : {0, 3, 4})
    for (gxRenderItem* it = group.ListHead(list); it; it = it->m_next) order.push_back(it);
  l.lib->m_shaderMgr->SetShader(1);
  group.SendToGPU();
  const unsigned short* idx = group.GetBuffer().m_indices;
  g_plainNs = kvbench::TimeFrames(state, [&] {
    // The offset counts indices, not bytes. The fixed count of kVerts holds because each mesh is a
    // single run of 30 indices.
    for (gxRenderItem* it : order) glDrawElements(GL_TRIANGLES, kVerts, GL_UNSIGNED_SHORT, idx + it->m_firstIndex);
  });
}

// Measures nothing itself: 400,000 ns for groups and 300,000 ns for plain draws give 25 percent
// and 400 us. Without a groups time the share is left out, avoiding a division by zero.
void BM_EngineShare(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(g_groupsNs);
  if (g_groupsNs > 0) state.counters["engine_share_pct"] = 100.0 * (1.0 - g_plainNs / g_groupsNs);
  state.counters["frame_us"] = g_groupsNs / 1000.0;
}

void BM_Init(benchmark::State& state) {
  Level& l = TheLevel();
  if (!l.ok) return state.SkipWithError("no headless context");
  for (auto _ : state) {
    state.PauseTiming();
    l.Build();
    gxRenderGroup group;
    state.ResumeTiming();
    benchmark::DoNotOptimize(group.Init(l.ptrs.data(), kObjects));
    // Releasing what Init built is kept out of the load time.
    state.PauseTiming();
    group.Clean();
    state.ResumeTiming();
  }
}

// Registration order matters: both drawing benchmarks must run before BM_EngineShare reads their
// times.
BENCHMARK(BM_RenderGroups)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainDraws)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EngineShare)->Iterations(1);
BENCHMARK(BM_Init)->Unit(benchmark::kMicrosecond);

}  // namespace
