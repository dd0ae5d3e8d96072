// The platform's PVRTC decoder on encoded textures: megapixels per second.
#include <benchmark/benchmark.h>
#include <platform/PVRTDecompress.h>

#include <cmath>
#include <vector>

#include "content/PvrtcEncoder.h"

namespace {

// An opaque RGBA square with a different pattern in each channel: a ramp in red, a wave in green
// and an XOR pattern in blue. Green stays between 8 and 248, so the cast cannot overflow.
std::vector<uint8_t> Picture(int side) {
  std::vector<uint8_t> px(static_cast<size_t>(side) * side * 4);
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      uint8_t* p = &px[(static_cast<size_t>(y) * side + x) * 4];
      p[0] = static_cast<uint8_t>(x * 255 / side);
      p[1] = static_cast<uint8_t>(128 + 120 * std::sin(y * 0.1));
      p[2] = static_cast<uint8_t>((x ^ y) & 0xff);
      p[3] = 255;
    }
  return px;
}

void BM_Decode(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  const bool twoBit = state.range(1) != 0;
  // Encoded once, outside the timed loop. The temporary picture lives until the call returns, so
  // its pointer stays valid.
  const auto level = content::EncodePvrtc(Picture(side).data(), side, side, twoBit);
  std::vector<uint8_t> out(static_cast<size_t>(side) * side * 4);
  for (auto _ : state) {
    benchmark::DoNotOptimize(PVRTDecompressPVRTC(level.data(), twoBit, side, side, out.data()));
    // Makes the compiler treat the decoded pixels as used, so the writes are kept.
    benchmark::ClobberMemory();
  }
  const double pixels = double(side) * side;
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * pixels));
  // Given per iteration and scaled by the library: a side of 256 counts 0.065536 megapixels a
  // pass.
  state.counters["Mpix/s"] = benchmark::Counter(pixels / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

}  // namespace

BENCHMARK(BM_Decode)->ArgNames({"side", "2bpp"})->Args({256, 0})->Args({256, 1})->Args({1024, 0})->Args({1024, 1});
