// Building display-list meshes: 60,000 vertices of box-built meshes (quads in strips, each
// vertex met twice as in a welded mesh) through the vertex builder, buckets and unrolling,
// the work a race load does for every static mesh of a level. The race load's budget is
// 250 ms; the counter "share_of_250ms" is the time of one pass over it.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "Lib3D/Animation/DListBuilder.h"
#include "content/MeshFile.h"

namespace {

constexpr int kMeshes = 20;
constexpr int kQuadsPerMesh = 750;  // 3,000 vertices a mesh

struct Mesh {
  content::Type97Mesh m;
  std::vector<uint8_t> list;
};

const std::vector<Mesh>& Meshes() {
  static std::vector<Mesh> meshes = [] {
    std::vector<Mesh> out;
    for (int k = 0; k < kMeshes; ++k) {
      content::QuadMeshBuilder b;
      const uint8_t tint[4] = {200, 200, 200, 255};
      b.Group(1, {{100, 0}}, true);
      for (int q = 0; q < kQuadsPerMesh; ++q) b.PlaneZ(q * 10.0f, 0, q * 10.0f + 10, 10, k * 1.0f, tint);
      Mesh mesh{b.Build(), {}};
      mesh.list = mesh.m.groups[0].dlist;
      // Every strip drawn twice: the second copy shares all its vertices.
      mesh.list.insert(mesh.list.end(), mesh.m.groups[0].dlist.begin(), mesh.m.groups[0].dlist.end());
      out.push_back(std::move(mesh));
    }
    return out;
  }();
  return meshes;
}

void BM_Build60kVertices(benchmark::State& state) {
  GXVtxDescList desc[] = {{9, 3}, {11, 3}, {13, 3}, {255, 0}};
  double seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    int vertices = 0;
    for (const Mesh& mesh : Meshes()) {
      DListSources s;
      s.positions = mesh.m.positions.data();
      s.numPositions = static_cast<int>(mesh.m.positions.size() / 3);
      s.colors = mesh.m.colors.data();
      s.numColors = s.numPositions;
      s.colorSize = 4;
      s.texCoords[0] = mesh.m.texSets[0].data();
      s.numTexCoords[0] = s.numPositions;
      s.numTexSets = 1;
      DListVertexBuilder b;
      b.Init(desc, s);
      std::vector<uint8_t> list = mesh.list;
      const int len = static_cast<int>(list.size());
      const int cmds = CountDListCommands(list.data(), len, b.ListVertexSize());
      const int verts = CountDListVerts(list.data(), len, b.ListVertexSize());
      std::vector<uint16_t> idx(verts);
      std::vector<int> starts(cmds + 1);
      std::vector<uint8_t> kinds(cmds + 1);
      int built = 0;
      b.AddGroup(list.data(), len, cmds, verts, idx.data(), starts.data(), kinds.data(), built);
      std::vector<uint8_t> out(static_cast<size_t>(b.VertexCount()) * b.Stride() + 3);
      vertices += b.VertexCount();
      b.WriteVertices(out.data());
      std::vector<uint16_t> tris(3 * dlist::CountTriangles(starts.data(), kinds.data(), built));
      dlist::Unroll(idx.data(), starts.data(), kinds.data(), built, tris.data());
      benchmark::DoNotOptimize(tris.data());
    }
    benchmark::DoNotOptimize(vertices);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  state.counters["vertices"] = kMeshes * kQuadsPerMesh * 4;
  if (state.iterations() > 0) state.counters["share_of_250ms"] = seconds / static_cast<double>(state.iterations()) / 0.25;
}
BENCHMARK(BM_Build60kVertices)->Unit(benchmark::kMillisecond);

}  // namespace
