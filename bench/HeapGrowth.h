// Memory over a long run: the heap in use after a warm-up and after two equal spans of the
// same work. A leak grows both spans alike; a cache filling once grows only the first.
#pragma once
#include <benchmark/benchmark.h>
#include <malloc.h>

namespace kvbench {

// run(n) does n units of the work; the counters are the two spans' growth in bytes.
template <class Run>
void HeapGrowth(benchmark::State& state, Run run, int warmUp, int span) {
  double early = 0, late = 0;
  for (auto _ : state) {
    run(warmUp);
    const double a = static_cast<double>(mallinfo2().uordblks);
    run(span);
    const double b = static_cast<double>(mallinfo2().uordblks);
    run(span);
    const double c = static_cast<double>(mallinfo2().uordblks);
    early = b - a;
    late = c - b;
  }
  state.counters["heap_growth_early_bytes"] = early;
  state.counters["heap_growth_late_bytes"] = late;
}

}  // namespace kvbench
