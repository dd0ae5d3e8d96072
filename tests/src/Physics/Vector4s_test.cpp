/*
 * Pins the integer vectors, the quaternion and the ray, plane and triangle functions to exact
 * results, rounding included. A unit vector is 4096 long and a unit quaternion 65536, and 2048
 * angle units make a full turn. Expected values therefore carry truncated quotients and the error
 * of a table square root, and differ slightly from exact mathematics. Bad arguments are logged
 * while the call still returns, so those tests count the captured messages as well as checking the
 * answer.
 */
#include "Physics/Vector4s.h"

#include <gtest/gtest.h>

#include <climits>

#include "support/LogCapture.h"

namespace {
::testing::AssertionResult Is(const Vector4s& v, int x, int y, int z) {
  // Returning an AssertionResult lets the failure be reported at the calling EXPECT_TRUE, with the
  // actual components in the message.
  if (v.x == x && v.y == y && v.z == z) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << v.x << ", " << v.y << ", " << v.z << ") is not (" << x << ", " << y
                                       << ", " << z << ")";
}
::testing::AssertionResult Is(const Vector2s& v, int x, int y) {
  if (v.x == x && v.y == y) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << v.x << ", " << v.y << ") is not (" << x << ", " << y << ")";
}
}  // namespace

// The sizes leave no room for padding or a fourth component in Vector4s. NullVector must hand out
// kNullvector itself, not a copy, hence the comparison of addresses.
TEST(Vector4s, IsThreePackedInts) {
  EXPECT_EQ(sizeof(Vector4s), 12u);
  EXPECT_EQ(sizeof(Vector2s), 8u);
  EXPECT_EQ(sizeof(Quat4s), 16u);
  EXPECT_TRUE(Is(kNullvector, 0, 0, 0));
  EXPECT_EQ(&Vector4s::NullVector(), &kNullvector);
}

// An index outside 0 to 2 falls back to component 0: after y becomes 7 the vector is (1, 7, 3),
// and both v[3] and v[-1] read 1. Each of the two logs once.
TEST(Vector4s, IndexOutsideTheComponentsLogsAndStaysInside) {
  kvtest::LogCapture log;
  Vector4s v(1, 2, 3);
  EXPECT_EQ(v[0], 1);
  EXPECT_EQ(v[2], 3);
  v[1] = 7;
  EXPECT_EQ(v.y, 7);
  EXPECT_EQ(log.Count("ASSERT"), 0);
  EXPECT_EQ(v[3], 1);
  EXPECT_EQ(v[-1], 1);
  EXPECT_EQ(log.Count("ASSERT", "src/Physics/Vector4s: operator[]: 168"), 2);
}

// An axis maps to the other two in ascending order, so 1 gives 0 and 2. For a bad axis the test
// accepts whichever row of kPlanes comes back, as long as the pointer stays inside the table.
TEST(Vector4s, ReciprocalAxes) {
  kvtest::LogCapture log;
  const int* p = Vector4s::GetReciprocalAxis(0);
  EXPECT_EQ(p[0], 1);
  EXPECT_EQ(p[1], 2);
  p = Vector4s::GetReciprocalAxis(1);
  EXPECT_EQ(p[0], 0);
  EXPECT_EQ(p[1], 2);
  p = Vector4s::GetReciprocalAxis(2);
  EXPECT_EQ(p[0], 0);
  EXPECT_EQ(p[1], 1);
  EXPECT_EQ(log.Count("ASSERT"), 0);
  p = Vector4s::GetReciprocalAxis(3);
  EXPECT_TRUE(p == kPlanes[0] || p == kPlanes[1] || p == kPlanes[2]);
  Vector4s::GetReciprocalAxis(-1);
  EXPECT_EQ(log.Count("ASSERT", "src/Physics/Vector4s: GetReciprocalAxis: 368"), 2);
}

TEST(Vector4s, ComponentWiseHelpers) {
  EXPECT_EQ(Vector4s(0, 4, 5).LinIndex(1, 2, 3), 33);
  // The factor counts in 4096ths, so 2048 halves. For y, -1 x 2048 = -2048, and shifting that
  // right by 12 gives -1 where a division would give 0.
  Vector4s s(4096, -1, 8192);
  EXPECT_TRUE(Is(s.Scale(2048), 2048, -1, 4096));  // shifts floor
  Vector4s a(1, 5, -3);
  EXPECT_TRUE(Is(a.GetMin(Vector4s(2, -5, -3)), 1, -5, -3));
  EXPECT_TRUE(Is(a.GetMax(Vector4s(9, 0, -4)), 9, 0, -3));
  // The cross product is shifted down by 12 to keep two unit vectors' product at unit length: 4096
  // x 4096 / 4096 = 4096. The next line's product of -1 floors to -1 instead of vanishing.
  EXPECT_TRUE(Is(Vector4s(4096, 0, 0).CrossShift(Vector4s(0, 4096, 0)), 0, 0, 4096));
  EXPECT_TRUE(Is(Vector4s(1, 0, 0).CrossShift(Vector4s(0, -1, 0)), 0, 0, -1));
}

TEST(Vector4s, Normalize) {
  struct Case {
    Vector4s in;
    Vector4s out;
  };
  // Each component becomes component x 4096 / root, truncated toward zero: 3 x 4096 / 5 = 2457.6
  // gives 2457. The root's error carries over, so -40000 x 4096 / 39988 gives -4097, and (2, 2, 0)
  // comes out longer than a unit vector. A zero vector stays zero.
  const Case cases[] = {
      {{40000, 0, 0}, {4096, 0, 0}},   // clamped to 35,000, whose table root is 34,996
      {{-40000, 0, 0}, {-4097, 0, 0}}, // not clamped; the table root of 1.6e9 is 39,988
      {{0, 0, 0}, {0, 0, 0}},
      {{3, 4, 0}, {2457, 3276, 0}},
      {{-3, 4, 0}, {-2457, 3276, 0}},  // the quotient truncates
      {{2, 2, 0}, {4096, 4096, 0}},    // the table root of 8 is 2
  };
  for (const Case& c : cases) {
    // Normalize works in place, so a copy keeps the input for the message.
    Vector4s v = c.in;
    v.Normalize();
    EXPECT_TRUE(Is(v, c.out.x, c.out.y, c.out.z)) << c.in.x << " " << c.in.y << " " << c.in.z;
  }
}

// SafeLength scales by the largest component before squaring, while Length squares directly.
// Length's unsigned 32-bit sum wraps once the true length reaches 65,536, so longer vectors need
// SafeLength.
TEST(Vector4s, LengthsWithAndWithoutLargeProducts) {
  EXPECT_EQ(Vector4s(3, 4, 0).Length(), 5);
  EXPECT_EQ(Vector4s(3, 4, 0).SafeLength(), 5);
  // M = 40,000: components scale to 3072 and 4096, their root is 5120.
  EXPECT_EQ(Vector4s(30000, 40000, 0).SafeLength(), 50000);
  EXPECT_EQ(Vector4s(0, -30000, 40000).SafeLength(), 50000);
  // 1,000,000,000 / 4096 truncates to 244,140, and 244,140 x 4096 is 999,997,440: the lost
  // remainder is the price of staying within 32 bits. INT_MIN, which has no positive int
  // counterpart, comes out as 524,287 x 4096.
  EXPECT_EQ(Vector4s(1000000000, 0, 0).SafeLength(), 999997440);
  EXPECT_EQ(Vector4s(INT_MIN, 0, 0).SafeLength(), 2147479552);
  // Length sums in 32 bits read as unsigned: 2.5e9 still measures.
  EXPECT_EQ(Vector4s(30000, 40000, 0).Length(), 49998);
}

// The Safe forms return false for a zero vector and leave it unchanged, so a caller can tell that
// there was no direction to scale.
TEST(Vector4s, SafeNormalizeAndResize) {
  Vector4s z;
  EXPECT_FALSE(z.SafeNormalize());
  EXPECT_FALSE(z.SafeResize(10));
  EXPECT_TRUE(Is(z, 0, 0, 0));

  Vector4s v(30000, 40000, 0);
  EXPECT_TRUE(v.SafeNormalize());
  EXPECT_TRUE(Is(v, 2457, 3276, 0));
  Vector4s big(1000000000, 0, 0);
  EXPECT_TRUE(big.SafeNormalize());
  EXPECT_TRUE(Is(big, 4096, 0, 0));

  struct Case {
    Vector4s in;
    int n;
    Vector4s out;
  };
  // The order of multiplying and dividing depends on the sizes. 10 x 3 / 5 = 6 keeps precision for
  // small values. 10 x 1,000,000,000 would overflow an int, so there the division comes first:
  // 1,000,000,000 / 999,997,440 = 1, then times 10.
  const Case cases[] = {
      {{3, 4, 0}, 10, {6, 8, 0}},                  // small n: n x v / L
      {{3, 4, 0}, 100000, {60000, 80000, 0}},      // large n: v x (n / L)
      {{1000000000, 0, 0}, 10, {10, 0, 0}},        // large v: n x (v / L)
  };
  for (const Case& c : cases) {
    Vector4s r = c.in;
    EXPECT_TRUE(r.SafeResize(c.n));
    EXPECT_TRUE(Is(r, c.out.x, c.out.y, c.out.z)) << c.n;
  }
  Vector4s r(3, 4, 0);
  EXPECT_TRUE(Is(r.Resize(10), 6, 8, 0));
  Vector4s zero;
  EXPECT_TRUE(Is(zero.Resize(10), 0, 0, 0));
}

// The axis need not be a unit vector: along (7, 0, 0) the projection is 700 / 49 x 7 = 100. The
// reflexion is twice the projection minus the vector, a mirror about the axis line and not off a
// plane.
TEST(Vector4s, ProjectionAndReflexion) {
  Vector4s p;
  EXPECT_TRUE(Is(p.GetProjection(Vector4s(100, 50, 0), Vector4s(7, 0, 0)), 100, 0, 0));
  Vector4s r;
  EXPECT_TRUE(Is(r.GetReflexion(Vector4s(100, 50, 0), Vector4s(7, 0, 0)), 100, -50, 0));
  Vector4s self(100, 50, 0);
  // The object is also the argument here, so its components must be read before they are
  // overwritten.
  EXPECT_TRUE(Is(self.GetReflexion(self, Vector4s(0, 3, 0)), -100, 50, 0));
}

// The axis of largest magnitude wins whatever its sign. A tie goes to the lower index, which also
// makes the zero vector answer 0.
TEST(Vector4s, MainAxis) {
  struct Case {
    Vector4s v;
    int axis;
  };
  const Case cases[] = {{{5, -5, 5}, 0}, {{1, 5, 5}, 1}, {{1, -5, 7}, 2}, {{0, 0, 0}, 0}, {{1, -9, 3}, 1}, {{0, 0, -1}, 2}};
  for (const Case& c : cases) EXPECT_EQ(c.v.GetMainAxis(), c.axis) << c.v.x << " " << c.v.y << " " << c.v.z;
}

// A quarter turn, 512, carries +z to +x and leaves y alone.
TEST(Vector4s, RotationAboutTheVertical) {
  EXPECT_TRUE(Is(Vector4s(0, 7, 4096).GetRotatedY(512), 4096, 7, 0));
  // cos 1024 is -4095 (the table's -16383 / 4): a half turn is not quite exact.
  EXPECT_TRUE(Is(Vector4s(123, -9, -4567).GetRotatedY(1024), -123, -9, 4566));
  // Angle 0 must return the input exactly, for large and negative components too.
  const Vector4s any[] = {{0, 0, 0}, {1, 2, 3}, {-77777, 5, 123456}, {-1, -1, -1}};
  for (const Vector4s& v : any) EXPECT_TRUE(Is(v.GetRotatedY(0), v.x, v.y, v.z));
  Vector4s v(0, 7, 4096);
  // SelfRotateY both returns the rotated vector and stores it; the next check covers the stored
  // half.
  EXPECT_TRUE(Is(v.SelfRotateY(512), 4096, 7, 0));
  EXPECT_TRUE(Is(v, 4096, 7, 0));
}

TEST(Vector2s, LengthsAndNormalising) {
  EXPECT_EQ(Vector2s(-3, 4).Length2(), 25);
  EXPECT_EQ(Vector2s(-3, 4).Length(), 5);
  EXPECT_EQ(Vector2s(30000, 40000).SafeLength(), 50000);
  EXPECT_EQ(Vector2s(32768, 0).SafeLength(), 32768);  // first value past the direct branch
  Vector2s n(3, 4);
  EXPECT_TRUE(Is(n.Normalize(), 2457, 3276));
  Vector2s zero;
  EXPECT_TRUE(Is(zero.Normalize(), 0, 0));
  EXPECT_FALSE(zero.SafeNormalize());
  EXPECT_FALSE(zero.SafeResize(5));
  Vector2s r(3, 4);
  EXPECT_TRUE(Is(r.Resize(10), 6, 8));
  Vector2s s(30000, 40000);
  EXPECT_TRUE(s.SafeNormalize());
  EXPECT_TRUE(Is(s, 2457, 3276));
  Vector2s t(3, 4);
  EXPECT_TRUE(t.SafeResize(100000));
  EXPECT_TRUE(Is(t, 60000, 80000));
}

TEST(Vector2s, RotationAndSides) {
  // The same turn as GetRotatedY with y in the place of z: (0, 4096) goes to (4096, 0).
  EXPECT_TRUE(Is(Vector2s(4096, 0).GetRotated(512), 0, -4096));
  EXPECT_TRUE(Is(Vector2s(0, 4096).GetRotated(512), 4096, 0));
  EXPECT_TRUE(Is(Vector2s(-5, 9).GetRotated(0), -5, 9));
  Vector2s v(4096, 0);
  v.SelfRotate(512);
  EXPECT_TRUE(Is(v, 0, -4096));
  // The sign of the cross product decides: 1 x 1 is positive and not right, -1 is right. Zero, for
  // collinear vectors, counts as right.
  EXPECT_FALSE(Vector2s::RightSide(Vector2s(1, 0), Vector2s(0, 1)));
  EXPECT_TRUE(Vector2s::RightSide(Vector2s(1, 0), Vector2s(0, -1)));
  EXPECT_TRUE(Vector2s::RightSide(Vector2s(1, 0), Vector2s(2, 0)));
}

// Both segments must run from lower to higher x, with equal x allowed, as in the fourth point pair
// of the third case. Shared end points count as meeting, while parallel segments do not meet even
// when they overlap. The swapped call checks that the order of the segments does not matter.
TEST(Vector2s, SegmentIntersection) {
  struct Case {
    Vector2s a, b, c, d;
    bool meet;
  };
  const Case cases[] = {
      {{0, 0}, {10, 10}, {0, 10}, {10, 0}, true},   // crossing
      {{0, 0}, {5, 5}, {5, 5}, {10, 0}, true},      // touching at an end point
      {{0, 0}, {10, 0}, {5, -5}, {5, 0}, true},     // end on the other's interior
      {{0, 0}, {10, 0}, {0, 1}, {10, 1}, false},    // parallel
      {{0, 0}, {10, 0}, {5, 0}, {15, 0}, false},    // collinear overlap: parallel too
      {{0, 0}, {4, 4}, {5, 0}, {9, 1}, false},      // apart
      {{0, 0}, {4, 4}, {0, 10}, {10, 0}, false},    // would cross beyond a's end
  };
  kvtest::LogCapture log;
  for (const Case& c : cases) {
    EXPECT_EQ(Vector2s::Intersect(c.a, c.b, c.c, c.d), c.meet) << c.a.x << "," << c.a.y << " " << c.c.x << "," << c.c.y;
    EXPECT_EQ(Vector2s::Intersect(c.c, c.d, c.a, c.b), c.meet) << "swapped";
  }
  EXPECT_EQ(log.Count("ASSERT"), 0);
  // Given right to left: logs, then still answers.
  EXPECT_TRUE(Vector2s::Intersect(Vector2s(10, 10), Vector2s(0, 0), Vector2s(0, 10), Vector2s(10, 0)));
  EXPECT_EQ(log.Count("ASSERT", "src/Physics/Vector4s: Intersect: 642"), 1);
}

// Components scale to 65536 with truncation: 3 x 65536 / 5 = 39321.6 gives 39321. A zero
// quaternion has no direction and stays zero.
TEST(Quat4s, NormaliseToTheTypesUnit) {
  Quat4s q(0, 0, 0, 2);
  q.Normalize();
  EXPECT_EQ(q, Quat4s(0, 0, 0, 65536));
  Quat4s r(3, 0, 4, 0);
  r.Normalize();
  EXPECT_EQ(r, Quat4s(39321, 0, 52428, 0));
  Quat4s unit(0, 65536, 0, 0);
  unit.Normalize();
  EXPECT_EQ(unit, Quat4s(0, 65536, 0, 0));
  Quat4s zero;
  zero.Normalize();
  EXPECT_EQ(zero, Quat4s());
}

TEST(Quat4s, BlendAlongTheShorterArc) {
  const Quat4s id(0, 0, 0, 65536);
  const Quat4s quarterZ(0, 0, 46341, 46341);  // 90 degrees about z
  // At one half, spherical and linear blending give the same rotation once the linear result is
  // brought back to unit length, so one pair of expected values serves both.
  for (bool spherical : {true, false}) {
    Quat4s half;
    Quat4s::Lerp(spherical, id, quarterZ, 0.5f, half);
    EXPECT_EQ(half.x, 0);
    EXPECT_EQ(half.y, 0);
    EXPECT_NEAR(half.z, 25080, 2) << spherical;  // 45 degrees: sin 22.5, cos 22.5
    EXPECT_NEAR(half.w, 60547, 2) << spherical;
    Quat4s viaNegated;
    // Negating a quaternion keeps its rotation but makes its dot product with id negative. The
    // blend has to flip one side, or it would go the long way round.
    Quat4s::Lerp(spherical, id, Quat4s(0, 0, -46341, -46341), 0.5f, viaNegated);
    EXPECT_EQ(viaNegated, half);
  }
  Quat4s start;
  Quat4s::Lerp(true, id, quarterZ, 0.0f, start);
  EXPECT_EQ(start, id);
  Quat4s end;
  Quat4s::Lerp(true, id, quarterZ, 1.0f, end);
  EXPECT_NEAR(end.z, 46341, 1);
  EXPECT_NEAR(end.w, 46341, 1);
}

TEST(VectorGeometry, PointToLineDistance) {
  EXPECT_EQ(PointRayDist2(Vector4s(0, 0, 0), Vector4s(10, 0, 0), Vector4s(5, 3, 4)), 25);
  // The second argument is a direction, not a second point. When it is zero the result is the
  // squared distance to the first point: 0 + 9 + 16 = 25.
  EXPECT_EQ(PointRayDist2(Vector4s(1, 1, 1), Vector4s(0, 0, 0), Vector4s(1, 4, 5)), 25);
}

TEST(VectorGeometry, RayPlaneIntersectionOverTheThreeScales) {
  const Vector4s point(0, 0, 0), up(0, 4096, 0);
  struct Case {
    Vector4s origin, dir;
  };
  // num below 2^15, between 2^15 and 2^23, and above: each meets y = 0 halfway.
  const Case cases[] = {{{0, 5, 0}, {0, -10, 0}}, {{0, 100, 0}, {0, -200, 0}}, {{0, 10000, 0}, {0, -20000, 0}},
                        {{0, -100, 0}, {0, 200, 0}}};
  for (const Case& c : cases) {
    // Starting at 9 shows that the function wrote the zeros.
    Vector4s out(9, 9, 9);
    ASSERT_TRUE(RayPlaneInter(point, up, c.origin, c.dir, out)) << c.origin.y;
    EXPECT_TRUE(Is(out, 0, 0, 0)) << c.origin.y;
  }
  Vector4s out;
  // The hit lies at twice dir: x = 40 + 2 x 64 = 168, y = 64 - 2 x 32 = 0. The line is not cut off
  // at the end of dir.
  ASSERT_TRUE(RayPlaneInter(point, up, Vector4s(40, 64, -40), Vector4s(64, -32, 64), out));
  EXPECT_TRUE(Is(out, 168, 0, 88));
  EXPECT_FALSE(RayPlaneInter(point, up, Vector4s(0, 5, 0), Vector4s(7, 0, 3), out));  // parallel
}

TEST(VectorGeometry, NearlyParallelToAFarPlaneIsNoIntersection) {
  // The shifted divisors are 0 here; the quotient must not be taken.
  Vector4s out(1, 2, 3);
  EXPECT_FALSE(RayPlaneInter(Vector4s(), Vector4s(0, 4096, 0), Vector4s(0, 10000, 0), Vector4s(100, 1, 0), out));
  EXPECT_FALSE(RayPlaneInter(Vector4s(), Vector4s(0, 4096, 1), Vector4s(0, 100, 0), Vector4s(0, 0, 50), out));
  EXPECT_FALSE(RayPlaneInter(Vector4s(), Vector4s(0, 4096, 0), Vector4s(0, -10000, 0), Vector4s(100, -1, 0), out));
  // A refused intersection leaves out as it was.
  EXPECT_TRUE(Is(out, 1, 2, 3));
}

namespace {
// A triangle in the ground plane facing up.
struct GroundTriangle : ::testing::Test {
  // Covers x and z from 0 up to x + z = 1000, so (500, 500) lies on the slanted edge and (900,
  // 900) outside.
  const Vector4s a{0, 0, 0}, b{1000, 0, 0}, c{0, 0, 1000}, normal{0, 4096, 0};
};
}  // namespace

TEST_F(GroundTriangle, SegmentThroughTheTriangle) {
  struct Case {
    Vector4s origin, dir;
    bool twoSided, hit;
  };
  // dir is the whole segment, not just a heading: from y = 100, a dir of -50 ends at 50 and
  // misses. One-sided tests accept segments running against the normal.
  const Case cases[] = {
      {{100, 100, 100}, {0, -200, 0}, false, true},
      {{100, 100, 100}, {50, -200, 20}, false, true},
      {{900, 100, 900}, {0, -200, 0}, false, false},    // outside
      {{500, 100, 500}, {0, -200, 0}, false, true},     // on an edge
      {{0, 100, 0}, {0, -200, 0}, false, true},         // through a corner
      {{100, 100, 100}, {0, -50, 0}, false, false},     // stops above
      {{100, -100, 100}, {0, 200, 0}, false, false},    // from behind, one-sided
      {{100, -100, 100}, {0, 200, 0}, true, true},      // from behind, two-sided
      {{0, 10000, 0}, {100, 1, 0}, true, false},        // nearly parallel, far away
      {{100, 100, 100}, {100, 0, 0}, true, false},      // parallel
  };
  for (const Case& k : cases)
    EXPECT_EQ(RaytriangleIntersect(a, b, c, normal, k.origin, k.dir, k.twoSided), k.hit)
        << k.origin.x << " " << k.origin.y << " " << k.origin.z;
}

// Here the segment is given by its end point, which a hit moves onto the plane. The return value
// is the squared distance from the start: 100 units give 10000, 200 give 40000. A miss returns
// INT_MAX and leaves the end where it was.
TEST_F(GroundTriangle, HitPointMovesTheEnd) {
  Vector4s end(100, -100, 100);
  EXPECT_EQ(FindRaytriangleIntersectionPoint(a, b, c, normal, Vector4s(100, 100, 100), end, false), 10000);
  EXPECT_TRUE(Is(end, 100, 0, 100));

  Vector4s below(100, 100, 100);
  EXPECT_EQ(FindRaytriangleIntersectionPoint(a, b, c, normal, Vector4s(100, -200, 100), below, true), 40000);
  EXPECT_TRUE(Is(below, 100, 0, 100));

  Vector4s miss(900, -100, 900);
  EXPECT_EQ(FindRaytriangleIntersectionPoint(a, b, c, normal, Vector4s(900, 100, 900), miss, false), INT_MAX);
  EXPECT_TRUE(Is(miss, 900, -100, 900));
  Vector4s behind(100, 100, 100);
  EXPECT_EQ(FindRaytriangleIntersectionPoint(a, b, c, normal, Vector4s(100, -100, 100), behind, false), INT_MAX);
  Vector4s far(100, 9999, 0);
  EXPECT_EQ(FindRaytriangleIntersectionPoint(a, b, c, normal, Vector4s(0, 10000, 0), far, true), INT_MAX);
}
