// Painting sprite frames into the 2D batch (texture coordinates come from tables made at
// load time, so a module is look-ups and one queued quad; the batch draws every 128), and
// loading a sprite file.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "IO/File_CNT.h"
#include "Lib3D/Lib3D.h"
#include "Sprite.h"
#include "content/SpriteFile.h"
#include "src/Lib3D/TexLibFixture.h"
#include "support/GLFixture.h"
#include "support/MemoryAssets.h"

namespace {

// A frame of 16 modules in a row and a nested frame of four of those rows.
content::SpriteFile Sheet() {
  content::SpriteFile s;
  for (int m = 0; m < 16; ++m) s.modules.push_back({static_cast<int16_t>(16 * m), 0, 16, 16});
  std::vector<content::SpriteFModule> row;
  for (int m = 0; m < 16; ++m) row.push_back({static_cast<uint16_t>(m), static_cast<int16_t>(16 * m), 0, 0});
  s.AddFrame(row);
  std::vector<content::SpriteFModule> rows;
  for (int r = 0; r < 4; ++r) rows.push_back({0, 0, static_cast<int16_t>(16 * r), content::kSpriteNested});
  s.AddFrame(rows);
  return s;
}

int Load(Sprite& sprite, const std::vector<uint8_t>& bytes) {
  kvtest::MemoryAssets assets;
  assets.Add("bench.spr", bytes);
  LZMAFile* file = LZMAFile::Open("bench.spr");
  const int r = sprite.loadSprite(file, 0, 256, 16, 0);
  LZMAFile::Close(file);
  return r;
}

void BM_PaintFrame(benchmark::State& state) {
  if (!kvtest::EnsureGLContext()) {
    state.SkipWithError("no GL context");
    return;
  }
  Lib3D lib;
  g_pLib3D = &lib;
  if (lib.Init3D() != 0 || kvtest::LoadTestShaders(lib) != 0) {
    state.SkipWithError("no drawing device");
    g_pLib3D = nullptr;
    return;
  }
  Sprite sprite;
  if (Load(sprite, content::WriteSpriteFile(Sheet())) != 0) {
    state.SkipWithError("sheet did not load");
    g_pLib3D = nullptr;
    return;
  }
  const unsigned flags = static_cast<unsigned>(state.range(0));
  for (auto _ : state) sprite.PaintFrame(1, 200, 100, flags);
  lib.Flush2D();
  state.SetItemsProcessed(state.iterations() * 64);
  g_pLib3D = nullptr;
}
BENCHMARK(BM_PaintFrame)->Arg(0)->Arg(1)->Arg(5);

void BM_LoadSprite(benchmark::State& state) {
  const std::vector<uint8_t> bytes = content::WriteSpriteFile(Sheet());
  kvtest::MemoryAssets assets;
  assets.Add("bench.spr", bytes);
  for (auto _ : state) {
    Sprite sprite;
    LZMAFile* file = LZMAFile::Open("bench.spr");
    benchmark::DoNotOptimize(sprite.loadSprite(file, 0, 256, 16, 0));
    LZMAFile::Close(file);
  }
}
BENCHMARK(BM_LoadSprite);

}  // namespace
