// One animation of an animated model: a value pool and one curve per channel, evaluated
// through two replaceable evaluators (positions, rotations) that a cross-fade swaps.
#pragma once

#include <cstdint>

class ItemReader;
class gxCurve;

class gxAnimation {
 public:
  typedef void (gxAnimation::*Evaluator)(int channel, float t, float* out);

  // Codes of load besides the channel count.
  enum {
    ERR_POOL = -1,
    ERR_CURVE_TABLE = -11,
    ERR_TYPES = -2,
    ERR_CURVES = -3,
    ERR_DIM_TABLE = -54,
    ERR_DATA = -55,  // a curve that does not fit the pool or the format, or a table that differs
  };

  gxAnimation();
  ~gxAnimation();
  gxAnimation(const gxAnimation&) = delete;
  gxAnimation& operator=(const gxAnimation&) = delete;

  // The channel count (at least 1) or a code above. shared: the table of the animations
  // loaded before (null for the first), which this one must match channel for channel.
  // A read past the item's end fails the load.
  int load(ItemReader& in, const unsigned short* shared, int sharedChannels);

  void eval(int channel, float t, float* out);
  void evalLerp(int channel, float t, float* out);
  void evalSlerp(int channel, float t, float* out);

  // Dimension of a channel (0 outside the channels or without a curve).
  int Dim(int channel) const;
  int CurveType(int channel) const;

  Evaluator m_posEval;
  Evaluator m_rotEval;
  int m_frameCount;
  float* m_pool;
  int m_poolSize;
  gxCurve** m_curves;
  int m_channelCount;
  unsigned short* m_dimTable;  // channel count + 1 entries
  bool m_ownsDimTable;
  float* m_savedPose;
  float m_weight;
};
