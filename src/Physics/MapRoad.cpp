// The road queries: stepping through sections and shortcuts, section searches, the
// shortcut switch, and the map's point-in-section and lane queries.
#include <cmath>
#include <new>

#include "Lib3D/Vector.h"
#include "Physics/CollideCar.h"
#include "Physics/Map.h"

namespace {

// The accessors' stand-in when the road has no section at all.
const RoadSection& EmptySection() {
  // Not const itself, which is what makes the const_cast in GetSectionRef well defined.
  static RoadSection empty;
  return empty;
}

float CentreDistance(const RoadSection& a, const Vector4s& p) {
  const float dx = static_cast<float>(a.Centre().x - p.x), dy = static_cast<float>(a.Centre().y - p.y),
              dz = static_cast<float>(a.Centre().z - p.z);
  return sqrtf(dx * dx + dy * dy + dz * dz);
}

}  // namespace

// ---- RoadStruct

int RoadStruct::NextIndexOffMain(int i, int n) const {
  // Reaching a shortcut's last section counts as being on the main section it links to. With last
  // 105 linked to 40, i = 103 gives 104 for n = 1, 40 for n = 2 and 41 for n = 3.
  const int M = m_mainSectionCount;
  if (i >= M && IsValidIndex(i)) {
    const int last = m_sections[i].m_shortcutLast;
    if (i + n - last < 0) return i + n;
    n = n + i - last;
    i = CrossingOf(last);
  }
  int r = i + n;
  // Wraps once, so n must not exceed one lap.
  if (r >= M) r -= M;
  return r;
}

// Not an exact mirror of NextIndexOffMain: the first section of a shortcut is itself returned, and
// the step before it lands one short of its crossing. With first 100 linked to 20, i = 102 gives
// 100 for n = 2 and 19 for n = 3.
int RoadStruct::PrevIndexOffMain(int i, int n) const {
  const int M = m_mainSectionCount;
  if (i >= M && IsValidIndex(i)) {
    const int first = m_sections[i].m_shortcutFirst;
    if (n + first - i <= 0) return i - n;
    n = n + first - i;
    i = CrossingOf(first);
  }
  int r = i - n;
  if (r < 0) r += M;
  return r;
}

const RoadSection& RoadStruct::SectionOffRoad(int i) const {
  if (!IsValidIndex(i)) {
    AssertFailed(kMapSourceFile, "GetSection", 1499);
    return m_sectionCount > 0 ? m_sections[0] : EmptySection();
  }
  return m_sections[i];
}

RoadSection& RoadStruct::GetSectionRef(int i) {
  if (!IsValidIndex(i)) {
    AssertFailed(kMapSourceFile, "GetSectionRef", 1493);
    return m_sectionCount > 0 ? m_sections[0] : const_cast<RoadSection&>(EmptySection());
  }
  return m_sections[i];
}

const RoadSection& RoadStruct::GetNextSection(int i, int n) const {
  if (!IsValidIndex(i)) {
    AssertFailed(kMapSourceFile, "GetNextSection", 1505);
    return m_sectionCount > 0 ? m_sections[0] : EmptySection();
  }
  const int j = GetNextSectionIndex(i, n);
  return IsValidIndex(j) ? m_sections[j] : GetSection(j);
}

const RoadSection& RoadStruct::PrevSectionOffRoad(int i, int n) const {
  if (!IsValidIndex(i)) {
    AssertFailed(kMapSourceFile, "GetPrevSection", 1511);
    return m_sectionCount > 0 ? m_sections[0] : EmptySection();
  }
  const int j = GetPrevSectionIndex(i, n);
  return IsValidIndex(j) ? m_sections[j] : GetSection(j);
}

// Signed distance i - j in sections, without wrapping at the lap. A shortcut section counts as its
// offset plus one past the crossing: with first 100 linked to 20, section 102 counts as 23.
int RoadStruct::GetSectionDiff(int i, int j) const {
  auto onMain = [this](int k) {
    if (k < m_mainSectionCount || !IsValidIndex(k)) return k;
    const int first = m_sections[k].m_shortcutFirst;
    return CrossingOf(first) + (k - first) + 1;
  };
  return onMain(i) - onMain(j);
}

// A difference above half a lap is taken the other way round: with 100 main sections, 90 becomes
// 10.
int RoadStruct::GetSectionDiffEx(int i, int j) const {
  const int d = GetSectionDiff(i, j);
  return d > m_mainSectionCount / 2 ? m_mainSectionCount - d : d;
}

int RoadStruct::GetSectionIndexAndLap(int i, int& lap, int n) const {
  const int M = m_mainSectionCount;
  if (i >= M && IsValidIndex(i)) {
    // The sign of n picks the end of the shortcut to leave by, with the same rules as
    // NextIndexOffMain and PrevIndexOffMain. A walk that stays on the shortcut returns early and
    // leaves lap alone.
    if (n >= 0) {
      const int last = m_sections[i].m_shortcutLast;
      if (i + n - last < 0) return i + n;
      n = n + i - last;
      i = CrossingOf(last);
    } else {
      const int first = m_sections[i].m_shortcutFirst;
      if (-n + first - i <= 0) return i + n;
      n = -(-n + first - i);
      i = CrossingOf(first);
    }
  }
  int r = i + n;
  if (r >= M) {
    r -= M;
    if (r > 0) ++lap;
  } else if (r <= 0) {
    --lap;
    if (r < 0) r += M;
  }
  return r;
}

// Maps by counting sections, so the first shortcut section falls on its crossing. With 100 main
// sections and first 100 linked to 98, section 103 gives 101, which wraps to 1.
int RoadStruct::ConvertIndexToMainTrack2(int i) const {
  if (i < m_mainSectionCount || !IsValidIndex(i)) return i;
  const int first = m_sections[i].m_shortcutFirst;
  int r = CrossingOf(first) + (i - first);
  if (r >= m_mainSectionCount) r -= m_mainSectionCount;
  return r;
}

// Maps by distance instead of by count: finds where the road rejoins, then walks back along the
// main track to the first section at least as far from that point as section i is. This suits
// shortcuts whose length differs from the main stretch beside them.
int RoadStruct::ConvertIndexToMainTrack(int i) const {
  const int M = m_mainSectionCount;
  if (i < M || !IsValidIndex(i)) return i;
  const int c = CrossingOf(m_sections[i].m_shortcutFirst);
  if (c < 0) return i - M;
  // The rejoin: the first linked main section after the leave; every walk is bounded.
  int rejoin = -1;
  // Starts one past the leave, since the leave is linked too and would otherwise be found at once.
  for (int step = 1, j = c + 1; step <= M; ++step, ++j) {
    if (j >= M) j -= M;
    if (m_sections[j].m_crossing >= 0) {
      rejoin = j;
      break;
    }
  }
  if (rejoin < 0) return c;
  const Vector4s& target = m_sections[rejoin].Centre();
  const float d = CentreDistance(m_sections[i], target);
  int j = rejoin;
  if (d > 0.0f) {
    for (int step = 0; step < M && CentreDistance(m_sections[j], target) < d; ++step) {
      --j;
      if (j < 0) j = M - 1;
    }
  }
  if (j >= M) j -= M;
  return j;
}

// Returns the first section closer than the tolerance, or else the nearest one, and -1 for an
// empty range. Note the argument order x, z, y.
int RoadStruct::SearchNearestSection(int x, int z, int y, int from, int to, int r) const {
  if (from > to) return -1;
  if (from < 0) from = 0;
  if (to >= m_sectionCount) to = m_sectionCount - 1;
  int best = -1;
  int bestValue = 0;
  // Differences are shifted by 3 before squaring, which divides the square by 64; r is therefore a
  // squared distance and is shifted by 6 to match.
  const int near = r >> 6;
  for (int i = from; i <= to; ++i) {
    const Vector4s& c = m_sections[i].Centre();
    const int dx = (c.x - x) >> 3, dz = (c.z - z) >> 3, dy = (c.y - y) >> 3;
    const int value = dx * dx + dz * dz + dy * dy;
    if (value < near) return i;
    if (best < 0 || value < bestValue) {
      best = i;
      bestValue = value;
    }
  }
  return best;
}

int RoadStruct::SearchCrossingSectionIndex(int i) const {
  if (!IsValidIndex(i)) {
    AssertFailed(kMapSourceFile, "SearchCrossingSectionIndex", 1653);
    return -1;
  }
  const Vector4s& c = m_sections[i].Centre();
  // A tolerance of 100 shifts down to 1, so the early exit needs all three differences to be
  // within 0 to 7; otherwise the whole main track is compared.
  return SearchNearestSection(c.x, c.z, c.y, 0, m_mainSectionCount - 1, 100);
}

int RoadStruct::FindShortcutByFirst(int first) const {
  for (int s = 0; s < m_shortcutCount; ++s)
    if (m_shortcutSectionCounts[s] > 0 && m_shortcutFirstSections[s] == first) return s;
  return -1;
}

// Empty shortcuts must be skipped: with a count of 0, first + count - 1 would name the section
// before the shortcut.
int RoadStruct::FindShortcutByLast(int last) const {
  for (int s = 0; s < m_shortcutCount; ++s)
    if (m_shortcutSectionCounts[s] > 0 && m_shortcutFirstSections[s] + m_shortcutSectionCounts[s] - 1 == last)
      return s;
  return -1;
}

// The look ahead includes section i itself at 0 steps, while the look behind starts one step back,
// so behindSteps of 0 means nothing was found. The caller must pass a valid index.
RoadStruct::ShortcutLook RoadStruct::LookForCrossings(int i) const {
  ShortcutLook look{m_sections[i].m_crossing, 0, -1, 0};
  for (int ahead = 1; look.ahead < 0 && ahead <= 4; ++ahead) {
    look.ahead = GetNextSection(i, ahead).m_crossing;
    look.aheadSteps = ahead;
  }
  for (int j = 1; j <= 4; ++j) {
    const int d = GetPrevSection(i, j).m_crossing;
    if (d < 0) continue;
    look.behind = d;
    look.behindSteps = j;
    break;
  }
  return look;
}

// Caches LookForCrossings for each section. The table is kept while the section array's address
// and the three counts match, and a rebuild invalidates pointers returned earlier. Returns null
// when there are no sections or no memory.
const RoadStruct::ShortcutLook* RoadStruct::ShortcutLooks() const {
  if (m_shortcutLooks && m_shortcutLooksFor == m_sections && m_shortcutLooksCounts[0] == m_sectionCount &&
      m_shortcutLooksCounts[1] == m_mainSectionCount && m_shortcutLooksCounts[2] == m_shortcutCount)
    return m_shortcutLooks;
  delete[] m_shortcutLooks;
  m_shortcutLooksFor = nullptr;
  m_shortcutLooks = m_sectionCount > 0 ? new (std::nothrow) ShortcutLook[m_sectionCount] : nullptr;
  if (!m_shortcutLooks) return nullptr;
  for (int i = 0; i < m_sectionCount; ++i) m_shortcutLooks[i] = LookForCrossings(i);
  m_shortcutLooksFor = m_sections;
  m_shortcutLooksCounts[0] = m_sectionCount;
  m_shortcutLooksCounts[1] = m_mainSectionCount;
  m_shortcutLooksCounts[2] = m_shortcutCount;
  return m_shortcutLooks;
}

// Returns the section the car should be on: i, or its counterpart on the other road once p has
// passed a gate. An end gate ahead is handled first, and its answer is final even if a start gate
// lies behind.
int RoadStruct::CheckShortcutSwitch(const Vector4s& p, int i) const {
  if (!IsValidIndex(i)) return i;
  const int M = m_mainSectionCount;
  // The crossings near i depend on the road alone: looked up once made (walked here when
  // there is no room for them).
  const ShortcutLook* table = ShortcutLooks();
  const ShortcutLook look = table ? table[i] : LookForCrossings(i);
  int c = look.ahead;
  const int k = look.aheadSteps;
  if (c >= 0) {
    // Seen from the shortcut, the link names a main section; following that section's own link
    // gives the shortcut index, so both roads share the test below.
    if (c < M) c = CrossingOf(c);
    if (IsValidIndex(c) && c >= M && m_sections[c].m_shortcutLast == c) return CheckShortcutEnd(p, i, c, k);
  }
  if (look.behindSteps <= 0) return i;
  int d = look.behind;
  if (d < M) d = CrossingOf(d);
  if (!IsValidIndex(d) || d < M || m_sections[d].m_shortcutFirst != d) return i;
  return CheckShortcutStart(p, i, d, look.behindSteps);
}

// Compares p's side of the entry gate with the inside one and moves the car when its road
// disagrees. With first 100 linked to 20 and j = 2, main section 22 becomes 102 when inside, and
// 102 becomes 22 when outside. A one-sided gate only lets cars back to the main track.
int RoadStruct::CheckShortcutStart(const Vector4s& p, int i, int first, int j) const {
  const int s = FindShortcutByFirst(first);
  if (s < 0) return i;
  const ShortcutGate& g = m_shortcutGates[s];
  const int side = CCollideCar::CheckPoint2DPositionEx(p, g.m_entryA, g.m_entryB, 3);
  if (side == 2) return i;
  const bool onShortcut = i >= m_mainSectionCount;
  if (side != g.m_entryInside) return onShortcut ? GetNextSectionIndex(CrossingOf(first), j) : i;
  if (onShortcut || g.m_entryOneSided) return i;
  return GetNextSectionIndex(first, j);
}

// Mirrors CheckShortcutStart, counting k steps back from the exit. With last 105 linked to 40 and
// k = 2, sections 38 and 103 are swapped; k may be 0, when i is itself the linked section.
int RoadStruct::CheckShortcutEnd(const Vector4s& p, int i, int last, int k) const {
  const int s = FindShortcutByLast(last);
  if (s < 0) return i;
  const ShortcutGate& g = m_shortcutGates[s];
  const int side = CCollideCar::CheckPoint2DPositionEx(p, g.m_exitA, g.m_exitB, 3);
  if (side == 2) return i;
  const bool onShortcut = i >= m_mainSectionCount;
  if (side != g.m_exitInside) return onShortcut ? GetPrevSectionIndex(CrossingOf(last), k) : i;
  if (onShortcut || g.m_exitOneSided) return i;
  return GetPrevSectionIndex(last, k);
}

// ---- CMap queries

bool CMap::IsPointInRoadSection(const Vector4s& p, int i, bool strict) const {
  // Section i covers the strip from its own cross line to the next section's. Without strict
  // nothing bounds that strip sideways; strict adds the two edges through points 7 and 1.
  const RoadStruct& road = m_roadData;
  if (!road.IsValidIndex(i)) return false;
  const RoadSection& s = road.m_sections[i];
  const RoadSection& n = road.GetNextSection(i, 1);
  if (CCollideCar::CheckPoint2DPosition(p, s.m_points[7], s.m_points[1]) != 0) return false;
  if (CCollideCar::CheckPoint2DPosition(p, n.m_points[7], n.m_points[1]) != 1) return false;
  if (!strict) return true;
  if (CCollideCar::CheckPoint2DPosition(p, s.m_points[7], n.m_points[7]) != 1) return false;
  return CCollideCar::CheckPoint2DPosition(p, s.m_points[1], n.m_points[1]) == 0;
}

// A valid hint is tried first, then a full round starting three sections before it, so nearby
// matches win over distant ones. With no match the hint is returned, or 0 when the hint was out of
// range.
int CMap::GetRoadSectionForPosition(const Vector4s& p, int hint, bool strict) const {
  const int T = m_roadData.m_sectionCount;
  if (hint < 0 || hint >= T) {
    for (int i = 0; i < T; ++i)
      if (IsPointInRoadSection(p, i, strict)) return i;
    return 0;
  }
  if (IsPointInRoadSection(p, hint, strict)) return hint;
  int i = hint - 3;
  if (i < 0) i += T;
  // A road of fewer than three sections can still be negative after the wrap.
  if (i < 0) i = 0;
  for (int n = 0; n < T; ++n, ++i) {
    if (i >= T) i = 0;
    // Strict whatever the caller asked: the sideways-unbounded test could match a distant part of
    // the track.
    if (IsPointInRoadSection(p, i, true)) return i;
  }
  return hint;
}

int CMap::GetRoadSectionForPositionMainTrack(const Vector4s& p, int, bool strict) const {
  for (int i = 0; i < m_roadData.m_mainSectionCount; ++i)
    if (IsPointInRoadSection(p, i, strict)) return i;
  return 0;
}

// Even-odd rule: each edge crossed to the right of the point flips the answer.
bool CMap::PointInPoly(int x, int y, const int* xs, const int* ys, int n) {
  bool inside = false;
  if (n < 1) return false;
  for (int i = 0, j = n - 1; i < n; j = i++) {
    // Using the same comparison for both ends counts a shared corner once and skips horizontal
    // edges, so the division below never has a zero divisor.
    if ((y < ys[i]) != (y < ys[j])) {
      const int64_t cross = xs[i] + (static_cast<int64_t>(y) - ys[i]) * (static_cast<int64_t>(xs[j]) - xs[i]) /
                                        (static_cast<int64_t>(ys[j]) - ys[i]);
      if (x < cross) inside = !inside;
    }
  }
  return inside;
}

// The corners go round the outline, prev a, prev b, section b, section a; another order would make
// the quad cross itself.
void CMap::fill_arrays(int* xs, int* ys, const RoadSection& section, const RoadSection& prev, int a, int b) {
  xs[0] = prev.m_points[a].x;
  ys[0] = prev.m_points[a].z;
  xs[1] = prev.m_points[b].x;
  ys[1] = prev.m_points[b].z;
  xs[2] = section.m_points[b].x;
  ys[2] = section.m_points[b].z;
  xs[3] = section.m_points[a].x;
  ys[3] = section.m_points[a].z;
}

// Here section i covers the quad back to the previous section, whereas IsPointInRoadSection covers
// the stretch to the next one. The two can therefore give different indices for one position.
int CMap::GetCarRoadSectionForPosition(const Vector2d& q, int start, int count) const {
  const int T = m_roadData.m_sectionCount;
  if (T < 1) return -1;
  // Float positions have x negated and keep the road's z in y; GetLanePosition applies the
  // reverse.
  const int x = static_cast<int>(-q.x), z = static_cast<int>(q.y);
  if (count <= 0 || count > T) count = T;
  int i = start > 0 ? start % T : 0;
  for (int n = 0; n < count; ++n, ++i) {
    if (i >= T) i = 0;
    int xs[4], ys[4];
    fill_arrays(xs, ys, m_roadData.m_sections[i], m_roadData.GetPrevSection(i, 1), 8, 0);
    if (PointInPoly(x, z, xs, ys, 4)) return i;
  }
  return -1;
}

// Lane n lies between points n and n + 1, so eight lanes use nine points. Returns -1 off the road.
int CMap::GetRoadLaneForPosition(const Vector3d& q, int i) const {
  if (!m_roadData.IsValidIndex(i)) return -1;
  const int x = static_cast<int>(-q.x), z = static_cast<int>(q.y);
  const RoadSection& s = m_roadData.m_sections[i];
  const RoadSection& prev = m_roadData.GetPrevSection(i, 1);
  for (int lane = 0; lane < 8; ++lane) {
    int xs[4], ys[4];
    fill_arrays(xs, ys, s, prev, lane, lane + 1);
    if (PointInPoly(x, z, xs, ys, 4)) return lane;
  }
  return -1;
}

void CMap::GetLanePosition(Vector3d& out, int section, int lane) const {
  // The unsigned cast sends negative lanes to lane 3 as well.
  if (static_cast<unsigned>(lane) > 7u) lane = 3;
  const RoadSection& s = m_roadData.GetSection(section);
  out.x = -static_cast<float>(s.m_points[lane].x + s.m_points[lane + 1].x) / 2.0f;
  out.y = static_cast<float>(s.m_points[lane].z + s.m_points[lane + 1].z) / 2.0f;
}

int CMap::GetShortcutForSection(int i) const {
  const RoadStruct& road = m_roadData;
  if (i < road.m_mainSectionCount) return -1;
  for (int s = 0; s < road.m_shortcutCount; ++s) {
    const int first = road.m_shortcutFirstSections[s];
    if (first <= i && i <= first + road.m_shortcutSectionCounts[s] - 1) return s;
  }
  AssertFailed(kMapSourceFile, "GetShortcutForSection", 866);
  return -1;
}

int CMap::PointShortcutSectionOnMainTrack(int i, const Vector2d& q) const {
  const RoadStruct& road = m_roadData;
  if (i < road.m_mainSectionCount) return i;
  int shortcut = -1;
  for (int s = 0; s < road.m_shortcutCount && shortcut < 0; ++s) {
    const int first = road.m_shortcutFirstSections[s];
    if (first <= i && i <= first + road.m_shortcutSectionCounts[s] - 1) shortcut = s;
  }
  if (shortcut < 0) {
    AssertFailed(kMapSourceFile, "PointShortcutSectionOnMainTrack", 877);
    return i;
  }
  const int first = road.m_shortcutFirstSections[shortcut];
  // Only the first five sections of a shortcut are moved, matched by a search of five main
  // sections from the crossing.
  if (i - first > 4) return i;
  const int found = GetCarRoadSectionForPosition(q, road.m_sections[first].m_crossing, 5);
  return found < 0 ? i : found;
}

// Shifts one index down by n so that a blend takes the short way round: with n = 100, 95 and 5
// become -5 and 5. Returns the old a; blended results can be negative and need wrapping.
int CMap::InterpolationModulo(int& a, int& b, int n) {
  const int before = a;
  if (b - a > (n >> 1)) b -= n;
  if (a - b > (n >> 1)) a -= n;
  return before;
}
