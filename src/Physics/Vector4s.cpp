/*
 * Does the physics' integer vector arithmetic, with 4096 standing for one in unit vectors and
 * scale factors, and 65536 in quaternions. The plain length, resize and normalize methods square
 * and multiply directly, so they suit small components; the Safe versions first scale by the
 * largest component or divide early to stay within 32 bits. The triangle tests at the end work in
 * stages: they compare the sides of the two ends, find the crossing with RayPlaneInter, then check
 * it against the edges with InsideTriangle.
 */
#include "Physics/Vector4s.h"

#include <climits>
#include <cmath>

#include "Physics/FixedMath.h"

using namespace Lib3D_NameSpace;

const Vector4s kNullvector;
// Row n holds the two axes left when axis n is dropped.
const int kPlanes[3][2] = {{1, 2}, {0, 2}, {0, 1}};

namespace {
// The line numbers these checks have always logged.
constexpr unsigned kReciprocalAxisAssertLine = 368;
constexpr unsigned kIntersectAssertLine = 642;

inline int SumSquares(int a, int b, int c) { return a * a + b * b + c * c; }

// A component brought to 4096ths of the magnitude m (|v| <= m, m > 0).
inline int ScaleTo4096(int v, int m) {
  // 524287 is the largest magnitude whose product with 4096 fits an int; larger values are divided
  // before they are scaled. For example, v = 3000 and m = 4000 give 3072.
  return FixMag(v) > 524287 ? FixShl(FixDiv(v, m), 12) : FixDiv(v * 4096, m);
}

// A scaled length h (in 4096ths of m) back to world scale, keeping the product in 32 bits.
inline int Unscale(int h, int m) {
  // 46340 is the largest int whose square fits 32 bits, so whichever factor exceeds it is shifted
  // before the multiplication instead of after.
  if (FixMag(h) > 46340) return m * (h >> 12);
  if (m > 46340) return (m >> 12) * h;
  return (m * h) >> 12;
}

inline int ResizeComponent(int v, int n, int len, bool small) {
  if (FixMag(v) >= 46341) return n * FixDiv(v, len);
  if (small) return FixDiv(n * v, len);
  return v * FixDiv(n, len);
}
}  // namespace

// ---- Vector4s

const Vector4s& Vector4s::NullVector() { return kNullvector; }

const int* Vector4s::GetReciprocalAxis(int axis) {
  if ((unsigned)axis > 2u) {
    GAME_ASSERT_AT(false, __func__, kReciprocalAxisAssertLine);
    return kPlanes[0];
  }
  return kPlanes[axis];
}

// s is in 4096ths, so 2048 halves the vector; the shift rounds negative results down.
Vector4s& Vector4s::Scale(int s) {
  x = (x * s) >> 12;
  y = (y * s) >> 12;
  z = (z * s) >> 12;
  return *this;
}

Vector4s& Vector4s::GetMin(const Vector4s& v) {
  if (v.x < x) x = v.x;
  if (v.y < y) y = v.y;
  if (v.z < z) z = v.z;
  return *this;
}

Vector4s& Vector4s::GetMax(const Vector4s& v) {
  if (v.x > x) x = v.x;
  if (v.y > y) y = v.y;
  if (v.z > z) z = v.z;
  return *this;
}

// Keeps the direction and sets the length to n. A vector of length 0 is left as it is.
Vector4s& Vector4s::Resize(int n) {
  int len = ISqrt((unsigned)SumSquares(x, y, z));
  if (len == 0) return *this;
  x = FixDiv(n * x, len);
  y = FixDiv(n * y, len);
  z = FixDiv(n * z, len);
  return *this;
}

Vector4s& Vector4s::Normalize() {
  // Only the positive side is clamped; the physics' results depend on that.
  if (x > 34999) x = 35000;
  if (y > 34999) y = 35000;
  if (z > 34999) z = 35000;
  int len = ISqrt((unsigned)SumSquares(x, y, z));
  // A zero vector is divided by 1 and stays zero.
  if (len == 0) len = 1;
  x = FixDiv(FixShl(x, 12), len);
  y = FixDiv(FixShl(y, 12), len);
  z = FixDiv(FixShl(z, 12), len);
  return *this;
}

Vector4s& Vector4s::GetProjection(const Vector4s& v, const Vector4s& axis) {
  // Copied first because v may be this very vector, which the next line overwrites.
  Vector4s src = v;
  *this = axis;
  Normalize();
  // The dot product with a 4096-long axis, shifted back, is the length along it. For v = (3, 5, 0)
  // and axis (0, 2, 0), d is 5 and the result (0, 5, 0).
  int d = Dot(src) >> 12;
  x = (x * d) >> 12;
  y = (y * d) >> 12;
  z = (z * d) >> 12;
  return *this;
}

// Twice the projection minus the vector keeps the part along the axis and negates the rest: (3, 5,
// 0) about the y axis gives (-3, 5, 0).
Vector4s& Vector4s::GetReflexion(const Vector4s& v, const Vector4s& axis) {
  Vector4s src = v;
  GetProjection(src, axis);
  x = 2 * x - src.x;
  y = 2 * y - src.y;
  z = 2 * z - src.z;
  return *this;
}

int Vector4s::Length() const { return ISqrt((unsigned)SumSquares(x, y, z)); }

int Vector4s::SafeLength() const {
  int m = FixMag(x);
  if (FixMag(y) > m) m = FixMag(y);
  if (FixMag(z) > m) m = FixMag(z);
  // Below this bound three squares still sum within an int. Above it, (30000, 40000, 0) scales to
  // 3072 and 4096, whose length 5120 is scaled back to 50000.
  if (m < 26755) return Length();
  int sx = ScaleTo4096(x, m);
  int sy = ScaleTo4096(y, m);
  int sz = ScaleTo4096(z, m);
  return Unscale(ISqrt((unsigned)SumSquares(sx, sy, sz)), m);
}

// Returns false and changes nothing when the length is 0, so callers can tell that there is no
// direction.
bool Vector4s::SafeNormalize() {
  int len = SafeLength();
  if (len == 0) return false;
  x = ScaleTo4096(x, len);
  y = ScaleTo4096(y, len);
  z = ScaleTo4096(z, len);
  return true;
}

bool Vector4s::SafeResize(int n) {
  int len = SafeLength();
  if (len == 0) return false;
  bool small = FixMag(n) < 46341;
  x = ResizeComponent(x, n, len, small);
  y = ResizeComponent(y, n, len, small);
  z = ResizeComponent(z, n, len, small);
  return true;
}

// With both inputs in 4096ths, the shift keeps the result in 4096ths too.
Vector4s Vector4s::CrossShift(const Vector4s& v) const {
  return Vector4s((y * v.z - z * v.y) >> 12, (z * v.x - x * v.z) >> 12, (x * v.y - y * v.x) >> 12);
}

// On a tie x wins over y, and y over z.
int Vector4s::GetMainAxis() const {
  int ax = FixMag(x), ay = FixMag(y), az = FixMag(z);
  if (ax >= ay && ax >= az) return 0;
  return ay >= az ? 1 : 2;
}

Vector4s Vector4s::GetRotatedY(int a) const {
  int c = FixCos(a);
  int s = FixSin(a);
  // Adding 2048, half of 4096, rounds to nearest instead of down.
  return Vector4s((c * x + s * z + 2048) >> 12, y, (c * z - s * x + 2048) >> 12);
}

Vector4s& Vector4s::SelfRotateY(int a) {
  *this = GetRotatedY(a);
  return *this;
}

// ---- Vector2s

int Vector2s::Length() const { return ISqrt((unsigned)Length2()); }

int Vector2s::SafeLength() const {
  int m = FixMag(x);
  if (FixMag(y) > m) m = FixMag(y);
  // With two components instead of three, the sum of squares fits an int up to 32767.
  if (m < 32768) return Length();
  int sx = ScaleTo4096(x, m);
  int sy = ScaleTo4096(y, m);
  return Unscale(ISqrt((unsigned)(sx * sx + sy * sy)), m);
}

Vector2s& Vector2s::Resize(int n) {
  int len = ISqrt((unsigned)(x * x + y * y));
  if (len == 0) return *this;
  x = FixDiv(n * x, len);
  y = FixDiv(n * y, len);
  return *this;
}

Vector2s& Vector2s::Normalize() {
  int len = ISqrt((unsigned)(x * x + y * y));
  if (len == 0) return *this;
  x = FixDiv(x * 4096, len);
  y = FixDiv(y * 4096, len);
  return *this;
}

bool Vector2s::SafeNormalize() {
  int len = SafeLength();
  if (len == 0) return false;
  x = ScaleTo4096(x, len);
  y = ScaleTo4096(y, len);
  return true;
}

bool Vector2s::SafeResize(int n) {
  int len = SafeLength();
  if (len == 0) return false;
  bool small = FixMag(n) < 46341;
  x = ResizeComponent(x, n, len, small);
  y = ResizeComponent(y, n, len, small);
  return true;
}

Vector2s Vector2s::GetRotated(int a) const {
  int c = FixCos(a);
  int s = FixSin(a);
  return Vector2s((c * x + s * y + 2048) >> 12, (c * y - s * x + 2048) >> 12);
}

Vector2s& Vector2s::SelfRotate(int a) {
  *this = GetRotated(a);
  return *this;
}

// A cross product of 0, with parallel vectors or a zero one, counts as right.
bool Vector2s::RightSide(const Vector2s& a, const Vector2s& b) { return a.x * b.y - a.y * b.x <= 0; }

// Compares the positions along both segments with den instead of dividing, so den's sign decides
// the direction of the tests. Touching ends count as crossing; parallel segments do not, even when
// they overlap. Both segments must be given with their smaller x first.
bool Vector2s::Intersect(const Vector2s& a, const Vector2s& b, const Vector2s& c, const Vector2s& d) {
  GAME_ASSERT_AT(!(a.x > b.x || c.x > d.x), __func__, kIntersectAssertLine);
  int den = (d.y - c.y) * (b.x - a.x) - (b.y - a.y) * (d.x - c.x);
  if (den == 0) return false;
  int nA = (a.y - c.y) * (d.x - c.x) - (d.y - c.y) * (a.x - c.x);
  int nB = (a.y - c.y) * (b.x - a.x) - (a.x - c.x) * (b.y - a.y);
  if (den > 0) return nA >= 0 && nA <= den && nB >= 0 && nB <= den;
  return nA <= 0 && nA >= den && nB <= 0 && nB >= den;
}

// ---- Quat4s

void Quat4s::Normalize() {
  // Summed in double, as the square of 65536 already exceeds an int.
  double sum = (double)x * x + (double)y * y + (double)z * z + (double)w * w;
  if (sum == 0.0) return;
  double k = 65536.0 / std::sqrt(sum);
  // |component x k| <= 65536: the truncations stay in range.
  x = (int)(x * k);
  y = (int)(y * k);
  z = (int)(z * k);
  w = (int)(w * k);
}

void Quat4s::Lerp(bool spherical, const Quat4s& q1, const Quat4s& q2, float t, Quat4s& out) {
  Quat4s b = q2;
  long long dot = (long long)q1.x * b.x + (long long)q1.y * b.y + (long long)q1.z * b.z + (long long)q1.w * b.w;
  // The cosine of the angle between two unit (65536) quaternions.
  float d = (float)((double)dot / 4294967296.0);
  // A quaternion and its negative are the same rotation; flipping one makes the blend take the
  // shorter arc.
  if (d < 0.0f) {
    b.x = -b.x;
    b.y = -b.y;
    b.z = -b.z;
    b.w = -b.w;
    d = -d;
  }
  // Rounding can push the cosine just above 1, where acos is undefined.
  if (d > 1.0f) d = 1.0f;
  float w1 = 1.0f - t;
  float w2 = t;
  // Near-equal rotations keep the linear weights, since the sine they would be divided by
  // approaches zero.
  if (spherical && 1.0f - d > 0.01f) {
    float theta = std::acos(d);
    float st = std::sin(theta);
    w1 = std::sin((1.0f - t) * theta) / st;
    w2 = std::sin(t * theta) / st;
  }
  auto blend = [&](int c2, int c1) {
    float v = c2 * w2 + c1 * w1;
    // A t outside 0..1 can push the blend beyond an int.
    if (!(v > -2147483648.0f)) return INT_MIN;
    if (!(v < 2147483648.0f)) return INT_MAX;
    return (int)v;
  };
  out.x = blend(b.x, q1.x);
  out.y = blend(b.y, q1.y);
  out.z = blend(b.z, q1.z);
  out.w = blend(b.w, q1.w);
  out.Normalize();
}

// ---- Segment, plane and triangle tests

int PointRayDist2(const Vector4s& p, const Vector4s& dir, const Vector4s& q) {
  // Squared distance to the endless line through p, not just its forward half: the squared length
  // of e minus the part along dir. With p at zero, dir (2, 0, 0) and q (3, 4, 0), it is 25 - 36 /
  // 4 = 16.
  Vector4s e = q - p;
  int dd = dir.Dot(dir);
  if (dd == 0) return e.Dot(e);
  int de = dir.Dot(e);
  return e.Dot(e) - FixDiv(de * de, dd);
}

bool RayPlaneInter(const Vector4s& planePoint, const Vector4s& normal, const Vector4s& origin,
                   const Vector4s& dir, Vector4s& out) {
  int den = normal.Dot(dir);
  if (den == 0) return false;
  int num = normal.Dot(origin - planePoint);
  // Flipping both signs keeps the quotient and lets the size tests below look at positive values
  // only.
  if (num < 0) {
    num = -num;
    den = -den;
  }
  // t in 65536ths; the divisor is shifted down as num grows so the numerator fits.
  int t;
  if (num >= (1 << 23)) {
    int div = (den + 32767) >> 16;
    if (div == 0) return false;  // nearly parallel to a far plane: no usable crossing
    t = FixDiv(-num, div);
  } else if (num >= (1 << 15)) {
    int div = (den + 127) >> 8;
    if (div == 0) return false;
    t = FixDiv(-(num * 256), div);
  } else {
    t = FixDiv(-(num * 65536), den);
  }
  out.x = origin.x + ((dir.x * t + 32767) >> 16);
  out.y = origin.y + ((dir.y * t + 32767) >> 16);
  out.z = origin.z + ((dir.z * t + 32767) >> 16);
  return true;
}

namespace {
// Whether p (on the triangle's plane) lies inside triangle a b c, seen along the normal's
// main axis. Zero edge values count as either sign.
bool InsideTriangle(const Vector4s& a, const Vector4s& b, const Vector4s& c, const Vector4s& normal,
                    const Vector4s& p) {
  // Dropping the normal's largest axis keeps the flattened triangle from collapsing into a line.
  const int* axes = Vector4s::GetReciprocalAxis(normal.GetMainAxis());
  int i = axes[0], j = axes[1];
  int eab = (b[i] - a[i]) * (p[j] - a[j]) - (p[i] - a[i]) * (b[j] - a[j]);
  int ebc = (c[i] - b[i]) * (p[j] - b[j]) - (p[i] - b[i]) * (c[j] - b[j]);
  int eca = (a[i] - c[i]) * (p[j] - c[j]) - (p[i] - c[i]) * (a[j] - c[j]);
  return (eab >= 0 && ebc >= 0 && eca >= 0) || (eab <= 0 && ebc <= 0 && eca <= 0);
}

// The side tests shared by both triangle tests: origin's side s0 against the end's side.
bool CrossesPlane(int s0, int sEnd, bool twoSided) {
  // A start behind the plane counts only for two-sided tests. Zero belongs to the front, so a
  // segment from the front that ends exactly on the plane does not cross.
  if (s0 < 0 && !twoSided) return false;
  return (s0 >= 0) != (sEnd >= 0);
}
}  // namespace

bool RaytriangleIntersect(const Vector4s& a, const Vector4s& b, const Vector4s& c, const Vector4s& normal,
                          const Vector4s& origin, const Vector4s& dir, bool twoSided) {
  int s0 = normal.Dot(origin - a);
  // dir also sets the reach: the tested segment ends at origin + dir.
  int s1 = normal.Dot(origin + dir - a);
  if (!CrossesPlane(s0, s1, twoSided)) return false;
  Vector4s p;
  if (!RayPlaneInter(a, normal, origin, dir, p)) return false;
  return InsideTriangle(a, b, c, normal, p);
}

// Returns the squared distance to the hit, or INT_MAX on a miss, which leaves end alone. A hit
// pulls end in to the hit point, so calling this for one triangle after another keeps the nearest.
int FindRaytriangleIntersectionPoint(const Vector4s& a, const Vector4s& b, const Vector4s& c,
                                     const Vector4s& normal, const Vector4s& origin, Vector4s& end,
                                     bool twoSided) {
  int s0 = normal.Dot(origin - a);
  int s1 = normal.Dot(end - a);
  if (!CrossesPlane(s0, s1, twoSided)) return INT_MAX;
  Vector4s p;
  if (!RayPlaneInter(a, normal, origin, end - origin, p)) return INT_MAX;
  Vector4s toHit = p - origin;
  Vector4s toEnd = end - origin;
  int dist2 = toHit.Dot(toHit);
  if (dist2 >= toEnd.Dot(toEnd)) return INT_MAX;
  if (!InsideTriangle(a, b, c, normal, p)) return INT_MAX;
  end = p;
  return dist2;
}
