// How an animated property of the older particle module turns frame counters into a
// normalised time: enabled, mode (1: back and forth) and a loop limit.
#pragma once
#include <cstdint>

struct ParticleAniParms {
  uint8_t enabled;
  uint8_t mode;
  int16_t loopLimit;

  // 1 once the loop limit (0 or more) is reached; else frame / length, mirrored on odd
  // loops in mode 1. A length of 0 or less counts as reached.
  float getTick(int frame, int loop, int length) const {
    if (loopLimit >= 0 && loop >= loopLimit) return 1.0f;
    if (length <= 0) return 1.0f;
    const float t = static_cast<float>(frame) / static_cast<float>(length);
    return mode == 1 && (loop & 1) ? 1.0f - t : t;
  }
};
static_assert(sizeof(ParticleAniParms) == 4, "stored form");

class ItemReader;
class gxAnimation;

// The values of a channel at t (clamped to 0..1) over out; a channel the animation lacks
// leaves out as the caller filled it, so every property has a value without its curve.
// Writes at most 4 values.
void EvalParticleChannel(gxAnimation& anim, int channel, float t, float* out);
// Reads 4 stored bytes; false when the item has no room for them.
bool ReadParticleAniParms(ItemReader& in, ParticleAniParms& out);
