// One virtual traffic car: an entry of the traffic distribution, one per road section and
// driving direction. 24 bytes; the collision code reads and writes bytes 2 and 4 through
// the traffic car's pointer to its entry.
#pragma once
#include <cstddef>
#include <cstdint>

struct TRAFFIC_DISTRIB {
  // State bits.
  enum : uint8_t {
    kCrashed = 0x01,  // plays the crash animation, then slides
    kPushed = 0x02,   // plays the push animation
    kMarks = 0x3C,    // the collision code's marks of the current step (0x04-0x20)
    kHidden = 0x40,   // neither placed nor drawn
    kKept = 0x80,
    kClearable = 0x3F,  // bits 0x01-0x20
  };
  // Bits 0-3 of anim: the crash animation kind.
  static constexpr uint8_t kAnimKind = 0x0F;

  uint8_t car;    // traffic car index + 1; 0 names no car
  uint8_t preset; // the colour preset shown for this entry
  uint8_t state;
  uint8_t frame;  // frame of the crash or push animation
  uint8_t anim;   // bits 0-3 crash kind; bit 4 cleared by the collision code; bits 5-7 a strength
  uint8_t unused[3];
  int32_t pushOffset;   // offset in the section (0-4095) when a push began
  int32_t pushSection;  // the car's section when a push began
  int32_t offset;       // 1/4096 of a section from the entry's own section
  int32_t prevOffset;
};

static_assert(sizeof(TRAFFIC_DISTRIB) == 24, "TRAFFIC_DISTRIB is 24 bytes");
static_assert(offsetof(TRAFFIC_DISTRIB, state) == 2 && offsetof(TRAFFIC_DISTRIB, anim) == 4);
static_assert(offsetof(TRAFFIC_DISTRIB, pushOffset) == 8 && offsetof(TRAFFIC_DISTRIB, offset) == 16);
static_assert(offsetof(TRAFFIC_DISTRIB, prevOffset) == 20);
