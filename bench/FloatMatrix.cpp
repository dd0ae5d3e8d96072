// The float matrix products every object, bone and camera matrix passes through.
#include <benchmark/benchmark.h>

#include <cmath>

#include "Lib3D/Matrix.h"

namespace {

// Times float matrix operations on matrices whose first twelve elements are sines, so those inputs
// are repeatable and lie between -1 and 1.
CMatrix Sample(float seed) {
  CMatrix m;
  for (int i = 0; i < 12; ++i) m.m[i] = std::sin(seed + 1.3f * i);
  return m;
}

void BM_Mult(benchmark::State& state) {
  CMatrix a = Sample(0.2f);
  const CMatrix b = Sample(1.1f);
  for (auto _ : state) {
    // The result becomes the next input, unlike in BM_SetMult, whose inputs stay fixed.
    a.Mult(&b);
    a.m[15] = 1.0f;  // keep the values bounded
    benchmark::DoNotOptimize(a.m);
  }
}
BENCHMARK(BM_Mult);

void BM_SetMult(benchmark::State& state) {
  const CMatrix a = Sample(0.2f), b = Sample(1.1f);
  CMatrix out;
  for (auto _ : state) {
    out.SetMult(&a, &b);
    benchmark::DoNotOptimize(out.m);
  }
}
BENCHMARK(BM_SetMult);

void BM_TranslateRotate(benchmark::State& state) {
  CMatrix m;
  for (auto _ : state) {
    // Starting from identity keeps the moves and turns from piling up.
    m.LoadIdentity();
    m.Translate(1.0f, 2.0f, 3.0f);
    m.RotateY(0.3f);
    benchmark::DoNotOptimize(m.m);
  }
}
BENCHMARK(BM_TranslateRotate);

void BM_Transpose(benchmark::State& state) {
  const CMatrix m = Sample(0.5f);
  for (auto _ : state) benchmark::DoNotOptimize(m.Transpose()->m);
}
BENCHMARK(BM_Transpose);

void BM_Inverse(benchmark::State& state) {
  CMatrix m = Sample(0.5f);
  // Evenly spaced sines fill a 3x3 block of rank two, which has no inverse. Raising one corner
  // from about 0.48 to 2.48 makes it invertible.
  m.m[0] += 2.0f;
  for (auto _ : state) benchmark::DoNotOptimize(m.Inverse()->m);
}
BENCHMARK(BM_Inverse);

}  // namespace
