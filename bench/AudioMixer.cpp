// The host mixer's real-time factor: 32 voices resampled from 22.05 kHz at pitches spread
// over 0.5 .. 2.0, mixed in 1024-frame blocks. "rt" is seconds of audio mixed per second.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "AudioMixer.h"

namespace {

void BM_MixerRealTime(benchmark::State& state) {
  const int voices = static_cast<int>(state.range(0));
  auto data = std::make_shared<host::SampleData>();
  data->rate = 22050;
  data->channels = 1;
  for (int i = 0; i < 22050; ++i) data->samples.push_back(0.3f * std::sin(0.05f * static_cast<float>(i)));
  host::AudioMixer mixer;
  for (int v = 0; v < voices; ++v)
    mixer.Start(v, data, 0.03f, 0.5f + 1.5f * static_cast<float>(v) / static_cast<float>(voices), true);
  std::vector<float> out(2 * 1024);
  for (auto _ : state) {
    mixer.Mix(out.data(), 1024);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["rt"] = benchmark::Counter(static_cast<double>(state.iterations()) * 1024.0 / host::AudioMixer::kRate,
                                            benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MixerRealTime)->Arg(32);

}  // namespace
