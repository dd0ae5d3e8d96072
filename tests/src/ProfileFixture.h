// A Game with small career tables (four cities, six cars, two unlock trees, two registered
// packages) over a temporary data folder, and a fresh profile around every test.
#pragma once
#include <gtest/gtest.h>
#include <platform/Platform.h>

#include <cstring>
#include <string>
#include <vector>

#include "CGameSettings.h"
#include "CSingleton.h"
#include "Game.h"
#include "Packages/GamePackageMgr.h"
#include "content/ByteWriter.h"
#include "content/PackageArchive.h"
#include "content/ProfileFile.h"
#include "support/EngineGlobals.h"
#include "support/LogCapture.h"
#include "support/MemoryAssets.h"
#include "support/TestDirs.h"

namespace kvtest {

inline CGameSettings* Profile() { return CSingleton<CGameSettings>::GetInstance(); }

// Back to the constructor's values, without arrays.
inline void FreshProfile() { EngineGlobals::ResetProfile(); }

inline std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::vector<uint8_t> out;
  content::ReadFile(path, out);
  return out;
}

class ProfileTest : public ::testing::Test {
 protected:
  static constexpr const char* kPackageA = "career_a.bar";
  static constexpr const char* kPackageB = "career_b.bar";
  // Models and animated objects of the six cars.
  static constexpr int kModels[6] = {3, 11, 20, 5, 7, 9};

  void SetUp() override {
    dir = MakeTempDir("kvprofile");
    platform_SetDataDir(dir.c_str());
    game = new Game(const_cast<char*>("Droid"), 854, 480, 0, 2);
    g_pMainGameClass = game;
    Game::ResetAchievements();
    BuildTables();
    RegisterPackages();
  }

  void TearDown() override {
    CSingleton<GamePackageMgr>::GetInstance()->FreeAllData();
    delete game;
    g_pMainGameClass = nullptr;
  }

  // Cities 0-3 in package 0, scenes 5-6 in package 1.
  void BuildTables() {
    game->m_cityCount = 4;
    game->m_sceneCount = 6;
    game->m_scenes = new SceneInfo[6]();
    for (int i = 0; i < 6; ++i) {
      SceneInfo& s = game->m_scenes[i];
      s.package = i < 4 ? 0 : 1;
      s.sceneNumber = i + 1;
      s.numberInPackage = i < 4 ? i + 1 : i - 3;
      s.bestTime = Game::kNoBestTime;
    }
    game->m_carCount = 6;
    game->m_genericCarCount = 6;
    game->m_cars = new CarInfo_Player[6]();
    for (int i = 0; i < 6; ++i) {
      game->m_cars[i].model = kModels[i];
      game->m_cars[i].animatedObject = 10 + i;
    }
    for (int i = 0; i < 49; ++i) game->m_completionThresholds[i] = 1000 * i;
    game->m_tuningKitCount = 30;
    for (auto& kit : game->m_tuningKits) kit.words[9] = 100;
    // Tree A: level 0 gives cars 3 and 11 and event (2, 0); level 2 opens (3, 1) and kit (1, 2).
    game->m_unlockTreeACount = 2;
    game->m_unlockTreeA = new UnlockNode[2]();
    game->m_unlockTreeA[0] = UnlockNode{0, 3, {{1, 3, 0}, {1, 11, 0}, {5, 2, 0}}};
    game->m_unlockTreeA[1] = UnlockNode{2, 3, {{1, 20, 0}, {5, 3, 1}, {2, 1, 2}}};
    // Tree B: one event won opens (1, 2) and kit (0, 1) for good.
    game->m_unlockTreeBCount = 1;
    game->m_unlockTreeB = new UnlockNode[1]();
    game->m_unlockTreeB[0] = UnlockNode{1, 2, {{5, 1, 2}, {2, 0, 1}}};
  }

  void RegisterPackages() {
    std::vector<content::ArchiveLib> libs(16);
    for (auto& lib : libs) lib.data = {1, 2, 3, 4};
    assets.Add(kPackageA, content::WriteArchive(libs));
    assets.Add(kPackageB, content::WriteArchive(libs));
    GamePackageMgr* mgr = CSingleton<GamePackageMgr>::GetInstance();
    mgr->FreeAllData();
    for (int r = 0; r < GamePackageMgr::REG_COUNT; ++r) mgr->SetRegistrar(static_cast<GamePackageMgr::Registrar>(r), nullptr);
    ASSERT_EQ(mgr->Package_Register(kPackageA), 0);
    ASSERT_EQ(mgr->Package_Register(kPackageB), 0);
  }

  std::string PathOf(const std::string& name) const { return dir + "/" + name; }
  std::string ProfilePath() const { return PathOf("data.sav"); }
  std::string ResultsPath(const char* package) const { return PathOf(content::ResultsFileName(package)); }

  // Init, then the first load a start-up makes (none found), so saves write.
  void NewCareer() {
    Profile()->Init();
    game->LoadData(false, false);
  }

  // The bytes the engine would save now.
  std::vector<uint8_t> Saved() {
    EXPECT_EQ(game->SaveData(true), 0);
    return ReadBytes(ProfilePath());
  }

  EngineGlobals globals;  // first: reset last
  std::string dir;
  MemoryAssets assets;
  Game* game = nullptr;
};

}  // namespace kvtest
