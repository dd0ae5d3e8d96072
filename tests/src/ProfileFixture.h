// A Game with the small career tables of support/CareerTables.h and two registered packages
// over a temporary data folder, and a fresh profile around every test.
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
#include "support/CareerTables.h"
#include "support/EngineGlobals.h"
#include "support/LogCapture.h"
#include "support/MemoryAssets.h"
#include "support/TestDirs.h"

namespace kvtest {

using ::Profile;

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

  void BuildTables() { FillCareerTables(game); }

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
