// A small numerical toolkit of the animation library: complex numbers, real polynomials up
// to degree 9 with a real-root finder (closed forms up to degree 2, Laguerre with deflation
// above), a planar cubic Bezier curve with arc length and point distance, and a spatial
// Bezier curve of any degree with derivatives and a chord-deviation integral.
#pragma once

#include "Lib3D/Vector.h"

struct gxComplex {
  float re, im;

  gxComplex() : re(0.0f), im(0.0f) {}
  gxComplex(float r, float i) : re(r), im(i) {}

  gxComplex operator+(const gxComplex& o) const { return gxComplex(re + o.re, im + o.im); }
  gxComplex operator-(const gxComplex& o) const { return gxComplex(re - o.re, im - o.im); }
  gxComplex operator*(const gxComplex& o) const {
    return gxComplex(re * o.re - im * o.im, re * o.im + im * o.re);
  }
  gxComplex operator*(float s) const { return gxComplex(re * s, im * s); }
  gxComplex operator/(const gxComplex& o) const;
  float ModulusSq() const { return re * re + im * im; }

  // 1 / z in place.
  gxComplex& Inverse();
  // Principal square root in place.
  gxComplex& Sqrt();
};

class gxPolynomial {
 public:
  enum { kMaxDegree = 9 };
  static constexpr float kEpsilon = 0.0001f;

  // Coefficients are the caller's to fill; a degree above 9 is held to 9.
  explicit gxPolynomial(int degree);

  float eval(float x) const;
  gxComplex eval(gxComplex z) const;
  // Divides by the top coefficient (nothing when it is 0).
  void normalize();
  void deriv(gxPolynomial* out) const;
  // Scales by the largest absolute coefficient and drops negligible top coefficients; an
  // all-zero polynomial gets degree -1.
  void compress();
  // Bounds of the roots' moduli of a monic polynomial.
  void boundRoots(float& lo, float& hi) const;
  // Quotient by (x - r).
  gxPolynomial extractRoot(float r) const;
  // Quotient by the real quadratic of z and its conjugate.
  gxPolynomial extractRoot(gxComplex& z) const;
  // Refines z toward a root: 1 on convergence, 0 after 80 iterations.
  int Laguerre(gxComplex& z) const;

  // Root counts; out holds up to the degree's number of roots.
  int computeRoots_Linear(float* out) const;
  int computeRoots_Linear(float lo, float hi, float* out) const;
  int computeRoots_Quadric(float* out) const;
  int computeRoots_Quadric(float lo, float hi, float* out) const;
  int computeRoots_NonZero(float* out) const;
  int computeRoots_NonZero(float lo, float hi, float* out) const;
  int computeRoots(float* out) const;
  int computeRoots(float lo, float hi, float* out, float unused) const;

  float c[kMaxDegree + 1];
  int degree;

 private:
  // This polynomial with exact-zero top coefficients dropped.
  gxPolynomial Trimmed() const;
};

class gxBezierCurve2 {
 public:
  gxBezierCurve2();

  // Keeps the pointer to four control points (not owned) and computes the total length.
  void setKnots(Vector2d* p);
  Vector2d eval(float t) const;
  Vector2d evalFirstDerivative(float t) const;
  float getSpeed(float t) const;
  // Romberg integration of the speed.
  float getLength(float t0, float t1) const;
  // The parameter s along the curve from t0 (Newton); t0 itself on a curve of no length.
  float ParamFromArcLength(float t0, float s) const;
  // Distance from p to the nearest curve point whose tangent is perpendicular to it, its
  // parameter stored in t; -1 (t untouched) when there is none in [0, 1].
  float DistanceTo(float& t, Vector2d& p) const;

  Vector2d* m_knots;
  Vector2d m_a3, m_a2, m_a1;
  float m_length;
};

class gxBezierCurve3 {
 public:
  // n + 1 control points (not owned). Below degree 1 the curve is empty and every
  // evaluation gives the zero vector.
  gxBezierCurve3(int n, Vector3d* points);
  ~gxBezierCurve3();
  gxBezierCurve3(const gxBezierCurve3&) = delete;
  gxBezierCurve3& operator=(const gxBezierCurve3&) = delete;

  Vector3d eval(float t) const;
  Vector3d GetFirstDerivative(float t) const;
  Vector3d GetSecondDerivative(float t) const;
  Vector3d GetThirdDerivative(float t) const;
  // Integral over [t0, t1] of the squared distance between the curve and the segment from
  // p0 at t0 to p1 at t1 (null: the curve's own points there).
  float GetVariation(float t0, float t1, const Vector3d* p0, const Vector3d* p1) const;

  int m_degree;
  Vector3d* m_points;
  Vector3d* m_d1;
  Vector3d* m_d2;
  Vector3d* m_d3;
  float* m_choose;  // (n + 1) x (n + 1), row k holds C(k, 0..k)
  float* m_sigma;   // 2n + 1 coefficients of |B(t)|^2 in the degree-2n Bernstein basis
  float* m_recip;   // 1 / (2n + 1 - k)
  float* m_powT0;
  float* m_powOmT0;
  float* m_powT1;
  float* m_powOmT1;

 private:
  float Choose(int k, int j) const { return m_choose[k * (m_degree + 1) + j]; }
  // Sum of C(m, i) t^i (1 - t)^(m - i) pts[i], i = 0..m; zero for m < 0.
  Vector3d Bernstein(int m, const Vector3d* pts, float t) const;
};
