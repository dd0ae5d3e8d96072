/*
 * Loads a scene's mission data (waypoints, categories, scripts and cut-scenes) into one heap
 * block. The header's counts size the block, which is cut into record arrays and shared pools;
 * each section reader then hands its records consecutive slices of those pools. Every list count
 * is checked against its pool before the list is written. The record pointers aim into the block,
 * so CleanUp or a new Load invalidates all of them at once. The section loaders need a block from
 * an earlier Load.
 */
#include "Scripting/CGameResource.h"

#include <android/log.h>

#include <cstddef>
#include <new>

#include "Assert.h"
#include "IO/File_CNT.h"
#include "IO/ItemReader.h"
#include "Scene/LevelItem.h"

namespace {

constexpr const char* kTag = "Mission";

// Record sizes of the file's layout rule (the block the header's byte counts describe):
// what a file's size fields are checked against, whatever this reader's own records take.
constexpr int64_t kWaypointBytes = 64, kPointBytes = 20, kCategoryBytes = 8, kScriptBytes = 16, kCmdBytes = 8,
                  kCutsceneBytes = 24, kKeyBytes = 8, kEventBytes = 20;

// 16-bit pools and the point pool are rounded up to an even element count.
int64_t Even(int64_t n) { return (n + 1) & ~int64_t{1}; }

// A part's two magic bytes; a mismatch is logged under the part's name.
bool Magic(ItemReader& in, const char (&magic)[3], const char* part) {
  // The two declarators are evaluated in order, so x is the first byte of the file. Both are read
  // even when the first is already wrong.
  const uint8_t x = in.U8(), y = in.U8();
  if (in.ok() && x == static_cast<uint8_t>(magic[0]) && y == static_cast<uint8_t>(magic[1])) return true;
  __android_log_print(ANDROID_LOG_ERROR, kTag, "%s: bad magic (not \"%s\")", part, magic);
  return false;
}

// Places arrays one after another in the block, each at its type's alignment.
class BlockPlan {
 public:
  template <class T>
  size_t Take(int64_t count) {
    // Rounds up to the next multiple of the alignment: an end of 66 with 4-byte alignment becomes
    // 68, one of 68 stays.
    m_end = (m_end + alignof(T) - 1) / alignof(T) * alignof(T);
    const size_t at = m_end;
    m_end += static_cast<size_t>(count) * sizeof(T);
    return at;
  }
  size_t Size() const { return m_end; }

 private:
  size_t m_end = 0;
};

template <class T>
T* At(uint8_t* block, size_t offset) {
  return reinterpret_cast<T*>(block + offset);
}

}  // namespace

CGameResource::CGameResource() {}

CGameResource::~CGameResource() { CleanUp(); }

// m_block is the only allocation; the other pointers lead into it and are merely cleared. It can
// be called repeatedly, and a size of -1 marks the empty state.
int CGameResource::CleanUp() {
  delete[] m_block;
  m_block = nullptr;
  m_waypoints = nullptr;
  m_waypointParams = m_links = nullptr;
  m_points = nullptr;
  m_waypointCount = m_categoryCount = m_valuesPerCategory = m_scriptCount = m_cutsceneCount = 0;
  m_categories = nullptr;
  m_categoryValues = m_cmdParams = m_eventValues = nullptr;
  m_cmds = nullptr;
  m_scripts = nullptr;
  m_cutsceneKeys = nullptr;
  m_cutsceneEvents = nullptr;
  m_cutscenes = nullptr;
  m_totals = {};
  m_size = -1;
  return 0;
}

// Finds the package and item of the scene, then loads that item. The old data is dropped first, so
// a scene that is not found leaves the resource empty.
int CGameResource::Load(int scene) {
  CleanUp();
  int package = 0, item = 0;
  if (!LevelItem::SceneItem(scene, package, item)) {
    __android_log_print(ANDROID_LOG_ERROR, kTag, "scene %d has no scene record", scene);
    return kBadHeader;
  }
  LevelItem in;
  if (in.Open(package, kMissionLib, item) != LevelItem::kOk) {
    __android_log_print(ANDROID_LOG_ERROR, kTag, "scene %d: no item %d in sub-file %d of package %d", scene, item,
                        kMissionLib, package);
    return kBadHeader;
  }
  return Load(in.m_file, in.m_size);
}

// Takes all bytes from the current position to the end of the file. A null file cannot be asked
// for its size and goes on with 0.
int CGameResource::Load(LZMAFile* file) {
  if (!file) return Load(file, 0);
  return Load(file, static_cast<int64_t>(file->fileSize()) - file->ftell());
}

// Checks the header completely before allocating. Up to that point a failure leaves the resource
// empty; once the block exists, a failed section leaves it in place.
int CGameResource::Load(LZMAFile* file, int64_t size) {
  // 1.
  CleanUp();
  ItemReader in(file, size);
  // 2.
  if (!Magic(in, "be", "mission resource")) return kBadHeader;
  // 3. Six words (the second and fourth unread), then fourteen counts.
  const int32_t total = in.S32();
  in.S32();
  const int32_t categoryArea = in.S32();
  in.S32();
  const int32_t scriptArea = in.S32();
  const int32_t cutsceneArea = in.S32();
  // The order of these reads is the file's order and must not change. Record counts and the values
  // per category are signed and tested for negatives below; the pool sizes are unsigned and need
  // no such test.
  const int w = in.S16(), p = in.U16(), l = in.U16(), t = in.U16(), c = in.S16(), v = in.S16(), q = in.U16();
  const int s = in.S16(), k = in.U16(), r = in.U16(), n = in.S16(), e = in.U16(), d = in.U16(), u = in.U16();
  if (!in.ok() || w < 0 || c < 0 || v < 0 || s < 0 || n < 0) {
    __android_log_print(ANDROID_LOG_ERROR, kTag, "header cut short or with negative counts (%d %d %d %d %d)", w, c, v,
                        s, n);
    return kBadHeader;
  }
  // The block the counts need by the layout rule; a smaller declared total is refused.
  const int64_t categoryNeed = kCategoryBytes * c + 2 * Even(q);
  const int64_t scriptNeed = kScriptBytes * s + kCmdBytes * k + 2 * Even(r);
  const int64_t cutsceneNeed = kCutsceneBytes * n + kKeyBytes * e + kEventBytes * d + 2 * Even(u);
  const int64_t need = kWaypointBytes * w + 2 * Even(p) + 2 * Even(l) + kPointBytes * Even(t) + categoryNeed +
                       scriptNeed + cutsceneNeed;
  // The need is never negative, so this also refuses a negative total.
  if (total < need) {
    __android_log_print(ANDROID_LOG_ERROR, kTag, "a block of %d bytes declared, the counts need %lld", total,
                        static_cast<long long>(need));
    return kBadHeader;
  }
  // 4, 5. This reader's own records, in the rule's order.
  BlockPlan plan;
  // Only offsets are planned here, as the block can be allocated only when its full size is known.
  // Each Take must be matched by an At of the same type further down, or the alignment and extent
  // would be wrong.
  const size_t oWp = plan.Take<WAYPOINT>(w), oParams = plan.Take<int16_t>(Even(p)), oLinks = plan.Take<int16_t>(Even(l));
  const size_t oPoints = plan.Take<WAYPOINT_POINT>(Even(t)), oCats = plan.Take<CATEGORY>(c);
  const size_t oCatValues = plan.Take<int16_t>(Even(q)), oScripts = plan.Take<SCRIPT>(s), oCmds = plan.Take<CMD>(k);
  const size_t oCmdParams = plan.Take<int16_t>(Even(r)), oCuts = plan.Take<CUTSCENE>(n);
  const size_t oKeys = plan.Take<CUTSCENE_KEY>(e), oEvents = plan.Take<CUTSCENE_EVENT>(d);
  const size_t oEventValues = plan.Take<int16_t>(Even(u));
  // The trailing parentheses zero the block, so records that are never reached have zero counts
  // and null pointers. At least one byte is requested, so that m_block is non-null even for a file
  // whose counts are all zero; ReadSection takes a null block as nothing loaded.
  m_block = new (std::nothrow) uint8_t[plan.Size() > 0 ? plan.Size() : 1]();
  if (!m_block) {
    CleanUp();
    __android_log_print(ANDROID_LOG_ERROR, kTag, "no memory for a block of %zu bytes", plan.Size());
    return kBadHeader;
  }
  // Holds the total declared in the file, not the size of the block allocated here.
  m_size = total;
  m_waypoints = At<WAYPOINT>(m_block, oWp);
  m_waypointParams = At<int16_t>(m_block, oParams);
  m_links = At<int16_t>(m_block, oLinks);
  m_points = At<WAYPOINT_POINT>(m_block, oPoints);
  m_categories = At<CATEGORY>(m_block, oCats);
  m_categoryValues = At<int16_t>(m_block, oCatValues);
  m_scripts = At<SCRIPT>(m_block, oScripts);
  m_cmds = At<CMD>(m_block, oCmds);
  m_cmdParams = At<int16_t>(m_block, oCmdParams);
  m_cutscenes = At<CUTSCENE>(m_block, oCuts);
  m_cutsceneKeys = At<CUTSCENE_KEY>(m_block, oKeys);
  m_cutsceneEvents = At<CUTSCENE_EVENT>(m_block, oEvents);
  m_eventValues = At<int16_t>(m_block, oEventValues);
  // Set from the header before any section is read. After a failed section they therefore still
  // include records that were not filled.
  m_waypointCount = w;
  m_categoryCount = c;
  m_valuesPerCategory = v;
  m_scriptCount = s;
  m_cutsceneCount = n;
  // Filled by position, so the order has to follow the declaration of m_totals. These are the
  // limits the section readers check against.
  m_totals = {p, l, t, q, k, r, e, d, u};
  // 6. The declared areas against the counts: logged only.
  GAME_ASSERT_AT(categoryArea >= categoryNeed, "Load", 186);
  GAME_ASSERT_AT(scriptArea >= scriptNeed, "Load", 207);
  GAME_ASSERT_AT(cutsceneArea >= cutsceneNeed, "Load", 230);
  // 7. The sections in order; the block keeps what was read until the next CleanUp.
  if (ReadWaypoints(in) != 0) return kBadWaypoints;
  // Each section starts right where the one before it ended, so the first failure has to stop the
  // load; the return code tells which section it was.
  if (ReadCategories(in) != 0) return kBadCategories;
  if (ReadScripts(in) != 0) return kBadScripts;
  if (ReadCutscenes(in) != 0) return kBadCutscenes;
  return kOk;
}

// Three running totals mark how much of each pool is used. If the first waypoint has 3 parameters
// and the second 2, their lists start at 0 and 3, and the third waypoint's at 5.
int CGameResource::ReadWaypoints(ItemReader& in) {
  if (!Magic(in, "wp", "waypoints")) return -1;
  // Each list takes the next places of its pool; a count that would run past the pool the
  // header declared stops the section.
  int params = 0, links = 0, points = 0;
  // With 8 of 10 places used, a count of 3 is refused because 11 exceeds 10. The reader's state is
  // tested too, since a count read past the end means nothing.
  auto fits = [&in](int16_t count, int used, int pool) { return in.ok() && count >= 0 && used + count <= pool; };
  for (int i = 0; i < m_waypointCount && in.ok(); ++i) {
    WAYPOINT& wp = m_waypoints[i];
    wp.params = m_waypointParams + params;
    wp.links = m_links + links;
    wp.points = m_points + points;
    wp.id = in.S16();
    wp.script = in.S16();
    wp.type = in.S16();
    for (float& f : wp.position) f = in.F32();
    wp.initialFlags = in.S16();
    // The working flags start as a copy of the stored ones, so reading the section again through
    // LoadWaypoints resets them together with the state.
    wp.flags = wp.initialFlags;
    wp.state = 0;
    wp.shape = in.S16();
    wp.size0 = in.F32();
    wp.size1 = in.F32();
    const int16_t n = in.S16();
    if (!fits(n, params, m_totals.params)) return WaypointsRefused(i, "parameters", params + n, m_totals.params);
    for (int j = 0; j < n; ++j) wp.params[j] = in.S16();
    // Set only after the pool check has passed, so in a fresh block a refused list keeps a count
    // of zero.
    wp.paramCount = n;
    params += n;
    const int16_t m = in.S16();
    if (!fits(m, links, m_totals.links)) return WaypointsRefused(i, "links", links + m, m_totals.links);
    for (int j = 0; j < m; ++j) wp.links[j] = in.S16();
    wp.linkCount = m;
    links += m;
    const int16_t t = in.S16();
    if (!fits(t, points, m_totals.points)) return WaypointsRefused(i, "points", points + t, m_totals.points);
    for (int j = 0; j < t; ++j) {
      WAYPOINT_POINT& pt = wp.points[j];
      pt.value = in.S16();
      // Points are stored relative to their waypoint and made absolute here: a stored -5 on an
      // axis where the waypoint is at 100 becomes 95. The waypoint's position must therefore be
      // read first.
      for (int a = 0; a < 3; ++a) pt.position[a] = in.F32() + wp.position[a];
    }
    wp.pointCount = t;
    points += t;
  }
  // The points come after the waypoint's last pool check, so data that ends inside the final list
  // is noticed only here.
  if (in.ok()) return 0;
  return WaypointsRefused(m_waypointCount, "bytes", 0, 0);
}

// Logs the refusal and returns -1, so that a caller can return the result directly. The need
// passed in is the pool use including the refused list.
int CGameResource::WaypointsRefused(int i, const char* what, int need, int pool) {
  __android_log_print(ANDROID_LOG_ERROR, kTag, "waypoint %d: its %s cut short or past the pool (%d of %d)", i, what,
                      need, pool);
  return -1;
}

// Every category takes the same number of values, so the pool check comes before each record and
// needs nothing from it. With 5 values each and a pool of 12, two categories are read and the
// third is refused, as it would need 15.
int CGameResource::ReadCategories(ItemReader& in) {
  if (!Magic(in, "ca", "categories")) return -1;
  int values = 0;
  for (int i = 0; i < m_categoryCount; ++i) {
    if (values + m_valuesPerCategory > m_totals.categoryValues) {
      __android_log_print(ANDROID_LOG_ERROR, kTag, "categories: %d values each, past the pool of %d",
                          m_valuesPerCategory, m_totals.categoryValues);
      return -1;
    }
    CATEGORY& cat = m_categories[i];
    cat.id = in.S16();
    in.Skip(2);
    cat.values = m_categoryValues + values;
    for (int j = 0; j < m_valuesPerCategory; ++j) cat.values[j] = in.S16();
    values += m_valuesPerCategory;
    // Leaves the loop so that the shared check below logs the cut once.
    if (!in.ok()) break;
  }
  if (in.ok()) return 0;
  __android_log_print(ANDROID_LOG_ERROR, kTag, "categories: cut short");
  return -1;
}

// Scripts take runs of the command pool, and each command takes a run of the parameter pool. Both
// totals carry on from script to script, so the runs never overlap.
int CGameResource::ReadScripts(ItemReader& in) {
  if (!Magic(in, "sc", "scripts")) return -1;
  int cmds = 0, params = 0;
  for (int i = 0; i < m_scriptCount && in.ok(); ++i) {
    SCRIPT& sc = m_scripts[i];
    sc.id = in.S16();
    // The file's three values go to the record's fourth, second and third places.
    sc.values[2] = in.S16();
    sc.values[0] = in.S16();
    sc.values[1] = in.S16();
    const int16_t c = in.S16();
    sc.cmds = m_cmds + cmds;
    // The whole run of commands is checked at once, before the first is written; parameters can
    // only be checked command by command, as each brings its own count.
    if (!in.ok() || c < 0 || cmds + c > m_totals.cmds) {
      __android_log_print(ANDROID_LOG_ERROR, kTag, "script %d: %d commands past the pool (%d of %d)", i, c, cmds,
                          m_totals.cmds);
      return -1;
    }
    for (int j = 0; j < c; ++j) {
      CMD& cmd = sc.cmds[j];
      cmd.opcode = in.S16();
      const int16_t p = in.S16();
      cmd.params = m_cmdParams + params;
      if (!in.ok() || p < 0 || params + p > m_totals.cmdParams) {
        __android_log_print(ANDROID_LOG_ERROR, kTag, "script %d: command %d cut short or past the pool (%d of %d)", i,
                            j, params, m_totals.cmdParams);
        return -1;
      }
      for (int a = 0; a < p; ++a) cmd.params[a] = in.S16();
      // Leaves before the command is counted. If a script declares 3 commands and the data ends in
      // the third one's parameters, cmdCount stays at 2.
      if (!in.ok()) break;
      cmd.paramCount = p;
      params += p;
      // Only whole commands count, so what was read of a script stays runnable.
      sc.cmdCount = static_cast<int16_t>(j + 1);
    }
    // Advances by the declared count. It can differ from cmdCount only after a cut, and then the
    // loop condition ends the reading.
    cmds += c;
  }
  if (in.ok()) return 0;
  __android_log_print(ANDROID_LOG_ERROR, kTag, "scripts: cut short");
  return -1;
}

// Keys, events and event values each come from a shared pool. A cut-scene's key and event counts
// are checked together before its record gets any pointer.
int CGameResource::ReadCutscenes(ItemReader& in) {
  if (!Magic(in, "cs", "cut-scenes")) return -1;
  int keys = 0, events = 0, values = 0;
  // Captures by reference, so the running total of values carries over from one event to the next
  // and across cut-scenes.
  auto readEvent = [&](CUTSCENE_EVENT& ev) {
    ev.value0 = in.S16();
    // Two bytes are read but only the low one is kept: 0x0102 is stored as 2.
    ev.value1 = static_cast<uint8_t>(in.S16());
    ev.value2 = in.S16();
    ev.value3 = in.S16();
    ev.value4 = in.S16();
    ev.valueCount = in.S16();
    ev.values = m_eventValues + values;
    if (!in.ok() || ev.valueCount < 0 || values + ev.valueCount > m_totals.eventValues) {
      // Reset so that a refused event does not claim values outside the pool.
      ev.valueCount = 0;
      return false;
    }
    for (int j = 0; j < ev.valueCount; ++j) ev.values[j] = in.S16();
    values += ev.valueCount;
    return in.ok();
  };
  for (int i = 0; i < m_cutsceneCount; ++i) {
    CUTSCENE& cs = m_cutscenes[i];
    cs.values[0] = in.S16();
    cs.values[1] = in.S16();
    const int e = in.S16(), a = in.S16(), b = in.S16();
    if (!in.ok() || e < 0 || a < 0 || b < 0 || keys + e > m_totals.keys || events + a + b > m_totals.events) {
      __android_log_print(ANDROID_LOG_ERROR, kTag, "cut-scenes: cut-scene %d cut short or past the pools", i);
      return -1;
    }
    cs.keys = m_cutsceneKeys + keys;
    cs.firstEvents = m_cutsceneEvents + events;
    // The two event lists lie side by side, so a single loop over a + b fills both. With 4 events
    // used, a = 2 and b = 3, the first list takes places 4 and 5, the second 6 to 8, and the next
    // cut-scene starts at 9.
    cs.secondEvents = cs.firstEvents + a;
    for (int j = 0; j < e; ++j)
      for (int16_t& x : cs.keys[j].values) x = in.S16();
    for (int j = 0; j < a + b; ++j) {
      if (!readEvent(cs.firstEvents[j])) {
        // A cut-scene is kept whole or not at all.
        __android_log_print(ANDROID_LOG_ERROR, kTag, "cut-scenes: an event of cut-scene %d cut short or past the pool", i);
        cs = CUTSCENE{};
        return -1;
      }
    }
    cs.keyCount = static_cast<int16_t>(e);
    keys += e;
    cs.firstEventCount = static_cast<int16_t>(a);
    cs.secondEventCount = static_cast<int16_t>(b);
    events += a + b;
  }
  if (in.ok()) return 0;
  __android_log_print(ANDROID_LOG_ERROR, kTag, "cut-scenes: cut short");
  return -1;
}

// Reads one section again from a file that stands at the section's magic bytes. It allocates
// nothing: the records and pools are those of the last Load, and so are the counts, so the section
// has to fit them.
int CGameResource::ReadSection(LZMAFile* file, int (CGameResource::*read)(ItemReader&)) {
  if (!file || !m_block) return -1;
  ItemReader in(file, static_cast<int64_t>(file->fileSize()) - file->ftell());
  return (this->*read)(in) == 0 ? 0 : -1;
}

int CGameResource::LoadWaypoints(LZMAFile* file) { return ReadSection(file, &CGameResource::ReadWaypoints); }
int CGameResource::LoadCategories(LZMAFile* file) { return ReadSection(file, &CGameResource::ReadCategories); }
int CGameResource::LoadScripts(LZMAFile* file) { return ReadSection(file, &CGameResource::ReadScripts); }
int CGameResource::LoadCutscenes(LZMAFile* file) { return ReadSection(file, &CGameResource::ReadCutscenes); }

// Opens the missions asset, seeks to item n and loads it. If the asset or the item is missing,
// Load is not reached and the data loaded earlier stays.
int CGameResource::LoadMissions(int n) {
  char name[] = "missionslib.bar";
  LZMAFile* file = LZMAFile::Open(name);
  if (!file) {
    __android_log_print(ANDROID_LOG_ERROR, kTag, "no %s", name);
    return kBadHeader;
  }
  // The indexed sub-file layout over the whole asset.
  int64_t size = 0;
  int result = kBadHeader;
  if (LevelItem::Seek(file, file->fileSize(), n, size))
    result = Load(file, size);
  else
    __android_log_print(ANDROID_LOG_ERROR, kTag, "%s: no item %d", name, n);
  // Can be closed on both paths, because Load copies what it reads into the block and no record
  // refers to the file.
  LZMAFile::Close(file);
  return result;
}

// Takes a position in the array, not a stored id. The range is tested again in the return, so if
// execution goes on after a failed assertion the caller gets null.
WAYPOINT* CGameResource::GetWp(int i) {
  const bool inside = m_waypoints && i >= 0 && i < m_waypointCount;
  GAME_ASSERT_AT(inside, "GetWp", 132);
  return inside ? &m_waypoints[i] : nullptr;
}

// Searches by the stored id from the front; when two waypoints share an id the first is returned,
// and null when none has it.
WAYPOINT* CGameResource::WaypointById(int id) {
  for (int i = 0; i < m_waypointCount && m_waypoints; ++i)
    if (m_waypoints[i].id == id) return &m_waypoints[i];
  return nullptr;
}

// Despite its name it gives the script's position in the array and not its id field. The match is
// by address, so a copy of a script gives -1, as does null.
int CGameResource::GetScriptID(const SCRIPT* script) const {
  for (int i = 0; i < m_scriptCount && m_scripts; ++i)
    if (&m_scripts[i] == script) return i;
  return -1;
}
