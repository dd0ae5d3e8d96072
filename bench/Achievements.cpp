// Game::UpdateAchievements, which the race scene runs every 40 ms step, on the demo career's
// tables: 29 base cars, six cities, full trees. The worst case keeps every achievement
// locked, so the computed ones (cars, girls, cities) are counted on each call.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "CGameSettings.h"
#include "CSingleton.h"
#include "DemoCareer.h"
#include "Game.h"
#include "content/GameConfig.h"
#include "support/MemoryAssets.h"

namespace {

// Builds a complete in-memory career and times the achievement update on it in two states. The
// constructor fills the city and car tables by hand, then writes a configuration and loads it back
// through the game's own loader. Each benchmark owns one such fixture, reached by the static Game
// calls through globals, so two must not be alive together.
struct DemoCareerTables {
  DemoCareerTables() {
    game = new Game(const_cast<char*>("Droid"), 854, 480, 0, 0);
    g_pMainGameClass = game;
    game->m_cityCount = game->m_sceneCount = demo::kDemoCities;
    game->m_scenes = new SceneInfo[demo::kDemoCities]();
    game->m_carCount = game->m_genericCarCount = demo::kDemoBaseCars;
    game->m_cars = new CarInfo_Player[demo::kDemoBaseCars]();
    for (int i = 0; i < demo::kDemoBaseCars; ++i) {
      game->m_cars[i].model = demo::kDemoFirstCarModel + i;
      game->m_cars[i].animatedObject = i;
      game->m_cars[i].buyPrice = demo::DemoCarPrice(i);
    }
    content::GameConfigFile cfg;
    cfg.eventPoints.resize(31);
    cfg.crimeThresholds.resize(5);
    cfg.slots.resize(8);
    cfg.girls.resize(5);
    // Three kits for each of ten categories, 30 in all.
    for (int t = 0; t < 10; ++t)
      for (int l = 0; l < 3; ++l) {
        content::CfgKit kit;
        kit.category = content::CfgKitCategory(t);
        kit.type = t;
        cfg.kits.push_back(kit);
      }
    // Thresholds grow by a widening step: 0, 200, 500, 900, up to 122400 at i = 48.
    for (int i = 0; i < 49; ++i) cfg.thresholds.push_back(100 * i * (i + 3) / 2);
    demo::DemoCareerTrees(cfg);
    std::vector<uint8_t> bytes;
    ok = content::WriteGameConfig(cfg, bytes);
    // The bytes must be registered before LoadConfigFiles runs.
    assets.Add("gamecfg.bar", bytes);
    game->LoadConfigFiles();
    CSingleton<CGameSettings>::GetInstance()->Init();
    CSingleton<CGameSettings>::GetInstance()->m_totalPoints = 5000;
  }
  ~DemoCareerTables() {
    // The global still points at the game while its destructor runs, and is cleared only
    // afterwards.
    delete game;
    g_pMainGameClass = nullptr;
  }
  kvtest::MemoryAssets assets;
  Game* game = nullptr;
  bool ok = false;
};

void BM_UpdateAchievementsAllLocked(benchmark::State& state) {
  DemoCareerTables tables;
  if (!tables.ok) state.SkipWithError("the demo configuration was refused");
  for (auto _ : state) {
    // Resetting inside the loop stops one pass's unlocks from shortening the next; its cost is
    // part of the result.
    Game::ResetAchievements();
    Game::UpdateAchievements();
  }
}
BENCHMARK(BM_UpdateAchievementsAllLocked)->Unit(benchmark::kMicrosecond);

void BM_UpdateAchievementsUnlocked(benchmark::State& state) {
  DemoCareerTables tables;
  if (!tables.ok) state.SkipWithError("the demo configuration was refused");
  Game::ResetAchievements();
  for (AchievementRecord& a : Game::m_achievements) a.flags = 0;
  for (auto _ : state) Game::UpdateAchievements();
}
BENCHMARK(BM_UpdateAchievementsUnlocked)->Unit(benchmark::kMicrosecond);

}  // namespace
