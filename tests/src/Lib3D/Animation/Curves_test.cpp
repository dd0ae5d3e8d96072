/*
 * Checks complex numbers, polynomial root finding and Bezier curves in two and three dimensions
 * against values worked out by hand or by a slower numeric method. The helpers build a polynomial
 * from a coefficient list, collect its roots in a vector and compare results within a tolerance.
 * Root tests go from exact small cases to ranged searches, zero leading coefficients and a NaN
 * that stops the iteration. Curve tests cover length, nearest point, derivatives and deviation
 * from a straight segment, along with degenerate curves whose results are fixed by convention.
 */
#include "Lib3D/Animation/Curves.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "support/LogCapture.h"

namespace {

gxPolynomial Poly(std::vector<float> coefsLowFirst) {
  // The degree is one less than the number of coefficients, and c[i] belongs to x^i. {-6, 11, -6,
  // 1} therefore becomes x^3 - 6x^2 + 11x - 6.
  gxPolynomial p(static_cast<int>(coefsLowFirst.size()) - 1);
  for (size_t i = 0; i < coefsLowFirst.size(); ++i) p.c[i] = coefsLowFirst[i];
  return p;
}

std::vector<float> Roots(const gxPolynomial& p) {
  float out[gxPolynomial::kMaxDegree + 1] = {};
  const int n = p.computeRoots(out);
  // A negative count is treated as no roots, because a negative length would make the vector's
  // iterator range invalid.
  return std::vector<float>(out, out + std::max(n, 0));
}

std::vector<float> Sorted(std::vector<float> v) {
  std::sort(v.begin(), v.end());
  return v;
}

void ExpectNear(const std::vector<float>& got, const std::vector<float>& want, float tol = 1e-3f) {
  // The fatal check leaves this helper when the sizes differ, so the loop can't index past the
  // shorter vector. It doesn't stop the calling test.
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], tol) << "root " << i;
}

void ExpectVec(const Vector3d& got, const Vector3d& want, float tol) {
  EXPECT_NEAR(got.x, want.x, tol);
  EXPECT_NEAR(got.y, want.y, tol);
  EXPECT_NEAR(got.z, want.z, tol);
}

}  // namespace

TEST(Complex, SqrtAndInverse) {
  struct Case { gxComplex in, root; } cases[] = {
      {{4, 0}, {2, 0}},
      {{-4, 0}, {0, 2}},
      {{0, 2}, {1, 1}},
      {{0, -2}, {1, -1}},
      {{-3, 4}, {1, 2}},
      {{-3, -4}, {1, -2}},
      {{0.00005f, -0.00005f}, {0, 0}},  // both parts negligible
  };
  for (const auto& c : cases) {
    gxComplex z = c.in;
    // Sqrt works in place and must give the root whose real part is not negative: (1 + 2i)^2 = 1 -
    // 4 + 4i = -3 + 4i, so -3 + 4i yields 1 + 2i and not its negative.
    z.Sqrt();
    EXPECT_NEAR(z.re, c.root.re, 1e-5f) << c.in.re << "," << c.in.im;
    EXPECT_NEAR(z.im, c.root.im, 1e-5f) << c.in.re << "," << c.in.im;
  }
  gxComplex z(3, 4);
  // The inverse is the conjugate over the squared length: (3 - 4i) / (9 + 16).
  z.Inverse();
  EXPECT_NEAR(z.re, 3.0f / 25, 1e-6f);
  EXPECT_NEAR(z.im, -4.0f / 25, 1e-6f);
}

TEST(Polynomial, EvalDerivAndDeflation) {
  gxPolynomial p = Poly({-6, 11, -6, 1});  // (x - 1)(x - 2)(x - 3)
  EXPECT_FLOAT_EQ(p.eval(4.0f), 6.0f);
  const gxComplex pz = p.eval(gxComplex(0, 1));  // i^3 - 6 i^2 + 11 i - 6 = 0 + 10i
  EXPECT_FLOAT_EQ(pz.re, 0.0f);
  EXPECT_FLOAT_EQ(pz.im, 10.0f);

  // The target starts at degree 0, so deriv has to set the degree as well as the coefficients. The
  // result is 3x^2 - 12x + 11, stored lowest power first.
  gxPolynomial d(0);
  p.deriv(&d);
  EXPECT_EQ(d.degree, 2);
  EXPECT_FLOAT_EQ(d.c[0], 11);
  EXPECT_FLOAT_EQ(d.c[1], -12);
  EXPECT_FLOAT_EQ(d.c[2], 3);

  // Dividing by x - 3 from the top gives 1, then -6 + 3 = -3, then 11 - 9 = 2, with remainder -6 +
  // 6 = 0.
  const gxPolynomial q = p.extractRoot(3.0f);  // x^2 - 3x + 2
  ASSERT_EQ(q.degree, 2);
  EXPECT_FLOAT_EQ(q.c[0], 2);
  EXPECT_FLOAT_EQ(q.c[1], -3);
  EXPECT_FLOAT_EQ(q.c[2], 1);

  // (x^2 + 1)(x - 2) = x^3 - 2x^2 + x - 2, deflated by the pair of i.
  gxComplex i(0, 1);
  // A complex root is removed together with its conjugate, which lowers the degree by two and
  // keeps the coefficients real: only x - 2 remains.
  const gxPolynomial lin = Poly({-2, 1, -2, 1}).extractRoot(i);
  ASSERT_EQ(lin.degree, 1);
  EXPECT_FLOAT_EQ(lin.c[0], -2);
  EXPECT_FLOAT_EQ(lin.c[1], 1);
}

TEST(Polynomial, CompressNormalizeAndBounds) {
  gxPolynomial p = Poly({2, -4, 0.00002f});
  p.compress();  // scaled by 4; the top coefficient is negligible
  EXPECT_EQ(p.degree, 1);
  EXPECT_FLOAT_EQ(p.c[0], 0.5f);
  EXPECT_FLOAT_EQ(p.c[1], -1.0f);
  // normalize divides by the leading coefficient, here -1, so the signs flip and the polynomial
  // becomes monic.
  p.normalize();
  EXPECT_FLOAT_EQ(p.c[0], -0.5f);
  EXPECT_FLOAT_EQ(p.c[1], 1.0f);

  gxPolynomial zero = Poly({0, 0, 0});
  zero.compress();
  // Degree -1 stands for the zero polynomial, and the root search must accept it and report
  // nothing.
  EXPECT_EQ(zero.degree, -1);
  EXPECT_TRUE(Roots(zero).empty());

  float lo, hi;
  // The bounds limit the size of the roots. hi is sqrt(194), about 13.9, and lo is 6 / 13.9, about
  // 0.43, so the roots 1, 2 and 3 all lie between them.
  Poly({-6, 11, -6, 1}).boundRoots(lo, hi);
  EXPECT_FLOAT_EQ(hi, std::sqrt(1.0f + 36 + 121 + 36));
  EXPECT_FLOAT_EQ(lo, 6.0f / hi);
  EXPECT_LE(lo, 1.0f);
  EXPECT_GE(hi, 3.0f);
}

TEST(Polynomial, RealRoots) {
  struct Case { std::vector<float> coefs, roots; bool sort; } cases[] = {
      {{1, -2, 1}, {1}, false},            // a double root counts once
      {{1, 0, 1}, {}, false},              // x^2 + 1
      {{0, -1, 0, 1}, {0, -1, 1}, false},  // x^3 - x: 0 first, then the quotient's in order
      {{-6, 11, -6, 1}, {1, 2, 3}, true},
      {{-6, 0, -5, 0, 1}, {-std::sqrt(6.0f), std::sqrt(6.0f)}, true},  // (x^2 + 1)(x^2 - 6)
      {{0, 0, 6, -5, 1}, {0, 2, 3}, true},  // x^2 (x - 2)(x - 3)
      {{3, 2}, {-1.5f}, false},
      {{5}, {}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.coefs));
    std::vector<float> got = Roots(Poly(c.coefs));
    // Rows with sort set to false also fix the order in which roots are returned; the others only
    // fix the set. Repeated roots are listed once, as with the 0 of x^2 (x - 2)(x - 3).
    ExpectNear(c.sort ? Sorted(got) : got, c.roots);
  }
}

TEST(Polynomial, RangedRootsKeepOnlyTheInterval) {
  float out[10];
  const gxPolynomial cubic = Poly({-6, 11, -6, 1});
  const int n = cubic.computeRoots(1.5f, 2.5f, out, 0.0f);
  ExpectNear(std::vector<float>(out, out + n), {2});
  EXPECT_EQ(Poly({0, -1, 0, 1}).computeRoots(0.5f, 2.0f, out, 0.0f), 1);  // 0 lies outside
  EXPECT_FLOAT_EQ(out[0], 1.0f);
  // The root at 0 is subject to the interval like the others: -0.1 to 0.1 keeps it and drops -1
  // and 1, the reverse of the call before.
  EXPECT_EQ(Poly({0, -1, 0, 1}).computeRoots(-0.1f, 0.1f, out, 0.0f), 1);
  EXPECT_FLOAT_EQ(out[0], 0.0f);
  EXPECT_EQ(Poly({-2, 1, 1}).computeRoots_Quadric(0.0f, 5.0f, out), 1);  // -2 and 1
  EXPECT_FLOAT_EQ(out[0], 1.0f);
  EXPECT_EQ(cubic.computeRoots_NonZero(10.0f, 20.0f, out), 0);  // beyond the root bound
}

TEST(Polynomial, ZeroLeadingCoefficientsUseTheLowerDegree) {
  kvtest::LogCapture log;
  float out[10];
  // A constant has no root in either form, but only the ranged form asserts. That is why the log
  // is checked between the two calls.
  EXPECT_EQ(Poly({3, 0}).computeRoots_Linear(out), 0);
  EXPECT_EQ(log.Count("ASSERT"), 0);
  EXPECT_EQ(Poly({3, 0}).computeRoots_Linear(-10, 10, out), 0);
  EXPECT_EQ(log.Count("ASSERT", "src/Lib3D/Animation/Curves: computeRoots_Linear: 586"), 1);
  // With no x^2 term this is 2x - 4, so the quadratic solver must fall back to the linear case and
  // not divide by zero.
  EXPECT_EQ(Poly({-4, 2, 0}).computeRoots_Quadric(out), 1);
  EXPECT_FLOAT_EQ(out[0], 2.0f);
  // A cubic written with a zero top coefficient is the quadratic below it.
  ExpectNear(Sorted(Roots(Poly({2, -3, 1, 0}))), {1, 2});
}

TEST(Polynomial, LaguerreFailureReportsNoRoots) {
  kvtest::LogCapture log;
  gxPolynomial p = Poly({1, 1, 1, 1});
  // A NaN coefficient spreads to each value computed from it, so the iteration can't converge and
  // has to stop by itself.
  p.c[2] = std::numeric_limits<float>::quiet_NaN();
  gxComplex z(0.5f, 0);
  EXPECT_EQ(p.Laguerre(z), 0);
  EXPECT_TRUE(Roots(p).empty());
  float out[10];
  EXPECT_EQ(p.computeRoots(0.0f, 1.0f, out, 0.0f), 0);
  // Laguerre fails three times: once called directly, once through Roots and once through the
  // ranged search. The last two each add one message of their own from computeRoots_NonZero.
  EXPECT_EQ(log.Count("ASSERT", "Laguerre: 739"), 3);
  EXPECT_EQ(log.Count("ASSERT", "computeRoots_NonZero: 889"), 1);
  EXPECT_EQ(log.Count("ASSERT", "computeRoots_NonZero: 834"), 1);

  gxComplex w(0.5f, 0);
  // The same start of 0.5 converges for a sound cubic, to its nearest root 1. A return of 1 means
  // success and 0 failure.
  EXPECT_EQ(Poly({-6, 11, -6, 1}).Laguerre(w), 1);
  EXPECT_NEAR(w.im, 0.0f, 1e-3f);
  EXPECT_NEAR(w.re, 1.0f, 1e-3f);
}

TEST(BezierCurve2, LengthAndArcLengthParameter) {
  Vector2d straight[4] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}};
  gxBezierCurve2 line;
  line.setKnots(straight);
  EXPECT_NEAR(line.m_length, std::sqrt(18.0f), 1e-5f);
  // Evenly spaced control points give constant speed, so half of the parameter range covers half
  // of the length 3 * sqrt(2), and the arc length parameter can be predicted.
  EXPECT_NEAR(line.getLength(0.25f, 0.75f), std::sqrt(18.0f) / 2, 1e-5f);
  EXPECT_NEAR(line.ParamFromArcLength(0.0f, std::sqrt(18.0f) / 2), 0.5f, 1e-4f);
  EXPECT_NEAR(line.eval(0.5f).x, 1.5f, 1e-6f);

  Vector2d bent[4] = {{0, 0}, {0, 10}, {10, 10}, {10, 0}};
  gxBezierCurve2 arc;
  arc.setKnots(bent);
  float sampled = 0;
  Vector2d prev = arc.eval(0);
  // The reference length is the sum of 20000 short chords. A chord sum can't exceed the true
  // length, and the gap is tiny at this step.
  for (int i = 1; i <= 20000; ++i) {
    const Vector2d p = arc.eval(i / 20000.0f);
    sampled += (p - prev).Length();
    prev = p;
  }
  EXPECT_NEAR(arc.m_length, sampled, 0.01f);
  // The distance is measured from parameter 0.1, not from the start of the curve. Measuring the
  // length back from 0.1 to t must return the same 5.
  const float t = arc.ParamFromArcLength(0.1f, 5.0f);
  EXPECT_NEAR(arc.getLength(0.1f, t), 5.0f, 1e-3f);

  Vector2d dot[4] = {{2, 2}, {2, 2}, {2, 2}, {2, 2}};
  gxBezierCurve2 point;
  point.setKnots(dot);
  EXPECT_EQ(point.m_length, 0.0f);
  // A curve of zero length can't advance by any distance, so the starting parameter comes back
  // unchanged.
  EXPECT_EQ(point.ParamFromArcLength(0.3f, 1.0f), 0.3f);
}

TEST(BezierCurve2, DistanceTo) {
  Vector2d straight[4] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}};
  gxBezierCurve2 line;
  line.setKnots(straight);
  // The value -5 can't be a curve parameter, so it shows later whether DistanceTo wrote to t.
  float t = -5;
  Vector2d beside(1.5f, 2.0f);
  EXPECT_NEAR(line.DistanceTo(t, beside), 2.0f, 1e-4f);
  EXPECT_NEAR(t, 0.5f, 1e-4f);

  // Beyond the end the squared distance only falls on [0, 1]: no foot point.
  t = -5;
  Vector2d ahead(10, 0);
  // Without a foot point the result is -1 and t keeps its old value, so callers must test the
  // result before using t.
  EXPECT_EQ(line.DistanceTo(t, ahead), -1.0f);
  EXPECT_EQ(t, -5);

  Vector2d same[4] = {{1, 1}, {1, 1}, {1, 1}, {1, 1}};
  gxBezierCurve2 point;
  point.setKnots(same);
  Vector2d away(4, 5);
  // The point is 5 away from (1, 1), yet the answer is still -1, because a curve shrunk to one
  // point has no direction to measure a foot point against.
  EXPECT_EQ(point.DistanceTo(t, away), -1.0f);
  EXPECT_EQ(t, -5);

  // A symmetric arch with its apex at (2, 3), curvature radius 1.5 there: a point 1 below
  // the apex has its nearest foot point at the apex.
  Vector2d arch[4] = {{0, 0}, {0, 4}, {4, 4}, {4, 0}};
  gxBezierCurve2 a;
  a.setKnots(arch);
  Vector2d below(2, 2);
  const float dist = a.DistanceTo(t, below);
  EXPECT_NEAR(t, 0.5f, 1e-3f);
  EXPECT_NEAR(dist, 1.0f, 1e-3f);
}

TEST(BezierCurve3, EvaluationAndDerivatives) {
  Vector3d pts[4] = {{0, 0, 0}, {1, 2, 0}, {3, 3, 1}, {4, 0, 2}};
  gxBezierCurve3 cubic(3, pts);
  // de Casteljau at t = 0.3 for the reference.
  const float t = 0.3f;
  auto lerp = [](const Vector3d& a, const Vector3d& b, float u) { return a + (b - a) * u; };
  Vector3d a = lerp(pts[0], pts[1], t), b = lerp(pts[1], pts[2], t), c = lerp(pts[2], pts[3], t);
  Vector3d ab = lerp(a, b, t), bc = lerp(b, c, t);
  ExpectVec(cubic.eval(t), lerp(ab, bc, t), 1e-5f);
  ExpectVec(cubic.eval(0), pts[0], 1e-6f);
  ExpectVec(cubic.eval(1), pts[3], 1e-6f);

  const float h = 1e-3f;
  // This is the central difference (f(t + h) - f(t - h)) / 2h. Subtracting two close floats loses
  // digits, hence the wider tolerance than for eval.
  const Vector3d fd1 = (cubic.eval(t + h) - cubic.eval(t - h)) * (0.5f / h);
  ExpectVec(cubic.GetFirstDerivative(t), fd1, 2e-3f);
  const Vector3d fd2 = (cubic.GetFirstDerivative(t + h) - cubic.GetFirstDerivative(t - h)) * (0.5f / h);
  ExpectVec(cubic.GetSecondDerivative(t), fd2, 2e-3f);
  // The third derivative of a cubic is constant, here (-12, -18, -6), so the choice of t doesn't
  // matter.
  ExpectVec(cubic.GetThirdDerivative(t), (pts[3] - pts[2] * 3 + pts[1] * 3 - pts[0]) * 6, 1e-4f);

  Vector3d q[3] = {{0, 0, 0}, {1, 1, 1}, {2, 0, 5}};
  gxBezierCurve3 quad(2, q);
  // A quadratic has no third derivative, so the result must be exactly zero, with no tolerance.
  ExpectVec(quad.GetThirdDerivative(0.5f), Vector3d(), 0);
  ExpectVec(quad.GetSecondDerivative(0.9f), (q[2] - q[1] * 2 + q[0]) * 2, 1e-5f);
}

TEST(BezierCurve3, BelowDegreeOneIsEmpty) {
  kvtest::LogCapture log;
  Vector3d p[1] = {{5, 5, 5}};
  gxBezierCurve3 empty(0, p);
  EXPECT_EQ(log.Count("ASSERT"), 1);
  // The one control point is (5, 5, 5), so a zero vector shows that the curve ignores it and
  // doesn't act as a constant.
  ExpectVec(empty.eval(0.5f), Vector3d(), 0);
  ExpectVec(empty.GetFirstDerivative(0.5f), Vector3d(), 0);
  EXPECT_EQ(empty.GetVariation(0, 1, nullptr, nullptr), 0.0f);
  gxBezierCurve3 negative(-3, p);
  ExpectVec(negative.GetThirdDerivative(0.5f), Vector3d(), 0);
}

TEST(BezierCurve3, VariationMatchesTheIntegral) {
  Vector3d pts[5] = {{0, 0, 0}, {1, 3, -1}, {2, -1, 2}, {4, 2, 0}, {5, 0, 1}};
  gxBezierCurve3 curve(4, pts);
  // The reference integrates the squared distance between the curve and a segment run through at
  // the same rate. Null end points in GetVariation stand for the curve's own points at t0 and t1.
  auto numeric = [&](float t0, float t1, Vector3d p0, Vector3d p1) {
    // Simpson's rule needs an even number of steps. The weights run 1, 4, 2, ..., 4, 1 and the sum
    // is scaled by a third of the step width.
    const int steps = 2000;  // Simpson
    double sum = 0;
    for (int i = 0; i <= steps; ++i) {
      const float u = t0 + (t1 - t0) * i / steps;
      // The curve parameter is mapped to 0..1 along the segment: in the range 0.2 to 0.7, u = 0.45
      // is the segment's middle.
      const Vector3d seg = p0 + (p1 - p0) * ((u - t0) / (t1 - t0));
      const double f = (curve.eval(u) - seg).LengthSq();
      sum += f * (i == 0 || i == steps ? 1 : (i % 2 ? 4 : 2));
    }
    return static_cast<float>(sum * (t1 - t0) / (3.0 * steps));
  };
  const float v1 = curve.GetVariation(0.2f, 0.7f, nullptr, nullptr);
  EXPECT_NEAR(v1, numeric(0.2f, 0.7f, curve.eval(0.2f), curve.eval(0.7f)), 2e-3f);
  EXPECT_GT(v1, 0.0f);
  Vector3d a(1, 1, 1), b(-2, 0, 3);
  EXPECT_NEAR(curve.GetVariation(0.0f, 1.0f, &a, &b), numeric(0.0f, 1.0f, a, b), 5e-3f);

  Vector3d straight[4] = {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {3, 3, 3}};
  gxBezierCurve3 line(3, straight);
  // With evenly spaced points on a line the curve meets its chord at equal parameters, so there is
  // no deviation at all, not merely a matching shape.
  EXPECT_NEAR(line.GetVariation(0.1f, 0.9f, nullptr, nullptr), 0.0f, 1e-4f);
}
