// Digests of the fixed-point routines over fixed pseudo-random inputs of every magnitude.
// This file and the routines' sources are built twice, unoptimised (-O0) and optimised
// (-O2); both builds must give the digests below, so the physics repeats at any
// optimisation level. A digest changes only when a routine's results change.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "Physics/CMatrix44.h"
#include "Physics/FixedMath.h"
#include "Physics/Vector4s.h"
#include "RepeatDigest.h"

using namespace Lib3D_NameSpace;

namespace {

// The count is part of each expected digest: another number of rounds needs new values.
const int kRounds = 20000;

// The general random stream's generator; inputs of every size: a 32-bit draw shifted down
// by 0..31 bits, keeping its sign.
struct Inputs {
  // The whole state of the generator. Each test starts its own from a fixed seed, so tests can run
  // alone or in any order.
  uint32_t seed;
  explicit Inputs(uint32_t s) : seed(s) {}
  uint32_t Next() {
    // Unsigned arithmetic wraps at 2^32 by definition, so both optimisation levels draw the same
    // sequence.
    seed = seed * 1664525u + 1013904223u;
    return seed;
  }
  int Any() {
    int v = (int)Next();
    // The top five bits of a second draw give the shift: 0x28000000 >> 27 is 5. The value is drawn
    // in its own statement first, which fixes the order of the two draws.
    return v >> (Next() >> 27);
  }
  // Both ends are included: -1000..1000 has 2001 values. lo must not exceed hi, and a span of all
  // 2^32 values would make the divisor 0.
  int Within(int lo, int hi) { return lo + (int)(Next() % (uint32_t)(hi - lo + 1)); }
  // Draws in a fixed order (argument order is the compiler's choice).
  Vector4s Vec() {
    Vector4s v;
    v.x = Any();
    v.y = Any();
    v.z = Any();
    return v;
  }
  Vector4s Near(int r) {
    Vector4s v;
    v.x = Within(-r, r);
    v.y = Within(-r, r);
    v.z = Within(-r, r);
    return v;
  }
  Quat4s Quat() {
    Quat4s q;
    q.x = Within(-65536, 65536);
    q.y = Within(-65536, 65536);
    q.z = Within(-65536, 65536);
    q.w = Within(-65536, 65536);
    return q;
  }
  // The top 24 bits over 2^24 fit a float exactly, so the result is in 0..1 with 1 itself left out
  // and no rounding takes place.
  float Fraction() { return (Next() >> 8) / 16777216.0f; }
};

}  // namespace

TEST(FixedRepeat, SquareRoots) {
  Inputs in(1);
  Digest d;
  for (int i = 0; i < kRounds; ++i) {
    // Since C++17 the left operand of a shift is evaluated first, so the first draw is the value
    // and the second its shift.
    unsigned n = in.Next() >> (in.Next() >> 27);
    d.Add(ISqrt(n));
    d.Add(ISqrt4(n));
    d.Add(ISqrt8(n));
    d.Add(ISqrtI(n));
  }
  EXPECT_TRUE(Matches(d, 0xf24a279db9361077ull));
}

TEST(FixedRepeat, Angles) {
  Inputs in(2);
  Digest d;
  for (int i = 0; i < kRounds; ++i) {
    int x = in.Any(), y = in.Any();
    d.Add(Atan2i(x, y));
    d.Add(Atan2i(x >> 10, y >> 10));
    d.Add(AngleDiff(x, y));
    d.Add(FixSin(x));
    d.Add(FixCos(y));
    Vector4s a = in.Vec(), b = in.Near(100000);
    d.Add(GetYOrient(a, b));
    d.Add(GetXOrient(b, in.Near(100000)));
  }
  EXPECT_TRUE(Matches(d, 0x3733713c03fd6916ull));
}

TEST(FixedRepeat, Scalars) {
  Inputs in(3);
  Digest d;
  for (int i = 0; i < kRounds; ++i) {
    int a = in.Any(), b = in.Any(), t = in.Any();
    // t0 and t1 can come in either order or be equal, and tt reaches past both, so reversed, empty
    // and overshot ranges all fall within the draws.
    int t0 = in.Within(-1000, 1000), t1 = in.Within(-1000, 1000), tt = in.Within(-1500, 1500);
    d.Add(InterpolateInt(a, b, t));
    d.Add(InterpolateInt(a >> 8, b >> 8, t0, tt, t1));
    d.Add(InterpolateIntLimited(a >> 8, b >> 8, t0, tt, t1));
    d.Add(InterpolateFloat(a / 1000.0f, b / 1000.0f, (float)t0, tt * 0.5f, (float)t1));
    d.Add(InterpolateFloatLimited(a / 1000.0f, b / 1000.0f, (float)t0, tt * 0.5f, (float)t1));
    d.Add(Log2(a));
    d.Add(PositiveQuadraticRoot12(a, b, t));
    d.Add(PositiveQuadraticRoot12(a >> 16, b >> 12, t >> 8));
    // A leading 0 takes the linear case in each round, whatever a was drawn.
    d.Add(PositiveQuadraticRoot12(0, b, t));
    d.Add(Component(a, b, t, t0, tt));
  }
  EXPECT_TRUE(Matches(d, 0x1d82266876a3db62ull));
}

TEST(FixedRepeat, Vectors) {
  Inputs in(4);
  Digest d;
  for (int i = 0; i < kRounds; ++i) {
    Vector4s v = in.Vec(), w = in.Vec(), s = in.Near(40000);
    int n = in.Any();
    // Routines that may change their vector work on a copy, so that the calls further down start
    // from the same v, s and p.
    d.Add(Vector4s(v).Normalize());
    d.Add(Vector4s(s).Normalize());
    d.Add(v.Length());
    d.Add(v.SafeLength());
    Vector4s sn = v;
    // Both the returned value and the changed vector are hashed, so a change in either one shows.
    d.Add(sn.SafeNormalize());
    d.Add(sn);
    Vector4s sr = v;
    d.Add(sr.SafeResize(n));
    d.Add(sr);
    d.Add(Vector4s(s).Resize(n >> 8));
    d.Add(Vector4s(v).Scale(n));
    d.Add(v.CrossShift(w));
    d.Add(v.GetRotatedY(n));
    d.Add(v.GetMainAxis());
    d.Add(Vector4s().GetProjection(w, s));
    d.Add(Vector4s().GetReflexion(w, s));
    d.Add(PointRayDist2(v, s, w));

    Vector2s p(v.x, v.y), q(w.x, w.z), r(s.x, s.z);
    d.Add(p.Length());
    d.Add(p.SafeLength());
    Vector2s pn = p;
    d.Add(pn.SafeNormalize());
    d.Add(pn);
    Vector2s pr = p;
    d.Add(pr.SafeResize(n));
    d.Add(pr);
    d.Add(Vector2s(r).Normalize());
    d.Add(Vector2s(r).Resize(n >> 8));
    d.Add(p.GetRotated(n));
    d.Add(Vector2s::RightSide(p, q));
    Vector2s a(s.x, s.y), b(w.x >> 16, w.y >> 16), c(v.x >> 16, v.z >> 16), e(s.z, w.z >> 16);
    // Each segment goes to Intersect with its smaller x first. Whole points are swapped, so the
    // segment itself stays the same.
    if (b.x < a.x) std::swap(a, b);
    if (e.x < c.x) std::swap(c, e);
    d.Add(Vector2s::Intersect(a, b, c, e));

    Quat4s q1 = in.Quat();
    Quat4s q2 = in.Quat();
    // Both rotations are normalised before the blend, and the first argument of Lerp alternates so
    // that both settings are covered.
    q1.Normalize();
    q2.Normalize();
    d.Add(q1);
    Quat4s out;
    Quat4s::Lerp((i & 1) != 0, q1, q2, in.Fraction(), out);
    d.Add(out);
  }
  EXPECT_TRUE(Matches(d, 0x9ec5553835c8f661ull));
}

TEST(FixedRepeat, PlanesAndTriangles) {
  Inputs in(5);
  Digest d;
  int planeHits = 0, hits = 0, found = 0;
  for (int i = 0; i < kRounds; ++i) {
    Vector4s a = in.Near(20000), b = in.Near(20000), c = in.Near(20000);
    // The normal is the cross product of two edges, so it belongs to this triangle alone. The
    // calls below take it ready made and must get the one built from the same a, b and c.
    Vector4s normal = (b - a).CrossShift(c - a);
    normal.SafeNormalize();
    Vector4s origin = in.Near(30000), dir = in.Near(30000);
    // Three rounds in four keep the ray near the triangle, where hits are likely; the fourth draws
    // coordinates of any size to reach overflow.
    if (i % 4 == 0) {
      origin = in.Vec();
      dir = in.Vec();
    }
    Vector4s out;
    bool plane = RayPlaneInter(a, normal, origin, dir, out);
    planeHits += plane;
    d.Add(plane);
    d.Add(out);
    bool hit = RaytriangleIntersect(a, b, c, normal, origin, dir, (i & 1) != 0);
    hits += hit;
    d.Add(hit);
    // end goes in as the far end of the ray and is hashed after the call, so a point written back
    // into it is covered too. A distance of INT_MAX means that nothing was found.
    Vector4s end = origin + dir;
    int dist2 = FindRaytriangleIntersectionPoint(a, b, c, normal, origin, end, (i & 2) != 0);
    found += dist2 != INT_MAX;
    d.Add(dist2);
    d.Add(end);
  }
  // The sweep must reach every outcome, or the digest would say little.
  EXPECT_GT(planeHits, kRounds / 2);
  EXPECT_LT(planeHits, kRounds);
  EXPECT_GT(hits, kRounds / 100) << hits;
  EXPECT_GT(found, kRounds / 100) << found;
  EXPECT_TRUE(Matches(d, 0xb7bfc4b596eec015ull));
}

TEST(FixedRepeat, Matrices) {
  Inputs in(6);
  Digest d;
  for (int i = 0; i < kRounds; ++i) {
    CMatrix44 m, k;
    // Since C++17 each call in the chain is evaluated before the arguments of the next, so the
    // draws go from left to right. Reordering the calls changes the digest.
    m.DefRotateY(in.Any()).RotateZ(in.Any()).RotateX(in.Any());
    k.DefRotateX(in.Any()).RotateY(in.Any()).Scale(in.Within(0, 512));
    m.Translate(in.Near(100000));
    k.Translate(in.Vec());
    d.Add(m);
    d.Add(k);
    // The products are formed on copies, so m and k reach the vector calls below as they were
    // hashed.
    d.Add(CMatrix44(m).Mult(k));
    d.Add(CMatrix44().GetProduct(k, m));
    d.Add(CMatrix44(k).MultFlipX(m));
    d.Add(CMatrix44(m).Transpose().ProjectToXZ());
    Vector4s v = in.Vec(), out;
    m.InvRotateVector(v, out);
    d.Add(out);
    k.TransformPoint(v, out);
    d.Add(out);
  }
  EXPECT_TRUE(Matches(d, 0x8113bf0196a529efull));
}
