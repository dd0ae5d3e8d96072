/*
 * Reads tunables from the CFG table by enum key, matching key names to row numbers on the first
 * Get. Only the row numbers are kept; the values are fetched again on each call.
 */
#include "Physics/CCar_Config.h"

#include <cstring>

#include "Assert.h"
#include "CFG.h"

namespace carcfg {
namespace {

// Order must follow enum Key, which indexes this array.
const char* const kNames[kKeyCount] = {
    "NITRO_CAPACITY",           "NITRO_MAX_LEVEL",          "NITRO_LV1_USE",
    "NITRO_LV2_USE",            "NITRO_LV3_USE",            "NITRO_LV1_TIME",
    "NITRO_LV2_TIME",           "NITRO_LV3_TIME",           "NITRO_LV1_BOOST_SPD",
    "NITRO_LV2_BOOST_SPD",      "NITRO_LV3_BOOST_SPD",      "NITRO_LV1_BOOST_ACC",
    "NITRO_LV2_BOOST_ACC",      "NITRO_LV3_BOOST_ACC",      "IN_FLIGHT_TURN_FACTOR",
    "CAMERA_SHAKE_NITRO_LV1_I", "CAMERA_SHAKE_NITRO_LV2_I", "CAMERA_SHAKE_NITRO_LV3_I",
    "CAMERA_SHAKE_NITRO_LV1_T", "CAMERA_SHAKE_NITRO_LV2_T", "CAMERA_SHAKE_NITRO_LV3_T",
    "MIN_BRAKE_INTENSITY",      "MAX_BRAKE_INTENSITY",      "BRAKE_INTENSITY_DELTA",
};

struct Rows {
  int row[kKeyCount];
  Rows() {
    for (int k = 0; k < kKeyCount; ++k) {
      // -1 marks a missing key. The scan does not stop at a match, so the last duplicate wins.
      row[k] = -1;
      for (int i = 0; i < CFG::kCount; ++i)
        if (CFG::m_entries[i].key && std::strcmp(CFG::m_entries[i].key, kNames[k]) == 0) row[k] = i;
    }
  }
};

}  // namespace

float Get(Key key) {
  // Built on first use, so the table's keys must be in place by then.
  static const Rows rows;
  const int row = key >= 0 && key < kKeyCount ? rows.row[key] : -1;
  GAME_ASSERT(row >= 0);
  return row >= 0 ? CFG::Get(row) : 0.0f;
}

float Level(Key levelOneKey, int level) {
  if (level < 1 || level > 3) return 0.0f;
  // Needs the three levels adjacent in the enum: NITRO_LV1_USE (2) with level 3 gives 4,
  // NITRO_LV3_USE.
  return Get(static_cast<Key>(levelOneKey + level - 1));
}

}  // namespace carcfg
