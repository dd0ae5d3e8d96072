// The race display formats its figures every frame: one call of each formatter.
#include <benchmark/benchmark.h>

#include "Game.h"
#include "Lib3D/StringManager.h"
#include "support/EngineGlobals.h"

namespace {

// Gives each formatter benchmark a game published through the global pointer and holding a string
// manager, since the formatters are called on the game itself. Every benchmark builds its own,
// then changes the figure after each call so that the text differs.
struct FormatGame {
  FormatGame() : game(const_cast<char*>("Droid"), 854, 480, 0, 0) {
    g_pMainGameClass = &game;
    game.m_stringManager = new StringManager;
  }
  // The body runs before the members are destroyed, so the globals are reset while game still
  // exists.
  ~FormatGame() { kvtest::EngineGlobals::Reset(); }
  Game game;
};

void BM_FormatNumber(benchmark::State& state) {
  FormatGame g;
  int v = -1234567;
  for (auto _ : state) {
    benchmark::DoNotOptimize(g.game.FormatNumber(v));
    // The value starts negative and passes zero after 156 steps, so both signs get formatted.
    v += 7919;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FormatNumber);

void BM_FormatMoney(benchmark::State& state) {
  FormatGame g;
  // Set before the loop from the benchmark's argument, so languages 0 and 1 are timed separately.
  g.game.m_stringManager->m_language = static_cast<int>(state.range(0));
  unsigned short out[Game::kMaxMoneyChars];
  int v = 1234567;
  for (auto _ : state) {
    g.game.FormatMoney(v, out, false);
    benchmark::DoNotOptimize(out);
    v += 7919;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FormatMoney)->Arg(0)->Arg(1);

void BM_FormatPrecisionTime(benchmark::State& state) {
  FormatGame g;
  unsigned short out[Game::kMaxTimeChars];
  // 83040 ms is 1 minute 23.040 seconds.
  unsigned ms = 83040;
  for (auto _ : state) {
    g.game.FormatPrecisionTime(ms, out, 1);
    benchmark::DoNotOptimize(out);
    ms += 40;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FormatPrecisionTime);

}  // namespace
