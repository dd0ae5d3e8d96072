// Game's configuration tables: the start-up initialisation, "gamecfg.bar", "ia.bar" and
// lib 0 of every registered package (scenes, map offsets, player, police and traffic cars).
#include <android/log.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <new>

#include "Assert.h"
#include "CSingleton.h"
#include "Game.h"
#include "Game_Config.h"
#include "IO/BoundedReader.h"
#include "IO/File_CNT.h"
#include "IO/LittleEndian.h"
#include "Lib3D/AlterHSV.h"
#include "Lib3D/CTrailManager.h"
#include "Lib3D/Lib3D.h"
#include "Lib3D/Shader/Shader.h"
#include "Packages/GamePackageMgr.h"
#include "Packages/Package.h"
#include "Physics/CCar.h"
#include "PointsSystem/PointSystem.h"

namespace {

// The assertions of this file name Game's own source.
constexpr const char* kTag = "Game";
constexpr const char* kConfigFile = "gamecfg.bar";
constexpr const char* kAiFile = "ia.bar";
constexpr const char* kBundleFolder = "Kalvero5.app";

constexpr int kEventRows = PointSystem::kEventCount;
constexpr int kCrimeLevels = PointSystem::kCrimeLevelCount;
constexpr int kConfigSlots = 8;
constexpr int kGirls = 5;
constexpr int kMaxKits = 30;
constexpr int kKitTypes = 10;
constexpr int kKitsPerType = 3;
constexpr int kThresholds = 49;
constexpr int kNodeEntries = 32;
constexpr int kAiTimingValues = 47;
constexpr int kAiProfiles = 10;
constexpr int kAiProfileValues = 22;
// 10 profiles of 22 two-byte values make 440 bytes, and a file of another size is not read.
constexpr int kAiFileSize = kAiProfiles * kAiProfileValues * 2;
constexpr int kKitUnlockWord = 9;
// Above 48, the highest completion level there is, so a kit that no tree names stays out of reach.
constexpr int kKitLockedLevel = 100;
constexpr int kRegionEU = 1239;
constexpr int kRegionUS = 1238;
constexpr int kMaxCarModel = 99;
constexpr int kMaxAnimatedObject = 79;

// Record sizes as stored in lib 0.
constexpr uint32_t kSceneFixedBytes = (13 + 6 + 3) * 4 + 2;  // before the event slots
// Four 32-bit values, 16 bytes. These sizes must match what the loops below read per record, since
// FittingCount divides by them and those loops do not check again.
constexpr uint32_t kMapOffsetBytes = 4 * 4;
constexpr uint32_t kPlayerCarBytes = 18 * 4;
constexpr uint32_t kGenericCarBytes = 2 * 4;

// Ties the constants to Game's arrays, so that resizing one without the other fails to build
// rather than letting a loader write past the end.
static_assert(Game::kMaxPointOverrides == sizeof(Game::m_pointOverrides) / sizeof(PointOverride));
static_assert(kMaxKits == sizeof(Game::m_tuningKits) / sizeof(TUNING_KIT));
static_assert(kAiTimingValues == sizeof(Game::m_aiTiming) / sizeof(short));

// Returns nothing, which is why callers write "return LogCut(...), false" to log and fail in one
// statement.
void LogCut(const char* file, const char* what) {
  __android_log_print(ANDROID_LOG_ERROR, kTag, "%s: %s cut short, loading stops there", file, what);
}

void LogExtra(const char* what, int count, int kept) {
  __android_log_print(ANDROID_LOG_ERROR, kTag, "%s: %d %s, the first %d kept", kConfigFile, count, what, kept);
}

// The number is handed on as the assertion's line. Callers carry on afterwards, so each still has
// to guard its own array bounds.
void ConfigAssert(unsigned line) { GameAssertFailed("LoadConfigFiles", line); }

// A table of count + extra records holding the old ones, or null (the old table is kept).
template <class T>
T* Grow(T* table, int count, int extra) {
  // The trailing parentheses zero the new records. The old ones are copied as raw bytes, so T must
  // stay a plain struct. The caller frees the old table once the new one is filled.
  T* grown = new (std::nothrow) T[static_cast<size_t>(count) + static_cast<size_t>(extra)]();
  if (!grown) return nullptr;
  if (count > 0) std::memcpy(grown, table, sizeof(T) * static_cast<size_t>(count));
  return grown;
}

// A count of records of at least `bytes` each, cut to what the remaining bytes can hold;
// `cut` tells whether it was.
int FittingCount(BoundedReader& r, int count, uint32_t bytes, const char* what, bool& cut) {
  // With 100 bytes left and 8-byte records, 12 fit: an announced 20 becomes 12 and cut is set. The
  // caller must then exhaust the reader, because the position of the next section can no longer be
  // relied on.
  const uint32_t fit = r.Left() / bytes;
  cut = static_cast<uint32_t>(count) > fit;
  if (!cut) return count;
  __android_log_print(ANDROID_LOG_ERROR, kTag, "lib 0: %d %s announced, room for %u; the rest of the lib is not read",
                      count, what, fit);
  return static_cast<int>(fit);
}

// ---- "gamecfg.bar", field by field; each answers false when the load stops there.

bool ReadIndex(BoundedReader& r) {
  if (!r.Has(2)) return LogCut(kConfigFile, "the index"), false;
  const int count = r.I16();
  if (count < 1) {
    __android_log_print(ANDROID_LOG_ERROR, kTag, "%s: the index holds no item", kConfigFile);
    return false;
  }
  // An index entry takes six bytes; only the first four of entry 0 are used, and the seek below
  // skips the rest.
  if (!r.Has(6)) return LogCut(kConfigFile, "the index"), false;
  // Offsets count from the end of the index. With 3 items and a stored value of 10, item 0 starts
  // at 2 + 18 + 10 = 30. The sum is 64-bit so that a large stored value cannot wrap past the
  // check.
  const int64_t at = 2 + 6 * static_cast<int64_t>(count) + r.I32();
  if (at < 0 || at > static_cast<int64_t>(r.Pos()) + r.Left()) {
    __android_log_print(ANDROID_LOG_ERROR, kTag, "%s: item 0 at %lld lies outside the file", kConfigFile,
                        static_cast<long long>(at));
    return false;
  }
  r.Seek(static_cast<uint32_t>(at));
  return true;
}

// A one-byte count, then that many records of `bytes` each, all of which must be there.
bool ReadCount(BoundedReader& r, const char* what, uint32_t bytes, int& count) {
  // Set first so that the caller never sees an undefined count, even on failure. A count of zero
  // is a success, and the load goes on.
  count = 0;
  if (!r.Has(1)) return LogCut(kConfigFile, what), false;
  count = r.U8();
  if (!r.Has(static_cast<uint64_t>(count) * bytes)) return LogCut(kConfigFile, what), false;
  return true;
}

// Eight bytes a row are two for each point type, so the size passed to ReadCount has to follow
// kPointTypeCount.
bool ReadEventPoints(BoundedReader& r, PointSystem* points) {
  int count;
  if (!ReadCount(r, "the event points", 8, count)) return false;
  if (count > kEventRows) LogExtra("event rows", count, kEventRows);
  for (int i = 0; i < count; ++i)
    for (int t = 0; t < PointSystem::kPointTypeCount; ++t) {
      // Read before the test, so rows beyond the table and a missing point system still use up
      // their bytes and the next field starts in the right place. The readers below do the same.
      const int v = r.I16();
      if (i < kEventRows && points) points->m_points[i][t] = v;
    }
  return true;
}

bool ReadCrimeThresholds(BoundedReader& r, PointSystem* points) {
  int count;
  if (!ReadCount(r, "the crime thresholds", 2, count)) return false;
  // A wrong count is reported but not refused: extra values are dropped, and missing ones leave
  // the old thresholds in place.
  if (count != kCrimeLevels) ConfigAssert(7915);
  for (int i = 0; i < count; ++i) {
    // Read unsigned, so thresholds up to 65535 stay positive.
    const int v = r.U16();
    if (i < kCrimeLevels && points) points->m_crimeThresholds[i] = v;
  }
  return true;
}

bool ReadSlots(BoundedReader& r, Game& game) {
  int count;
  if (!ReadCount(r, "the eight values", 4, count)) return false;
  if (count != kConfigSlots) ConfigAssert(7924);
  for (int i = 0; i < count; ++i) {
    const int v = r.I32();
    if (i < kConfigSlots) game.m_configSlots[i] = v;
  }
  return true;
}

bool ReadGirls(BoundedReader& r, Game& game) {
  int count;
  if (!ReadCount(r, "the girls", 5, count)) return false;
  if (count != kGirls) ConfigAssert(7973);
  for (int i = 0; i < count; ++i) {
    const int level = r.U8();
    int bonus[4];
    for (int& b : bonus) b = r.U8();
    // Skipped only after all five bytes have been read, which keeps the next record aligned.
    if (i >= kGirls) continue;
    game.m_girlUnlockLevel[i] = level;
    for (int b = 0; b < 4; ++b) game.m_girlBonus[i][b] = bonus[b];
  }
  return true;
}

// A kit is eleven 32-bit words, 44 bytes. Words outside the expected ranges raise an assertion but
// are stored all the same.
bool ReadKits(BoundedReader& r, Game& game) {
  int count;
  if (!ReadCount(r, "the tuning kits", 44, count)) return false;
  if (count > kMaxKits) ConfigAssert(7987);
  const int kept = count < kMaxKits ? count : kMaxKits;
  for (int i = 0; i < count; ++i) {
    int words[11];
    for (int& w : words) w = r.I32();
    if (i >= kept) continue;
    if (words[0] < 0 || words[0] > 2) ConfigAssert(7992);
    if (words[1] < 0 || words[1] > 9) ConfigAssert(7996);
    std::memcpy(game.m_tuningKits[i].words, words, sizeof words);
    // The unlock level comes from the unlock trees later; until then locked.
    game.m_tuningKits[i].words[kKitUnlockWord] = kKitLockedLevel;
  }
  game.m_tuningKitCount = kept;
  for (int type = 0; type < kKitTypes; ++type) {
    int n = 0;
    // The unlock passes find a kit at 3 * type + level, so each type needs exactly three. This
    // counts them but does not check their order.
    for (int i = 0; i < kept; ++i) n += game.m_tuningKits[i].words[1] == type;
    if (n != kKitsPerType) ConfigAssert(8021);
  }
  return true;
}

bool ReadThresholds(BoundedReader& r, Game& game) {
  int count;
  if (!ReadCount(r, "the completion thresholds", 4, count)) return false;
  // With fewer than 49 the tail keeps its earlier values, and GetCompletionPercent still walks
  // into it.
  if (count > kThresholds) LogExtra("completion thresholds", count, kThresholds);
  for (int i = 0; i < count; ++i) {
    const int v = r.I32();
    if (i < kThresholds) game.m_completionThresholds[i] = v;
  }
  return true;
}

// Frees the old nodes first; a node count the remaining bytes cannot hold allocates nothing.
bool ReadTree(BoundedReader& r, UnlockNode*& nodes, int& nodeCount, const char* name) {
  delete[] nodes;
  nodes = nullptr;
  nodeCount = 0;
  if (!r.Has(4)) return LogCut(kConfigFile, name), false;
  int count = r.I32();
  // A negative count is taken as an empty tree, and the fields after it are still read.
  if (count < 0) count = 0;
  // Eight bytes is the least a node can take, its level and entry count. The check stops a damaged
  // count from asking for a huge allocation.
  if (!r.Has(static_cast<uint64_t>(count) * 8)) return LogCut(kConfigFile, name), false;
  if (count == 0) return true;
  nodes = new (std::nothrow) UnlockNode[static_cast<size_t>(count)]();
  if (!nodes) {
    __android_log_print(ANDROID_LOG_ERROR, kTag, "%s: no memory for %d nodes of %s", kConfigFile, count, name);
    return false;
  }
  for (int n = 0; n < count; ++n) {
    // Tested again for each node, because the entries of earlier nodes have used up bytes that the
    // first check did not allow for.
    if (!r.Has(8)) return LogCut(kConfigFile, name), false;
    UnlockNode& node = nodes[n];
    node.level = r.I32();
    int entries = r.I32();
    if (entries < 0) entries = 0;
    if (!r.Has(static_cast<uint64_t>(entries) * 12)) return LogCut(kConfigFile, name), false;
    if (entries > kNodeEntries)
      __android_log_print(ANDROID_LOG_ERROR, kTag, "%s: a node of %s holds %d entries, the first %d kept",
                          kConfigFile, name, entries, kNodeEntries);
    for (int e = 0; e < entries; ++e) {
      UnlockEntry entry;
      entry.kind = r.I32();
      entry.a = r.I32();
      entry.b = r.I32();
      // Surplus entries are read and dropped, so that the next node is found where it begins.
      if (e < kNodeEntries) node.entries[e] = entry;
    }
    node.count = entries < kNodeEntries ? entries : kNodeEntries;
    // Raised only after a node is complete. If the file ends in the middle of node 5, nodes 0 to 4
    // remain usable and the half-read one stays out of the count.
    nodeCount = n + 1;
  }
  return true;
}

bool ReadAiTiming(BoundedReader& r, Game& game) {
  if (!r.Has(kAiTimingValues * 2)) return LogCut(kConfigFile, "the AI values"), false;
  for (short& v : game.m_aiTiming) v = r.I16();
  return true;
}

bool ReadOverrides(BoundedReader& r, Game& game) {
  if (!r.Has(4)) return LogCut(kConfigFile, "the point overrides"), false;
  int count = r.I32();
  if (count < 0) count = 0;
  if (!r.Has(static_cast<uint64_t>(count) * 12)) return LogCut(kConfigFile, "the point overrides"), false;
  if (count > Game::kMaxPointOverrides) LogExtra("point overrides", count, Game::kMaxPointOverrides);
  // Cleared only once all records are known to be there, so a cut file leaves the earlier
  // overrides in force.
  game.m_pointOverrideCount = 0;
  for (int i = 0; i < count; ++i) {
    PointOverride o;
    o.raceType = r.I32();
    o.event = r.I32();
    o.points = r.I32();
    if (i < Game::kMaxPointOverrides) game.m_pointOverrides[game.m_pointOverrideCount++] = o;
  }
  return true;
}

// The profiles change only if the file has exactly the expected size. The active profile and the
// perks are set in either case, so they do not depend on the file.
void ReadAiProfiles(Game& game) {
  LZMAFile* file = LZMAFile::Open(kAiFile);
  if (!file) {
    GameAssertFailed("InitGame", 1337);
  } else if (file->fileSize() != kAiFileSize) {
    GameAssertFailed("InitGame", 1337);
    __android_log_print(ANDROID_LOG_ERROR, kTag, "%s: %d bytes, %d expected: not read", kAiFile, file->fileSize(),
                        kAiFileSize);
  } else {
    // The pieces add up to 44 bytes, one whole profile of 22 values. A change to kAiProfileValues
    // needs a change here too.
    static const int kPieces[] = {10, 16, 12, 6};
    for (auto& profile : game.m_aiProfiles) {
      uint8_t bytes[kAiProfileValues * 2];
      int at = 0;
      for (int piece : kPieces) {
        file->read(bytes + at, static_cast<uint32_t>(piece));
        at += piece;
      }
      for (int v = 0; v < kAiProfileValues; ++v) profile[v] = LittleEndian::S16(bytes + 2 * v);
    }
  }
  game.m_activeAiProfile = game.m_aiProfiles[0];
  static const short kPerks[3][3] = {{85, 0, 90}, {80, 0, 50}, {78, 0, 30}};
  std::memcpy(game.m_aiPerks, kPerks, sizeof kPerks);
  LZMAFile::Close(file);
}

// Fills two tables of 4097 entries in which 4096 stands for one. The steering curve is an S,
// rising about half a unit per step at the ends and one and a half in the middle. The square curve
// gives 1024 for 2048.
void BuildSteering(Game& game) {
  for (int i = 0; i <= 4096; ++i) {
    int a;
    if (i < 2048) {
      // The lower half bends upwards: 1024 gives (2048 + 1024) >> 2 = 768.
      a = (2 * i + ((i * i) >> 10)) >> 2;
    } else {
      // The upper half restarts from zero at the middle and is lifted by 2048, so the halves meet
      // there. For 3072, b is 2048 and the result is 1280 + 2048 = 3328; 4096 maps to itself.
      const int b = 2 * i - 4096;
      a = ((2 * b - ((b + ((b * b) >> 12)) >> 1)) >> 1) + 2048;
    }
    game.m_steerCurve[i] = static_cast<short>(a);
    game.m_squareCurve[i] = static_cast<short>((i * i) >> 12);
  }
  static const int kSteer[5] = {70, 70, 90, 60, 55};
  std::memcpy(game.m_steerValues, kSteer, sizeof kSteer);
}

}  // namespace

// ------------------------------------------------------------------ start-up

int Game::InitGame() {
  // m_initGameSteps holds the last step completed. A failing step returns a negative code without
  // raising it, so the next call resumes there and does not repeat the earlier ones.
  if (m_initGameSteps < 1) {
    CAlterHSV::fillZOrder(0, 0, 256, 256, 0);
    m_initGameSteps = 1;
  }
  if (m_initGameSteps < 2) {
    CTrailManager* trails = g_pTrailManager;
    // A missing trail manager fails the same way as a failed Init, so this step can be retried
    // once the manager exists.
    if (!trails || !trails->Init(32, 60, 23, 30921, 450, 20.0f, -1, 15)) return -7;
    m_initGameSteps = 2;
  }
  if (m_initGameSteps < 3) {
    ShaderMgr* shaders = g_pLib3D ? g_pLib3D->m_shaderMgr : nullptr;
    if (!shaders || shaders->PrepareShaders() < 0) return -33;
    m_initGameSteps = 3;
  }
  if (m_initGameSteps < 4) {
    ReadAiProfiles(*this);
    m_initGameSteps = 4;
  }
  if (m_initGameSteps < 5) {
    BuildSteering(*this);
    m_initGameSteps = 5;
  }
  if (m_initGameSteps < 6) {
    LoadTheLanguage();
    m_initGameSteps = 6;
  }
  if (m_initGameSteps < 7) {
    // The loader reports nothing back, so this step counts as done even when the file is absent or
    // cut short.
    LoadConfigFiles();
    m_initGameSteps = 7;
  }
  if (m_initGameSteps < 8) {
    // Has to come after the configuration step, so that the choice is made with the loaded tables
    // in place.
    m_selectedCar = GetFirstUnlockedCarId();
    m_initGameSteps = 8;
  }
  if (m_initGameSteps < 9) {
    CCar::RegisterCarSoundsCallbacks();
    m_initGameSteps = 9;
  }
  return 0;
}

void Game::LoadConfigFiles() {
  LZMAFile* file = LZMAFile::Open(kConfigFile);
  if (!file) ConfigAssert(7787);
  // Race loading clears the point system's events whether the file was there or not.
  if (!m_pointSystem) m_pointSystem = new (std::nothrow) PointSystem;
  if (!file) return;

  // No lib boundary applies to this file, hence the largest possible end. The fields below have no
  // markers of their own, so they must be read in file order. After a stop, those already read
  // stay loaded and the later ones keep their old values.
  BoundedReader r(file->GetFile(), UINT32_MAX);
  // Each field stops the load when it cannot be read whole.
  (void)(ReadIndex(r) && ReadEventPoints(r, m_pointSystem) && ReadCrimeThresholds(r, m_pointSystem) &&
         ReadSlots(r, *this) && ReadGirls(r, *this) && ReadKits(r, *this) && ReadThresholds(r, *this) &&
         ReadTree(r, m_unlockTreeA, m_unlockTreeACount, "unlock tree A") &&
         ReadTree(r, m_unlockTreeB, m_unlockTreeBCount, "unlock tree B") && ReadAiTiming(r, *this) &&
         ReadOverrides(r, *this));
  LZMAFile::Close(file);
}

// ------------------------------------------------------------------ lib 0 of a package

void Game::RegisterPackageConfig(int package) {
  // Does nothing while there is no game object to receive the tables.
  if (g_pMainGameClass) g_pMainGameClass->Package_LoadConfig(package);
}

// Appends one package's scenes, map offsets and cars to the tables built so far, so the order in
// which packages are registered fixes the numbering. The three loaders share one reader and must
// run in this order, each starting where the last one stopped.
void Game::Package_LoadConfig(int package) {
  GamePackageMgr* packages = CSingleton<GamePackageMgr>::GetInstance();
  if (package < 0 || package >= packages->GetPackageCount()) return;
  CGamePackage* pkg = packages->GetPackage(package);
  IFileReadI* reader = pkg ? pkg->GetFile(0) : nullptr;
  if (!reader) {
    GameAssertFailed("Package_LoadConfig", 9837);
    return;
  }
  // The libs follow one another in the shared reader: lib 0 ends where lib 1 begins.
  const int32_t size = pkg->GetMainPackage().GetLibSize(0);
  // A size of zero or less puts the end at the current position, so the sections find no data
  // rather than reading into the next lib.
  const uint32_t end = reader->FTell() + static_cast<uint32_t>(size > 0 ? size : 0);
  LoadConfig_Scenes(reader, package, end);
  LoadConfig_MapOffsets(reader, end);
  LoadConfig_Cars(reader, package, end);
  pkg->Close(0);
}

void Game::LoadConfig_Scenes(IFileReadI* reader, int package, uint32_t end) {
  BoundedReader r(reader, end);
  if (!r.Has(2)) return LogCut("lib 0", "the scenes");
  bool cut = false;
  const int count = FittingCount(r, r.U16(), kSceneFixedBytes, "scenes", cut);
  SceneInfo* table = count > 0 ? Grow(m_scenes, m_sceneCount, count) : nullptr;
  if (!table) {
    // The records were not read, so the reader is sent to the end; otherwise the map offsets would
    // be read from scene data. An empty section with nothing cut needs no skipping.
    if (count > 0 || cut) r.Exhaust();
    if (package == 0 && count == 0) m_cityCount = 0;
    return;
  }
  const int before = m_sceneCount;
  int read = 0;
  for (int i = 1; i <= count; ++i) {
    if (!r.Has(kSceneFixedBytes)) {
      LogCut("lib 0", "a scene");
      cut = true;
      break;
    }
    // Filled in place in the new table. A scene that breaks off is not counted in read, so it
    // never becomes visible through m_sceneCount.
    SceneInfo& s = table[before + read];
    s = SceneInfo{};
    s.package = package;
    int* first13[] = {&s.pictureSprite, &s.locationMenuIndex, &s.regionStringId, &s.nameStringId, &s.minimapSprite,
                      &s.bestTime,      &s.bestScore,         &s.unused[0],      &s.unused[1],     &s.unused[2],
                      &s.unused[3],     &s.musicTrack,        &s.sceneNumber};
    // All thirteen are read to keep the position right, though scene number, best time and music
    // track are replaced further down.
    for (int* f : first13) *f = r.I32();
    for (int& v : s.objectives) v = r.I32();
    for (int& v : s.extra) v = r.I32();
    const int k = r.U16();
    if (k != 3) GameAssertFailed("LoadConfig_Scenes", 9880);
    // Four slots of k values, four bytes each: 48 bytes for the usual k of 3.
    if (!r.Has(16u * static_cast<uint32_t>(k))) {
      LogCut("lib 0", "a scene's event slots");
      cut = true;
      break;
    }
    // Three values per slot are kept (zeros when fewer are given); the event type is stored from 1.
    for (auto& slot : s.eventSlots) {
      for (int j = 0; j < k; ++j) {
        const int v = r.I32();
        if (j < 3) slot[j] = v;
      }
      // A type stored as 0 becomes 1, which matches the race types 1-12 used by the career code.
      // With k at 0 the slot stays 0 and matches no race type.
      if (k > 0) slot[0] += 1;
    }
    // Numbers count from 1 across all packages. After 12 scenes, the first of the next package
    // gets number 13 but numberInPackage 1.
    s.sceneNumber = before + i;
    s.numberInPackage = i;
    s.bestTime = kNoBestTime;
    s.musicTrack = 4;
    std::memset(s.shortcutFlags, 0, sizeof s.shortcutFlags);
    // The region counts cover the base package only.
    if (package == 0) {
      if (s.regionStringId == kRegionEU) ++m_regionCountEU;
      if (s.regionStringId == kRegionUS) ++m_regionCountUS;
    }
    ++read;
  }
  if (cut) r.Exhaust();
  // The old table goes only now, after the new one is filled, so any SceneInfo pointer taken
  // before this load is no longer valid.
  delete[] m_scenes;
  m_scenes = table;
  m_sceneCount = before + read;
  if (package == 0) {
    // The profile keeps the records of 12 cities.
    if (read > kMaxCities)
      __android_log_print(ANDROID_LOG_ERROR, kTag, "lib 0: %d scenes in the base package, %d cities kept", read,
                          kMaxCities);
    m_cityCount = read < kMaxCities ? read : kMaxCities;
  }
}

// Offsets have no scene number of their own: entry i belongs to scene i. A package that gives
// fewer offsets than scenes shifts the pairing for the packages after it.
void Game::LoadConfig_MapOffsets(IFileReadI* reader, uint32_t end) {
  BoundedReader r(reader, end);
  if (!r.Has(2)) return LogCut("lib 0", "the map offsets");
  bool cut = false;
  const int count = FittingCount(r, r.U16(), kMapOffsetBytes, "map offsets", cut);
  TMapOffsets* table = count > 0 ? Grow(m_mapOffsets, m_mapOffsetCount, count) : nullptr;
  if (!table) {
    if (count > 0 || cut) r.Exhaust();
    return;
  }
  for (int i = 0; i < count; ++i) {
    float v[4];
    // Stored in tenths, so 125 becomes 12.5.
    for (float& f : v) f = static_cast<float>(r.I32()) / 10.0f;
    table[m_mapOffsetCount + i] = TMapOffsets{v[0], v[1], v[2], v[3]};
  }
  if (cut) r.Exhaust();
  delete[] m_mapOffsets;
  m_mapOffsets = table;
  m_mapOffsetCount += count;
}

namespace {

// One pair list of section 3 appended to a generic table; false when it is cut short.
bool ReadGenericCars(BoundedReader& r, int package, CarInfo_Generic*& table, int& tableCount, const char* what) {
  if (!r.Has(2)) return LogCut("lib 0", what), false;
  bool cut = false;
  const int count = FittingCount(r, r.U16(), kGenericCarBytes, what, cut);
  CarInfo_Generic* grown = count > 0 ? Grow(table, tableCount, count) : nullptr;
  if (!grown) {
    if (count > 0 || cut) r.Exhaust();
    // An empty list is a success, so the list after it is still read; a cut or a failed allocation
    // is not.
    return !cut && count == 0;
  }
  for (int i = 0; i < count; ++i) {
    CarInfo_Generic& row = grown[tableCount + i];
    row.package = package;
    row.a = r.I32();
    row.b = r.I32();
  }
  if (cut) r.Exhaust();
  delete[] table;
  table = grown;
  tableCount += count;
  return !cut;
}

}  // namespace

void Game::LoadConfig_Cars(IFileReadI* reader, int package, uint32_t end) {
  BoundedReader r(reader, end);
  if (!r.Has(2)) return LogCut("lib 0", "the player cars");
  bool cut = false;
  const int count = FittingCount(r, r.U16(), kPlayerCarBytes, "player cars", cut);
  int kept = 0;
  if (count > 0) {
    CarInfo_Player* table = Grow(m_cars, m_carCount, count);
    // The car records are still unread at this point, so the police list cannot be found and the
    // rest of the lib is given up.
    if (!table) return r.Exhaust();
    for (int i = 0; i < count; ++i) {
      int v[18];
      for (int& x : v) x = r.I32();
      CarInfo_Player& car = table[m_carCount + kept];
      car.package = package;
      car.model = v[0];
      // Stored one lower than used: -1 in the file becomes 0, so file values from -1 to 78 pass
      // the check below.
      car.animatedObject = v[1] + 1;
      car.nameStringId = v[2];
      car.carClass = v[3];
      std::memcpy(car.values, v + 4, sizeof car.values);
      car.engineSound = v[14];
      car.buyPrice = v[15];
      car.sellValue = v[16];
      car.carType = v[17];
      // The profile keeps 100 car bytes and 80 aspect slots, indexed by these ids.
      if (car.model < 0 || car.model > kMaxCarModel || car.animatedObject < 0 ||
          car.animatedObject > kMaxAnimatedObject) {
        __android_log_print(ANDROID_LOG_ERROR, kTag, "lib 0: player car %d (model %d, object %d) left out", i,
                            car.model, car.animatedObject);
        // Since kept is not raised, the next car takes this row. Clearing it also leaves no
        // remains behind if this was the last one.
        car = CarInfo_Player{};
        continue;
      }
      ++kept;
    }
    delete[] m_cars;
    m_cars = table;
    // Only kept cars are counted. The table may be longer than m_carCount, with cleared rows at
    // its end.
    m_carCount += kept;
  }
  // Counts the base package's player cars that were kept, not the police or traffic rows.
  if (package == 0) m_genericCarCount = kept;
  if (cut) return r.Exhaust();
  // The traffic list directly follows the police list, so it is read only when that one was
  // complete.
  if (ReadGenericCars(r, package, m_policeCars, m_policeCarCount, "police cars"))
    ReadGenericCars(r, package, m_trafficCars, m_trafficCarCount, "traffic cars");
}

// ------------------------------------------------------------------ accessors

SceneInfo* Game::GetScene(int number) { return GetCityRecord(GetSceneIndex(number)); }

// Null for an index outside the table. The pointer lasts only until the next package load replaces
// the table.
SceneInfo* Game::GetCityRecord(int city) { return m_scenes && city >= 0 && city < m_sceneCount ? &m_scenes[city] : nullptr; }

TMapOffsets* Game::GetSceneMapOffsets(int number) {
  const int i = GetSceneIndex(number);
  // Checked against both counts, as the offset table can be shorter or longer than the scene
  // table.
  return i >= 0 && i < m_mapOffsetCount && i < m_sceneCount ? &m_mapOffsets[i] : nullptr;
}

// Null for a row that does not exist. As with scenes, the pointer goes stale when another package
// adds police cars.
CarInfo_Generic* Game::GetPoliceCarInfo(int row) {
  return row >= 0 && row < m_policeCarCount ? &m_policeCars[row] : nullptr;
}

CarInfo_Generic* Game::GetTrafficCarInfo(int row) {
  return row >= 0 && row < m_trafficCarCount ? &m_trafficCars[row] : nullptr;
}

// ------------------------------------------------------------------ free functions

int LoadTheLanguage() {
  // Returns -1 whether or not anything was loaded; InitGame ignores the value.
  if (g_pMainGameClass) g_pMainGameClass->LoadData(true, true);
  return -1;
}

// For debug output. The texts are literals and must not be freed; any state without a case, 4
// among them, gives the default text.
const char* DEBUG_GetAIState(int state) {
  switch (state) {
    case -1: return "AI_WAIT_FOR_START";
    case 0: return "AI_STATE_WAIT_FOR_PLAYER";
    case 1: return "AI_STATE_CATCHUP_WITH_PLAYER";
    case 2: return "AI_STATE_NEUTRAL";
    case 3: return "AI_STATE_FOLLOW";
    case 5: return "AI_STATE_RACE_BEGINING";
    default: return "NOT KNOWN";
  }
}

// Builds working folder, bundle folder and name into the destination. On failure a usable
// destination holds an empty string, never a partial path. A null name gives the folder path with
// a slash at the end.
bool GetConfigFilePath(char* destination, const char* name, size_t size) {
  if (!destination || size == 0) return false;
  destination[0] = '\0';
  char cwd[512];
  if (!getcwd(cwd, sizeof cwd)) return false;
  const int n = snprintf(destination, size, "%s/%s/%s", cwd, kBundleFolder, name ? name : "");
  // snprintf returns the length it needed without the terminator, so a result equal to size
  // already means the last character was lost. A path of 20 characters needs a size of at least
  // 21.
  if (n < 0 || static_cast<size_t>(n) >= size) {
    destination[0] = '\0';
    return false;
  }
  return true;
}
