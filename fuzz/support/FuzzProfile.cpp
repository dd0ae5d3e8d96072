#include "support/FuzzProfile.h"

#include <platform/Platform.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "CGameSettings.h"
#include "CSingleton.h"
#include "Game.h"
#include "IO/SaveFile.h"
#include "support/CareerTables.h"
#include "support/EngineGlobals.h"

namespace kvfuzz {

namespace {

// The data folder's files, kept in memory: a save per input would otherwise cost a file
// creation, a rename and a removal on disk (what is fuzzed is the bytes, not the disk).
struct MemoryFiles {
  struct Open {
    std::string path;
    bool writing = false;
    char* buffer = nullptr;  // open_memstream's, while writing
    size_t length = 0;
    std::vector<uint8_t> bytes;  // a read's copy (and one spare byte: fmemopen wants one)
  };
  std::map<std::string, std::vector<uint8_t>> files;
  std::map<FILE*, std::unique_ptr<Open>> open;
};

MemoryFiles& Memory() {
  static MemoryFiles m;
  return m;
}

FILE* MemOpen(const char* path, const char* mode) {
  MemoryFiles& m = Memory();
  auto o = std::make_unique<MemoryFiles::Open>();
  o->path = path;
  FILE* f = nullptr;
  if (mode[0] == 'w') {
    o->writing = true;
    f = open_memstream(&o->buffer, &o->length);
  } else {
    auto it = m.files.find(path);
    if (it == m.files.end()) return nullptr;
    o->bytes = it->second;
    const size_t size = o->bytes.size();
    o->bytes.push_back(0);
    f = fmemopen(o->bytes.data(), size ? size : 1, "rb");
    // An empty file reads nothing: its one byte is past what the size allows.
    if (f && !size) std::fgetc(f);
  }
  if (!f) return nullptr;
  m.open[f] = std::move(o);
  return f;
}

int MemClose(FILE* f) {
  MemoryFiles& m = Memory();
  auto it = m.open.find(f);
  const int rc = std::fclose(f);
  if (it == m.open.end()) return rc;
  MemoryFiles::Open& o = *it->second;
  if (o.writing) {
    const uint8_t* b = reinterpret_cast<const uint8_t*>(o.buffer);
    m.files[o.path].assign(b, b + o.length);
    std::free(o.buffer);
  }
  m.open.erase(it);
  return rc;
}

long MemSize(FILE* f) {
  MemoryFiles& m = Memory();
  auto it = m.open.find(f);
  if (it == m.open.end() || it->second->writing) return -1;
  return static_cast<long>(it->second->bytes.size() - 1);
}

int MemRename(const char* from, const char* to) {
  MemoryFiles& m = Memory();
  auto it = m.files.find(from);
  if (it == m.files.end()) return -1;
  std::vector<uint8_t> bytes = std::move(it->second);
  m.files.erase(it);
  m.files[to] = std::move(bytes);
  return 0;
}

int MemRemove(const char* path) { return Memory().files.erase(path) ? 0 : -1; }
int NoSync(FILE*) { return 0; }

const SaveFileOps& MemoryOps() {
  static const SaveFileOps ops = {MemOpen, std::fread, std::fwrite, std::fflush, NoSync, MemClose, MemRename, MemRemove, MemSize, std::fseek};
  return ops;
}

// A name that only names the files: nothing is made on disk.
const char* const kDataDir = "/kvfuzz-profile-memory";
}  // namespace

ProfileGame::ProfileGame() : m_previousDataDir(platform_GetDataDir()) {
  kvtest::EngineGlobals::ResetProfile();
  platform_SetDataDir(kDataDir);
  Memory().files.clear();
  SaveFile::SetOps(&MemoryOps());
  CGameSettings* profile = CSingleton<CGameSettings>::GetInstance();
  m_game = new Game(const_cast<char*>("Droid"), 854, 480, 0, 1);
  g_pMainGameClass = m_game;
  kvtest::FillCareerTables(m_game);
  profile->Init();
}

ProfileGame::~ProfileGame() {
  delete m_game;
  g_pMainGameClass = nullptr;
  Memory().files.clear();
  SaveFile::SetOps(nullptr);
  kvtest::EngineGlobals::ResetProfile();
  platform_SetDataDir(m_previousDataDir.c_str());
}

std::string ProfileGame::Path(const char* name) const { return std::string(kDataDir) + "/" + name; }

bool ProfileGame::Put(const char* name, const uint8_t* data, size_t size) const {
  Memory().files[Path(name)].assign(data, data + size);
  return true;
}

void ProfileGame::Remove(const char* name) const { Memory().files.erase(Path(name)); }

}  // namespace kvfuzz
