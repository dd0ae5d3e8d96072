// The level's mission resource: its waypoints, categories, scripts and cut-scene tables,
// all pointing into one owned block. (First form: the records and the waypoint accessor
// that moving objects use; reading the resource comes with the level's scripts.)
#pragma once
#include <cstdint>

// A point, area or path node of the level, in drawing coordinates.
struct WAYPOINT {
  int16_t id;
  float position[3];
  int16_t script;  // -1 none
  int16_t type;    // 11-17 are power-ups
  int16_t linkCount;
  int16_t pointCount;
  int16_t paramCount;
  int16_t shape;  // 1 circle, 2 rectangle, anything else no area
  float size0;    // radius, or half extent along x
  float size1;    // half extent along y
  int32_t initialFlags;
  int32_t flags;
  int16_t* params;
  int16_t* links;  // waypoint indices; a moving object goes on to the first
  void* points;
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

class CGameResource {
 public:
  CGameResource();
  virtual ~CGameResource();
  CGameResource(const CGameResource&) = delete;
  CGameResource& operator=(const CGameResource&) = delete;

  // Waypoint i; outside 0 to the count - 1 the "GetWp" assertion and null, so that no
  // caller reads or writes past the array.
  WAYPOINT* GetWp(int i);
  int GetWpCount() const { return m_waypointCount; }

  WAYPOINT* m_waypoints = nullptr;
  int16_t* m_waypointParams = nullptr;
  int16_t* m_links = nullptr;
  void* m_points = nullptr;
  int m_waypointCount = 0;
  int m_categoryCount = 0;
  int m_valuesPerCategory = 0;
  void* m_categories = nullptr;
  int16_t* m_categoryValues = nullptr;
  int m_scriptCount = 0;
  CMD* m_cmds = nullptr;
  int16_t* m_cmdParams = nullptr;
  SCRIPT* m_scripts = nullptr;
  int m_cutsceneCount = 0;
  void* m_cutsceneKeys = nullptr;
  void* m_cutsceneEvents = nullptr;
  int16_t* m_eventValues = nullptr;
  void* m_cutscenes = nullptr;
  uint8_t* m_block = nullptr;  // owned
  int m_size = -1;             // read by nothing; -1 while empty
};
