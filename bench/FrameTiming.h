// Drawing benchmarks: a drawing device with a shader table on the headless context, and
// the mean time of one call of draw() per iteration, with the driver's queued work finished
// (glFinish) outside the timing.
#pragma once
#include <GLES/gl.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "Lib3D/Lib3D.h"
#include "content/ShaderSettings.h"
#include "support/GLFixture.h"
#include "support/MemoryAssets.h"

namespace kvbench {

// A device on the headless context (g_pLib3D) with these shaders; false when there is none.
inline bool StartDevice(std::unique_ptr<Lib3D>& lib, kvtest::MemoryAssets& assets,
                        const std::vector<content::ShaderRecord>& shaders) {
  if (!kvtest::EnsureGLContext()) return false;
  lib = std::make_unique<Lib3D>();
  g_pLib3D = lib.get();
  if (lib->Init3D() != 0) return false;
  assets.Add("shaderSettings.bar", content::WriteShaderSettings(shaders));
  return lib->Init3DShaders() == 0;
}

template <class Fn>
double TimeFrames(benchmark::State& state, Fn draw) {
  double total = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    draw();
    const auto t1 = std::chrono::steady_clock::now();
    total += std::chrono::duration<double, std::nano>(t1 - t0).count();
    state.PauseTiming();
    glFinish();
    state.ResumeTiming();
  }
  return state.iterations() ? total / static_cast<double>(state.iterations()) : 0;
}

}  // namespace kvbench
