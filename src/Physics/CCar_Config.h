// The tunables the racing car reads, by key, with their rows looked up once.
#pragma once

namespace carcfg {

enum Key {
  NITRO_CAPACITY,
  NITRO_MAX_LEVEL,
  NITRO_LV1_USE,
  NITRO_LV2_USE,
  NITRO_LV3_USE,
  NITRO_LV1_TIME,
  NITRO_LV2_TIME,
  NITRO_LV3_TIME,
  NITRO_LV1_BOOST_SPD,
  NITRO_LV2_BOOST_SPD,
  NITRO_LV3_BOOST_SPD,
  NITRO_LV1_BOOST_ACC,
  NITRO_LV2_BOOST_ACC,
  NITRO_LV3_BOOST_ACC,
  IN_FLIGHT_TURN_FACTOR,
  CAMERA_SHAKE_NITRO_LV1_I,
  CAMERA_SHAKE_NITRO_LV2_I,
  CAMERA_SHAKE_NITRO_LV3_I,
  CAMERA_SHAKE_NITRO_LV1_T,
  CAMERA_SHAKE_NITRO_LV2_T,
  CAMERA_SHAKE_NITRO_LV3_T,
  MIN_BRAKE_INTENSITY,
  MAX_BRAKE_INTENSITY,
  BRAKE_INTENSITY_DELTA,
  kKeyCount
};

// The row's value (0, logged, when the table has no such key).
float Get(Key key);
// Rows of nitro level 1 to 3: base + level - 1 (level outside 1..3: 0).
float Level(Key levelOneKey, int level);

}  // namespace carcfg
