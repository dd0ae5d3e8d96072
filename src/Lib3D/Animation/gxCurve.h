// Animation curves: every channel of an animation is one of these, pointing into the
// animation's value pool. Evaluation allocates nothing and is not re-entrant (the B-spline
// bases live in one static table).
#pragma once

#include "Lib3D/Vector.h"

class CMatrix;

// Basis values of the last B-spline evaluation (degree at most 3).
extern float g_nBSplineBase[4];

enum {
  GXCURVE_CONST = 1,
  GXCURVE_BSPLINE = 2,
  GXCURVE_BSPLINE_QUAT = 3,
  GXCURVE_BSPLINE_QUAT_OFFSET = 4,
  GXCURVE_LOOKAT = 5,
  GXCURVE_COPYROT = 6,
  GXCURVE_BSPLINE_EXPQUAT = 7,
};

class gxCurve {
 public:
  explicit gxCurve(int dim) : m_dim(static_cast<unsigned char>(dim)) {}
  virtual ~gxCurve() {}
  virtual void eval(float t, float* out) = 0;
  virtual int GetType() = 0;

  unsigned char m_dim;
};

class gxConst : public gxCurve {
 public:
  gxConst(int dim, const float* values) : gxCurve(dim), m_values(values) {}
  void eval(float t, float* out) override;
  int GetType() override { return GXCURVE_CONST; }

  const float* m_values;
};

class gxBSpline : public gxCurve {
 public:
  // The caller guarantees 0 <= degree <= 3, count > degree, count + degree + 1 knots and
  // count x dim control values.
  gxBSpline(int dim, int degree, int count, const float* knots, const float* control)
      : gxCurve(dim), m_control(control), m_knots(knots), m_degree(static_cast<unsigned char>(degree)),
        m_count(static_cast<short>(count)) {}
  void eval(float t, float* out) override;
  int GetType() override { return GXCURVE_BSPLINE; }
  virtual float* getBases(float t, int first, int span);
  void getIndices(float t, int& first, int& span) const;
  // t held to 0 .. the domain's end (NaN to 0).
  float ClampTime(float t) const;

  const float* m_control;
  const float* m_knots;
  unsigned char m_degree;
  short m_count;
};

class gxBSplineQuat : public gxBSpline {
 public:
  using gxBSpline::gxBSpline;
  void eval(float t, float* out) override;
  int GetType() override { return GXCURVE_BSPLINE_QUAT; }
};

class gxBSplineQuatOffset : public gxBSplineQuat {
 public:
  gxBSplineQuatOffset(int dim, int degree, int count, const float* knots, const float* control, const float* offset)
      : gxBSplineQuat(dim, degree, count, knots, control), m_offset(offset) {}
  void eval(float t, float* out) override;
  int GetType() override { return GXCURVE_BSPLINE_QUAT_OFFSET; }

  const float* m_offset;
};

class gxBSplineExpQuat : public gxBSpline {
 public:
  using gxBSpline::gxBSpline;
  void eval(float t, float* out) override;
  int GetType() override { return GXCURVE_BSPLINE_EXPQUAT; }
  // The cumulative form: value i is the sum of the plain values i to p.
  float* getBases(float t, int first, int span) override;
};

class gxLookAtCurve : public gxCurve {
 public:
  enum { FLAG_WORLD_UP = 1, FLAG_PERPENDICULAR = 4 };
  // The caller guarantees aim and up in 0..2 and different.
  gxLookAtCurve(int flags, int aim, int up, int upSource)
      : gxCurve(0), m_flags(static_cast<unsigned char>(flags)), m_aim(static_cast<unsigned char>(aim)),
        m_up(static_cast<unsigned char>(up)), m_upSource(static_cast<unsigned char>(upSource)) {}
  void eval(float, float*) override {}
  int GetType() override { return GXCURVE_LOOKAT; }
  // out: axes aimed from target toward the camera, translation = target.
  void compute(CMatrix* camera, CMatrix* out, Vector3d& target);

  unsigned char m_flags, m_aim, m_up, m_upSource;
};

class gxCopyRotCurve : public gxCurve {
 public:
  gxCopyRotCurve() : gxCurve(0) {}
  void eval(float, float*) override {}
  int GetType() override { return GXCURVE_COPYROT; }
};

// Quaternions: x, y, z, w (w the scalar part).
void qMulAB(float* out, const float* a, const float* b);
void qMulInvAB(float* out, const float* a, const float* b);
void qMul(float* q, float s);
void qMul(float* a, const float* b);
void qMakeClosest(float* q, const float* ref);
void qExp(float* q);
void qLog(float* q);
void qMap(float* q);
void qFastNormalize(float* q);
