// A package's best-results file: loaded into the scene records of its package, then the
// current scene's results changed and saved and loaded back, as the control bytes pick.
// A refused file changes no record; a loaded one saves to a file that loads to the same
// records.
#include <cstring>
#include <vector>

#include "CSingleton.h"
#include "Game.h"
#include "Packages/GamePackageMgr.h"
#include "content/PackageArchive.h"
#include "content/ProfileFile.h"
#include "support/EngineGlobals.h"
#include "support/FuzzAssets.h"
#include "support/FuzzProfile.h"
#include "support/FuzzTarget.h"

namespace {

using kvfuzz::Fail;

// Registers a small package so that its results file can be loaded and saved, then offers the
// input as that file. Raw copies of Game's scene records serve as snapshots: they show whether a
// refusal left everything alone and whether a save and load is exact. The package manager is
// shared by all runs, so its registrars are saved, cleared for the run and put back after the
// packages are reset.
constexpr const char* kPackage = "fuzz_results.bar";
constexpr int kMaxOps = 16;
enum Op : uint8_t { kBestTime, kBestScore, kShortcut, kSaveLoad, kOpCount };

// Copies whole SceneInfo records, so a comparison also covers fields that the results file does
// not hold.
std::vector<uint8_t> Records(const Game* game) {
  std::vector<uint8_t> out(sizeof(SceneInfo) * game->m_sceneCount);
  std::memcpy(out.data(), game->m_scenes, out.size());
  return out;
}

int FuzzOne(const uint8_t* data, size_t size) {
  kvfuzz::Input in(data, size);
  kvfuzz::ProfileGame setup;
  Game* game = setup.game();
  kvfuzz::FuzzAssets assets;
  std::vector<content::ArchiveLib> libs(16);
  for (auto& lib : libs) lib.data = {0, 0, 0, 0};
  const std::vector<uint8_t> archive = content::WriteArchive(libs);
  assets.SetAsset(kPackage, archive.data(), archive.size());
  GamePackageMgr* mgr = CSingleton<GamePackageMgr>::GetInstance();
  // Drops any earlier packages first, so that this one becomes package 0, the number used in every
  // load and save below.
  mgr->FreeAllData();
  GamePackageMgr::RegistrarFn saved[GamePackageMgr::REG_COUNT];
  for (int r = 0; r < GamePackageMgr::REG_COUNT; ++r) {
    // Each registrar is saved before it is cleared; with none set, registering does not call into
    // the game's own lib loaders.
    saved[r] = mgr->GetRegistrar(static_cast<GamePackageMgr::Registrar>(r));
    mgr->SetRegistrar(static_cast<GamePackageMgr::Registrar>(r), nullptr);
  }
  if (mgr->Package_Register(kPackage) != 0) Fail("the package did not register");

  const std::string name = content::ResultsFileName(kPackage);
  if (setup.Put(name.c_str(), in.File(), in.FileSize())) {
    const std::vector<uint8_t> before = Records(game);
    const int result = game->LoadPackage(0);
    // Stays -1 when the file is too short for a count, which makes whole false.
    int32_t n = -1;
    if (in.FileSize() >= 4) std::memcpy(&n, in.File(), 4);
    // A count followed by 22 bytes a record, so four scenes take exactly 4 + 88 = 92 bytes.
    // Testing n >= 0 first keeps a negative count out of the cast.
    const bool whole = n >= 0 && in.FileSize() == 4 + 22 * static_cast<size_t>(n) && n <= 4096;
    if (result != (whole ? 0 : -1)) Fail("LoadPackage gave %d for %zu bytes", result, in.FileSize());
    if (result != 0 && Records(game) != before) Fail("a refused file changed the records");
    // Relies on the game set up by ProfileGame having at least six scenes, with indices 4 and 5 in
    // package 1.
    for (int i = 4; i < 6; ++i)
      if (std::memcmp(&game->m_scenes[i], &before[sizeof(SceneInfo) * i], sizeof(SceneInfo)) != 0)
        Fail("package 0's file reached scene %d of package 1", i);
  }

  for (int step = 0; step < kMaxOps && !in.Exhausted(); ++step) {
    // Drawn anew for each operation and allowed to be -1, so the setters also meet a scene number
    // that names no record.
    game->m_sceneNumber = in.Range(-1, 8);
    switch (in.U8() % kOpCount) {
      case kBestTime: game->SetCrtScene_BestTime(in.I32()); break;
      case kBestScore: game->SetCrtScene_BestScore(in.I32()); break;
      case kShortcut: {
        const int i = in.Range(-2, 11);
        game->SetCrtScene_ShortcutUnlocked(i, in.Bool());
        // There are ten shortcuts, 0 to 9. Outside them the set just made must be ignored, and the
        // query must answer 0.
        if ((i < 0 || i > 9) && game->GetCrtScene_ShortcutUnlocked(i) != 0) Fail("shortcut %d answered", i);
        break;
      }
      case kSaveLoad: {
        const std::vector<uint8_t> records = Records(game);
        if (game->SavePackage(0) != 0) Fail("SavePackage failed");
        if (game->LoadPackage(0) != 0) Fail("a saved results file did not load");
        if (Records(game) != records) Fail("a save and load changed the records");
        break;
      }
    }
  }
  kvtest::EngineGlobals::ResetPackages();
  for (int r = 0; r < GamePackageMgr::REG_COUNT; ++r) mgr->SetRegistrar(static_cast<GamePackageMgr::Registrar>(r), saved[r]);
  setup.Remove(name.c_str());
  return 0;
}

void Seeds(std::vector<kvfuzz::Seed>& out) {
  std::vector<content::SceneResult> four(4);
  for (int i = 0; i < 4; ++i) four[i].numberInPackage = i + 1;
  four[1].bestTime = 61000;
  four[1].bestScore = 4200;
  four[2].shortcuts = {1, 0, 7, 0, 0, 0, 0, 0, 0, 1};
  out.push_back({"four_scenes", kvfuzz::MakeInput(content::WriteResults(four),
                                                  {2, kBestTime, 0x10, 0x27, 0, 0, 3, kShortcut, 12, 1, 1, kSaveLoad})});
  out.push_back({"no_scenes", kvfuzz::MakeInput(content::WriteResults({}), {1, kSaveLoad})});
  std::vector<content::SceneResult> stray(2);
  // Number 9 matches none of the package's scenes, while the second record is a known scene with a
  // negative time.
  stray[0].numberInPackage = 9;
  stray[1].numberInPackage = 2;
  stray[1].bestTime = -5;
  out.push_back({"unknown_number", kvfuzz::MakeInput(content::WriteResults(stray), {3, kBestScore, 0xFF, 0xFF, 0xFF, 0xFF})});
  std::vector<uint8_t> wrongCount = content::WriteResults(four);
  // The count now says five, which needs 4 + 22 * 5 = 114 bytes, but only 92 are there, so the
  // load must be refused.
  wrongCount[0] = 5;
  out.push_back({"count_too_big", kvfuzz::MakeInput(wrongCount, {2, kSaveLoad})});
}

KV_FUZZ_TARGET("results", FuzzOne, Seeds);

}  // namespace
