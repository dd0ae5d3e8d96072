// The part of a menu frame spent inside the GL driver: the heavy driver entry points (draws,
// clears, finish) are timed where the engine calls them. Include this header in exactly one
// file of a benchmark executable: it defines those entry points, which forward to the
// driver's own.
#pragma once
#include <GLES/gl.h>
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "Lib3D/Lib3D.h"

namespace kvbench {

using Clock = std::chrono::steady_clock;

// Nanoseconds spent in the driver since it was last set to 0.
inline double g_driverNs = 0;

inline void* NextGL(const char* name) {
  void* p = dlsym(RTLD_NEXT, name);
  if (!p) {
    fprintf(stderr, "driver timing: the driver has no %s\n", name);
    std::abort();
  }
  return p;
}

struct DriverTime {
  Clock::time_point t0 = Clock::now();
  ~DriverTime() { g_driverNs += std::chrono::duration<double, std::nano>(Clock::now() - t0).count(); }
};

// Frame and driver time, summed over frames.
struct FrameShare {
  double frameNs = 0;
  double driverNs = 0;
  // One frame of render() between the drawing layer's begin and end, finished as a phone's
  // surface would be.
  template <class Fn>
  void Frame(Fn render) {
    g_driverNs = 0;
    const auto t0 = Clock::now();
    g_pLib3D->BeginRendering();
    render();
    g_pLib3D->EndRendering();
    glFinish();
    frameNs += std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
    driverNs += g_driverNs;
  }
  double SharePct() const { return frameNs > 0 ? 100.0 * driverNs / frameNs : 0; }
  double FrameUs(long frames) const { return frames ? frameNs / 1000.0 / static_cast<double>(frames) : 0; }
};

// One frame of render() per iteration, reported as the driver's share and the frame's time.
template <class Fn>
void MeasureFrames(benchmark::State& state, Fn render) {
  FrameShare share;
  for (auto _ : state) share.Frame(render);
  state.counters["driver_share_pct"] = share.SharePct();
  state.counters["frame_us"] = share.FrameUs(state.iterations());
}

}  // namespace kvbench

// The timed entry points: the engine's calls land here first, then go to the driver.
extern "C" {
void glDrawArrays(GLenum mode, GLint first, GLsizei count) {
  static auto real = reinterpret_cast<decltype(&glDrawArrays)>(kvbench::NextGL("glDrawArrays"));
  kvbench::DriverTime t;
  real(mode, first, count);
}
void glDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices) {
  static auto real = reinterpret_cast<decltype(&glDrawElements)>(kvbench::NextGL("glDrawElements"));
  kvbench::DriverTime t;
  real(mode, count, type, indices);
}
void glClear(GLbitfield mask) {
  static auto real = reinterpret_cast<decltype(&glClear)>(kvbench::NextGL("glClear"));
  kvbench::DriverTime t;
  real(mask);
}
void glFinish() {
  static auto real = reinterpret_cast<decltype(&glFinish)>(kvbench::NextGL("glFinish"));
  kvbench::DriverTime t;
  real();
}
void glFlush() {
  static auto real = reinterpret_cast<decltype(&glFlush)>(kvbench::NextGL("glFlush"));
  kvbench::DriverTime t;
  real();
}
}
