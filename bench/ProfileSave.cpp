// The profile's save (with every package's results) and its load, on the demo content's
// career tables: the pause call's save runs between frames and must stay far below one.
#include <benchmark/benchmark.h>
#include <platform/Platform.h>

#include <string>

#include "CGameSettings.h"
#include "CSingleton.h"
#include "Game.h"
#include "IO/SaveFile.h"
#include "support/DemoGame.h"
#include "support/TestDirs.h"

namespace {

struct DemoCareer {
  DemoCareer() {
    ok = demo.Start();
    if (!ok) return;
    Game* game = demo.game();
    game->LoadConfigFiles();
    platform_SetDataDir(kvtest::MakeTempDir("kvbench-profile").c_str());
    CGameSettings* p = CSingleton<CGameSettings>::GetInstance();
    p->Init();
    game->LoadData(false, false);
    p->m_totalPoints = 60000;
    p->m_money = 150000;
    for (int s = 0; s < 20; ++s) {
      CCarAspect a;
      a.SaveTo(s, s % 2 == 0);
    }
  }
  kvtest::DemoGame demo;
  bool ok = false;
};

Game* TheGame(benchmark::State& state) {
  static DemoCareer career;
  if (!career.ok) state.SkipWithError("the demo game did not start");
  return career.ok ? career.demo.game() : nullptr;
}

void BM_SaveData(benchmark::State& state) {
  Game* game = TheGame(state);
  for (auto _ : state) {
    if (game && game->SaveData(false) != 0) state.SkipWithError("SaveData failed");
  }
}
BENCHMARK(BM_SaveData)->Unit(benchmark::kMicrosecond);

void BM_SaveProfileOnly(benchmark::State& state) {
  Game* game = TheGame(state);
  for (auto _ : state) {
    if (game && game->SaveData(true) != 0) state.SkipWithError("SaveData failed");
  }
}
BENCHMARK(BM_SaveProfileOnly)->Unit(benchmark::kMicrosecond);

// The same without the disk sync: what the save costs the calling thread besides the disk.
int NoSync(FILE*) { return 0; }
void BM_SaveProfileOnlyWithoutSync(benchmark::State& state) {
  Game* game = TheGame(state);
  SaveFileOps ops = SaveFile::LibraryOps();
  ops.sync = NoSync;
  SaveFile::SetOps(&ops);
  for (auto _ : state) {
    if (game && game->SaveData(true) != 0) state.SkipWithError("SaveData failed");
  }
  SaveFile::SetOps(nullptr);
}
BENCHMARK(BM_SaveProfileOnlyWithoutSync)->Unit(benchmark::kMicrosecond);

void BM_LoadData(benchmark::State& state) {
  Game* game = TheGame(state);
  if (game) game->SaveData(false);
  for (auto _ : state) {
    if (game && game->LoadData(false, false) != 0) state.SkipWithError("LoadData failed");
  }
}
BENCHMARK(BM_LoadData)->Unit(benchmark::kMicrosecond);

}  // namespace
