// The physics' hot fixed-point routines: table square roots, the table arc tangent,
// matrix products and the segment-triangle tests, each over a ring of prepared inputs.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "Physics/CMatrix44.h"
#include "Physics/FixedMath.h"
#include "Physics/Vector4s.h"

using namespace Lib3D_NameSpace;

namespace {

// Times fixed-point routines, with one call or one short chain per iteration. The inputs are built
// before the timed loop from a generator with a fixed seed, so every run repeats the same work.
// Loops over a ring mask their counter with kRing - 1, which works only for a power of two:
// counter 1024 comes back to entry 0. DoNotOptimize keeps the results from being discarded.
const int kRing = 1024;  // a power of two

struct Lcg {
  uint32_t seed = 12345u;
  uint32_t Next() {
    seed = seed * 1664525u + 1013904223u;
    return seed;
  }
  // Both ends are included, and hi must not be below lo: Within(-200, 200) takes the draw modulo
  // 401, giving 0 to 400, then shifts it to -200 to 200.
  int Within(int lo, int hi) { return lo + (int)(Next() % (uint32_t)(hi - lo + 1)); }
};

std::vector<unsigned> SquareInputs() {
  Lcg r;
  std::vector<unsigned> v(kRing);
  // The second draw's top five bits give a shift of 0 to 31, valid for a 32-bit value, so small
  // and large inputs are mixed: a shift of 10 leaves at most 22 bits.
  for (unsigned& n : v) n = r.Next() >> (r.Next() >> 27);
  return v;
}

void BM_ISqrt(benchmark::State& state) {
  std::vector<unsigned> in = SquareInputs();
  unsigned i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ISqrt(in[i++ & (kRing - 1)]));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ISqrt);

// Runs on the same inputs as BM_ISqrt, so the two rates compare directly.
void BM_ISqrtI(benchmark::State& state) {
  std::vector<unsigned> in = SquareInputs();
  unsigned i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ISqrtI(in[i++ & (kRing - 1)]));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ISqrtI);

void BM_Atan2i(benchmark::State& state) {
  Lcg r;
  std::vector<Vector2s> in(kRing);
  for (Vector2s& v : in) {
    v.x = r.Within(-200000, 200000);
    v.y = r.Within(-200000, 200000);
  }
  unsigned i = 0;
  for (auto _ : state) {
    const Vector2s& v = in[i++ & (kRing - 1)];
    benchmark::DoNotOptimize(Atan2i(v.x, v.y));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Atan2i);

void BM_VectorSafeLength(benchmark::State& state) {
  Lcg r;
  std::vector<Vector4s> in(kRing);
  // A component of 3,000,000 squares to 9,000,000,000,000, so these inputs go far beyond what a
  // 32-bit sum of squares could hold.
  for (Vector4s& v : in) v.Set(r.Within(-3000000, 3000000), r.Within(-3000000, 3000000), r.Within(-3000000, 3000000));
  unsigned i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(in[i++ & (kRing - 1)].SafeLength());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_VectorSafeLength);

std::vector<CMatrix44> Matrices() {
  Lcg r;
  std::vector<CMatrix44> v(kRing);
  for (CMatrix44& m : v) {
    m.DefRotateY(r.Within(0, 2047)).RotateZ(r.Within(0, 2047)).RotateX(r.Within(0, 2047));
    m.Translate(r.Within(-100000, 100000), r.Within(-1000, 1000), r.Within(-100000, 100000));
  }
  return v;
}

void BM_MatrixMult(benchmark::State& state) {
  std::vector<CMatrix44> in = Matrices();
  CMatrix44 acc;
  unsigned i = 0;
  for (auto _ : state) {
    // Reloading acc keeps one product from feeding the next; the last entry pairs with entry 0.
    acc.Load(in[i & (kRing - 1)]).Mult(in[(i + 1) & (kRing - 1)]);
    ++i;
    benchmark::DoNotOptimize(acc);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MatrixMult);

void BM_MatrixGetProduct(benchmark::State& state) {
  std::vector<CMatrix44> in = Matrices();
  CMatrix44 out;
  unsigned i = 0;
  for (auto _ : state) {
    // The partner is seven entries on, wrapping at the end: 1020 pairs with 3.
    out.GetProduct(in[i & (kRing - 1)], in[(i + 7) & (kRing - 1)]);
    ++i;
    benchmark::DoNotOptimize(out);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MatrixGetProduct);

void BM_MatrixBuildTurn(benchmark::State& state) {
  CMatrix44 m;
  int a = 0;
  for (auto _ : state) {
    m.DefRotateY(a).RotateZ(a * 3).RotateX(a * 7);
    a += 13;
    benchmark::DoNotOptimize(m);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MatrixBuildTurn);

// Ground-like triangles under downward segments, some through the triangle, some beside it.
struct TriangleCase {
  // dir is the segment's whole displacement, not a unit vector: the segment ends at origin + dir.
  Vector4s a, b, c, normal, origin, dir;
};

std::vector<TriangleCase> Triangles() {
  Lcg r;
  std::vector<TriangleCase> v(kRing);
  for (TriangleCase& t : v) {
    t.a.Set(r.Within(-5000, 5000), r.Within(-200, 200), r.Within(-5000, 5000));
    t.b = t.a + Vector4s(r.Within(500, 3000), r.Within(-200, 200), r.Within(-300, 300));
    t.c = t.a + Vector4s(r.Within(-300, 300), r.Within(-200, 200), r.Within(500, 3000));
    // Edge c runs mostly along Z and edge b along X, so this order gives an upward normal by the
    // usual cross product.
    t.normal = (t.c - t.a).CrossShift(t.b - t.a);
    t.normal.SafeNormalize();
    t.origin = t.a + Vector4s(r.Within(-500, 2500), r.Within(200, 2000), r.Within(-500, 2500));
    // Some segments also stop short: from 2000 above corner a, a drop of 500 ends at 1500, while
    // the triangle rises at most 200 above a.
    t.dir.Set(r.Within(-300, 300), -r.Within(500, 5000), r.Within(-300, 300));
  }
  return v;
}

void BM_RaytriangleIntersect(benchmark::State& state) {
  std::vector<TriangleCase> in = Triangles();
  unsigned i = 0;
  for (auto _ : state) {
    const TriangleCase& t = in[i++ & (kRing - 1)];
    benchmark::DoNotOptimize(RaytriangleIntersect(t.a, t.b, t.c, t.normal, t.origin, t.dir, false));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RaytriangleIntersect);

void BM_FindRaytriangleIntersectionPoint(benchmark::State& state) {
  std::vector<TriangleCase> in = Triangles();
  unsigned i = 0;
  for (auto _ : state) {
    const TriangleCase& t = in[i++ & (kRing - 1)];
    // This routine takes an end point instead of a direction. Rebuilding it each time keeps any
    // change the call makes to it out of later iterations.
    Vector4s end = t.origin + t.dir;
    benchmark::DoNotOptimize(FindRaytriangleIntersectionPoint(t.a, t.b, t.c, t.normal, t.origin, end, true));
    benchmark::DoNotOptimize(end);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FindRaytriangleIntersectionPoint);

}  // namespace
