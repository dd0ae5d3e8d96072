// Game's side of the profile: "data.sav" and the per-package best-results files.
#include <android/log.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "Assert.h"
#include "CGameSettings.h"
#include "CSingleton.h"
#include "Game.h"
#include "IO/SaveFile.h"
#include "Lib3D/StringManager.h"
#include "Packages/GamePackageMgr.h"
#include "Packages/Package.h"

namespace {

constexpr const char* kTag = "Profile";
// Three 4-byte ints and the shortcut flags: 3 * 4 + 10 = 22, so kShortcutCount has to be 10. A
// change to the record in SavePackage needs a change here, or LoadPackage refuses the files.
constexpr int kResultRecordSize = 22;
// No package brings this many scenes; a larger results file is not read.
constexpr int kMaxResultRecords = 4096;


// "<data folder>/<package name>.sav"; a name that would leave the folder is refused.
bool ResultsPath(int package, char* out, size_t size) {
  CGamePackage* pkg = CSingleton<GamePackageMgr>::GetInstance()->GetPackage(package);
  const char* name = pkg ? pkg->GetName() : nullptr;
  if (!name || !*name || std::strchr(name, '/') || name[0] == '.') {
    __android_log_print(ANDROID_LOG_ERROR, kTag, "package %d has no name a results file can take", package);
    return false;
  }
  char file[256];
  const int n = std::snprintf(file, sizeof file, "%s.sav", name);
  // A name cut off by the 256-byte buffer counts as a failure, since two long names could
  // otherwise end up sharing one file.
  return n > 0 && static_cast<size_t>(n) < sizeof file && SaveFile::Path(file, out, size);
}

}  // namespace

// ------------------------------------------------------------------ "data.sav"

int Game::SaveData(bool profileOnly) {
  // LoadData sets this flag. Until then a save reports success and writes nothing, so the values
  // in memory cannot replace a profile that has not been read yet.
  if (!m_profileLoaded) return 0;
  SaveWriter out;
  out.U32(CGameSettings::kMagic);
  if (Profile()->Save(&out) < 0) return -1;
  // LoadData accepts exactly this size, so a profile that saved more or fewer bytes would be
  // refused at the next load.
  GAME_ASSERT(out.Tell() == static_cast<size_t>(CGameSettings::kFileSize));
  char path[512];
  if (!SaveFile::Path(kProfileFile, path, sizeof path)) return -1;
  if (SaveFile::WriteAtomic(path, out.Data().data(), out.Tell()) != 0) return -1;
  // A good save ends the run of equal refusals: the next one is logged even if its text is the
  // same as before.
  m_profileRefusal[0] = '\0';
  return profileOnly ? 0 : SavePackages();
}

// -1; the refusal is logged unless it is the one logged last.
int Game::RefuseProfile(const char* refusal) {
  if (std::strcmp(refusal, m_profileRefusal) != 0) __android_log_print(ANDROID_LOG_ERROR, kTag, "%s", refusal);
  snprintf(m_profileRefusal, sizeof m_profileRefusal, "%s", refusal);
  return -1;
}

// Reads the head or the whole file, then checks the size and the magic number before the profile
// takes any value, so a file refused here leaves the profile in memory as it was.
int Game::LoadData(bool, bool languageOnly) {
  // From here on saves write, even when this load fails.
  m_profileLoaded = 1;
  char path[512];
  if (!SaveFile::Path(kProfileFile, path, sizeof path)) return -1;
  CGameSettings* profile = Profile();

  std::vector<uint8_t> bytes;
  long size = -1;
  if (languageOnly) {
    // The magic number and the language only; the size says whether the rest is there.
    bytes.resize(8);
    const long got = SaveFile::ReadHead(path, bytes.data(), bytes.size(), &size);
    if (got < 0) return -1;
    // The file size is right but the head came back short. -2 cannot equal the expected size, so
    // the refusal below catches it.
    if (size == CGameSettings::kFileSize && got != 8) size = -2;
  } else {
    size = SaveFile::ReadWhole(path, bytes, CGameSettings::kFileSize);
    if (size == -1) return -1;
  }
  char refusal[sizeof m_profileRefusal];
  if (size != CGameSettings::kFileSize) {
    snprintf(refusal, sizeof refusal, "%s is %ld bytes, not %d: refused", kProfileFile, size, CGameSettings::kFileSize);
    return RefuseProfile(refusal);
  }
  SaveReader in(bytes.data(), bytes.size());
  const uint32_t magic = in.U32();
  if (magic != CGameSettings::kMagic) {
    snprintf(refusal, sizeof refusal, "%s has magic 0x%08X: refused", kProfileFile, magic);
    return RefuseProfile(refusal);
  }
  if (profile->Load(&in, languageOnly) < 0) return -1;
  m_profileRefusal[0] = '\0';

  __android_log_print(ANDROID_LOG_INFO, kTag, "profile language %d", profile->GetLanguage());
  if (m_stringManager) {
    const int language = profile->GetLanguage();
    // A profile language of -1 stands for no choice of its own; m_language then decides.
    m_stringManager->SetLanguage(language == -1 ? m_language : language);
    m_stringManager->RefreshPacks(1);
  }
  // The result is not passed on: the profile counts as loaded even if a results file is refused.
  // This also runs after a language-only load.
  LoadPackages();
  return 0;
}

int Game::ResetData() {
  char path[512];
  if (!SaveFile::Path(kProfileFile, path, sizeof path)) return -1;
  // Four zero bytes take the place of the profile. LoadData refuses such a file for its size, so
  // the old values cannot come back from disk.
  const uint8_t zero[4] = {};
  if (SaveFile::WriteAtomic(path, zero, sizeof zero) != 0) return -1;
  // Memory is reset only once the write went through; a failed write leaves the profile's values
  // alone.
  Profile()->Reset();
  return ResetPackages();
}

// ------------------------------------------------------------------ best results

int Game::SavePackage(int package) {
  char path[512];
  if (!ResultsPath(package, path, sizeof path)) return -1;
  SaveWriter out;
  int count = 0;
  // The count leads the file, so the scenes are gone through twice, with the same test both times.
  // Three scenes give 4 + 3 * 22 = 70 bytes.
  for (int i = 0; i < m_sceneCount; ++i) count += m_scenes[i].package == package;
  out.I32(count);
  for (int i = 0; i < m_sceneCount; ++i) {
    const SceneInfo& scene = m_scenes[i];
    if (scene.package != package) continue;
    out.I32(scene.numberInPackage);
    out.I32(scene.bestTime);
    out.I32(scene.bestScore);
    out.Bytes(scene.shortcutFlags, kShortcutCount);
  }
  return SaveFile::WriteAtomic(path, out.Data().data(), out.Tell()) == 0 ? 0 : -1;
}

int Game::LoadPackage(int package) {
  char path[512];
  if (!ResultsPath(package, path, sizeof path)) return -1;
  std::vector<uint8_t> bytes;
  long size = SaveFile::ReadWhole(path, bytes, 4 + static_cast<size_t>(kResultRecordSize) * kMaxResultRecords);
  if (size == -1) return -1;
  if (bytes.size() != static_cast<size_t>(size)) size = -2;
  SaveReader in(bytes.data(), bytes.size());
  const int32_t n = size >= 4 ? in.I32() : -1;
  // The count has to match the length exactly: 2 records need 48 bytes, and one byte more or less
  // refuses the file before any scene is touched.
  if (size < 4 || n < 0 || size != 4 + static_cast<long>(kResultRecordSize) * n) {
    __android_log_print(ANDROID_LOG_ERROR, kTag, "results file of package %d (%ld bytes) does not hold its %d records: refused",
                        package, size, n);
    return -1;
  }
  for (int r = 0; r < n; ++r) {
    const int number = in.I32();
    const int time = in.I32();
    const int score = in.I32();
    unsigned char flags[kShortcutCount];
    in.Bytes(flags, kShortcutCount);
    for (int i = 0; i < m_sceneCount; ++i) {
      SceneInfo& scene = m_scenes[i];
      // Records are matched by number within the package, not by place in the table, so reordering
      // m_scenes keeps the results. A record without a scene is dropped, and a scene without a
      // record keeps its values.
      if (scene.package != package || scene.numberInPackage != number) continue;
      scene.bestTime = time;
      scene.bestScore = score;
      std::memcpy(scene.shortcutFlags, flags, kShortcutCount);
    }
  }
  return 0;
}

int Game::SavePackages() {
  const int count = CSingleton<GamePackageMgr>::GetInstance()->GetPackageCount();
  // The first package that fails ends the loop, and the ones after it are not written.
  for (int p = 0; p < count; ++p)
    if (SavePackage(p) != 0) return -1;
  return 0;
}

int Game::LoadPackages() {
  const int count = CSingleton<GamePackageMgr>::GetInstance()->GetPackageCount();
  for (int p = 0; p < count; ++p)
    if (LoadPackage(p) != 0) return -1;
  return 0;
}

namespace {
// The current scene's record, or null (logged) when the scene number names none.
SceneInfo* CurrentScene(Game* game, const char* what) {
  if (SceneInfo* scene = game->GetScene(game->m_sceneNumber)) return scene;
  __android_log_print(ANDROID_LOG_ERROR, kTag, "%s of scene %d: no such scene, ignored", what, game->m_sceneNumber);
  return nullptr;
}
}  // namespace

// A best time of -1 compares as 4294967295, so the first real time, say 83000, replaces it. An
// equal time changes nothing.
void Game::SetCrtScene_BestTime(int ms) {
  // Zero would beat every other time and could not be beaten afterwards.
  GAME_ASSERT(ms != 0);
  SceneInfo* scene = CurrentScene(this, "best time");
  // Unsigned: a negative time never wins.
  if (scene && static_cast<uint32_t>(ms) < static_cast<uint32_t>(scene->bestTime)) scene->bestTime = ms;
}

void Game::SetCrtScene_BestScore(int score) {
  SceneInfo* scene = CurrentScene(this, "best score");
  if (scene && static_cast<uint32_t>(score) > static_cast<uint32_t>(scene->bestScore)) scene->bestScore = score;
}

int Game::GetCrtScene_ShortcutUnlocked(int i) {
  GAME_CLASS_ASSERT(i <= kShortcutCount - 1);
  if (i < 0 || i >= kShortcutCount) return 0;
  SceneInfo* scene = CurrentScene(this, "shortcut");
  return scene ? scene->shortcutFlags[i] : 0;
}

void Game::SetCrtScene_ShortcutUnlocked(int i, bool found) {
  GAME_CLASS_ASSERT(i <= kShortcutCount - 1);
  if (i < 0 || i >= kShortcutCount) return;
  SceneInfo* scene = CurrentScene(this, "shortcut");
  if (scene) scene->shortcutFlags[i] = found ? 1 : 0;
}
