// Curve kinds, the knot search and bases, and the quaternion operations.
#include "Lib3D/Animation/gxCurve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Lib3D/Matrix.h"

namespace {

const std::vector<float> kCubicKnots = {0, 0, 0, 0, 1, 1, 1, 1};
const std::vector<float> kCubicPts = {0, 0, 8, 16, 24, 8, 32, 40};  // 4 points of 2

TEST(gxCurveTest, ClampedCubicEndsAtItsPointsAndBlendsBetween) {
  gxBSpline c(2, 3, 4, kCubicKnots.data(), kCubicPts.data());
  struct Case {
    float t, x, y;
  } cases[] = {
      {0.0f, 0, 0},
      {1.0f, 32, 40},
      {0.5f, (0 + 3 * 8 + 3 * 24 + 32) / 8.0f, (0 + 3 * 16 + 3 * 8 + 40) / 8.0f},
      {-1.0f, 0, 0},  // before the domain: its start
      {2.0f, 32, 40}, // after it: its end
  };
  for (const Case& k : cases) {
    float out[2];
    c.eval(k.t, out);
    EXPECT_NEAR(out[0], k.x, 1e-5) << k.t;
    EXPECT_NEAR(out[1], k.y, 1e-5) << k.t;
  }
  int first, span;
  c.getIndices(1.0f, first, span);
  EXPECT_EQ(span, 3);
  EXPECT_EQ(first, 0);
}

TEST(gxCurveTest, BasesSumToOneAndTheCumulativeFormStartsAtOne) {
  const float knots[] = {0, 0, 0, 0.3f, 0.6f, 1, 1, 1};  // quadratic, 5 points
  const float pts[5 * 4] = {};
  gxBSpline plain(4, 2, 5, knots, pts);
  gxBSplineExpQuat cum(4, 2, 5, knots, pts);
  for (float t : {0.0f, 0.1f, 0.3f, 0.45f, 0.99f, 1.0f}) {
    int first, span;
    plain.getIndices(t, first, span);
    const float* b = plain.getBases(t, first, span);
    const float b0 = b[0], b1 = b[1], b2 = b[2];
    EXPECT_NEAR(b0 + b1 + b2, 1.0f, 1e-6) << t;
    const float* c = cum.getBases(t, first, span);
    EXPECT_NEAR(c[0], 1.0f, 1e-6) << t;
    EXPECT_NEAR(c[1], b1 + b2, 1e-6) << t;
    EXPECT_NEAR(c[2], b2, 1e-6) << t;
  }
}

TEST(gxCurveTest, RepeatedKnotsGiveNoNaN) {
  const float knots[] = {0, 0, 0.5f, 0.5f, 1, 1};  // degree 1, 4 points, a double knot
  const float pts[] = {1, 2, 3, 4};
  gxBSpline c(1, 1, 4, knots, pts);
  // The knot search skips the empty span at 0.5 (the smallest span whose next knot lies past
  // t), so the curve runs 1 -> 2 on the first half and 3 -> 4 on the second; t = 1 takes
  // the last span.
  const struct {
    float t, value;
  } cases[] = {{0.0f, 1.0f}, {0.25f, 1.5f}, {0.5f, 3.0f}, {0.75f, 3.5f}, {1.0f, 4.0f}};
  for (const auto& k : cases) {
    float out = -1;
    c.eval(k.t, &out);
    EXPECT_FALSE(std::isnan(out)) << k.t;
    EXPECT_FLOAT_EQ(out, k.value) << k.t;
  }
}

TEST(gxCurveTest, QuaternionOperations) {
  float q[4] = {0, 0, 0, 1};
  qLog(q);
  for (float v : q) EXPECT_EQ(v, 0.0f);
  qExp(q);
  EXPECT_EQ(q[3], 1.0f);
  EXPECT_EQ(q[0], 0.0f);

  // Log and exp are inverse on a unit quaternion.
  const float s = std::sin(0.4f), co = std::cos(0.4f);
  float r[4] = {s, 0, 0, co};
  qLog(r);
  EXPECT_NEAR(r[0], 0.4f, 1e-6);
  qExp(r);
  EXPECT_NEAR(r[0], s, 1e-6);
  EXPECT_NEAR(r[3], co, 1e-6);

  float a[4] = {0.1f, 0.2f, 0.3f, 0.9f}, neg[4] = {-0.1f, -0.2f, -0.3f, -0.9f};
  qMakeClosest(a, neg);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(a[i], neg[i]);

  float u[4] = {0.5f, 0.5f, 0.5f, 0.5f};
  qFastNormalize(u);
  EXPECT_NEAR(u[0], 0.5f * 0.99964f, 1e-5);

  float zero[4] = {0, 0, 0, 0};
  qMap(zero);  // no direction: the identity, not a NaN
  EXPECT_EQ(zero[3], 1.0f);

  // i j = k; conj(i) i = 1.
  const float i[4] = {1, 0, 0, 0}, j[4] = {0, 1, 0, 0};
  float k[4];
  qMulAB(k, i, j);
  EXPECT_EQ(k[2], 1.0f);
  qMulInvAB(k, i, i);
  EXPECT_EQ(k[3], 1.0f);
}

TEST(gxCurveTest, RotationKindsGiveUnitQuaternions) {
  const float knots[] = {0, 0, 1, 1};
  // Two points of a quarter turn about z, as 4-vectors that qMap turns into rotations.
  const float pts[] = {0, 0, 0, 1, 0, 0, std::sin(0.3927f), std::cos(0.3927f)};
  const float offset[] = {0, 0, std::sin(0.3927f), std::cos(0.3927f)};
  gxBSplineQuat quat(4, 1, 2, knots, pts);
  gxBSplineQuatOffset off(4, 1, 2, knots, pts, offset);
  const float unit[] = {0, 0, 0, 1, 0, 0, std::sin(0.7854f), std::cos(0.7854f)};
  gxBSplineExpQuat expq(4, 1, 2, knots, unit);
  float q[4];
  expq.eval(0.5f, q);  // half way along the geodesic: an eighth of a turn
  EXPECT_NEAR(q[2], std::sin(0.3927f), 1e-5);
  quat.eval(1.0f, q);
  EXPECT_NEAR(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3], 1.0f, 2e-3);
  off.eval(0.0f, q);  // the inverse offset times the mapped first point
  EXPECT_NEAR(q[2], std::sin(0.3927f) * 0.99964f, 1e-4);
}

TEST(gxCurveTest, LookAtWithPerpendicularAimKeepsAimAtRightAnglesToUp) {
  CMatrix cam;
  cam.SetTranslation(10, 5, 7);
  Vector3d target(0, 0, 0);
  CMatrix out;
  gxLookAtCurve c(gxLookAtCurve::FLAG_WORLD_UP | gxLookAtCurve::FLAG_PERPENDICULAR, 1, 2, 2);
  c.compute(&cam, &out, target);
  // Columns: axis 1 aims at the camera in the ground plane, axis 2 stays world up.
  const Vector3d aim(out[1], out[5], out[9]), up(out[2], out[6], out[10]);
  EXPECT_NEAR(Vector3d::Dot(aim, up), 0.0f, 1e-6);
  EXPECT_NEAR(up.z, 1.0f, 1e-6);
  EXPECT_NEAR(aim.x, 10 / std::sqrt(125.0f), 1e-5);
  EXPECT_EQ(out[3], 0.0f);
}

}  // namespace
