#include "support/FuzzProfile.h"

#include <platform/Platform.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "CGameSettings.h"
#include "CSingleton.h"
#include "Game.h"
#include "IO/SaveFile.h"
#include "support/EngineGlobals.h"

namespace kvfuzz {

namespace {
// Saves skip the disk sync: what is fuzzed is the bytes, not the disk.
int NoSync(FILE*) { return 0; }
const SaveFileOps& FastOps() {
  static const SaveFileOps ops = [] {
    SaveFileOps o = SaveFile::LibraryOps();
    o.sync = NoSync;
    return o;
  }();
  return ops;
}

const std::string& DataDir() {
  static const std::string dir = [] {
    char tmpl[] = "/tmp/kvfuzz-profile-XXXXXX";
    const char* made = mkdtemp(tmpl);
    return std::string(made ? made : "/tmp");
  }();
  return dir;
}
}  // namespace

ProfileGame::ProfileGame() : m_previousDataDir(platform_GetDataDir()) {
  kvtest::EngineGlobals::ResetProfile();
  platform_SetDataDir(DataDir().c_str());
  SaveFile::SetOps(&FastOps());
  CGameSettings* profile = CSingleton<CGameSettings>::GetInstance();
  m_game = new Game(const_cast<char*>("Droid"), 854, 480, 0, 1);
  g_pMainGameClass = m_game;
  Game& g = *m_game;
  g.m_cityCount = 4;
  g.m_sceneCount = 6;
  g.m_scenes = new SceneInfo[6]();
  for (int i = 0; i < 6; ++i) {
    g.m_scenes[i].package = i < 4 ? 0 : 1;
    g.m_scenes[i].sceneNumber = i + 1;
    g.m_scenes[i].numberInPackage = i < 4 ? i + 1 : i - 3;
    g.m_scenes[i].bestTime = Game::kNoBestTime;
  }
  const int models[6] = {3, 11, 20, 5, 7, 9};
  g.m_carCount = g.m_genericCarCount = 6;
  g.m_cars = new CarInfo_Player[6]();
  for (int i = 0; i < 6; ++i) {
    g.m_cars[i].model = models[i];
    g.m_cars[i].animatedObject = 10 + i;
  }
  for (int i = 0; i < 49; ++i) g.m_completionThresholds[i] = 1000 * i;
  g.m_tuningKitCount = 30;
  for (auto& kit : g.m_tuningKits) kit.words[9] = 100;
  g.m_unlockTreeACount = 2;
  g.m_unlockTreeA = new UnlockNode[2]();
  g.m_unlockTreeA[0] = UnlockNode{0, 3, {{1, 3, 0}, {1, 11, 0}, {5, 2, 0}}};
  g.m_unlockTreeA[1] = UnlockNode{2, 3, {{1, 20, 0}, {5, 3, 1}, {2, 1, 2}}};
  g.m_unlockTreeBCount = 1;
  g.m_unlockTreeB = new UnlockNode[1]();
  g.m_unlockTreeB[0] = UnlockNode{1, 2, {{5, 1, 2}, {2, 0, 1}}};
  profile->Init();
}

ProfileGame::~ProfileGame() {
  delete m_game;
  g_pMainGameClass = nullptr;
  std::remove(Path("data.sav").c_str());
  kvtest::EngineGlobals::ResetProfile();
  platform_SetDataDir(m_previousDataDir.c_str());
}

std::string ProfileGame::Path(const char* name) const { return DataDir() + "/" + name; }

bool ProfileGame::Put(const char* name, const uint8_t* data, size_t size) const {
  FILE* f = std::fopen(Path(name).c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(data, 1, size, f) == size;
  return std::fclose(f) == 0 && ok;
}

}  // namespace kvfuzz
