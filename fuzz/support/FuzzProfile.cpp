#include "support/FuzzProfile.h"

#include <platform/Platform.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "CGameSettings.h"
#include "CSingleton.h"
#include "Game.h"
#include "IO/SaveFile.h"
#include "support/CareerTables.h"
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
  kvtest::FillCareerTables(m_game);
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
