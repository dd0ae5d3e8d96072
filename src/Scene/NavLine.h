// The level's guide line: a chain of cubic Bezier segments along the track, each sampled at
// 20 points and tagged with the road section under its first sample, so that a position
// can be matched to a segment by the sections' border lines. Nothing in the race reads it
// once loaded.
#pragma once
#include <cstdint>

#include "Lib3D/Vector.h"

class CMap;
class ItemReader;

class gxBezierCurve3d {
 public:
  static constexpr int kSamples = 20;
  static constexpr float kRaise = 15.0f;

  // The point at t, raised by 15 on the third coordinate.
  void eval(float t, Vector3d& out) const;

  Vector3d m_points[4];  // drawing coordinates
  Vector3d m_samples[kSamples];  // t = 0, 0.05, ..., 0.95
  int16_t m_section = 0;         // road section under the first sample
};

class NavLine {
 public:
  static constexpr int kSegmentBytes = 48;

  NavLine() = default;
  ~NavLine();
  NavLine(const NavLine&) = delete;
  NavLine& operator=(const NavLine&) = delete;

  // The segment count, then 48 bytes a segment, from the item's cursor; sections from the
  // map's road (0 without one). 0, or -9 when the segments cannot be had or their bytes
  // are not in the item.
  int Load(ItemReader& in, const CMap* map);
  // Whether pos lies between this segment's section and the next segment's (strictly:
  // also inside both borders).
  bool PtInsideSeg(Vector3d& pos, int segment, unsigned char strict) const;
  // The segment holding pos, searched from the hint (-1: from segment 0); 0 when none.
  int GetSegmentForPosition(Vector3d& pos, int hint) const;

  gxBezierCurve3d* m_segments = nullptr;
  int m_segmentCount = 0;
  const CMap* m_map = nullptr;  // the road the sections belong to
};
