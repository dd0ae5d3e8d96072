// The profile's save (with every package's results) and its load, on career tables of the
// demo's size: the pause call's save runs between frames and must stay far below one.
#include <benchmark/benchmark.h>
#include <platform/Platform.h>

#include <string>
#include <vector>

#include "CGameSettings.h"
#include "CSingleton.h"
#include "Game.h"
#include "Packages/GamePackageMgr.h"
#include "content/PackageArchive.h"
#include "support/MemoryAssets.h"
#include "support/TestDirs.h"

namespace {

struct Career {
  Career() {
    dir = kvtest::MakeTempDir("kvbench-profile");
    platform_SetDataDir(dir.c_str());
    game = new Game(const_cast<char*>("Droid"), 854, 480, 0, 0);
    g_pMainGameClass = game;
    game->m_cityCount = 12;
    game->m_sceneCount = 12;
    game->m_scenes = new SceneInfo[12]();
    for (int i = 0; i < 12; ++i) {
      game->m_scenes[i].numberInPackage = i + 1;
      game->m_scenes[i].bestTime = 60000 + i;
    }
    game->m_carCount = game->m_genericCarCount = 20;
    game->m_cars = new CarInfo_Player[20]();
    for (int i = 0; i < 20; ++i) {
      game->m_cars[i].model = i;
      game->m_cars[i].animatedObject = i;
    }
    for (int i = 0; i < 49; ++i) game->m_completionThresholds[i] = 5000 * i;
    game->m_tuningKitCount = 30;
    game->m_unlockTreeACount = 8;
    game->m_unlockTreeA = new UnlockNode[8]();
    for (int n = 0; n < 8; ++n) game->m_unlockTreeA[n] = UnlockNode{n * 2, 3, {{1, n, 0}, {5, n % 12, n % 4}, {2, n % 10, n % 3}}};
    game->m_unlockTreeBCount = 4;
    game->m_unlockTreeB = new UnlockNode[4]();
    for (int n = 0; n < 4; ++n) game->m_unlockTreeB[n] = UnlockNode{n, 1, {{5, n + 4, 1}}};
    std::vector<content::ArchiveLib> libs(16);
    assets.Add("bench_package.bar", content::WriteArchive(libs));
    GamePackageMgr* mgr = CSingleton<GamePackageMgr>::GetInstance();
    for (int r = 0; r < GamePackageMgr::REG_COUNT; ++r) mgr->SetRegistrar(static_cast<GamePackageMgr::Registrar>(r), nullptr);
    mgr->Package_Register("bench_package.bar");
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
  ~Career() {
    CSingleton<GamePackageMgr>::GetInstance()->FreeAllData();
    delete game;
    g_pMainGameClass = nullptr;
  }
  std::string dir;
  kvtest::MemoryAssets assets;
  Game* game = nullptr;
};

Career& TheCareer() {
  static Career career;
  return career;
}

void BM_SaveData(benchmark::State& state) {
  Game* game = TheCareer().game;
  for (auto _ : state) {
    if (game->SaveData(false) != 0) state.SkipWithError("SaveData failed");
  }
}
BENCHMARK(BM_SaveData)->Unit(benchmark::kMicrosecond);

void BM_SaveProfileOnly(benchmark::State& state) {
  Game* game = TheCareer().game;
  for (auto _ : state) {
    if (game->SaveData(true) != 0) state.SkipWithError("SaveData failed");
  }
}
BENCHMARK(BM_SaveProfileOnly)->Unit(benchmark::kMicrosecond);

void BM_LoadData(benchmark::State& state) {
  Game* game = TheCareer().game;
  game->SaveData(false);
  for (auto _ : state) {
    if (game->LoadData(false, false) != 0) state.SkipWithError("LoadData failed");
  }
}
BENCHMARK(BM_LoadData)->Unit(benchmark::kMicrosecond);

}  // namespace
