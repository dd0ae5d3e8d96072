/*
 * Finds real roots of polynomials and evaluates and measures Bezier curves. computeRoots takes out
 * roots at zero, then computeRoots_NonZero lets Laguerre refine one root, divides it out with
 * extractRoot and calls itself on the quotient until a closed form ends the chain. gxBezierCurve2
 * uses this finder in DistanceTo; its setKnots must come first, because the other methods read the
 * coefficients it stores. gxBezierCurve3 builds difference and binomial tables in its constructor,
 * which the evaluations read, while GetVariation also fills power tables kept in the object.
 */
#include "Lib3D/Animation/Curves.h"

#include <cmath>
#include <new>

#include "Assert.h"

namespace {

constexpr float kEps = gxPolynomial::kEpsilon;

bool NearZero(float v) { return std::fabs(v) <= kEps; }

}  // namespace

// ---------------------------------------------------------------- gxComplex

gxComplex gxComplex::operator/(const gxComplex& o) const {
  // Inverse changes its object, so it works on a copy and leaves the divisor alone.
  gxComplex inv = o;
  return *this * inv.Inverse();
}

gxComplex& gxComplex::Inverse() {
  // Taken before re is overwritten, since both parts are divided by it.
  const float d = re * re + im * im;
  re = re / d;
  im = -im / d;
  return *this;
}

// Uses the ratio of the smaller part to the larger, so that neither part is squared by itself and
// large values do not overflow. For 3 + 4i, r = 0.75 and w = 2 * sqrt((0.75 + 1.25) * 0.5) = 2,
// and the root is 2 + 1i.
gxComplex& gxComplex::Sqrt() {
  if (NearZero(re) && NearZero(im)) {
    re = im = 0.0f;
    return *this;
  }
  const float x = std::fabs(re), y = std::fabs(im);
  float w;
  if (x >= y) {
    const float r = y / x;
    w = std::sqrt(x) * std::sqrt((1.0f + std::sqrt(1.0f + r * r)) * 0.5f);
  } else {
    const float r = x / y;
    w = std::sqrt(y) * std::sqrt((r + std::sqrt(1.0f + r * r)) * 0.5f);
  }
  // w is the real part of the root when re is not negative, otherwise the size of its imaginary
  // part; the other part follows by division. For -4 + 0i, w = 2 and the root is 0 + 2i. The real
  // part never comes out negative.
  if (re >= 0.0f) {
    im = im / (2.0f * w);
    re = w;
  } else {
    re = y / (2.0f * w);
    im = im >= 0.0f ? w : -w;
  }
  return *this;
}

// ---------------------------------------------------------------- gxPolynomial

gxPolynomial::gxPolynomial(int d) : c{}, degree(d) {
  if (degree > kMaxDegree) {
    GAME_ASSERT(degree <= kMaxDegree);
    degree = kMaxDegree;
  }
  // Degree -1 means a polynomial with no coefficients in use. extractRoot can ask for less: a
  // constant gives 0 - 2 = -2 here.
  if (degree < -1) degree = -1;
}

float gxPolynomial::eval(float x) const {
  if (degree < 0) return 0.0f;
  // Horner's scheme: for 2 + 3x + x^2 at x = 2, r runs 1, then 1 * 2 + 3 = 5, then 5 * 2 + 2 = 12.
  float r = c[degree];
  for (int i = degree - 1; i >= 0; --i) r = r * x + c[i];
  return r;
}

gxComplex gxPolynomial::eval(gxComplex z) const {
  if (degree < 0) return gxComplex();
  gxComplex r(c[degree], 0.0f);
  for (int i = degree - 1; i >= 0; --i) r = r * z + gxComplex(c[i], 0.0f);
  return r;
}

void gxPolynomial::normalize() {
  if (degree < 0 || c[degree] == 0.0f) return;
  // Kept apart because the last pass of the loop turns c[degree] itself into 1.
  const float top = c[degree];
  for (int i = 0; i <= degree; ++i) c[i] /= top;
}

void gxPolynomial::deriv(gxPolynomial* out) const {
  out->degree = degree > 0 ? degree - 1 : -1;
  // Clears out before reading c, so out must not be this polynomial.
  for (int i = 0; i <= kMaxDegree; ++i) out->c[i] = 0.0f;
  for (int i = 0; i < degree; ++i) out->c[i] = static_cast<float>(i + 1) * c[i + 1];
}

void gxPolynomial::compress() {
  float largest = 0.0f;
  for (int i = 0; i <= degree; ++i) largest = std::fmax(largest, std::fabs(c[i]));
  // An all-zero polynomial has no top coefficient to keep.
  if (largest == 0.0f) {
    degree = -1;
    return;
  }
  // Scaling first makes the kEps test below relative to the largest coefficient: 1000 + 0.05x
  // becomes 1 + 0.00005x and loses its x term. One coefficient is now 1 or -1, which stops the
  // trimming at the latest.
  for (int i = 0; i <= degree; ++i) c[i] /= largest;
  while (degree >= 0 && NearZero(c[degree])) --degree;
}

void gxPolynomial::boundRoots(float& lo, float& hi) const {
  // The 1 is the square of the top coefficient, so the polynomial must be monic. For x^2 - 3x + 2,
  // hi = sqrt(1 + 4 + 9), about 3.74, and lo = 2 / 3.74, about 0.53; the roots 1 and 2 lie
  // between.
  float sum = 1.0f;
  for (int i = 0; i < degree; ++i) sum += c[i] * c[i];
  hi = std::sqrt(sum);
  lo = std::fabs(c[0]) / hi;
}

gxPolynomial gxPolynomial::extractRoot(float r) const {
  gxPolynomial q(degree - 1);
  if (degree < 1) return q;
  // Synthetic division from the top down. The remainder is dropped, so r must already be close to
  // a root. The top coefficient carries over, so a monic polynomial stays monic for the next
  // boundRoots. x^2 - 3x + 2 with r = 1 leaves x - 2.
  q.c[degree - 1] = c[degree];
  for (int k = degree - 1; k >= 1; --k) q.c[k - 1] = c[k] + r * q.c[k];
  return q;
}

gxPolynomial gxPolynomial::extractRoot(gxComplex& z) const {
  gxPolynomial q(degree - 2);
  if (degree < 2) return q;
  // The divisor is x^2 - twoA * x + mod, which is real because z and its conjugate are both its
  // roots. x^3 - x^2 + x - 1 with z = i has twoA = 0 and mod = 1 and leaves x - 1.
  const float twoA = 2.0f * z.re;
  const float mod = z.re * z.re + z.im * z.im;
  q.c[degree - 2] = c[degree];
  // Only one quotient coefficient lies above this one, so there is no mod term yet.
  if (degree >= 3) q.c[degree - 3] = c[degree - 1] + twoA * q.c[degree - 2];
  for (int k = degree - 2; k >= 2; --k) q.c[k - 2] = c[k] + twoA * q.c[k - 1] - mod * q.c[k];
  return q;
}

int gxPolynomial::Laguerre(gxComplex& z) const {
  // Fractional steps every tenth iteration break limit cycles.
  static const float frac[9] = {0.0f, 0.5f, 0.25f, 0.75f, 0.13f, 0.38f, 0.62f, 0.88f, 1.0f};
  if (degree < 1) return 0;
  gxPolynomial d1(degree - 1), d2(degree - 2);
  deriv(&d1);
  d1.deriv(&d2);
  const float n = static_cast<float>(degree);
  gxComplex previous;
  for (int iter = 1; iter <= 80; ++iter) {
    const gxComplex p = eval(z);
    // Besides ending the search, this keeps the divisions by p below away from a zero value.
    if (NearZero(p.re) && NearZero(p.im)) return 1;
    const gxComplex g = d1.eval(z) / p;
    const gxComplex h = g * g - d2.eval(z) / p;
    // With g = p'/p and h = g^2 - p''/p, the step is n / (g ± sqrt((n - 1)(n h - g^2))). The
    // square root can be complex, so a real start may still end at a complex root and callers have
    // to test z.im.
    gxComplex s = (h * n - g * g) * (n - 1.0f);
    s.Sqrt();
    const gxComplex plus = g + s, minus = g - s;
    // The larger denominator gives the shorter step and avoids the sign where g and s nearly
    // cancel.
    const gxComplex denom = minus.ModulusSq() > plus.ModulusSq() ? minus : plus;
    gxComplex step;
    if (denom.ModulusSq() > 0.0f) {
      step = gxComplex(n, 0.0f) / denom;
    } else {
      // Flat point (p' and p'' both 0): a step of the point's size in a turning direction.
      const float size = 1.0f + std::sqrt(z.ModulusSq());
      step = gxComplex(size * std::cos(static_cast<float>(iter)), size * std::sin(static_cast<float>(iter)));
    }
    // Compares whole steps, which is why previous is stored before the scaling below. It starts at
    // 0, so a tiny first step ends the search at once.
    if (std::fabs(step.re - previous.re) <= kEps && std::fabs(step.im - previous.im) <= kEps) return 1;
    previous = step;
    // Iteration 10 takes frac[1], half the step; iteration 80 takes frac[8], all of it.
    if (iter % 10 == 0) step = step * frac[iter / 10];
    z = z - step;
  }
  GAME_ASSERT_AT(false, "Laguerre", 739);
  return 0;
}

gxPolynomial gxPolynomial::Trimmed() const {
  gxPolynomial p = *this;
  while (p.degree >= 0 && p.c[p.degree] == 0.0f) --p.degree;
  return p;
}

int gxPolynomial::computeRoots_Linear(float* out) const {
  // Without its x term the polynomial is a constant: no root.
  if (degree < 1 || c[1] == 0.0f) return 0;
  out[0] = -c[0] / c[1];
  return 1;
}

int gxPolynomial::computeRoots_Linear(float lo, float hi, float* out) const {
  if (degree < 1 || c[1] == 0.0f) {
    GAME_ASSERT_AT(false, "computeRoots_Linear", 586);
    return 0;
  }
  const float r = -c[0] / c[1];
  if (r < lo || r > hi) return 0;
  out[0] = r;
  return 1;
}

int gxPolynomial::computeRoots_Quadric(float* out) const {
  if (degree < 2 || c[2] == 0.0f) return computeRoots_Linear(out);
  const float disc = c[1] * c[1] - 4.0f * c[2] * c[0];
  if (disc < -kEps) return 0;
  // Within kEps of 0 the two roots are reported as one, at the vertex.
  if (std::fabs(disc) <= kEps) {
    out[0] = -c[1] / (2.0f * c[2]);
    return 1;
  }
  const float root = std::sqrt(disc);
  out[0] = (-c[1] - root) / (2.0f * c[2]);
  out[1] = (-c[1] + root) / (2.0f * c[2]);
  return 2;
}

int gxPolynomial::computeRoots_Quadric(float lo, float hi, float* out) const {
  if (degree < 2 || c[2] == 0.0f) return computeRoots_Linear(lo, hi, out);
  float all[2];
  const int count = computeRoots_Quadric(all);
  int kept = 0;
  for (int i = 0; i < count; ++i)
    if (all[i] >= lo && all[i] <= hi) out[kept++] = all[i];
  return kept;
}

int gxPolynomial::computeRoots_NonZero(float* out) const {
  const gxPolynomial p = Trimmed();
  if (p.degree <= 0) return 0;
  if (p.degree == 1) return p.computeRoots_Linear(out);
  if (p.degree == 2) return p.computeRoots_Quadric(out);
  float lo, hi;
  p.boundRoots(lo, hi);
  // Starts at the lower bound of the roots' moduli, which holds for a monic p.
  gxComplex z(lo, 0.0f);
  if (!p.Laguerre(z)) {
    GAME_ASSERT_AT(false, "computeRoots_NonZero", 889);
    return 0;
  }
  if (NearZero(z.im)) {
    out[0] = z.re;
    // The quotient's roots go in right after this one, and the counts add up along the recursion.
    return 1 + p.extractRoot(z.re).computeRoots_NonZero(out + 1);
  }
  // The conjugate is a root too, so a complex root uses up two degrees and reports nothing.
  return p.extractRoot(z).computeRoots_NonZero(out);
}

int gxPolynomial::computeRoots_NonZero(float lo, float hi, float* out) const {
  const gxPolynomial p = Trimmed();
  if (p.degree <= 0) return 0;
  if (p.degree == 1) return p.computeRoots_Linear(lo, hi, out);
  if (p.degree == 2) return p.computeRoots_Quadric(lo, hi, out);
  float lower, upper;
  p.boundRoots(lower, upper);
  if (hi < lower || lo > upper) return 0;
  gxComplex z(lower, 0.0f);
  if (!p.Laguerre(z)) {
    GAME_ASSERT_AT(false, "computeRoots_NonZero", 834);
    return 0;
  }
  if (NearZero(z.im)) {
    int n = 0;
    // A root outside the range is not reported but is still divided out, since the quotient holds
    // the roots left to find.
    if (z.re >= lo && z.re <= hi) out[n++] = z.re;
    return n + p.extractRoot(z.re).computeRoots_NonZero(lo, hi, out + n);
  }
  return p.extractRoot(z).computeRoots_NonZero(lo, hi, out);
}

namespace {

// p divided by the largest power of x whose low coefficients are negligible; degree -1 when
// every coefficient is (the polynomial is zero and has no roots to report).
gxPolynomial WithoutZeroRoots(const gxPolynomial& p) {
  int k = 0;
  while (k <= p.degree && NearZero(p.c[k])) ++k;
  gxPolynomial out(k > p.degree ? 0 : p.degree - k);
  if (k > p.degree) {
    out.degree = -1;
    return out;
  }
  // For x^3 - x^2 the two low coefficients are negligible, so k = 2 and out becomes x - 1.
  for (int i = 0; i <= out.degree; ++i) out.c[i] = p.c[i + k];
  return out;
}

}  // namespace

int gxPolynomial::computeRoots(float* out) const {
  if (degree < 0 || !NearZero(c[0])) return computeRoots_NonZero(out);
  const gxPolynomial reduced = WithoutZeroRoots(*this);
  if (reduced.degree < 0) return 0;
  // Zero is reported once however often it occurs: x^3 - x^2 gives 0 and 1.
  out[0] = 0.0f;
  return 1 + reduced.computeRoots_NonZero(out + 1);
}

int gxPolynomial::computeRoots(float lo, float hi, float* out, float) const {
  if (degree < 0 || !NearZero(c[0])) return computeRoots_NonZero(lo, hi, out);
  const gxPolynomial reduced = WithoutZeroRoots(*this);
  if (reduced.degree < 0) return 0;
  int n = 0;
  if (lo <= 0.0f && hi >= 0.0f) out[n++] = 0.0f;
  return n + reduced.computeRoots_NonZero(lo, hi, out + n);
}

// ---------------------------------------------------------------- gxBezierCurve2

gxBezierCurve2::gxBezierCurve2() : m_knots(nullptr), m_length(0.0f) {}

void gxBezierCurve2::setKnots(Vector2d* p) {
  // The coefficients below are computed once, while eval reads m_knots[0] through the pointer.
  // After moving a knot, call setKnots again, and keep the array alive while the curve is in use.
  m_knots = p;
  m_a3 = p[3] - p[0] + (p[1] - p[2]) * 3.0f;
  m_a2 = (p[0] - p[1] * 2.0f + p[2]) * 3.0f;
  m_a1 = (p[1] - p[0]) * 3.0f;
  // Has to come last, because getLength works from the coefficients just set.
  m_length = getLength(0.0f, 1.0f);
}

Vector2d gxBezierCurve2::eval(float t) const { return m_knots[0] + (m_a1 + (m_a2 + m_a3 * t) * t) * t; }

Vector2d gxBezierCurve2::evalFirstDerivative(float t) const { return m_a1 + (m_a2 * 2.0f + m_a3 * (3.0f * t)) * t; }

float gxBezierCurve2::getSpeed(float t) const { return evalFirstDerivative(t).Length(); }

float gxBezierCurve2::getLength(float t0, float t1) const {
  float h = t1 - t0;
  // Begins with the trapezoid rule on one panel. Each row halves the panels and adds just the new
  // midpoints, 2 + 1 + 2 + 4 + 8 = 17 speeds in all. With t1 below t0, h is negative and so is the
  // length, which gives ParamFromArcLength a signed error.
  float prev[5] = {h * 0.5f * (getSpeed(t0) + getSpeed(t1))};
  float cur[5] = {};
  int panels = 1;
  for (int row = 1; row <= 4; ++row) {
    float sum = 0.0f;
    for (int j = 1; j <= panels; ++j) sum += getSpeed(t0 + (static_cast<float>(j) - 0.5f) * h);
    cur[0] = 0.5f * (prev[0] + h * sum);
    float four = 4.0f;
    for (int k = 1; k <= row; ++k) {
      // Richardson extrapolation with factors 4, 16, 64 and 256: each column cancels one more
      // error term of the trapezoid rule.
      cur[k] = (four * cur[k - 1] - prev[k - 1]) / (four - 1.0f);
      four *= 4.0f;
    }
    for (int k = 0; k <= row; ++k) prev[k] = cur[k];
    panels *= 2;
    h *= 0.5f;
  }
  return prev[4];
}

float gxBezierCurve2::ParamFromArcLength(float t0, float s) const {
  if (!(m_length > 0.0f)) return t0;
  // First guess as if the speed were constant; it is exact for a straight curve with evenly spaced
  // knots.
  float t = t0 + s / m_length;
  for (int i = 0; i < 20; ++i) {
    const float err = getLength(t0, t) - s;
    if (std::fabs(err) < 0.0001f) return t;
    const float speed = getSpeed(t);
    // A cusp: no tangent to follow.
    if (speed == 0.0f) return t;
    // The speed is the derivative of the length by t, so this is Newton's step. t is not held to
    // [0, 1].
    const float step = err / speed;
    if (std::fabs(step) < 0.000001f) return t;
    t -= step;
  }
  GAME_ASSERT_AT(false, "ParamFromArcLength", 1052);
  return t;
}

float gxBezierCurve2::DistanceTo(float& t, Vector2d& p) const {
  // The polynomial is (B(t) - p) . B'(t), half the derivative of the squared distance, with d + a1
  // t + a2 t^2 + a3 t^3 for B(t) - p. The t^4 term, for instance, collects 2 + 3 = 5 times a3 .
  // a2.
  const Vector2d d = m_knots[0] - p;
  const Vector2d &a3 = m_a3, &a2 = m_a2, &a1 = m_a1;
  gxPolynomial poly(5);
  poly.c[5] = 3.0f * (a3.x * a3.x + a3.y * a3.y);
  poly.c[4] = 5.0f * (a3.x * a2.x + a3.y * a2.y);
  poly.c[3] = 2.0f * (a2.x * a2.x + a2.y * a2.y) + 4.0f * (a3.x * a1.x + a3.y * a1.y);
  poly.c[2] = 3.0f * (d.x * a3.x + d.y * a3.y + a2.x * a1.x + a2.y * a1.y);
  poly.c[1] = 2.0f * (d.x * a2.x + d.y * a2.y) + a1.x * a1.x + a1.y * a1.y;
  poly.c[0] = d.x * a1.x + d.y * a1.y;
  // compress goes first so that normalize does not divide by a negligible top coefficient;
  // normalize then makes the polynomial monic, as boundRoots needs. A straight curve with evenly
  // spaced knots shrinks to degree 1 here.
  poly.compress();
  poly.normalize();
  float roots[gxPolynomial::kMaxDegree];
  const int count = poly.computeRoots(0.0f, 1.0f, roots, 0.0f);
  // The ends of the curve are not tried on their own, so they count only when they are roots.
  if (count <= 0) return -1.0f;
  int best = 0;
  float bestDist = (eval(roots[0]) - p).Length();
  for (int i = 1; i < count; ++i) {
    const float dist = (eval(roots[i]) - p).Length();
    if (dist < bestDist) {
      bestDist = dist;
      best = i;
    }
  }
  t = roots[best];
  return bestDist;
}

// ---------------------------------------------------------------- gxBezierCurve3

gxBezierCurve3::gxBezierCurve3(int n, Vector3d* points)
    : m_degree(0), m_points(nullptr), m_d1(nullptr), m_d2(nullptr), m_d3(nullptr), m_choose(nullptr),
      m_sigma(nullptr), m_recip(nullptr), m_powT0(nullptr), m_powOmT0(nullptr), m_powT1(nullptr),
      m_powOmT1(nullptr) {
  GAME_ASSERT_AT(n >= 2, "gxBezierCurve3", 1155);
  // Below degree 1 there is nothing to difference: an empty curve.
  if (n < 1 || !points) return;
  const int twoN = 2 * n;
  m_d1 = new (std::nothrow) Vector3d[n];
  m_d2 = n >= 2 ? new (std::nothrow) Vector3d[n - 1] : nullptr;
  m_d3 = n >= 3 ? new (std::nothrow) Vector3d[n - 2] : nullptr;
  m_choose = new (std::nothrow) float[(n + 1) * (n + 1)]();
  m_sigma = new (std::nothrow) float[twoN + 1];
  m_recip = new (std::nothrow) float[twoN + 1];
  // The power tables run up to exponent 2n + 1, which the edge terms in GetVariation reach.
  m_powT0 = new (std::nothrow) float[twoN + 2];
  m_powOmT0 = new (std::nothrow) float[twoN + 2];
  m_powT1 = new (std::nothrow) float[twoN + 2];
  m_powOmT1 = new (std::nothrow) float[twoN + 2];
  if (!m_d1 || (n >= 2 && !m_d2) || (n >= 3 && !m_d3) || !m_choose || !m_sigma || !m_recip || !m_powT0 ||
      !m_powOmT0 || !m_powT1 || !m_powOmT1) {
    GAME_ASSERT(!"curve arrays");
    return;  // degree stays 0: an empty curve; the destructor frees what was made
  }
  // Set only once all arrays exist, since a degree above 0 is what lets the other methods read
  // them.
  m_degree = n;
  m_points = points;
  // These differences are the control points of the derivatives without their degree factors,
  // which the Get...Derivative methods multiply in.
  for (int i = 0; i < n; ++i) m_d1[i] = points[i + 1] - points[i];
  for (int i = 0; i + 1 < n; ++i) m_d2[i] = m_d1[i + 1] - m_d1[i];
  for (int i = 0; i + 2 < n; ++i) m_d3[i] = m_d2[i + 1] - m_d2[i];

  const int row = n + 1;
  for (int k = 0; k <= n; ++k) {
    m_choose[k * row] = 1.0f;
    m_choose[k * row + k] = 1.0f;
    // Pascal's triangle: row k is built from row k - 1, so the rows must be filled in ascending
    // order.
    for (int j = 1; j < k; ++j) m_choose[k * row + j] = m_choose[(k - 1) * row + j - 1] + m_choose[(k - 1) * row + j];
  }
  // |B(t)|^2 in the Bernstein basis of degree 2n, up to the C(2n, k) factors.
  for (int k = 0; k <= twoN; ++k) {
    float sum = 0.0f;
    // Visits each pair l < m with l + m = k and m <= n once and doubles it; an even k adds its
    // middle square below. With n = 2 and k = 2 the sum is 2 p0.p2 + 4 |p1|^2.
    for (int l = k > n ? k - n : 0; 2 * l < k; ++l) {
      const int m = k - l;
      sum += 2.0f * Choose(n, l) * Choose(n, m) * points[l].Dot(points[m]);
    }
    if (k % 2 == 0) {
      const float ch = Choose(n, k / 2);
      sum += ch * ch * points[k / 2].LengthSq();
    }
    m_sigma[k] = sum;
    m_recip[k] = 1.0f / static_cast<float>(twoN + 1 - k);
  }
  // GetVariation builds each power from the one before, starting at index 1, and relies on these
  // ones.
  m_powT0[0] = m_powOmT0[0] = m_powT1[0] = m_powOmT1[0] = 1.0f;
}

gxBezierCurve3::~gxBezierCurve3() {
  delete[] m_d1;
  delete[] m_d2;
  delete[] m_d3;
  delete[] m_choose;
  delete[] m_sigma;
  delete[] m_recip;
  delete[] m_powT0;
  delete[] m_powOmT0;
  delete[] m_powT1;
  delete[] m_powOmT1;
}

Vector3d gxBezierCurve3::Bernstein(int m, const Vector3d* pts, float t) const {
  if (m < 0) return Vector3d();
  if (m == 0) return pts[0];
  const float omt = 1.0f - t;
  float power = 1.0f;
  // Horner-like: a point added at step i is multiplied by omt another m - i times, which gives it
  // its (1 - t)^(m - i) without a power table. For m = 2 and t = 0.5 the weights are 0.25, 0.5 and
  // 0.25.
  Vector3d sum = pts[0] * omt;
  for (int i = 1; i < m; ++i) {
    power *= t;
    sum = (sum + pts[i] * (Choose(m, i) * power)) * omt;
  }
  sum += pts[m] * (power * t);
  return sum;
}

Vector3d gxBezierCurve3::eval(float t) const {
  GAME_ASSERT_AT(t >= 0.0f && t <= 1.0f, "eval", 1272);
  if (m_degree < 1) return Vector3d();
  return Bernstein(m_degree, m_points, t);
}

Vector3d gxBezierCurve3::GetFirstDerivative(float t) const {
  GAME_ASSERT_AT(t >= 0.0f && t <= 1.0f, "GetFirstDerivative", 1294);
  if (m_degree < 1) return Vector3d();
  return Bernstein(m_degree - 1, m_d1, t) * static_cast<float>(m_degree);
}

Vector3d gxBezierCurve3::GetSecondDerivative(float t) const {
  GAME_ASSERT_AT(t >= 0.0f && t <= 1.0f, "GetSecondDerivative", 1318);
  if (m_degree < 2) return Vector3d();
  return Bernstein(m_degree - 2, m_d2, t) * static_cast<float>(m_degree * (m_degree - 1));
}

Vector3d gxBezierCurve3::GetThirdDerivative(float t) const {
  GAME_ASSERT_AT(t >= 0.0f && t <= 1.0f, "GetThirdDerivative", 1342);
  if (m_degree < 3) return Vector3d();
  return Bernstein(m_degree - 3, m_d3, t) * static_cast<float>(m_degree * (m_degree - 1) * (m_degree - 2));
}

float gxBezierCurve3::GetVariation(float t0, float t1, const Vector3d* p0, const Vector3d* p1) const {
  const int n = m_degree;
  // An empty interval leaves here, before the division by dt below.
  if (n < 1 || t1 == t0) return 0.0f;
  const Vector3d a = p0 ? *p0 : eval(t0);
  const Vector3d b = p1 ? *p1 : eval(t1);
  const int twoN = 2 * n;
  const float omt0 = 1.0f - t0, omt1 = 1.0f - t1;
  // These tables belong to the object although the method is const, so calls on one curve must not
  // overlap between threads.
  for (int i = 1; i <= twoN + 1; ++i) {
    m_powT0[i] = m_powT0[i - 1] * t0;
    m_powOmT0[i] = m_powOmT0[i - 1] * omt0;
    m_powT1[i] = m_powT1[i - 1] * t1;
    m_powOmT1[i] = m_powOmT1[i - 1] * omt1;
  }
  // Integrals over [t0, t1] of t^k (1 - t)^(N - k), by parts from k = 0:
  // (N + 1 - k) I_k = k I_(k-1) - [t^k (1 - t)^(N + 1 - k)].
  auto bernsteinIntegrals = [&](int total, float* out) {
    float previous = 0.0f;
    for (int k = 0; k <= total; ++k) {
      const float edge = m_powT1[k] * m_powOmT1[total + 1 - k] - m_powT0[k] * m_powOmT0[total + 1 - k];
      const float recip = total == twoN ? m_recip[k] : 1.0f / static_cast<float>(total + 1 - k);
      // For total = 2 over [0, 1], the edge at k = 0 is -1 and I_0 = 1/3; then I_1 = (1/3 - 0) / 2
      // = 1/6. Each value needs the one before it, so k must ascend.
      previous = (static_cast<float>(k) * previous - edge) * recip;
      out[k] = previous;
    }
  };
  const float dt = t1 - t0;
  // The segment itself.
  float var = dt / 3.0f * (a.Dot(a) + a.Dot(b) + b.Dot(b));

  // The segment as beta (1 - t) + alpha t, so that its product with the curve stays in the
  // Bernstein powers of degree n + 1.
  const Vector3d slope = (b - a) * (1.0f / dt);
  // beta is the segment's line extended to t = 0 and alpha the same line at t = 1.
  const Vector3d beta = a - slope * t0;
  const Vector3d alpha = beta + slope;
  // One buffer serves both integral rows: 2n + 1 >= n + 2 entries.
  float* integrals = new (std::nothrow) float[twoN + 1];
  if (!integrals) return var;
  bernsteinIntegrals(n + 1, integrals);
  float cross = 0.0f;
  for (int i = 0; i <= n; ++i)
    cross += Choose(n, i) * (alpha.Dot(m_points[i]) * integrals[i + 1] + beta.Dot(m_points[i]) * integrals[i]);
  var -= 2.0f * cross;

  // The curve's own square.
  bernsteinIntegrals(twoN, integrals);
  float self = 0.0f;
  // m_sigma already contains the binomial factors, so the plain power integrals are enough.
  for (int k = 0; k <= twoN; ++k) self += m_sigma[k] * integrals[k];
  delete[] integrals;
  return var + self;
}
