// The share of one 40 ms logic step a piece of per-step work takes, for the benchmarks that
// report it ("step_share", a fraction: 0.01 is 1 %).
#pragma once
#include <benchmark/benchmark.h>

#include <chrono>

namespace kvbench {

constexpr double kStepNs = 40e6;

// Times the body once per iteration, after an untimed preparation; step_share is the mean
// time of one body over 40 ms.
template <class Prepare, class Fn>
void TimeSteps(benchmark::State& state, Prepare prepare, Fn body) {
  double total = 0;
  for (auto _ : state) {
    prepare();
    const auto t0 = std::chrono::steady_clock::now();
    body();
    total += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
  }
  state.counters["step_share"] = state.iterations() ? total / static_cast<double>(state.iterations()) / kStepNs : 0;
}

template <class Fn>
void TimeSteps(benchmark::State& state, Fn body) {
  TimeSteps(state, [] {}, body);
}

}  // namespace kvbench
