/*
 * Loads a road entry and derives from it what the physics needs. InitFromData clears the old map,
 * has ReadEntry parse the bytes in file order (version, counts, main loop, shortcuts, boxes,
 * gates), and then runs ComputeSectionValues for lengths, turns, slopes, radii and lane planes.
 * The main loop and the shortcuts share one section array, the shortcuts following the loop, so a
 * section index alone names a place on the road. A failed read may leave half-built arrays behind,
 * which InitFromData frees before it returns the error.
 */
#include "Physics/Map.h"

#include <cstring>
#include <initializer_list>
#include <new>

#include <android/log.h>

#include "IO/LittleEndian.h"

#include "Physics/CollisionBody.h"
#include "Physics/CollideCar.h"
#include "Physics/FixedMath.h"

using namespace Lib3D_NameSpace;

const char* const kMapSourceFile = "src/Physics/Map.cpp";

namespace {

constexpr int kMaxShortcuts = 50;
constexpr int kPointsPerSection = 9;
// Nine points of three 16-bit coordinates, 54 bytes.
constexpr int kSectionPointBytes = 27 * 2;

}  // namespace

void LogRoadData(const char* what, int a, int b) {
  __android_log_print(ANDROID_LOG_ERROR, "CMap", "road data: %s (%d, %d)", what, a, b);
}

namespace {

void LogRoad(const char* what, int a, int b) { LogRoadData(what, a, b); }

// Bounded little-endian reading of one entry.
class EntryCursor {
 public:
  EntryCursor(const uint8_t* data, uint32_t size) : m_data(data), m_size(size) {}

  // Compared with the remainder rather than as m_pos + n, so a huge n cannot wrap round. The read
  // methods check nothing themselves: callers must ask Has for the whole block first, which also
  // keeps m_pos from passing m_size.
  bool Has(uint32_t n) const { return n <= m_size - m_pos; }
  uint32_t Left() const { return m_size - m_pos; }
  uint8_t U8() { return m_data[m_pos++]; }
  uint16_t U16() {
    const uint16_t v = LittleEndian::U16(m_data + m_pos);
    m_pos += 2;
    return v;
  }
  int16_t I16() { return static_cast<int16_t>(U16()); }
  int32_t I32() {
    const int32_t v = LittleEndian::S32(m_data + m_pos);
    m_pos += 4;
    return v;
  }

 private:
  const uint8_t* m_data;
  uint32_t m_size;
  uint32_t m_pos = 0;
};

bool ReadSectionPoints(EntryCursor& in, RoadSection* sections, int first, int count) {
  if (!in.Has(static_cast<uint32_t>(count) * kSectionPointBytes)) return false;
  for (int s = first; s < first + count; ++s)
    for (Vector4s& p : sections[s].m_points) {
      // Declarators in one declaration are evaluated left to right, so the coordinates are read in
      // file order. As arguments of Set the three calls would have no guaranteed order.
      int x = in.I16(), y = in.I16(), z = in.I16();
      // Coordinates are stored in units of 8: a stored 100 becomes 800, and 16 bits reach from
      // -262144 to 262136.
      p.Set(x * 8, y * 8, z * 8);
    }
  return true;
}

bool ReadSectionExtras(EntryCursor& in, int version, RoadSection* sections, int first, int count) {
  // Bytes per section after the points: 1 before version 5, 3 in versions 5 and 6, 4 from version
  // 7.
  const uint32_t each = version >= 7 ? 4 : (version >= 5 ? 3 : 1);
  if (!in.Has(static_cast<uint32_t>(count) * each)) return false;
  for (int s = first; s < first + count; ++s) {
    RoadSection& r = sections[s];
    if (version >= 5) {
      r.m_surfaceHigh = in.U8();
      r.m_surfaceLow = in.U8();
      r.m_tag = static_cast<int8_t>(in.U8());
      if (version >= 7) r.m_kind = in.U8();
    } else {
      // The old single byte is not kept, but it must be consumed or every later read would be
      // shifted.
      in.U8();
    }
  }
  return true;
}

// Point counts must be whole sections.
bool SectionsOf(int points, int& sections) {
  // 27 points make 3 sections, 28 are refused, and 0 passes as 0 sections, which callers must
  // handle.
  if (points < 0 || points % kPointsPerSection != 0) return false;
  sections = points / kPointsPerSection;
  return true;
}

int64_t Dist2(const Vector4s& a, const Vector4s& b) {
  // Differences above 46340 already overflow 32 bits when squared, hence the 64-bit arithmetic.
  const int64_t dx = static_cast<int64_t>(a.x) - b.x, dy = static_cast<int64_t>(a.y) - b.y,
                dz = static_cast<int64_t>(a.z) - b.z;
  return dx * dx + dy * dy + dz * dz;
}

}  // namespace

CMap::CMap() = default;

CMap::~CMap() {
  FreeBodies();
  FreeRoad();
}

// Pointers and counts are reset along with the memory, so calling this again is harmless;
// InitFromData does so before a load and after a failed one.
void RoadStruct::Free() {
  delete[] m_sections;
  delete[] m_shortcutSectionCounts;
  delete[] m_shortcutFirstSections;
  delete[] m_shortcutGates;
  m_sections = nullptr;
  m_shortcutSectionCounts = nullptr;
  m_shortcutFirstSections = nullptr;
  m_shortcutGates = nullptr;
  m_mainSectionCount = 0;
  m_shortcutCount = 0;
  m_sectionCount = 0;
  delete[] m_lengthSums;
  m_lengthSums = nullptr;
  m_lengthSumsFor = nullptr;
  m_lengthSumsCount = -1;
  delete[] m_shortcutLooks;
  m_shortcutLooks = nullptr;
  m_shortcutLooksFor = nullptr;
}

// Running sums, so the length of sections i to j - 1 is m_lengthSums[j] - m_lengthSums[i]. Lengths
// 10, 20, 30 give 0, 10, 30, 60, and sections 1 and 2 together measure 60 - 10 = 50.
void RoadStruct::SumSectionLengths() {
  delete[] m_lengthSums;
  m_lengthSumsFor = nullptr;
  m_lengthSumsCount = -1;
  m_lengthSums = m_sectionCount > 0 ? new (std::nothrow) int64_t[m_sectionCount + 1] : nullptr;
  if (!m_lengthSums) return;
  m_lengthSums[0] = 0;
  for (int i = 0; i < m_sectionCount; ++i) m_lengthSums[i + 1] = m_lengthSums[i] + m_sections[i].m_length;
  // Records which array and count the sums belong to. Both marks were cleared at the start, so a
  // failed allocation leaves no table that looks current.
  m_lengthSumsFor = m_sections;
  m_lengthSumsCount = m_sectionCount;
}

void CMap::FreeRoad() { m_roadData.Free(); }

void CMap::FreeBodies() {
  for (int i = 0; i < m_collidableCount; ++i) delete m_collidableBodies[i];
  delete[] m_collidableBodies;
  m_collidableBodies = nullptr;
  m_collidableCount = 0;
  // The boxes have no virtual destructor: each is deleted as what its kind says it is.
  for (int i = 0; i < m_bgBodyCount; ++i) {
    CCollisionBody* body = m_bgBodies[i];
    if (body && body->m_kind == CCollisionBody::KIND_RAMP)
      delete static_cast<CRampCollisionBody*>(body);
    else if (body && body->m_kind == CCollisionBody::KIND_SOLID)
      delete static_cast<CStaticCollisionBody*>(body);
    else
      delete body;
  }
  delete[] m_bgBodies;
  delete[] m_bgBodyKinds;
  m_bgBodies = nullptr;
  m_bgBodyKinds = nullptr;
  m_bgBodyCount = 0;
  m_trackBodyCount = 0;
}

int CMap::InitFromData(const uint8_t* entry, uint32_t size, int carCount, int playerCarIndex) {
  FreeBodies();
  FreeRoad();
  m_roadData.m_slowdownWall = 64;
  m_roadData.m_slowdownShoulder = 12;
  m_roadData.m_slowdownEdge = 4;
  m_carCount = carCount;
  m_playerCarIndex = playerCarIndex;
  m_lapCount = 5;
  m_raceType = 1;
  const int result = entry ? ReadEntry(entry, size) : kMalformed;
  if (result != kOk) {
    FreeBodies();
    FreeRoad();
    return result;
  }
  // Derived values are computed only after a complete read, because they follow neighbouring
  // sections across the whole array.
  ComputeSectionValues();
  return kOk;
}

int CMap::ReadEntry(const uint8_t* data, uint32_t size) {
  EntryCursor in(data, size);
  if (!in.Has(2)) return LogRoad("truncated version", 0, 0), kMalformed;
  int version = 0;
  int b = in.U16();
  // The first word is a version when below 51, otherwise it is already the point count of an entry
  // without a version. A first word of 90 means version 0 with 10 main sections and no shortcuts,
  // while 4 followed by 3 means version 4 with 3 shortcuts.
  if (b < 51) {
    version = b;
    if (!in.Has(2)) return LogRoad("truncated count", version, 0), kMalformed;
    b = in.U16();
  }
  RoadStruct& road = m_roadData;
  int mainSections = 0, total = 0, shortcuts = 0;
  // The same threshold decides again: a small word is the shortcut count, with the total and main
  // point counts behind it; a larger one is the main point count itself.
  if (b < 51) {
    shortcuts = b;
    if (!in.Has(6)) return LogRoad("truncated count block", version, b), kMalformed;
    const int32_t totalPoints = in.I32();
    const int mainPoints = in.U16();
    if (!SectionsOf(totalPoints, total) || !SectionsOf(mainPoints, mainSections) || mainSections > total)
      return LogRoad("point counts", totalPoints, mainPoints), kMalformed;
    if (shortcuts > kMaxShortcuts) return LogRoad("shortcut count", shortcuts, 0), kMalformed;
  } else if (!SectionsOf(b, mainSections)) {
    return LogRoad("point count", b, 0), kMalformed;
  } else {
    total = mainSections;
  }
  if (mainSections < 1) return LogRoad("empty main loop", mainSections, 0), kMalformed;
  // Every section takes at least its points in the entry: a larger total cannot be real.
  if (static_cast<uint64_t>(total) * kSectionPointBytes > in.Left())
    return LogRoad("more sections than the entry holds", total, static_cast<int>(in.Left())), kMalformed;

  road.m_sections = new (std::nothrow) RoadSection[total];
  if (!road.m_sections) return LogRoad("no memory for sections", total, 0), kMalformed;
  road.m_sectionCount = total;
  road.m_mainSectionCount = mainSections;
  if (shortcuts > 0) {
    road.m_shortcutSectionCounts = new (std::nothrow) int32_t[shortcuts]();
    road.m_shortcutFirstSections = new (std::nothrow) int32_t[shortcuts]();
    road.m_shortcutGates = new (std::nothrow) ShortcutGate[shortcuts];
    if (!road.m_shortcutSectionCounts || !road.m_shortcutFirstSections || !road.m_shortcutGates)
      return LogRoad("no memory for shortcuts", shortcuts, 0), kMalformed;
    // Set only once all three arrays exist, because other methods use this count as the bound for
    // indexing them.
    road.m_shortcutCount = shortcuts;
  }

  if (!ReadSectionPoints(in, road.m_sections, 0, mainSections) ||
      !ReadSectionExtras(in, version, road.m_sections, 0, mainSections))
    return LogRoad("truncated main loop", mainSections, 0), kMalformed;
  int next = mainSections;
  for (int s = 0; s < shortcuts; ++s) {
    if (!in.Has(2)) return LogRoad("truncated shortcut count", s, 0), kMalformed;
    const int points = in.U16();
    int count = 0;
    // Keeps the shortcut inside the section array, as next never exceeds total. With 80 main
    // sections out of 100, shortcuts of 12 and 8 sections start at 80 and 92 and end exactly at
    // 100.
    if (!SectionsOf(points, count) || count > total - next)
      return LogRoad("shortcut point count", s, points), kMalformed;
    road.m_shortcutSectionCounts[s] = count;
    road.m_shortcutFirstSections[s] = next;
    if (!ReadSectionPoints(in, road.m_sections, next, count) ||
        !ReadSectionExtras(in, version, road.m_sections, next, count))
      return LogRoad("truncated shortcut", s, count), kMalformed;
    next += count;
  }
  // A shortfall would leave sections at the end of the array with no data from the entry, and
  // ComputeSectionValues would still work on them.
  if (next != total) return LogRoad("sections short of the total", next, total), kMalformed;
  LinkShortcuts();

  // Boxes.
  int boxes = 0;
  if (version >= 1) {
    if (!in.Has(2)) return LogRoad("truncated box count", 0, 0), kMalformed;
    boxes = in.U16();
    const uint32_t corner = version >= 2 ? 12 : 8;
    // A box takes 32 bytes in version 1 (four corners of x and z), 48 in version 2 (y added) and
    // 49 from version 3 (kind byte added).
    const uint32_t each = 4 * corner + (version >= 3 ? 1 : 0);
    if (!in.Has(static_cast<uint32_t>(boxes) * each)) return LogRoad("truncated boxes", boxes, 0), kMalformed;
  }
  if (boxes > 0) {
    m_bgBodies = new (std::nothrow) CCollisionBody*[boxes]();
    m_bgBodyKinds = new (std::nothrow) uint8_t[boxes]();
    if (!m_bgBodies || !m_bgBodyKinds) return LogRoad("no memory for boxes", boxes, 0), kMalformed;
    for (int i = 0; i < boxes; ++i) {
      Vector4s c[4];
      for (Vector4s& v : c) {
        v.x = in.I32();
        v.y = version >= 2 ? in.I32() : 0;
        v.z = in.I32();
      }
      const uint8_t kind = version >= 3 ? in.U8() : 0;
      CCollisionBody* body = new (std::nothrow) CCollisionBody;
      if (!body) return LogRoad("no memory for a box", i, 0), kMalformed;
      body->SetBoxFromVertices(c[0], c[1], c[2], c[3]);
      m_bgBodyKinds[i] = static_cast<uint8_t>(kind & 0x7F);
      // From version 6 the top bit of the kind byte switches the box off: 0x83 is kind 3 with
      // radius 0. This has to follow SetBoxFromVertices, which computes the radius.
      if (version >= 6 && (kind & 0x80)) body->m_radius = 0;
      m_bgBodies[i] = body;
      // Raised box by box, so that after a failure FreeBodies deletes exactly the boxes built so
      // far.
      m_bgBodyCount = i + 1;
    }
  }
  m_trackBodyCount = m_bgBodyCount;

  // Gates, read also without boxes.
  if (version >= 4 && shortcuts > 0) {
    if (!in.Has(static_cast<uint32_t>(shortcuts) * 8)) return LogRoad("truncated gates", shortcuts, 0), kMalformed;
    for (int s = 0; s < shortcuts; ++s) {
      // Box numbers count from 1. Both are read before the check, so a skipped gate still leaves
      // the cursor at the next one.
      const int32_t a = in.I32();
      const int32_t b2 = in.I32();
      // A gate past the box count is no gate, as 0 is.
      if (a <= 0 || b2 <= 0 || a > m_bgBodyCount || b2 > m_bgBodyCount) continue;
      ShortcutGate& g = road.m_shortcutGates[s];
      g.m_entryBody = a;
      g.m_exitBody = b2;
    }
    BuildGates();
  }
  return kOk;
}

// Ties the first and last section of each shortcut to the sections they cross, in both directions.
// A negative search result is stored on the shortcut's side only. When two ends cross the same
// section, that section keeps the link written last.
void CMap::LinkShortcuts() {
  RoadStruct& road = m_roadData;
  for (int s = 0; s < road.m_shortcutCount; ++s) {
    const int count = road.m_shortcutSectionCounts[s];
    if (count < 1) continue;
    const int first = road.m_shortcutFirstSections[s];
    const int last = first + count - 1;
    const int cF = road.SearchCrossingSectionIndex(first);
    const int cE = road.SearchCrossingSectionIndex(last);
    RoadSection* sec = road.m_sections;
    sec[first].m_crossing = static_cast<int16_t>(cF);
    sec[last].m_crossing = static_cast<int16_t>(cE);
    if (cF >= 0) sec[cF].m_crossing = static_cast<int16_t>(first);
    if (cE >= 0) sec[cE].m_crossing = static_cast<int16_t>(last);
    // Every section of the shortcut carries the whole range, so its ends can be found from any of
    // them.
    for (int i = first; i <= last; ++i) {
      sec[i].m_shortcutFirst = static_cast<int16_t>(first);
      sec[i].m_shortcutLast = static_cast<int16_t>(last);
    }
  }
}

namespace {

// The line through a box's centre along its longer half-axis.
void GateLine(const CCollisionBody& box, Vector4s& a, Vector4s& b) {
  // Equal extents take the second axis.
  const bool first = box.m_extent2 < box.m_extent1;
  const Vector4s& d = first ? box.m_axis1 : box.m_axis2;
  const int e = first ? box.m_extent1 : box.m_extent2;
  // Axes are in 4096ths, so an extent of 200 along a component of 2048 gives an offset of 100.
  const Vector4s ed((e * d.x) >> 12, (e * d.y) >> 12, (e * d.z) >> 12);
  a = box.m_centre + ed;
  b = box.m_centre - ed;
}

int SideOf(const Vector4s& p, const Vector4s& a, const Vector4s& b) {
  // Differences are divided by 8 first, which makes the products 64 times smaller and less likely
  // to overflow.
  return CCollideCar::CheckPoint2DPositionEx(p, a, b, 3);
}

}  // namespace

void CMap::BuildGates() {
  RoadStruct& road = m_roadData;
  for (int s = 0; s < road.m_shortcutCount; ++s) {
    ShortcutGate& g = road.m_shortcutGates[s];
    const int count = road.m_shortcutSectionCounts[s];
    // Resets a gate that ReadEntry skipped or whose shortcut is empty; an empty one has no first
    // and last section to measure from.
    if (g.m_entryBody <= 0 || count < 1) {
      g = ShortcutGate();
      continue;
    }
    const int first = road.m_shortcutFirstSections[s];
    const int last = first + count - 1;
    const RoadSection* sec = road.m_sections;
    const Vector4s& centre = sec[first].Centre();
    const CCollisionBody* a = m_bgBodies[g.m_entryBody - 1];
    const CCollisionBody* b = m_bgBodies[g.m_exitBody - 1];
    // The entry may list the two boxes either way round. The one nearer the shortcut's first
    // section becomes the entry gate, and a tie keeps the listed order. The lines below depend on
    // this, so the swap comes first.
    if (Dist2(b->m_centre, centre) < Dist2(a->m_centre, centre)) {
      const int entry = g.m_exitBody;
      g.m_exitBody = g.m_entryBody;
      g.m_entryBody = entry;
    }
    GateLine(*m_bgBodies[g.m_entryBody - 1], g.m_entryA, g.m_entryB);
    GateLine(*m_bgBodies[g.m_exitBody - 1], g.m_exitA, g.m_exitB);
    // The third section from each end, kept inside a short shortcut.
    const int inEntry = first + 2 <= last ? first + 2 : last;
    // For sections 100 to 104 both ends use 102; for 100 and 101 the entry uses 101 and the exit
    // 100.
    const int inExit = last - 2 >= first ? last - 2 : first;
    // Stores a side code from CheckPoint2DPositionEx: a point giving the same code lies on the
    // same side of the gate line as the shortcut's interior.
    g.m_entryInside = SideOf(sec[inEntry].Centre(), g.m_entryA, g.m_entryB);
    g.m_entryBorderSide = SideOf(sec[first].m_points[0], g.m_entryA, g.m_entryB);
    // True when both border points of the section fall on one side, so the gate line does not pass
    // between them.
    g.m_entryOneSided = SideOf(sec[first].m_points[8], g.m_entryA, g.m_entryB) == g.m_entryBorderSide;
    g.m_exitInside = SideOf(sec[inExit].Centre(), g.m_exitA, g.m_exitB);
    g.m_exitBorderSide = SideOf(sec[last].m_points[0], g.m_exitA, g.m_exitB);
    g.m_exitOneSided = SideOf(sec[last].m_points[8], g.m_exitA, g.m_exitB) == g.m_exitBorderSide;
  }
}

// Works in three passes over all sections: length and turn toward the next section, heading and
// slope from the previous one, then the radius and planes of the strip between a section and its
// predecessor. Note that m_length looks forward while m_heading and m_climb look back.
void CMap::ComputeSectionValues() {
  RoadStruct& road = m_roadData;
  RoadSection* sec = road.m_sections;
  const int total = road.m_sectionCount;
  for (int i = 0; i < total; ++i) {
    const int next = road.GetNextSectionIndex(i, 1);
    const int after = road.GetNextSectionIndex(next, 1);
    Vector2s u(sec[next].Centre().x - sec[i].Centre().x, sec[next].Centre().z - sec[i].Centre().z);
    Vector2s w(sec[after].Centre().x - sec[next].Centre().x, sec[after].Centre().z - sec[next].Centre().z);
    // The length must be taken before Normalize overwrites the vector.
    sec[i].m_length = u.Length();
    u.Normalize();
    w.Normalize();
    // The dot product of two unit vectors in 4096ths: 4096 for a straight road, about 2048 for a
    // bend of 60 degrees. Rounding can exceed 4096, hence the clamp.
    int c = (u.x * w.x + u.y * w.y) >> 12;
    if (c > 4096) c = 4096;
    // The cross product supplies the side of the bend, so the same bend the other way is stored as
    // about -2048.
    if (u.x * w.y - u.y * w.x < 0) c = -c;
    sec[i].m_turn = static_cast<int16_t>(c);
  }
  road.SumSectionLengths();
  // Converts 2048ths of a turn to radians: 512 becomes about 1.5708, a quarter turn.
  const float a = 6.2831855f * 0.00048828125f;
  for (int j = 0; j < total; ++j) {
    const int p = road.GetPrevSectionIndex(j, 1);
    int yaw = GetYOrient(sec[p].Centre(), sec[j].Centre());
    int pitch = GetXOrient(sec[p].Centre(), sec[j].Centre());
    while (yaw < 0) yaw += 2048;
    while (yaw > 2048) yaw -= 2048;
    while (pitch < 0) pitch += 2048;
    while (pitch > 2048) pitch -= 2048;
    sec[j].m_heading = static_cast<int16_t>(yaw);
    sec[j].m_climb = static_cast<int16_t>(pitch);
    CMatrix& m = sec[j].m_slopeMatrix;
    m.LoadIdentity();
    // Turning by the yaw, tilting, and turning back leaves a pure tilt along the heading. On level
    // road the pitch is 0 and the two turns cancel.
    m.RotateZ(static_cast<float>(yaw) * a);
    m.RotateX(static_cast<float>(pitch) * a);
    m.RotateZ(static_cast<float>(-yaw) * a);
  }
  for (int k = 0; k < total; ++k) {
    const int p = road.GetPrevSectionIndex(k, 1);
    const Vector4s& ck = sec[k].Centre();
    const Vector4s& cp = sec[p].Centre();
    // The midpoint of both centres, in 16ths. Road coordinates stay within 262144, so the
    // differences below reach at most 32768 and the sum of two squares at most 2^31, which the
    // unsigned cast holds.
    const int mx = (ck.x + (cp.x - ck.x) / 2) >> 4;
    const int mz = (ck.z + (cp.z - ck.z) / 2) >> 4;
    int best = 0;
    for (const Vector4s* q : {&sec[k].m_points[0], &sec[k].m_points[8], &sec[p].m_points[0], &sec[p].m_points[8]}) {
      const int dx = (q->x >> 4) - mx, dz = (q->z >> 4) - mz;
      const int d = ISqrt(static_cast<unsigned>(dx * dx + dz * dz));
      if (d > best) best = d;
    }
    // Back to full units: the distance from the midpoint to the farthest of the four border
    // points, so 50 becomes 800. Table roots and the shifts make it approximate.
    sec[k].m_radius = 16 * best;
    for (int lane = 0; lane < 8; ++lane) ComputeCollisionPlaneParams(k, p, lane, lane + 1, lane);
  }
}

namespace {

// The plane through q spanned by u and v (each made unit), B = 1 when it would be 0.
void SetLanePlane(int32_t (&pl)[RoadSection::kPlaneCount][8], int a, int lane, Vector4s u, Vector4s v,
                  const Vector4s& q) {
  u.Normalize();
  v.Normalize();
  const Vector4s n = u.CrossShift(v);
  pl[a][lane] = n.x;
  // Solving the plane for a height divides by B, so a vertical plane gets 1 instead of 0.
  pl[a + 1][lane] = n.y != 0 ? n.y : 1;
  pl[a + 2][lane] = n.z;
  // Computed last, from the stored A, B and C including a replaced B, so that q satisfies Ax + By
  // + Cz + D = 0.
  pl[a + 3][lane] = -(q.x * pl[a][lane] + q.z * pl[a + 2][lane] + q.y * pl[a + 1][lane]);
}

}  // namespace

// Four corners of a lane strip need not lie in one plane, so each strip is split along the
// diagonal from S[L + 1] to P[L] and gets two planes, both kept in section k.
void CMap::ComputeCollisionPlaneParams(int k, int p, int l0, int l1, int lane) {
  RoadSection& s = m_roadData.m_sections[k];
  const RoadSection& pr = m_roadData.m_sections[p];
  int32_t(&pl)[RoadSection::kPlaneCount][8] = s.m_planes;

  // Triangle S[L], S[L + 1], P[L], then triangle S[L + 1], P[L], P[L + 1].
  SetLanePlane(pl, RoadSection::kA1, lane, s.m_points[l1] - s.m_points[l0], pr.m_points[l0] - s.m_points[l0],
               s.m_points[l0]);
  SetLanePlane(pl, RoadSection::kA2, lane, s.m_points[l1] - pr.m_points[l0], pr.m_points[l1] - pr.m_points[l0],
               pr.m_points[l1]);
}

// InitFromData sets its own lap count, race type and car count, so this must come after it. The
// player's car is added to the opponents: 5 opponents make 6 cars.
void CMap::SetupRace(int raceType, int laps, int opponents) {
  m_raceType = raceType;
  m_lapCount = laps;
  m_raceCarCount = opponents + 1;
  m_carCount = opponents + 1;
}

int CMap::GetShortcutStartSectionIdx(int s) const {
  if (s < 0 || s >= m_roadData.m_shortcutCount) return -1;
  return m_roadData.m_shortcutFirstSections[s];
}

int CMap::GetShortcutEndSectionIdx(int s) const {
  if (s < 0 || s >= m_roadData.m_shortcutCount) return -1;
  // The last section itself, not one past it: first 80 with 5 sections gives 84. An empty shortcut
  // gives first - 1.
  return m_roadData.m_shortcutFirstSections[s] + m_roadData.m_shortcutSectionCounts[s] - 1;
}

int CMap::GetShortcutCenterSection(int s) const {
  if (s < 0 || s >= m_roadData.m_shortcutCount) return -1;
  // Halves round down, so first 80 gives 82 for both 4 and 5 sections.
  return m_roadData.m_shortcutFirstSections[s] + m_roadData.m_shortcutSectionCounts[s] / 2;
}

bool CMap::IsWoodenObject(int modelId) {
  static const int kWooden[] = {1540, 1541, 1543, 1544, 1545, 1546, 1554, 1758,
                                1857, 1859, 1998, 2431, 2432, 2447, 2448};
  // The whole list is scanned, so the ids need no particular order.
  for (int id : kWooden)
    if (id == modelId) return true;
  return false;
}
