/*
 * Loads the guide line's Bezier segments, samples them and ties each to a road section, then
 * answers which segment a position belongs to. Load fills the segment array and keeps the map
 * pointer, and the lookups read road sections through that pointer, so the map must outlive them.
 * GetSegmentForPosition does its search with PtInsideSeg, which works in physics coordinates on
 * the ground plane.
 */
#include "Scene/NavLine.h"

#include <android/log.h>

#include <new>

#include "IO/ItemReader.h"
#include "Physics/CollideCar.h"
#include "Physics/Map.h"

namespace {

// Drawing to physics coordinates: x changes sign, y and z swap, and fractions are cut off. Drawing
// (10, 20, 30) becomes (-10, 30, 20).
Vector4s ToPhysics(const Vector3d& v) {
  return Vector4s(static_cast<int>(-v.x), static_cast<int>(v.z), static_cast<int>(v.y));
}

}  // namespace

// Nested form of the cubic Bezier sum, with weights s^3, 3s^2t, 3st^2 and t^3. At t = 0.5 they are
// 0.125, 0.375, 0.375 and 0.125. The raise comes after the sum, so samples are lifted while the
// control points stay as read.
void gxBezierCurve3d::eval(float t, Vector3d& out) const {
  const float s = 1.0f - t;
  const float t3 = 3.0f * t;
  const float tt3 = 3.0f * t * t;
  const float ttt = t * t * t;
  out.x = ((s * m_points[0].x + t3 * m_points[1].x) * s + tt3 * m_points[2].x) * s + ttt * m_points[3].x;
  out.y = ((s * m_points[0].y + t3 * m_points[1].y) * s + tt3 * m_points[2].y) * s + ttt * m_points[3].y;
  out.z = ((s * m_points[0].z + t3 * m_points[1].z) * s + tt3 * m_points[2].z) * s + ttt * m_points[3].z;
  out.z += kRaise;
}

NavLine::~NavLine() { delete[] m_segments; }

// The old segments go first, so a repeated Load does not leak and a failed one leaves an empty
// line. A count of zero or less is a valid empty line and returns 0.
int NavLine::Load(ItemReader& in, const CMap* map) {
  delete[] m_segments;
  m_segments = nullptr;
  m_segmentCount = 0;
  m_map = map;
  const int n = in.S16();
  if (!in.ok()) return -9;
  if (n <= 0) return 0;
  // Checked before allocating, so a bad count cannot ask for memory the item has no data for.
  if (!in.Fits(static_cast<int64_t>(kSegmentBytes) * n)) {
    __android_log_print(ANDROID_LOG_ERROR, "NavLine", "%d guide-line segments run past the item", n);
    return -9;
  }
  m_segments = new (std::nothrow) gxBezierCurve3d[n];
  if (!m_segments) {
    __android_log_print(ANDROID_LOG_ERROR, "NavLine", "no memory for %d guide-line segments", n);
    return -9;
  }
  m_segmentCount = n;
  int hint = 0;
  for (int i = 0; i < n; ++i) {
    gxBezierCurve3d& seg = m_segments[i];
    float raw[12];
    if (!in.Floats(raw, 12)) {
      __android_log_print(ANDROID_LOG_ERROR, "NavLine", "guide-line segment %d of %d runs past the data", i, n);
      delete[] m_segments;
      m_segments = nullptr;
      m_segmentCount = 0;
      return -9;
    }
    for (int p = 0; p < 4; ++p) seg.m_points[p] = Vector3d(raw[3 * p], raw[3 * p + 1], raw[3 * p + 2]);
    for (int j = 0; j < gxBezierCurve3d::kSamples; ++j) {
      seg.eval(static_cast<float>(j) / gxBezierCurve3d::kSamples, seg.m_samples[j]);
      // The hint carries over from sample to sample and across segments, so each search starts at
      // the section found last. Only the first sample's result is stored; the others keep the hint
      // moving along the track.
      if (map) hint = map->GetRoadSectionForPosition(ToPhysics(seg.m_samples[j]), hint, true);
      if (j == 0) seg.m_section = static_cast<int16_t>(hint);
    }
  }
  return 0;
}

bool NavLine::PtInsideSeg(Vector3d& pos, int segment, unsigned char strict) const {
  if (!m_map || segment < 0 || segment >= m_segmentCount) return false;
  const int count = m_map->m_roadData.m_sectionCount;
  const int a = m_segments[segment].m_section;
  // The last segment is paired with segment 0, which treats the line as a closed lap.
  const int b = m_segments[segment + 1 < m_segmentCount ? segment + 1 : 0].m_section;
  if (a < 0 || a >= count || b < 0 || b >= count) return false;
  const RoadSection& A = m_map->m_roadData.m_sections[a];
  const RoadSection& B = m_map->m_roadData.m_sections[b];
  // Same axis change as ToPhysics, but with the height set to 0.
  const Vector4s p(static_cast<int>(-pos.x), 0, static_cast<int>(pos.y));
  // The position must be on side 0 of this section's line and side 1 of the next one's. The strict
  // test adds the two lines that join the sections along points 7 and points 1.
  if (CCollideCar::CheckPoint2DPosition(p, A.m_points[7], A.m_points[1]) != 0) return false;
  if (CCollideCar::CheckPoint2DPosition(p, B.m_points[7], B.m_points[1]) != 1) return false;
  if (!strict) return true;
  return CCollideCar::CheckPoint2DPosition(p, A.m_points[7], B.m_points[7]) == 1 &&
         CCollideCar::CheckPoint2DPosition(p, A.m_points[1], B.m_points[1]) == 0;
}

int NavLine::GetSegmentForPosition(Vector3d& pos, int hint) const {
  if (m_segmentCount <= 0) return 0;
  if (hint == -1) {
    for (int i = 0; i < m_segmentCount; ++i)
      if (PtInsideSeg(pos, i, 1)) return i;
    return 0;
  }
  // The hinted segment gets the loose test, so a position beyond the side borders still keeps its
  // segment. Other candidates must pass the strict one.
  if (PtInsideSeg(pos, hint, 0)) return hint;
  // The scan begins three segments behind the hint and wraps round. With 10 segments and hint 1
  // the order is 8, 9, 0, 1 and so on.
  int start = hint - 3;
  if (start < 0) start += m_segmentCount;
  for (int k = 0; k < m_segmentCount; ++k) {
    const int i = (start + k) % m_segmentCount;
    if (i >= 0 && PtInsideSeg(pos, i, 1)) return i;
  }
  return 0;
}
