// Recolouring a 256 x 256 RGBA8 texture under a full mask (the garage's paint change,
// without the upload).
#include <benchmark/benchmark.h>

#include <vector>

#include "Lib3D/AlterHSV.h"

namespace {

void BM_AlterRGBA(benchmark::State& state) {
  const int side = 256;
  std::vector<unsigned char> px(side * side * 4);
  for (size_t i = 0; i < px.size(); i += 4) {
    px[i] = static_cast<unsigned char>(i * 7);
    px[i + 1] = static_cast<unsigned char>(i >> 8);
    px[i + 2] = static_cast<unsigned char>(i >> 3);
    px[i + 3] = 255;
  }
  // Half the pixels in region 1, a quarter in region 2, the rest outside.
  std::vector<unsigned char> mask(side * side / 4, 0x61);
  CAlterHSV alter(side, side, px.data(), true);
  alter.SetMask(mask.data(), static_cast<int>(mask.size()));
  float hue = 0;
  for (auto _ : state) {
    alter.AlterRGBA(hue, 0.1f, 1.2f, 300);
    hue += 1.0f;
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * side * side);
}

}  // namespace

BENCHMARK(BM_AlterRGBA);
