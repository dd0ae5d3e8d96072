// The heap over 50 pause cycles of the demo race (pause, a few frames of the menu, the menu
// key, a third of a second of racing). In a process of its own, so that its heap is one
// game's.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include "HeapGrowth.h"
#include "RaceUnderMenu.h"
#include "support/GLFixture.h"

namespace {

using kvbench::RaceUnderMenu;

// 50 pause cycles: the heap's growth over cycles 10-30 and 30-50, and what it holds after.
void BM_PauseCyclesMemory(benchmark::State& state) {
  if (!kvtest::EnsureGLContext()) return state.SkipWithError("no headless context");
  RaceUnderMenu race;
  if (!race.Start()) return state.SkipWithError("the demo race cannot be set up");
  const auto cycle = [&race] {
    race.Pause();
    race.Frames(6);
    race.MenuKey();
    race.Frames(10);
  };
  // Cycles 10-30 and 30-50.
  kvbench::HeapGrowth(state, [&cycle](int n) { for (int i = 0; i < n; ++i) cycle(); }, 10, 20);
  if (race.menu.Top() != race.run) return state.SkipWithError("the race did not resume");
  // What the process's heap holds at the end (the harness's share included): an upper
  // bound of the engine's own.
  state.counters["heap_in_use_mb"] = static_cast<double>(mallinfo2().uordblks) / (1024.0 * 1024.0);
}

BENCHMARK(BM_PauseCyclesMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
