// Crash and push animations of the cars: the keyframe table, indexed by animation id, and
// the selectors that pick an id from the kind of crash or push, the speed class and, for
// frontal ones, a variant.
#pragma once

#include "Physics/Vector4s.h"

enum ECarAnim { kCarAnim0, kCarAnim1, kCarAnim2, kCarAnim3, kCarAnim4, kCarAnim5, kCarAnim6, kCarAnim7,
                kCarAnim8, kCarAnim9, kCarAnimCount };

// One animation: per frame a quaternion (x, y, z, w, 65536 = 1.0) and an offset in the
// car's frame at the start (x sideways, y up, z along the car).
struct CarAnimRecord {
  static constexpr int kMaxFrames = 160;
  int frameCount;
  int frames[kMaxFrames][7];
};

class CCarAnim {
 public:
  static const CarAnimRecord& GetAnim(ECarAnim id);
  // kind 1 frontal (row class x 2 + variant), 2 back, 3 side (left or right table).
  static ECarAnim GetRandomPushAnim(int kind, int speedClass, int variant, bool left);
  // Kinds 0 to 7: wall, frontal, frontal at full nitro, frontal of the player, back, back at
  // full nitro, side, fall.
  static ECarAnim GetRandomCrashAnim(int kind, int speedClass, int variant);
  // Second difference of an animation's offsets at a frame (zero for frames 0 and 1); logs
  // when a component reaches 500. Nothing in the race calls it.
  static Vector4s GetAccelerationLocal(ECarAnim id, int frame);
  // Speed class of a crash or push: 0 at 151 km/h and above, 1 from 101, 2 below.
  static int GetSpeedClass(int speed);

  static const CarAnimRecord k_Animations[kCarAnimCount];
};
