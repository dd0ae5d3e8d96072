/*
 * Finds the road section a car is on and resolves its contacts with other cars, borders,
 * impassable sections and single boxes. UpdateSection walks from the car's last section, and the
 * border tests then use the lines between matching points of a section and the one before it.
 * Contacts between boxes begin with a cheap sphere test and go on to CollideBodies, which covers
 * the whole step's movement. The responses move m_pos and, where needed, m_prevPos, so that a push
 * is not taken for the car's own motion, and gather contact bits in m_collisionFlags.
 */
#include "Physics/CollideCar.h"

#include <cmath>
#include <climits>
#include <cstdint>

#include <android/log.h>

#include "Game.h"
#include "Physics/CCar.h"
#include "Physics/CarQueries.h"
#include "Physics/Map.h"
#include "Lib3D/GameCameras/CGameCamera.h"
#include "Physics/CollisionBody.h"
#include "Physics/FixedMath.h"
#include "Scene/Scene.h"

namespace {

// The products in 64 bits: the sign stays right for points far from the line.
int SideFromProducts(int64_t s) { return s > 0 ? 1 : (s < 0 ? 0 : 2); }

// Gives 1 or 0 for the two sides of the line through a and b, and 2 for a point on it. With a =
// (0, 0) and b = (0, 10), p = (-5, 5) gives 50 and so 1, while p = (5, 5) gives -50 and so 0. A
// shift drops low bits first, so points near the line can come out as 2.
int Side(int px, int py, int ax, int ay, int bx, int by, int shift) {
  // Shifting an int by a negative count or by 32 or more is undefined, so the count is held to 0
  // to 31.
  if (shift > 31) shift = 31;
  if (shift < 0) shift = 0;
  const int64_t a = static_cast<int64_t>((px - bx) >> shift) * ((ay - by) >> shift);
  const int64_t b = static_cast<int64_t>((ax - bx) >> shift) * ((py - by) >> shift);
  return SideFromProducts(a - b);
}

// Which side of section X's line (point 7 to point 1) p is: negative behind it.
int64_t LineValue(const Vector4s& p, const RoadSection& x) {
  const Vector4s& a = x.m_points[7];
  const Vector4s& b = x.m_points[1];
  return static_cast<int64_t>(p.x - a.x) * (b.z - a.z) - static_cast<int64_t>(p.z - a.z) * (b.x - a.x);
}

// The race's shortcut policy for a car that is not the player's.
int ApplyShortcutPolicy(const Scene* scene, const CCarBase& car, int current, int g) {
  if (!scene) return g;
  // Modes 0 and 3 keep the car where it is, mode 1 lets it in where the player has already been,
  // and mode 2 opens shortcuts once enough laps are done: with m_aiShortcutLaps at 2, a car with
  // one lap stays out. A body that is not a CCar has no lap count and is let through by mode 2.
  switch (scene->m_aiShortcutMode) {
    case 0:
    case 3:
      return current;
    case 1:
      return scene->IsSectionVisitedByPlayer(g) ? g : current;
    case 2: {
      const CCar* racer = car.CastToCCar();
      if (!racer) return g;
      return racer->m_lapsDone >= scene->m_aiShortcutLaps ? g : current;
    }
    default:
      return g;
  }
}

}  // namespace

int CCollideCar::CheckPoint2DPosition(const Vector2s& p, const Vector2s& a, const Vector2s& b) {
  return Side(p.x, p.y, a.x, a.y, b.x, b.y, 0);
}

int CCollideCar::CheckPoint2DPosition(const Vector4s& p, const Vector4s& a, const Vector4s& b) {
  // Vector4s points are tested in the ground plane: z takes the place of y and height plays no
  // part.
  return Side(p.x, p.z, a.x, a.z, b.x, b.z, 0);
}

int CCollideCar::CheckPoint2DPositionEx(const Vector2s& p, const Vector2s& a, const Vector2s& b, int shift) {
  return Side(p.x, p.y, a.x, a.y, b.x, b.y, shift);
}

int CCollideCar::CheckPoint2DPositionEx(const Vector4s& p, const Vector4s& a, const Vector4s& b, int shift) {
  return Side(p.x, p.z, a.x, a.z, b.x, b.z, shift);
}

int CCollideCar::ComputeLaneForPosition(const Vector4s& p, const RoadSection& section, const RoadSection& prev) {
  // The side test with no shift, inline: every wheel asks it up to five times a step.
  auto side = [&](int k) {
    const Vector4s &a = prev.m_points[k], &b = section.m_points[k];
    return SideFromProducts(static_cast<int64_t>(p.x - b.x) * (a.z - b.z) - static_cast<int64_t>(a.x - b.x) * (p.z - b.z));
  };
  if (side(2) == 1) return 1;
  if (side(6) == 0) return 6;
  if (side(3) == 1) return 2;
  if (side(5) == 0) return 5;
  if (side(4) == 0) return 4;
  return 3;
}

// Solves the lane's plane a x + b y + c z + d = 0 for y. With a = c = 0, b = 2 and d = -200, num
// is 200 and the height 100. The lane is clamped to 0 to 7 because it indexes the plane tables.
int CCollideCar::GetGroundY(int x, int z, const RoadSection& section, const RoadSection&, int lane, bool second) {
  if (static_cast<unsigned>(lane) > 7u) lane = lane < 0 ? 0 : 7;
  const int base = second ? RoadSection::kA2 : RoadSection::kA1;
  const int a = section.m_planes[base][lane];
  int b = section.m_planes[base + 1][lane];
  const int c = section.m_planes[base + 2][lane];
  const int d = section.m_planes[base + 3][lane];
  // A plane with no y part would divide by zero, so b becomes 1.
  if (b == 0) b = 1;
  const int num = -(x * a) - z * c - d;
  // The smallest int divided by -1 overflows, so that case is negated in unsigned arithmetic,
  // where it wraps.
  return b == -1 ? static_cast<int>(0u - static_cast<unsigned>(num)) : num / b;
}

// Slides a window of three neighbouring sections along the road until p is at or past the line of
// prev but behind the line of current. With apply false the car is left alone and out gets the
// result. With apply true the car's three indices are stored, and out is written only when a
// shortcut changes the section.
void CCollideCar::UpdateSection(CCarBase& car, const RoadStruct& road, const Vector4s& p, int& out, bool apply) {
  const int T = road.m_sectionCount;
  if (T < 1) return;
  const int keptCurrent = car.m_section, keptPrev = car.m_prevSection, keptNext = car.m_nextSection;
  int current = keptCurrent, prev = keptPrev, next = keptNext;
  if (!road.IsValidIndex(current) || !road.IsValidIndex(prev) || !road.IsValidIndex(next)) {
    // A triple off the road starts again from section 0's neighbours.
    current = road.IsValidIndex(current) ? current : 0;
    prev = road.GetPrevSectionIndex(current, 1);
    next = road.GetNextSectionIndex(current, 1);
  }
  bool found = false;
  // A point on no section would walk forever: T steps at most.
  for (int step = 0; step <= T; ++step) {
    if (LineValue(p, road.GetSection(prev)) < 0) {
      next = current;
      current = prev;
      prev = road.GetPrevSectionIndex(prev, 1);
    } else if (LineValue(p, road.GetSection(current)) < 0) {
      found = true;
      break;
    } else {
      prev = current;
      current = next;
      next = road.GetNextSectionIndex(next, 1);
    }
  }
  if (!found) {
    __android_log_print(ANDROID_LOG_ERROR, "CCollideCar", "UpdateSection: no section holds (%d, %d) in %d steps",
                        p.x, p.z, T);
    // A walk that found nothing goes back to the indices the car came with, which may themselves
    // be off the road; ConstrainSphereToRoad therefore checks the answer.
    current = keptCurrent;
    prev = keptPrev;
    next = keptNext;
  }
  if (!apply) {
    out = current;
    return;
  }
  car.m_section = current;
  car.m_prevSection = prev;
  car.m_nextSection = next;
  if (!found) return;

  int g = road.CheckShortcutSwitch(p, current);
  Scene* scene = g_pMainGameClass ? g_pMainGameClass->m_scene : nullptr;
  const CCar* player = scene ? scene->GetPlayerCar() : nullptr;
  // The player's car takes a switch as found and marks the section as visited, which is what
  // shortcut mode 1 reads for the other cars. Those have their switch filtered by the policy
  // instead.
  if (player && player == car.CastToCCar()) {
    if (g >= 0) scene->MarkSectionVisitedByPlayer(g);
  } else {
    g = ApplyShortcutPolicy(scene, car, current, g);
  }
  if (g != current && road.IsValidIndex(g)) {
    out = g;
    car.m_section = g;
    car.m_prevSection = road.GetPrevSectionIndex(g, 1);
    car.m_nextSection = road.GetNextSectionIndex(g, 1);
  }
}

// Ignores the car's old indices: the section whose point 7 is nearest in the ground plane becomes
// the starting guess, and UpdateSection corrects it from there. The guess is stored in the car
// even with apply false, because the walk starts from the car's indices.
void CCollideCar::RecomputeSection(CCarBase& car, const RoadStruct& road, const Vector4s& p, int& out, bool apply) {
  int bestIndex = 0;
  // If no point is nearer than this, section 0 is the guess.
  float best = 99999.0f;
  for (int i = 0; i < road.m_sectionCount; ++i) {
    const Vector4s& q = road.m_sections[i].m_points[7];
    const float dx = static_cast<float>(q.x - p.x), dz = static_cast<float>(q.z - p.z);
    const float d = sqrtf(dx * dx + dz * dz);
    if (d < best) {
      best = d;
      bestIndex = i;
    }
  }
  out = bestIndex;
  car.m_section = bestIndex;
  car.m_prevSection = road.GetPrevSectionIndex(bestIndex, 1);
  car.m_nextSection = road.GetNextSectionIndex(bestIndex, 1);
  UpdateSection(car, road, p, out, apply);
}


// ------------------------------------------------------------------ car collision geometry

namespace {

using Lib3D_NameSpace::FixMag;

Scene* GameScene() { return CarQueries::CurrentScene(); }
int PreStartCounter() {
  const Scene* scene = GameScene();
  return scene ? scene->m_startCountdown : 0;
}

int64_t Abs64(int64_t v) { return v < 0 ? -v : v; }

// x and z of a vector on a unit axis (4096ths), in the axis' units.
int Project(const Vector4s& v, const Vector4s& axis) {
  return static_cast<int>((static_cast<int64_t>(v.x) * axis.x + static_cast<int64_t>(v.z) * axis.z) >> 12);
}
int ProjectYZ(const Vector4s& v, const Vector4s& axis) {
  return static_cast<int>((static_cast<int64_t>(v.y) * axis.y + static_cast<int64_t>(v.z) * axis.z) >> 12);
}

// Length of (x, z) in 64 bits.
int64_t GroundLength(int64_t x, int64_t z) {
  // Whole numbers give 0 here only when x and z are both 0, so callers use a zero length as the
  // sign of a line without extent and return before dividing by it.
  const double l = sqrt(static_cast<double>(x) * x + static_cast<double>(z) * z);
  return static_cast<int64_t>(l);
}

// A box corner: the centre plus or minus each half axis.
Vector4s Corner(const CCollisionBody& b, bool plus1, bool plus2) {
  const Vector4s a1 = Vector4s((b.m_axis1.x * b.m_extent1) >> 12, 0, (b.m_axis1.z * b.m_extent1) >> 12);
  const Vector4s a2 = Vector4s((b.m_axis2.x * b.m_extent2) >> 12, 0, (b.m_axis2.z * b.m_extent2) >> 12);
  Vector4s p = b.m_centre;
  p = plus1 ? p + a1 : p - a1;
  p = plus2 ? p + a2 : p - a2;
  return p;
}

int Clamp50000(int v) { return v < -50000 ? -50000 : (v > 50000 ? 50000 : v); }

bool IsCrashing(const CCarBase& car) { return CarQueries::InCrash(car); }

}  // namespace

bool CCollideCar::TestSpheres(const Vector4s& a, int ra, const Vector4s& b, int rb) {
  const int64_t r = static_cast<int64_t>(ra) + rb;
  const int64_t dx = static_cast<int64_t>(b.x) - a.x, dy = static_cast<int64_t>(b.y) - a.y,
                dz = static_cast<int64_t>(b.z) - a.z;
  // Rejects on one axis at a time before squaring, which settles distant pairs cheaply and keeps
  // the squares within the size of r * r. Spheres that just touch count as overlapping.
  if (Abs64(dx) > r || Abs64(dy) > r || Abs64(dz) > r) return false;
  const int64_t r2 = r * r;
  if (dx * dx + dz * dz > r2) return false;
  return dx * dx + dz * dz + dy * dy <= r2;
}

bool CCollideCar::TestDistance2(const Vector4s& a, const Vector4s& b, int r, int& out) {
  const int64_t dx = static_cast<int64_t>(b.x) - a.x, dy = static_cast<int64_t>(b.y) - a.y,
                dz = static_cast<int64_t>(b.z) - a.z;
  const int64_t rr = r;
  if (Abs64(dx) > rr || Abs64(dy) > rr || Abs64(dz) > rr) return false;
  const int64_t d2 = dx * dx + dy * dy + dz * dz;
  if (d2 > rr * rr) return false;
  // The squared distance less the squared radius, so zero or negative: a distance of 3 within a
  // radius of 5 gives 9 - 25 = -16. When the answer is false, out is not written.
  out = static_cast<int>(d2 - rr * rr);
  return true;
}

// Compares a fixed span a with another that moves from p to c, and gives 0 when the sweep misses
// it. Otherwise the result is the signed distance that parts them, and out is the depth at the
// start of the step, negative if they were still apart. For a = -10..10, p = 12..22 and c = 6..16:
// g = 32, h = -4, up = 32 and down = -2, so out is -2 and the result -4 - 8 = -12.
int CCollideCar::SweptSegmentOverlap(int a0, int a1, int c0, int c1, int p0, int p1, int& out) {
  const int g = (c1 > p1 ? c1 : p1) - a0;
  if (g < 0) return 0;
  const int h = (p0 < c0 ? p0 : c0) - a1;
  if (h > 0) return 0;
  const int up = c1 < p1 ? g : g + p0 - c0;
  const int down = a1 - p0;
  out = up < down ? up : down;
  // The extra 8 leaves a gap after the push and keeps a bare touch, where g or h is 0, from
  // returning the 0 that means no contact.
  return up < down ? g + 8 : h - 8;
}

// Separating-axis test of two boxes seen from above: both axes of each box are tried, and one axis
// without overlap ends it with false. Otherwise the axis with the lowest weight decides the push.
// k1 and k2 are the shares of the separation, in 4096ths, that the two boxes take. The output
// arguments are written only on a true result.
bool CCollideCar::CollideBodies(const CCollisionBody& b1, const Vector4s& m1, int k1, const CCollisionBody& b2,
                                const Vector4s& m2, int k2, Vector4s& push1, Vector4s& push2, Vector4s& point,
                                int& bits1, int& bits2, Vector4s& normal, int, int, bool vertical) {
  const bool weighted = m1 != Vector4s() && m2 != Vector4s();
  const Vector4s r = m2 - m1;
  const Vector4s d = b2.m_centre - b1.m_centre;
  // Where b2 stood relative to b1 at the start of the step, with both movements taken back out.
  const Vector4s before = d + m1 - m2;
  const CCollisionBody* boxes[2] = {&b1, &b2};

  int bestAxis = -1, bestSep = 0;
  int64_t bestPen = 0;
  Vector4s bestN;
  for (int k = 0; k < 4; ++k) {
    const CCollisionBody& own = *boxes[k / 2];
    const CCollisionBody& other = *boxes[1 - k / 2];
    const Vector4s& n = (k % 2) == 0 ? own.m_axis1 : own.m_axis2;
    const int e = (k % 2) == 0 ? own.m_extent1 : own.m_extent2;
    // The other box's reach along n is the sum of its two projected half extents. Turned by 45
    // degrees, with extents 100 and 50, that is (100 + 50) * 2896 >> 12 = 106.
    const int64_t w1 = Abs64(static_cast<int64_t>(other.m_extent1) * Project(other.m_axis1, n));
    const int64_t w2 = Abs64(static_cast<int64_t>(other.m_extent2) * Project(other.m_axis2, n));
    const int w = static_cast<int>((w1 + w2) >> 12);
    // d runs from b1 to b2 even when b2 owns the axis. The spans are symmetric about their
    // centres, so the overlap is the same and the sign of s keeps one meaning: the way b1 has to
    // move along n.
    const int c = Project(d, n), p = Project(before, n);
    int pen = 0;
    const int s = SweptSegmentOverlap(-e, e, c - w, c + w, p - w, p + w, pen);
    if (s == 0) return false;
    int64_t weight = pen;
    // With both boxes moving, the depth is multiplied by the squared difference between this
    // separation and the relative movement r. For a positive depth, an axis whose push mostly
    // undoes the step's movement therefore scores low and is preferred.
    if (weighted) {
      const int64_t vx = ((static_cast<int64_t>(n.x) * s) >> 12) - r.x;
      const int64_t vz = ((static_cast<int64_t>(n.z) * s) >> 12) - r.z;
      weight = pen * (vx * vx + vz * vz);
    }
    if (bestAxis < 0 || weight < bestPen) {
      bestAxis = k;
      bestPen = weight;
      bestSep = s;
      bestN = n;
    }
  }

  int axisBits1 = 0, axisBits2 = 0;
  auto signBit = [&](const Vector4s& axis, const Vector4s& n, int s, int low, int high) {
    return static_cast<int64_t>(Project(axis, n)) * s < 1 ? low : high;
  };
  const int s = bestSep;
  const Vector4s& n = bestN;
  // The bits name the side of a box that was hit: 1 and 2 are the plus and minus end of its first
  // axis, 8 and 4 those of its second. The box that owns the winning axis gets one bit, the other
  // gets two, which pick a corner. A negative s moves b1 back along n, so b2 lies on b1's plus
  // side: axis 0 with s = -12 gives b1 the bit 1.
  switch (bestAxis) {
    case 0:
    case 1:
      axisBits1 = bestAxis == 0 ? (s < 0 ? 1 : 2) : (s < 0 ? 8 : 4);
      axisBits2 = signBit(b2.m_axis1, n, s, 2, 1) + signBit(b2.m_axis2, n, s, 4, 8);
      break;
    default:
      axisBits2 = bestAxis == 2 ? (s < 0 ? 2 : 1) : (s < 0 ? 4 : 8);
      axisBits1 = signBit(b1.m_axis1, n, s, 1, 2) + signBit(b1.m_axis2, n, s, 8, 4);
      break;
  }

  bool verticalWin = false;
  if (vertical) {
    // The two boxes' normals; nothing in the race asks for them.
    for (int k = 0; k < 2; ++k) {
      const CCollisionBody& own = *boxes[k];
      const CCollisionBody& other = *boxes[1 - k];
      const Vector4s up = own.m_axis2.CrossShift(own.m_axis1);
      const int e = own.m_halfHeight;
      const int64_t w1 = Abs64(static_cast<int64_t>(other.m_extent2) * ProjectYZ(other.m_axis2, up));
      const int w = static_cast<int>(w1 >> 12) + other.m_halfHeight;
      const Vector4s dc = Vector4s(0, (b2.m_centre.y + b2.m_halfHeight) - (b1.m_centre.y + b1.m_halfHeight), d.z);
      const Vector4s dp = dc + m1 - m2;
      const int c = ProjectYZ(dc, up), p = ProjectYZ(dp, up);
      int pen = 0;
      const int sv = SweptSegmentOverlap(-e, e, c - w, c + w, p - w, p + w, pen);
      if (sv == 0) return false;
      if (pen < bestPen) {
        bestPen = pen;
        bestSep = sv;
        bestN = up;
        verticalWin = true;
        axisBits1 = axisBits2 = sv < 0 ? 0x20000 : 0x40000;
      }
    }
  }

  const int sep = bestSep;
  normal = bestN;
  // The share is taken before the axis. With sep = -12, n.x = 4096 and shares of 1024 and 3072,
  // push1.x is -3 and push2.x is 9, which together open the 12 units.
  push1 = Vector4s((bestN.x * ((k1 * sep) >> 12)) >> 12, (bestN.y * ((k1 * sep) >> 12)) >> 12,
                   (bestN.z * ((k1 * sep) >> 12)) >> 12);
  push2 = Vector4s(-(bestN.x * ((k2 * sep) >> 12)) >> 12, -(bestN.y * ((k2 * sep) >> 12)) >> 12,
                   -(bestN.z * ((k2 * sep) >> 12)) >> 12);
  // The pushes already carry the sign of sep, so the normal is turned after them; it then points
  // the way b1 is pushed.
  if (sep < 0) normal = -normal;
  bits1 = axisBits1;
  bits2 = axisBits2;
  // The contact point is a corner of the box that does not own the winning axis, since that is the
  // one reaching into the other.
  if (bestAxis >= 2)
    point = Corner(b1, (bits1 & 1) != 0, (bits1 & 8) != 0);
  else
    point = Corner(b2, (bits2 & 1) != 0, (bits2 & 8) != 0);
  if (vertical) {
    const int hh = verticalWin ? b1.m_halfHeight : 0;
    point.y -= hh;
    point += Vector4s((normal.x * hh) >> 12, (normal.y * hh) >> 12, (normal.z * hh) >> 12);
  }
  return true;
}

namespace {

// Velocity length as the driving step aims for it.
int DesiredSpeed(CCarBase& car) {
  if (CCar* c = car.CastToCCar()) {
    // A zero desired velocity falls back to the actual speed.
    const int d = c->m_desiredVelocity.SafeLength();
    return d != 0 ? d : car.m_speed;
  }
  return car.m_speed;
}

bool IsNitroGod(const CCarBase& car) {
  const CCar* c = car.CastToCCar();
  return c && c->IsCarNitroGod();
}

bool IsPlayer(const CCarBase& car) { return CarQueries::IsPlayer(&car); }

// Push of the frontal slow-down's reset: the nose-dive rate and no slow-down running, so
// InitFrontalCollision starts a new one.
void ResetFrontal(CCarBase& car) {
  car.m_frontalStart = -1;
  car.m_animPitchRate = -1.0f;
}

// Acts when the first car is the player's and was hit on the side of bit 1. The speed passed to
// InitFrontalCollision is 90 percent of the desired one. Against traffic it is 40 percent, or 70
// percent of the present speed when the other car was hit on its bit 1 side too: for a desired and
// present speed of 200, that is 180, 80 or 140.
void FrontalRule(CCarBase& player, CCarBase& other, int playerBits, int otherBits) {
  if (!IsPlayer(player) || (playerBits & 1) == 0) return;
  if (player.m_speed > 15) ResetFrontal(player);
  if (other.m_speed > 0 && !IsNitroGod(player)) {
    int minSpeed = DesiredSpeed(player) * 90 / 100;
    if (other.CastToCTrafficCar()) minSpeed = (otherBits & 1) ? player.m_speed * 70 / 100 : DesiredSpeed(player) * 40 / 100;
    player.InitFrontalCollision(minSpeed, other.m_gear);
  }
}

}  // namespace

bool CCollideCar::CollideCars(CCarBase* car1, CCarBase* car2, int mask) {
  if ((mask & 3) == 3 || !car1 || !car2) return false;
  car1->ComputeCollisionBody();
  car2->ComputeCollisionBody();
  const CCollisionBody& box1 = car1->m_collisionBody;
  const CCollisionBody& box2 = car2->m_collisionBody;
  if (!TestSpheres(box1.m_centre, box1.m_radius, box2.m_centre, box2.m_radius)) return false;
  if (car1->m_crashFrame != -1 || car2->m_crashFrame != -1) return false;

  const Vector4s m1 = car1->m_pos - car1->m_prevPos, m2 = car2->m_pos - car2->m_prevPos;
  Vector4s push1, push2, point, normal;
  int bits1 = 0, bits2 = 0;
  // The first car takes a quarter of the separation and the second three quarters, so swapping the
  // arguments changes the outcome.
  if (!CollideBodies(box1, m1, 1024, box2, m2, 3072, push1, push2, point, bits1, bits2, normal, 0, 0, false))
    return false;
  const int impact = (m1 - m2).SafeLength();
  car1->m_impactSpeed = car2->m_impactSpeed = impact;

  // Each car keeps its own side bits in the low four and the other car's in the next four: bits1 =
  // 1 and bits2 = 2 give 0x21 for car1 and 0x12 for car2.
  car1->m_collisionFlags |= static_cast<uint32_t>(bits1 | (bits2 << 4));
  car2->m_collisionFlags |= static_cast<uint32_t>(bits2 | (bits1 << 4));
  // In this case neither car is pushed, turned or slowed; the contact bits and the impact speed
  // are already set and are all that the collision leaves behind.
  if ((bits1 & 1) && (bits2 & 1) && !car2->m_hitByFullNitro && IsPlayer(*car1) && IsNitroGod(*car1)) {
    car1->m_bodyValid = car2->m_bodyValid = false;
    return true;
  }

  if (car2->CastToCTrafficCar()) {
    // Against traffic the first car's push is cut to 7/10 until it is at most 60 long: 100 becomes
    // 70, then 49. The guard bounds the loop.
    for (int guard = 0; guard < 64 && push1.SafeLength() > 60; ++guard) push1 = push1 * 7 / 10;
  }
  auto pushCar = [](CCarBase& car, const Vector4s& push) {
    const Vector4s old = car.m_pos;
    car.m_pos += push;
    const int64_t oldLen = (old - car.m_prevPos).SafeLength(), newLen = (car.m_pos - car.m_prevPos).SafeLength();
    // A push that lengthens the step's movement is applied to m_prevPos too, so it does not count
    // as movement gained. One that shortens it stays in the difference, and the car does lose that
    // much.
    if (newLen > oldLen) car.m_prevPos += push;
  };
  pushCar(*car1, push1);
  pushCar(*car2, push2);
  car1->m_contactCar = car2;
  car2->m_contactCar = car1;

  // Knock-on of the faster car.
  {
    Vector4s f = car1->GetCarForwardShifted12();
    const int max1 = car1->GetMaxSpeed(), max2 = car2->GetMaxSpeed();
    float sp = 0.0f;
    // The knock-on grows with the speed advantage and shrinks with the speed of the car that is
    // hit. At speeds 150 and 50 with both maximums at 200, sp is 0.5 and w is 70 - 40 * 0.25 = 60,
    // so the length is 30. It is at least 10.
    if (max1 >= 1) sp = static_cast<float>(car1->GetSpeed() - car2->GetSpeed()) / static_cast<float>(max1);
    if (sp < 0.0f) sp = 0.0f;
    float w = 70.0f;
    if (max2 >= 1) w = 70.0f - 40.0f * static_cast<float>(car2->GetSpeed()) / static_cast<float>(max2);
    int len = static_cast<int>(sp * w);
    if (len < 10) len = 10;
    f.SafeResize(len);
    // A weaker push never replaces a stronger one still stored in the car.
    if (car2->m_pushVelocity.SafeLength() < f.SafeLength()) {
      if (car2->m_isBlockingCar || (car2->CastToCTrafficCar() && !IsNitroGod(*car1))) car2->m_pushVelocity = f;
    }
  }

  const bool side = car1->AreCarsAlignedForParalelSideImpact(car2);
  const bool frontBack = car1->AreCarsAlignedForFrontBackImpact(car2);
  // Nearly parallel cars get neither a turn nor a bounce. Otherwise a side contact spares the
  // second car the turn unless it is traffic, and a front-to-back contact spares it the bounce.
  if (!car1->AreCarsAlignedAlmostParalel(car2)) {
    if (!side || car2->CastToCTrafficCar()) car2->InitPushRotation(car1);
    if (!frontBack) car2->InitBounce(car1);
  }

  if (FixMag(car1->GetSpeed() - car2->GetSpeed()) > 50) {
    for (CCarBase* c : {car1, car2}) {
      CCar* racer = c->CastToCCar();
      // Integer arithmetic makes this 18. A countdown already running is not restarted.
      if (racer && racer->IsPlayerCar() && racer->m_impactCountdown == 0) racer->m_impactCountdown = 25 * 3 / 4;
    }
  }

  if (!side) {
    if (frontBack && car2->m_speed > 0 && car2->m_frontalStart == -1) {
      ResetFrontal(*car2);
      car2->InitFrontalCollision(DesiredSpeed(*car2) * 90 / 100, car2->m_gear);
    }
    // The player may be either argument, so the rule runs both ways with the bits swapped along
    // with the cars.
    FrontalRule(*car1, *car2, bits1, bits2);
    FrontalRule(*car2, *car1, bits2, bits1);
  }

  car1->NoteCarImpact(m2 - m1, normal);
  car2->NoteCarImpact(m1 - m2, normal);
  // The bodies were worked out before the pushes and no longer match the positions.
  car1->m_bodyValid = car2->m_bodyValid = false;
  return true;
}

namespace {

// dist of p from the line through a with normal n over L; 0 when a product leaves 32 bits.
int PlaneDistance(const Vector4s& a, const Vector4s& p, int nx, int nz, int64_t length) {
  const double px = static_cast<double>(nx) * (static_cast<double>(a.x) - p.x);
  const double pz = static_cast<double>(nz) * (static_cast<double>(a.z) - p.z);
  if (px > INT32_MAX || px < INT32_MIN || pz > INT32_MAX || pz < INT32_MIN) return 0;
  const int64_t sum = static_cast<int64_t>(px) + static_cast<int64_t>(pz);
  const int64_t dist = sum / length;
  return dist > INT32_MAX ? INT32_MAX : (dist < INT32_MIN ? INT32_MIN : static_cast<int>(dist));
}

Vector4s Along(const Vector4s& dir, int length) {
  return Vector4s(static_cast<int>((static_cast<int64_t>(dir.x) * length) >> 12),
                  static_cast<int>((static_cast<int64_t>(dir.y) * length) >> 12),
                  static_cast<int>((static_cast<int64_t>(dir.z) * length) >> 12));
}

}  // namespace

namespace {

// The car's corner points and the middles of its front and rear edges, as the border
// planes test them, and whether the race is before its start.
struct PlanePoints {
  Vector4s p[6];
  bool preStart;
  // How far the points reach from the car's position across x and z (-1: too far to bound).
  Vector4s centre;
  int64_t reachX, reachZ;
};

void CarPlanePoints(const CCarBase& car, PlanePoints& out) {
  const Vector4s f = car.GetCarForwardShifted12(), r = car.GetCarRightShifted12();
  const int lf = car.GetLengthFront(), lr = car.GetLengthRear(), hw = car.GetHalfWidth();
  const CCar* racer = const_cast<CCarBase&>(car).CastToCCar();
  const bool reversing = racer && (racer->m_flags & CarFlag::kReversing);
  // The front points lie a tenth beyond the car's outline. The rear ones lie at twice its rear
  // length and half width, or also a tenth beyond when reversing: a rear length of 100 gives 200
  // or 110.
  const int front = lf + lf / 10, sideFront = hw + hw / 10;
  const int rear = reversing ? lr + lr / 10 : 2 * lr;
  const int sideRear = reversing ? sideFront : 2 * hw;
  Vector4s* points = out.p;
  const Vector4s fp = car.m_pos + Along(f, front), rp = car.m_pos - Along(f, rear);
  points[0] = fp + Along(r, sideFront);
  points[1] = fp - Along(r, sideFront);
  points[2] = rp + Along(r, sideRear);
  points[3] = rp - Along(r, sideRear);
  points[4] = (points[0] + points[1]) / 2;
  points[5] = (points[2] + points[3]) / 2;
  out.preStart = PreStartCounter() > 0;
  out.centre = car.m_pos;
  out.reachX = out.reachZ = 0;
  for (const Vector4s& p : out.p) {
    const int64_t x = Abs64(static_cast<int64_t>(p.x) - car.m_pos.x), z = Abs64(static_cast<int64_t>(p.z) - car.m_pos.z);
    if (x > out.reachX) out.reachX = x;
    if (z > out.reachZ) out.reachZ = z;
  }
  // With -1 AllBehindLine always answers false, and PlaneContact then tests the points one by one.
  if (out.reachX >= (1 << 24) || out.reachZ >= (1 << 24)) out.reachX = out.reachZ = -1;
}

// True when no point can be a whole unit past the line through a with normal (nx, nz) of
// `length`: a point's distance is its product sum over the length, and each sum is within
// |nx| reachX + |nz| reachZ of the position's own.
bool AllBehindLine(const PlanePoints& points, const Vector4s& a, int nx, int nz, int64_t length) {
  if (points.reachX < 0) return false;
  const int64_t ux = static_cast<int64_t>(a.x) - points.centre.x, uz = static_cast<int64_t>(a.z) - points.centre.z;
  // The limits keep the 64-bit products from overflowing. Answering false costs the full test but
  // cannot lose a contact.
  if (Abs64(ux) >= (1ll << 30) || Abs64(uz) >= (1ll << 30)) return false;
  const int64_t sum = nx * ux + nz * uz;
  const int64_t spread = Abs64(nx) * points.reachX + Abs64(nz) * points.reachZ;
  return sum + spread < length;
}

// Gives 0 for no contact, 2 or 3 when the front or rear midpoint is through the line, and 1 when
// only corners are; with both midpoints through, the rear one wins because it is tested last.
// depth is the largest distance of a counted point. side 1 turns the normal over, so one test
// serves the borders on both sides.
int PlaneContact(const PlanePoints& points, const Vector4s& a, const Vector4s& b, int& depth, int side,
                 bool midpoints) {
  const int dx = a.x - b.x, dz = a.z - b.z;
  int nx = dz, nz = -dx;
  if (side == 1) {
    nx = -nx;
    nz = -nz;
  }
  depth = 0;
  const int64_t length = GroundLength(dx, dz);
  // Two sections sharing a border point make no wall.
  if (length == 0) return 0;
  // Every point short of the line: no depth and no contact, as the points' own test finds.
  if (AllBehindLine(points, a, nx, nz, length)) return 0;
  const int count = midpoints ? 6 : 4;
  int result = 0;
  for (int i = 0; i < count; ++i) {
    const Vector4s& p = points.p[i];
    const int dist = PlaneDistance(a, p, nx, nz, length);
    const int64_t ahead = static_cast<int64_t>(a.x - p.x) * dx + static_cast<int64_t>(a.z - p.z) * dz;
    // A point counts once it is past a in the direction of b, so the line does not act on points
    // that have not reached its start. Before the race starts this limit is dropped.
    if (!(ahead > 0 || points.preStart)) continue;
    if (dist > depth) depth = dist;
    // A midpoint through the line marks the contact whether or not it is the deepest point.
    if (dist > 0 && i == 4) result = 2;
    if (dist > 0 && i == 5) result = 3;
  }
  if (result == 0 && depth > 0) result = 1;
  return result;
}

}  // namespace

int CCollideCar::CollideCarWithPlane(CCarBase& car, const Vector4s& a, const Vector4s& b, int& depth, int side,
                                     bool midpoints) {
  // (A line of no length is refused before the car's points are worked out.)
  if (GroundLength(a.x - b.x, a.z - b.z) == 0) {
    depth = 0;
    return 0;
  }
  PlanePoints points;
  CarPlanePoints(car, points);
  return PlaneContact(points, a, b, depth, side, midpoints);
}

namespace {

// Wall normal of a border line (x and z), each component within 50000.
Vector4s WallNormal(const Vector4s& s, const Vector4s& p, bool wall1) {
  // The two walls get opposite signs because the normal is the way the car is pushed. For a border
  // from z = 0 to z = 100, wall 1 gives (100, 0) and the other (-100, 0).
  const int vx = wall1 ? s.z - p.z : p.z - s.z;
  const int vz = wall1 ? p.x - s.x : s.x - p.x;
  return Vector4s(Clamp50000(vx), 0, Clamp50000(vz));
}

}  // namespace

void CCollideCar::CollideCarWithBorders(CCarBase& car, int section, int prevIndex) {
  const RoadStruct* road = car.m_road;
  if (!road || !road->IsValidIndex(section) || !road->IsValidIndex(prevIndex)) return;
  const RoadSection& S = road->GetSection(section);
  const RoadSection& P = road->GetSection(prevIndex);
  car.m_lane = 0;
  car.m_borderDepth = 0;
  uint32_t bits = 0;
  int depth = 0;
  // The car's points, worked out once for the lines it does not move between.
  PlanePoints points;
  CarPlanePoints(car, points);
  if (PlaneContact(points, P.m_points[3], S.m_points[3], depth, 1, false)) {
    car.m_lane = 1;
    // Depth in steps of 16 units, at most 16: 100 gives 6, and 256 or more gives 16.
    car.m_borderDepth = depth / 16 < 16 ? depth / 16 : 16;
    bits = CarContact::kBeyondLine35;
  } else {
    bits = CarContact::kNoLaneLine;
  }
  if (PlaneContact(points, P.m_points[5], S.m_points[5], depth, 0, false)) {
    car.m_lane = -1;
    car.m_borderDepth = depth / 16 < 16 ? depth / 16 : 16;
    bits = CarContact::kBeyondLine35;
  }
  if (PlaneContact(points, P.m_points[2], S.m_points[2], depth, 1, false)) {
    car.m_lane = 1;
    bits = CarContact::kBeyondLine26;
  }
  if (PlaneContact(points, P.m_points[6], S.m_points[6], depth, 0, false)) {
    car.m_lane = -1;
    bits = CarContact::kBeyondLine26;
  }

  const Game* game = g_pMainGameClass;
  // While a replay runs, a wall contact sets the bits and the lane but does not move the car, and
  // a hit on the first wall leaves the second untested.
  const bool replayRunning = game && game->IsReplay() && PreStartCounter() < 1;
  auto wall = [&](int k, bool wall1) {
    const Vector4s v = WallNormal(S.m_points[k], P.m_points[k], wall1);
    int d = 0;
    const int hit = PlaneContact(points, P.m_points[k], S.m_points[k], d, wall1 ? 1 : 0, true);
    if (!hit) return false;
    const int64_t vlen = GroundLength(v.x, v.z);
    if (vlen == 0) return false;
    if (d > 10000) d = 10000;
    bits |= hit == 2 ? CarContact::kWallFront : (hit == 3 ? CarContact::kWallRear : CarContact::kWall);
    car.m_lane = wall1 ? 1 : -1;
    if (replayRunning) return true;
    // v is not of unit length, so its length is divided out. With v = (300, 0, 400), a length of
    // 500 and d = 8, the push is (6, 0, 8): 10 units, the depth and 2 to spare.
    const Vector4s push(static_cast<int>(static_cast<int64_t>(v.x) * (d + 2) / vlen), 0,
                        static_cast<int>(static_cast<int64_t>(v.z) * (d + 2) / vlen));
    car.m_pos += push;
    // Moved by the same amount, so the push adds nothing to the step's movement.
    car.m_prevPos += push;
    car.m_wallNormal[0] = v.x;
    car.m_wallNormal[1] = v.z;
    car.NoteWallImpact(-car.m_velocity, Vector4s(static_cast<int>(v.x * 4096LL / vlen), 0,
                                                  static_cast<int>(v.z * 4096LL / vlen)));
    return true;
  };
  const bool hit1 = wall(1, true);
  // A push off the first wall moved the car: the second is tested from where it now is.
  if (hit1 && !replayRunning) CarPlanePoints(car, points);
  if (!(hit1 && replayRunning)) wall(7, false);
  car.m_collisionFlags |= bits;
}

void CCollideCar::CollideCarWithImpassableRoad(CCarBase& car) {
  CCar* racer = car.CastToCCar();
  if (!racer || (racer->m_flags & CarFlag::kHuman) == 0 || (racer->m_flags & CarFlag::kAirborne)) return;
  if (IsCrashing(car)) return;
  Scene* scene = GameScene();
  CMap* map = scene ? scene->m_map : nullptr;
  if (!map) {
    AssertFailed("src/Physics/CollideCar", "CollideCarWithImpassableRoad", 2619);
    return;
  }
  const RoadStruct& road = map->m_roadData;
  if (road.m_sectionCount < 1) return;
  const bool against = (racer->m_flags & CarFlag::kAgainstRoad) != 0;
  const bool wrongWay = (racer->m_flags & CarFlag::kWrongWay) != 0;
  int w;
  // Wheels 0 and 1 are read when the two flags agree, 2 and 3 when they differ. Of the pair, the
  // section further along the travel direction counts: the higher index with the road, the lower
  // against it.
  if (!against) {
    const int a = wrongWay ? 2 : 0;
    w = car.m_wheelSection[a] > car.m_wheelSection[a + 1] ? car.m_wheelSection[a] : car.m_wheelSection[a + 1];
  } else {
    const int a = wrongWay ? 0 : 2;
    w = car.m_wheelSection[a] < car.m_wheelSection[a + 1] ? car.m_wheelSection[a] : car.m_wheelSection[a + 1];
  }
  auto climbDiff = [&](int s) {
    const int neighbour = against ? road.GetNextSectionIndex(s, 1) : road.GetPrevSectionIndex(s, 1);
    // The change of climb from the neighbour on the side the car comes from, wrapped into 0 to
    // 2048: 10 after 50 is -40 and becomes 2008.
    int diff = road.GetSection(s).m_climb - road.GetSection(neighbour).m_climb;
    if (against) diff = -diff;
    while (diff < 0) diff += 2048;
    while (diff > 2048) diff -= 2048;
    return diff;
  };
  int from = -1;
  if (road.IsValidIndex(w) && CCarBase::IsSectionImpassable(w)) {
    const int diff = climbDiff(w);
    // For the wheels an unchanged climb, 0 or 2048, blocks as well; the car's own section below
    // needs a difference of 1 to 1024.
    if (diff <= 1024 || diff == 2048) {
      car.m_impassableFromSection = false;
      // A slower car gets no contact bit from its wheels, but from is still set, so the respawn
      // search below runs for it too.
      if (car.m_speed >= CCarBase::kIMPASSABLE_ROAD_CRASH_SPEED) car.m_collisionFlags |= CarContact::kImpassable;
      from = w;
    }
  }
  if (from < 0) {
    const int c = car.m_section;
    if (!road.IsValidIndex(c) || !CCarBase::IsSectionImpassable(c)) return;
    const int diff = climbDiff(c);
    car.m_impassableForward = (racer->m_flags & CarFlag::kReversing) == 0;
    if (diff < 1 || diff > 1024) return;
    car.m_impassableFromSection = true;
    car.m_collisionFlags |= CarContact::kImpassable;
    from = c;
  }
  // Sections from m_mainSectionCount on are not part of the main track, so the index is converted
  // before the respawn search.
  if (from >= road.m_mainSectionCount) from = road.ConvertIndexToMainTrack(from);
  car.SearchSafeSectionToRespawn(&road, from, !against, car.m_respawnSections);
}

// Carries the car's position forward in a straight line and tests it against the walls of the one
// section given. Nothing in the car changes.
bool CCollideCar::WillCollideWithWall(CCarBase& car, int section, int prevIndex, int steps) {
  const RoadStruct* road = car.m_road;
  if (!road || !road->IsValidIndex(section) || !road->IsValidIndex(prevIndex)) return false;
  const RoadSection& S = road->GetSection(section);
  const RoadSection& P = road->GetSection(prevIndex);
  const Vector4s moved(car.m_pos.x + steps * car.m_velocity.x, car.m_pos.y, car.m_pos.z + steps * car.m_velocity.z);
  for (int k : {1, 7}) {
    const Vector4s v = WallNormal(S.m_points[k], P.m_points[k], k == 1);
    const int64_t len = GroundLength(v.x, v.z);
    if (len == 0) continue;
    const int64_t dot = static_cast<int64_t>(v.x) * (P.m_points[k].x - moved.x) +
                        static_cast<int64_t>(v.z) * (P.m_points[k].z - moved.z);
    // The quotient is negative while the centre is inside the wall: 40 units inside with a half
    // width of 50 gives 10, so the side would touch.
    if (dot / len + car.GetHalfWidth() > 0) return true;
  }
  return false;
}

// Pushes the centre out of wall 1, then tests wall 7 from the new place. normal keeps the last
// wall touched and is left as it was when there is none.
void CCollideCar::CollideSphereWithBorders(Vector4s& centre, int radius, const RoadSection& S, const RoadSection& P,
                                           Vector4s& normal) {
  for (int k : {1, 7}) {
    const Vector4s v = WallNormal(S.m_points[k], P.m_points[k], k == 1);
    const int64_t len = GroundLength(v.x, v.z);
    if (len == 0) continue;
    const int64_t dot = static_cast<int64_t>(v.x) * (P.m_points[k].x - centre.x) +
                        static_cast<int64_t>(v.z) * (P.m_points[k].z - centre.z);
    const int64_t pen = radius + dot / len;
    if (pen <= 0) continue;
    centre.x += static_cast<int>(v.x * pen / len);
    centre.z += static_cast<int>(v.z * pen / len);
    normal = Vector4s(static_cast<int>(v.x * 4096LL / len), 0, static_cast<int>(v.z * 4096LL / len));
  }
}

bool CCollideCar::CollideSphereWithImpassableRoad(CCarBase& car, Vector4s& centre, int radius,
                                                  const RoadStruct& road, int section, Vector4s& normal) {
  Scene* scene = GameScene();
  const CCar* racer = car.CastToCCar();
  if (!racer || !scene || scene->GetPlayerCar() != racer) return false;
  if ((racer->m_flags & CarFlag::kHuman) == 0 || (racer->m_flags & CarFlag::kAirborne) || IsCrashing(car)) return false;
  if (!road.IsValidIndex(section)) return false;
  int own = car.m_section;
  // With apply false this finds the section of the car's present position without storing it in
  // the car.
  CCollideCar::UpdateSection(car, road, car.m_pos, own, false);
  int s = section;
  const int gap = road.GetSectionDiff(own, section);
  if (gap > 1 || gap < -1) {
    const int dir = gap > 0 ? -1 : 1;  // gap = own - section
    CGameCamera* camera = scene->m_camera;
    // Looks from the car's section towards the sphere's for an impassable one that the camera is
    // moving towards. That section then stops the sphere in place of its own, so a centre already
    // beyond a barrier is still held by it. At most 64 sections are searched.
    for (int i = own, n = 0; n < 64; ++n) {
      i = dir > 0 ? road.GetNextSectionIndex(i, 1) : road.GetPrevSectionIndex(i, 1);
      if (i == section || !road.IsValidIndex(i)) break;
      if (CCarBase::IsSectionImpassable(i) && (!camera || camera->IsCameraMovingTowardsSection(i))) {
        s = i;
        break;
      }
    }
  }
  if (!CCarBase::IsSectionImpassable(s)) return false;
  const RoadSection& S = road.GetSection(s);
  const RoadSection& P = road.GetPrevSection(s, 1);
  Vector4s v, base;
  // The sphere is kept on the car's side of the barrier. If the car is at or past the section's
  // own line, the sphere is pushed forward over that line; if it is behind, the sphere is pushed
  // back over the line of the section before.
  if (CheckPoint2DPosition(car.m_pos, S.m_points[1], S.m_points[7]) != 0) {
    v = Vector4s(S.m_points[1].z - S.m_points[7].z, 0, S.m_points[7].x - S.m_points[1].x);
    base = S.m_points[1];
  } else {
    v = Vector4s(P.m_points[7].z - P.m_points[1].z, 0, P.m_points[1].x - P.m_points[7].x);
    base = P.m_points[1];
  }
  const int64_t len = GroundLength(v.x, v.z);
  if (len == 0) return false;
  const int64_t dot = static_cast<int64_t>(v.x) * (base.x - centre.x) + static_cast<int64_t>(v.z) * (base.z - centre.z);
  const int64_t pen = radius + dot / len;
  if (pen <= 0) return false;
  centre.x += static_cast<int>(v.x * pen / len);
  centre.z += static_cast<int>(v.z * pen / len);
  normal = Vector4s(static_cast<int>(v.x * 4096LL / len), 0, static_cast<int>(v.z * 4096LL / len));
  return true;
}

// Finds the section under the centre, then applies the borders, then the impassable road to the
// centre they may have moved. The search starts from the car's own indices, and hint receives the
// section found. The result speaks for the impassable road alone; a push by a border shows only in
// centre.
bool CCollideCar::ConstrainSphereToRoad(CCarBase& car, Vector4s& centre, int radius, int, const RoadStruct& road,
                                        int& hint, bool borders) {
  if (road.m_sectionCount < 1) return false;
  int section = hint;
  UpdateSection(car, road, centre, section, false);
  if (!road.IsValidIndex(section)) return false;
  hint = section;
  Vector4s normal;
  if (borders)
    CollideSphereWithBorders(centre, radius, road.GetSection(section), road.GetPrevSection(section, 1), normal);
  return CollideSphereWithImpassableRoad(car, centre, radius, road, section, normal);
}

// ------------------------------------------------------------------ a car against one box

namespace {
int Sign(int v) { return v > 0 ? 1 : 0; }
}  // namespace

bool CCollideCar::CollideCarWithStaticCollider(CCarBase& car, CCollisionBody& body, bool apply, bool vertical) {
  // A radius of 0 marks a body that cannot be hit.
  if (body.m_radius == 0) return false;
  car.ComputeCollisionBody();
  const CCollisionBody& box = car.m_collisionBody;
  if (!TestSpheres(box.m_centre, box.m_radius, body.m_centre, body.m_radius)) return false;
  const Vector4s m = car.m_pos - car.m_prevPos;
  if (vertical && FixMag(car.m_pitch) < 100) {
    const int f = box.m_centre.y + box.m_halfHeight;
    const int g = body.m_centre.y + body.m_halfHeight;
    const int fBefore = f - m.y;
    // The car misses the box in height when it was on the same side of it before and after the
    // step and the gap is more than both half heights: 150 against 50 + 50 is a miss. The test of
    // sides still catches a car that crossed the box within one step.
    if (Sign(f - g) == Sign(fBefore - g) &&
        static_cast<int64_t>(FixMag(g - f)) > static_cast<int64_t>(box.m_halfHeight) + body.m_halfHeight)
      return false;
  }
  Vector4s push1, push2, point, normal;
  int bits1 = 0, bits2 = 0;
  // The box does not move, so the car takes the whole separation (4096) and the plain depth picks
  // the axis.
  if (!CollideBodies(box, m, 4096, body, Vector4s(), 0, push1, push2, point, bits1, bits2, normal, 0, 0, false))
    return false;
  // With apply false this is a question only: no push and no flags. JumpCarWithStaticCollider uses
  // it so before it decides what the contact means.
  if (!apply) return true;
  car.m_collisionFlags |= static_cast<uint32_t>(bits1) | CarContact::kStaticBox | (static_cast<uint32_t>(bits2) << 4);
  car.m_pos += push1;
  // The step's movement is dropped altogether here, whereas a border push shifts both positions
  // and keeps it.
  car.m_prevPos = car.m_pos;
  car.m_wallNormal[0] = normal.x;
  car.m_wallNormal[1] = normal.z;
  car.m_bodyValid = false;
  car.NoteWallImpact(-m, Vector4s(normal.x, 0, normal.z));
  return true;
}

bool CCollideCar::JumpCarWithStaticCollider(CCarBase& car, CCollisionBody& body, Vector4s& direction) {
  CCar* racer = car.CastToCCar();
  if (racer && (racer->m_flags & CarFlag::kAirborne)) return false;
  if (!CollideCarWithStaticCollider(car, body, false, false)) return false;
  // Half a turn is added and the mask wraps the heading into 0 to 2047: 1500 + 1024 = 2524 becomes
  // 476.
  const int heading = (Lib3D_NameSpace::GetYOrient(Vector4s(), direction) + 1024) & 2047;
  const int diff = Lib3D_NameSpace::AngleDiff(car.GetCarRotation2d(), heading);
  // A car more than a quarter turn, 512, off the launch heading strikes the box as a solid
  // obstacle instead.
  if (diff > 512 || diff < -512) return CollideCarWithStaticCollider(car, body, true, false);
  car.SetRotation(Vector4s(0, heading, 0));
  int speed = car.GetSpeed();
  if (speed < 64) speed = 64;
  Vector4s v = direction;
  // The direction is resized to the car's speed, at least 64, and handed back to the caller.
  // m_rampVerticalSpeed below reads its y, so the resize must come first.
  v.SafeResize(speed);
  direction = v;
  car.SetInitialVelocity(v);
  if (racer) {
    racer->m_noCollisionSteps = 18;
    racer->m_rampLaunchSection = car.m_section;
    racer->m_rampVerticalSpeed = static_cast<float>(direction.y);
    racer->m_flags |= CarFlag::kAirborne;
    racer->m_rampFlight = true;
  }
  // The vector holds three section indices here, not a position.
  car.m_jumpStart = Vector4s(car.m_prevSection, car.m_section, car.m_nextSection);
  return true;
}
