/*
 * Checks the 2D and 3D vector and quaternion arithmetic against hand-worked values, mostly within
 * a small tolerance. Besides plain results it pins down the edge behaviour callers depend on:
 * near-zero lengths, division by zero, a destination that is also an operand, signed angles and
 * distances, and quaternions of opposite sign. The last two tests tie vectors to other services,
 * loading one from an in-memory asset and filling one from the general random stream while the
 * in-game stream stays put.
 */
#include "Lib3D/Vector.h"

#include <gtest/gtest.h>

#include "IO/File_CNT.h"
#include "Random.h"
#include "content/ByteWriter.h"
#include "support/MemoryAssets.h"

#include <cmath>

#include "support/LogCapture.h"

namespace {
constexpr float kPi = 3.14159265f;
}

TEST(Vector, NormalizeDividesButScalesVectorsTooShortToDivide) {
  // Lengths of 0.000005 and 0.00002 fall on either side of the cutoff. Below it the vector is
  // multiplied by its length, giving 2.5e-11, which the 1e-6 tolerance still tells apart from an
  // unchanged 5e-6.
  struct Case { Vector3d in, out; } cases[] = {
      {{3, 0, 4}, {0.6f, 0, 0.8f}},
      {{0.000005f, 0, 0}, {0.000005f * 0.000005f, 0, 0}},  // shrinks instead of blowing up
      {{0, 0, 0}, {0, 0, 0}},
      {{0, -0.00002f, 0}, {0, -1, 0}},
  };
  for (const auto& c : cases) {
    Vector3d v = c.in;
    EXPECT_EQ(&v.Normalize(), &v);
    EXPECT_NEAR(v.x, c.out.x, 1e-6f);
    EXPECT_NEAR(v.y, c.out.y, 1e-6f);
    EXPECT_NEAR(v.z, c.out.z, 1e-6f);
    EXPECT_FALSE(std::isnan(v.x) || std::isnan(v.y) || std::isnan(v.z));

    // The 2D vector takes x and z, so the case with only y set becomes a zero vector here and must
    // stay zero.
    Vector2d w(c.in.x, c.in.z);
    w.Normalize();
    EXPECT_NEAR(w.x, c.out.x, 1e-6f);
    EXPECT_NEAR(w.y, c.out.z, 1e-6f);
  }
  EXPECT_FLOAT_EQ(Vector3d(0.000005f, 0, 0).Normalized().x, 1.0f);  // no guard there
}

TEST(Vector, CrossProductMayOverwriteAnOperand) {
  Vector3d a(1, 0, 0), b(0, 1, 0);
  // The result may be stored only once all components are computed. Writing x first would replace
  // a.x with 0, and z = a.x * b.y - a.y * b.x would then give 0 instead of 1.
  a.CrossProduct(a, b);
  EXPECT_EQ(a, Vector3d(0, 0, 1));
  Vector3d c(0, 1, 0), d(0, 0, 1);
  d.CrossProduct(c, d);
  EXPECT_EQ(d, Vector3d(1, 0, 0));
}

TEST(Vector, DividingByZeroIsReportedAndStillDone) {
  kvtest::LogCapture log;
  Vector3d v = Vector3d(1, 2, 3) / 2.0f;
  EXPECT_EQ(v, Vector3d(0.5f, 1, 1.5f));
  EXPECT_EQ(log.Count("ASSERT"), 0);
  v = Vector3d(1, 0, 0) / 0.0f;
  // One report covers the whole vector, not one per component. Only x is checked for infinity, as
  // 0 / 0 makes y and z NaN.
  EXPECT_EQ(log.Count("ASSERT", "src/Lib3D/Vector"), 1);
  EXPECT_TRUE(std::isinf(v.x));
}

TEST(Vector2d, SegmentIntersection) {
  struct Case {
    Vector2d p1, p2, p3, p4;
    bool hit;
    Vector2d at;
  } cases[] = {
      {{0, 0}, {2, 0}, {1, -1}, {1, 3}, true, {1, 0}},
      {{0, 0}, {2, 0}, {2, 0}, {2, 5}, true, {2, 0}},     // endpoint touches
      {{0, 0}, {2, 0}, {0, 1}, {2, 1}, false, {}},        // parallel
      {{0, 0}, {2, 0}, {1, 1}, {1, 3}, false, {}},        // crossing point beyond p3-p4
      {{0, 0}, {2, 2}, {0, 2}, {2, 0}, true, {1, 1}},
      {{0, 0}, {1, 0}, {3, -1}, {3, 1}, false, {}},       // beyond p1-p2
  };
  for (const auto& c : cases) {
    // The output is compared only on a hit; a miss promises nothing about its contents.
    Vector2d out(-99, -99);
    EXPECT_EQ(Vector2d::SegIntersect(c.p1, c.p2, c.p3, c.p4, out), c.hit);
    if (c.hit) {
      EXPECT_NEAR(out.x, c.at.x, 1e-6f);
      EXPECT_NEAR(out.y, c.at.y, 1e-6f);
    }
  }
}

TEST(Vector2d, AnglesAndRotation) {
  EXPECT_NEAR(Vector2d::AngleBetween(Vector2d(1, 0), Vector2d(0, 1)), kPi / 2, 1e-6f);
  // The angle is signed, from the first vector to the second, so swapping the arguments flips it.
  EXPECT_NEAR(Vector2d::AngleBetween(Vector2d(0, 1), Vector2d(1, 0)), -kPi / 2, 1e-6f);
  Vector2d p(2, 0);
  Vector2d::RotateAsPoint(p, kPi / 2);
  EXPECT_NEAR(p.x, 0, 1e-6f);
  EXPECT_NEAR(p.y, 2, 1e-6f);
}

TEST(Vector3d, PointToSegmentAndLine) {
  const Vector3d a(0, 0, 0), b(10, 0, 0);
  // The output is the offset from the nearest point of the segment to p, not that point: (12, 2,
  // 0) is nearest to b, leaving (2, 2, 0).
  struct Case { Vector3d p, out; } cases[] = {
      {{-3, 1, 0}, {-3, 1, 0}},  // before a
      {{12, 2, 0}, {2, 2, 0}},   // beyond b
      {{4, 3, 1}, {0, 3, 1}},    // over the segment
  };
  for (const auto& c : cases) {
    Vector3d out;
    Vector3d::PointSegmentDistance(a, b, c.p, out);
    EXPECT_NEAR(out.x, c.out.x, 1e-6f);
    EXPECT_NEAR(out.y, c.out.y, 1e-6f);
    EXPECT_NEAR(out.z, c.out.z, 1e-6f);
  }
  EXPECT_FLOAT_EQ(Vector3d::PointLineDistance(a, b, Vector3d(5, 3, 0)), 3.0f);
  // The distance is signed by the side of the line; take its absolute value where only the length
  // matters.
  EXPECT_FLOAT_EQ(Vector3d::PointLineDistance(a, b, Vector3d(5, -2, 0)), -2.0f);
}

TEST(Quat, DefaultIsZeroAndProductsAreHamiltonProducts) {
  // A default quaternion is all zeros and not the identity rotation, which is (0, 0, 0, 1).
  const Quat z;
  EXPECT_EQ(z, Quat(0, 0, 0, 0));
  const Quat i(1, 0, 0, 0), j(0, 1, 0, 0), k(0, 0, 1, 0);
  EXPECT_EQ(i * j, k);
  EXPECT_EQ(j * i, -k);
  EXPECT_EQ(j * k, i);
  EXPECT_EQ(i * i, Quat(0, 0, 0, -1));
  EXPECT_EQ(~Quat(1, 2, 3, 4), Quat(-1, -2, -3, 4));
  Quat q(1, 2, 3, 4);
  const Quat copy = (q *= 2.0f);
  EXPECT_EQ(copy, Quat(2, 4, 6, 8));
  EXPECT_FLOAT_EQ(Quat(1, 2, 2, 4).Module(), 5.0f);

  // A quarter turn about z takes x to y.
  const Quat r(Vector3d(0, 0, 3), kPi / 2);
  // The axis was given with length 3, yet the turned vector keeps length 1: the axis length must
  // not scale the rotation.
  const Vector3d v = r.rotate(Vector3d(1, 0, 0));
  EXPECT_NEAR(v.x, 0, 1e-6f);
  EXPECT_NEAR(v.y, 1, 1e-6f);
  EXPECT_NEAR(r.getYaw(), kPi / 2, 1e-3f);
}

TEST(Quat, LerpTakesTheShorterArcAndNormalises) {
  const Quat a(0, 0, 0, 2);  // not unit
  // Components hold the sine and cosine of half the angle, so this is a 1-radian turn about z.
  const Quat b(0, 0, std::sin(0.5f), std::cos(0.5f));
  for (bool slerp : {false, true}) {
    Quat out;
    Quat::Lerp(slerp, a, b, 0.0f, out);
    EXPECT_NEAR(out.w, 1, 1e-6f);
    Quat::Lerp(slerp, a, b, 1.0f, out);
    EXPECT_NEAR(out.z, b.z, 1e-6f);
    EXPECT_NEAR(out.w, b.w, 1e-6f);
    // b's opposite is the same rotation: the result is -b, not a long way round.
    Quat::Lerp(slerp, a, -b, 1.0f, out);
    EXPECT_NEAR(out.z, b.z, 1e-6f);
    EXPECT_NEAR(out.w, b.w, 1e-6f);
  }
  // Slerp halfway between identity and a 2-radian turn is the 1-radian turn.
  const Quat c(0, std::sin(1.0f), 0, std::cos(1.0f));
  Quat half;
  Quat::Lerp(true, Quat(0, 0, 0, 1), c, 0.5f, half);
  EXPECT_NEAR(half.y, std::sin(0.5f), 1e-5f);
  EXPECT_NEAR(half.w, std::cos(0.5f), 1e-5f);
  Quat third;
  Quat::Lerp(true, Quat(0, 0, 0, 1), c, 1.0f / 3.0f, third);
  // atan2 recovers the half angle: a third of the way to 1 radian is 1/3, which a normalised
  // straight blend would miss.
  EXPECT_NEAR(std::atan2(third.y, third.w), 1.0f / 3.0f, 1e-5f);
}

TEST(Vector3d, LoadReadsThreeLittleEndianSingles) {
  content::ByteWriter w;
  w.f32(1.5f);
  w.f32(-2.0f);
  w.f32(1024.25f);
  kvtest::MemoryAssets assets;
  assets.Add("vec.bin", w.data());
  LZMAFile* file = LZMAFile::Open("vec.bin");
  ASSERT_NE(file, nullptr);
  Vector3d v;
  v.Load(file);
  // Exact comparison is fine because all three values have exact binary representations.
  EXPECT_EQ(v.x, 1.5f);
  EXPECT_EQ(v.y, -2.0f);
  EXPECT_EQ(v.z, 1024.25f);
  EXPECT_EQ(file->ftell(), 12u);
  LZMAFile::Close(file);
}

TEST(Vector3d, SetRandDrawsXYZFromTheGeneralStream) {
  setRand(0);
  // The declarators are evaluated left to right, so the draws happen in the x, y, z order that
  // SetRand has to match.
  const float x = getRand(0.0f, 10.0f), y = getRand(0.0f, 10.0f), z = getRand(0.0f, 10.0f);
  setRand(0);
  setRandInGame(77);
  Vector3d v;
  v.SetRand(0.0f, 10.0f);
  EXPECT_EQ(v.x, x);
  EXPECT_EQ(v.y, y);
  EXPECT_EQ(v.z, z);
  // This must still be the first step after seed 77: 77 * 1664525 + 1013904223 = 1142072648, and
  // the shift leaves 17426. A draw by SetRand from this stream would have moved it on.
  EXPECT_EQ(getRandInGame(), static_cast<int>((77u * 1664525u + 1013904223u) >> 16));  // untouched
}
