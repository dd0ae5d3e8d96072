/*
 * Evaluates animation curves and supplies their quaternion arithmetic. A B-spline clamps the time,
 * finds the knot span holding it, fills p + 1 basis values and weights as many control points with
 * them. Quaternion curves either map that sum to a rotation or, in the exponential form, chain
 * partial rotations between neighbouring control points. The basis table is shared, so its values
 * must be used before the next B-spline evaluation. Look-at curves work through compute instead of
 * eval.
 */
#include "Lib3D/Animation/gxCurve.h"

#include <cmath>

#include "Lib3D/Matrix.h"

float g_nBSplineBase[4];

namespace {

// A ratio of the basis triangle: a zero numerator gives 0 even over a zero denominator
// (repeated knots), and so does any numerator over a zero one (no infinity reaches a pose).
inline float Ratio(float num, float den) {
  if (num == 0.0f || den == 0.0f) return 0.0f;
  return num * (1.0f / den);
}

}  // namespace

void gxConst::eval(float, float* out) {
  for (int c = 0; c < m_dim; ++c) out[c] = m_values[c];
}

// Finds the knot interval holding t and the first of the p + 1 control points that matter there.
// With p = 3, n = 6 and knots 0 0 0 0 1 2 3 3 3 3, t = 1.5 gives span 4 and first 1, so points 1
// to 4 are used.
void gxBSpline::getIndices(float t, int& first, int& span) const {
  const int p = m_degree;
  const int n = m_count;
  if (t <= 0.0f) {
    first = 0;
    span = p;
    return;
  }
  if (t >= m_knots[n]) {
    span = n - 1;
    first = span - p;
    return;
  }
  int s = p;
  // The bound keeps knots that go backwards inside the vector.
  while (s < n - 1 && m_knots[s + 1] <= t) ++s;
  span = s;
  first = s - p;
}

float* gxBSpline::getBases(float t, int first, int span) {
  const int p = m_degree;
  const float* K = m_knots;
  float* B = g_nBSplineBase;
  for (int k = 0; k < p; ++k) B[k] = 0.0f;
  B[p] = 1.0f;
  (void)span;
  // Degree r: only the functions first + p - r .. first + p are non-zero on the span.
  for (int r = 1; r <= p; ++r) {
    // k must rise: each step still needs B[k + 1] from the previous degree. For p = 1 on a span
    // from 1 to 2, t = 1.25 ends as 0.75 and 0.25.
    for (int k = p - r; k <= p; ++k) {
      const int i = first + k;
      float v = 0.0f;
      if (k > p - r) v += Ratio(t - K[i], K[i + r] - K[i]) * B[k];
      // The test skips a term that is zero on this span and, for p = 3, a read past the table's
      // end.
      if (k < p) v += Ratio(K[i + r + 1] - t, K[i + r + 1] - K[i + 1]) * B[k + 1];
      B[k] = v;
    }
  }
  return B;
}

float gxBSpline::ClampTime(float t) const {
  // Outside the domain the curve holds its ends rather than extrapolating.
  if (!(t > 0.0f)) return 0.0f;
  return t > m_knots[m_count] ? m_knots[m_count] : t;
}

void gxBSpline::eval(float t, float* out) {
  t = ClampTime(t);
  int first, span;
  getIndices(t, first, span);
  const float* B = getBases(t, first, span);
  const int d = m_dim;
  for (int c = 0; c < d; ++c) {
    float v = 0.0f;
    for (int j = 0; j <= m_degree; ++j) v += B[j] * m_control[(first + j) * d + c];
    out[c] = v;
  }
}

void gxBSplineQuat::eval(float t, float* out) {
  gxBSpline::eval(t, out);
  qMap(out);
}

void gxBSplineQuatOffset::eval(float t, float* out) {
  float q[4];
  gxBSpline::eval(t, q);
  qMap(q);
  qMulInvAB(out, m_offset, q);
}

float* gxBSplineExpQuat::getBases(float t, int first, int span) {
  float* B = gxBSpline::getBases(t, first, span);
  // Plain values 0.2, 0.6, 0.2 become 1, 0.8, 0.2.
  for (int i = m_degree - 1; i >= 0; --i) B[i] += B[i + 1];
  return B;
}

// Starts at the first control point and multiplies on a fraction B[i] of the rotation from each
// point to the next: 0 adds nothing, 1 the full step.
void gxBSplineExpQuat::eval(float t, float* out) {
  t = ClampTime(t);
  int first, span;
  getIndices(t, first, span);
  const float* B = getBases(t, first, span);
  const float* q = m_control;
  for (int c = 0; c < 4; ++c) out[c] = q[first * 4 + c];
  for (int i = 1; i <= m_degree; ++i) {
    float w[4];
    qMulInvAB(w, q + (first + i - 1) * 4, q + (first + i) * 4);
    qLog(w);
    qMul(w, B[i]);
    qExp(w);
    qMul(out, w);
  }
}

// All four results are computed before any is stored, so out may be a or b; the in-place qMul
// depends on this.
void qMulAB(float* out, const float* a, const float* b) {
  const float x = a[0] * b[3] + a[3] * b[0] + a[1] * b[2] - a[2] * b[1];
  const float y = a[1] * b[3] + a[3] * b[1] + a[2] * b[0] - a[0] * b[2];
  const float z = a[2] * b[3] + a[3] * b[2] + a[0] * b[1] - a[1] * b[0];
  const float w = a[3] * b[3] - a[0] * b[0] - a[1] * b[1] - a[2] * b[2];
  out[0] = x;
  out[1] = y;
  out[2] = z;
  out[3] = w;
}

// Uses the conjugate, which equals the inverse only when a has unit length.
void qMulInvAB(float* out, const float* a, const float* b) {
  const float ca[4] = {-a[0], -a[1], -a[2], a[3]};
  qMulAB(out, ca, b);
}

void qMul(float* q, float s) {
  for (int i = 0; i < 4; ++i) q[i] *= s;
}

void qMul(float* a, const float* b) { qMulAB(a, a, b); }

void qMakeClosest(float* q, const float* ref) {
  if (q[0] * ref[0] + q[1] * ref[1] + q[2] * ref[2] + q[3] * ref[3] < 0.0f) qMul(q, -1.0f);
}

void qExp(float* q) {
  const float e = std::exp(q[3]);
  const float a = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2]);
  const float s = a == 0.0f ? 0.0f : e * std::sin(a) / a;
  q[0] *= s;
  q[1] *= s;
  q[2] *= s;
  q[3] = e * std::cos(a);
}

void qLog(float* q) {
  const float vs = q[0] * q[0] + q[1] * q[1] + q[2] * q[2];
  const float a = std::sqrt(vs);
  // Half the log of the squared length is the log of the length, 0 for a unit quaternion.
  const float w = 0.5f * std::log(vs + q[3] * q[3]);
  const float s = a == 0.0f ? 0.0f : std::atan2(a, q[3]) / a;
  q[0] *= s;
  q[1] *= s;
  q[2] *= s;
  q[3] = w;
}

// Maps any non-zero 4-vector to unit length, because 4 * s * ww + (s - ww)^2 equals (s + ww)^2;
// the input's scale cancels out. For example, (1, 0, 0, 1) becomes (1, 0, 0, 0).
void qMap(float* q) {
  const float s = q[0] * q[0] + q[1] * q[1] + q[2] * q[2];
  const float ww = q[3] * q[3];
  // A zero 4-vector has no direction: the identity rather than a NaN pose.
  if (s + ww == 0.0f) {
    q[0] = q[1] = q[2] = 0.0f;
    q[3] = 1.0f;
    return;
  }
  const float r = 1.0f / (s + ww);
  const float k = 2.0f * q[3] * r;
  q[0] *= k;
  q[1] *= k;
  q[2] *= k;
  q[3] = (s - ww) * r;
  qFastNormalize(q);
}

// Approximates 1 / sqrt(e) by a straight line, without a square root, so the result is only
// roughly unit: e = 1 gives a factor near 0.9996. Use it on input already close to unit length.
void qFastNormalize(float* q) {
  const float e = q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3];
  float f = 1.0214351f + (e - 0.959066f) * -0.5325156f;
  if (e < 0.30174562f)
    f = f * f * f;
  else if (e < 0.83042395f)
    f = f * f;
  qMul(q, f);
}

void gxLookAtCurve::compute(CMatrix* camera, CMatrix* out, Vector3d& target) {
  Vector3d axis[3];
  const CMatrix& C = *camera;
  axis[m_aim] = Vector3d(C[3], C[7], C[11]) - target;
  Vector3d& up = axis[m_up];
  if (m_upSource <= 2) {
    if (m_flags & FLAG_WORLD_UP)
      up[m_upSource] = 1.0f;
    else
      up = Vector3d(C[m_upSource], C[m_upSource + 4], C[m_upSource + 8]);
  }
  // Removing the part along up leaves up fixed and turns only around it; this relies on up having
  // unit length.
  if (m_flags & FLAG_PERPENDICULAR) axis[m_aim] -= up * Vector3d::Dot(axis[m_aim], up);
  axis[m_aim].Normalize();
  // Aim 2 and up 1 leave axis 0. Taking the other two in cyclic order keeps the frame
  // right-handed.
  const int third = 3 - m_aim - m_up;
  axis[third] = Vector3d::Cross(axis[(third + 1) % 3], axis[(third + 2) % 3]);
  axis[third].Normalize();
  // Up is rebuilt from the two finished axes, since the one chosen above need not be perpendicular
  // to the aim.
  axis[m_up] = Vector3d::Cross(axis[(m_up + 1) % 3], axis[(m_up + 2) % 3]);
  axis[m_up].Normalize();
  out->Init(&axis[0].x, &axis[1].x, &axis[2].x);
  out->SetTranslation(target.x, target.y, target.z);
}
