// The level's mission resource: its waypoints, categories, scripts and cut-scene tables,
// read from one item of the level package's sub-file 6 into one owned block that every
// record and pool points into.
#pragma once
#include <cstdint>

class ItemReader;
class LZMAFile;

// A point of a waypoint, in absolute drawing coordinates (the file keeps it relative).
struct WAYPOINT_POINT {
  float position[3];
  int16_t value;
};

// A point, area or path node of the level, in drawing coordinates.
struct WAYPOINT {
  int16_t id;  // only WaypointById looks at it; the rest of the race uses the index
  float position[3];
  int16_t script;  // -1 none
  int16_t type;
  int16_t linkCount;
  int16_t pointCount;
  int16_t paramCount;
  int16_t shape;  // 1 circle, 2 rectangle, anything else no area
  float size0;    // radius, or half extent along x
  float size1;    // half extent along y
  int32_t initialFlags;
  int32_t flags;  // 1 off, 4 fire on entering, 8 fire while outside
  int16_t* params;
  int16_t* links;  // waypoint indices; a moving object goes on to the first
  WAYPOINT_POINT* points;
  // 0 armed, 1 fired; also 1 once a moving object reaching it ran its script.
  uint8_t state;
};

struct CMD {
  int16_t opcode;
  int16_t paramCount;
  int16_t* params;
};

struct SCRIPT {
  int16_t id;
  int16_t values[3];
  int16_t cmdCount;
  CMD* cmds;
};

struct CATEGORY {
  int32_t id;
  int16_t* values;  // values-per-category of them
};

struct CUTSCENE_KEY {
  int16_t values[4];
};

struct CUTSCENE_EVENT {
  int16_t value0;
  uint8_t value1;  // the file's second value keeps its low byte only
  int16_t value2;
  int16_t value3;
  int16_t value4;
  int16_t* values;
  int16_t valueCount;  // how many values the list holds
};

struct CUTSCENE {
  int16_t values[2];
  int16_t firstEventCount;
  int16_t secondEventCount;
  int16_t keyCount;
  CUTSCENE_KEY* keys;
  CUTSCENE_EVENT* firstEvents;
  CUTSCENE_EVENT* secondEvents;  // right behind the first events
};

class CGameResource {
 public:
  // Results of the loaders.
  enum { kOk = 0, kBadHeader = -1, kBadWaypoints = -10, kBadCategories = -11, kBadScripts = -12, kBadCutscenes = -13 };
  // Sub-file of a level's package that holds the mission resources.
  static constexpr int kMissionLib = 6;

  CGameResource();
  virtual ~CGameResource();
  CGameResource(const CGameResource&) = delete;
  CGameResource& operator=(const CGameResource&) = delete;

  // The mission resource of a scene number (from 1): kOk, or -1 without a scene record, a
  // package sub-file 6 or an item of that number, else what the item's read gives.
  int Load(int scene);
  // The resource at the file's position, up to the file's end.
  int Load(LZMAFile* file);
  // The same within `size` bytes from the position: nothing past them is read.
  int Load(LZMAFile* file, int64_t size);
  // Item n of the named asset "missionslib.bar": -1 when it cannot be opened or has no such
  // item. Nothing calls it.
  int LoadMissions(int n);

  // One section each, into the block of the counts Load read: 0, or -1 for a bad magic, a
  // count past its pool or a read past the item.
  int LoadWaypoints(LZMAFile* file);
  int LoadCategories(LZMAFile* file);
  int LoadScripts(LZMAFile* file);
  int LoadCutscenes(LZMAFile* file);

  // Frees the block; the resource is empty again. 0.
  int CleanUp();

  // Waypoint i; outside 0 to the count - 1 the "GetWp" assertion and null, so that no
  // caller reads or writes past the array.
  WAYPOINT* GetWp(int i);
  int GetWpCount() const { return m_waypointCount; }
  // The first waypoint of that id in file order, null when none.
  WAYPOINT* WaypointById(int id);
  // The index of a script record of this resource, -1 for any other pointer.
  int GetScriptID(const SCRIPT* script) const;
  // Script i, null outside the scripts (no assertion: the callers log their own).
  SCRIPT* GetScript(int i) const { return i >= 0 && i < m_scriptCount && m_scripts ? &m_scripts[i] : nullptr; }
  int GetScriptCount() const { return m_scriptCount; }

  WAYPOINT* m_waypoints = nullptr;
  int16_t* m_waypointParams = nullptr;
  int16_t* m_links = nullptr;
  WAYPOINT_POINT* m_points = nullptr;
  int m_waypointCount = 0;
  int m_categoryCount = 0;
  int m_valuesPerCategory = 0;
  CATEGORY* m_categories = nullptr;
  int16_t* m_categoryValues = nullptr;
  int m_scriptCount = 0;
  CMD* m_cmds = nullptr;
  int16_t* m_cmdParams = nullptr;
  SCRIPT* m_scripts = nullptr;
  int m_cutsceneCount = 0;
  CUTSCENE_KEY* m_cutsceneKeys = nullptr;
  CUTSCENE_EVENT* m_cutsceneEvents = nullptr;
  int16_t* m_eventValues = nullptr;
  CUTSCENE* m_cutscenes = nullptr;
  uint8_t* m_block = nullptr;  // owned
  int m_size = -1;             // read by nothing; -1 while empty

 private:
  // The pool sizes of the header, kept for the sections' bounds.
  struct Totals {
    int params, links, points, categoryValues, cmds, cmdParams, keys, events, eventValues;
  };
  int ReadWaypoints(ItemReader& in);
  int WaypointsRefused(int index, const char* what, int need, int pool);
  int ReadCategories(ItemReader& in);
  int ReadScripts(ItemReader& in);
  int ReadCutscenes(ItemReader& in);
  // A section on its own, over the rest of the file.
  int ReadSection(LZMAFile* file, int (CGameResource::*read)(ItemReader&));
  Totals m_totals = {};
};
