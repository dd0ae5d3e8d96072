// Fixed-point vectors and quaternions of the physics. Positions are world units (64 a
// metre), directions and fractions 4096ths, angles 2048ths of a turn. All arithmetic is
// 32-bit with wrap-around (the engine builds with -fwrapv); `>>` floors, `/` truncates.
#pragma once

#include "Assert.h"

// A 3D vector; y is height, the ground plane is x/z. Exactly three ints (12 bytes).
struct Vector4s {
  int x, y, z;

  Vector4s() : x(0), y(0), z(0) {}
  Vector4s(int ax, int ay, int az) : x(ax), y(ay), z(az) {}

  void Set(int ax, int ay, int az) {
    x = ax;
    y = ay;
    z = az;
  }

  // An index outside 0..2 logs and gives x: no access leaves the vector.
  int& operator[](int i) {
    if ((unsigned)i > 2u) {
      GAME_ASSERT_AT(false, "operator[]", kIndexAssertLine);
      return x;
    }
    return i == 0 ? x : (i == 1 ? y : z);
  }
  int operator[](int i) const { return (*const_cast<Vector4s*>(this))[i]; }

  Vector4s operator+(const Vector4s& v) const { return Vector4s(x + v.x, y + v.y, z + v.z); }
  Vector4s operator-(const Vector4s& v) const { return Vector4s(x - v.x, y - v.y, z - v.z); }
  Vector4s operator-() const { return Vector4s(-x, -y, -z); }
  Vector4s operator*(int s) const { return Vector4s(x * s, y * s, z * s); }
  Vector4s operator/(int s) const { return Vector4s(x / s, y / s, z / s); }
  Vector4s operator>>(int s) const { return Vector4s(x >> s, y >> s, z >> s); }
  Vector4s& operator+=(const Vector4s& v) {
    x += v.x;
    y += v.y;
    z += v.z;
    return *this;
  }
  Vector4s& operator-=(const Vector4s& v) {
    x -= v.x;
    y -= v.y;
    z -= v.z;
    return *this;
  }
  bool operator==(const Vector4s& v) const { return x == v.x && y == v.y && z == v.z; }
  bool operator!=(const Vector4s& v) const { return !(*this == v); }

  // 32-bit dot product (wraps for long vectors).
  int Dot(const Vector4s& v) const { return x * v.x + y * v.y + z * v.z; }

  static const Vector4s& NullVector();
  // The two axes other than `axis` (a pair of kPlanes).
  static const int* GetReciprocalAxis(int axis);

  // y and z are the sizes of a grid: index of cell (a, b, c).
  int LinIndex(int a, int b, int c) const { return a * y * z + b * z + c; }

  Vector4s& Scale(int s);  // by s in 4096ths
  Vector4s& GetMin(const Vector4s& v);
  Vector4s& GetMax(const Vector4s& v);
  // Length n; the vector must not be zero (a zero vector is left unchanged).
  Vector4s& Resize(int n);
  // Length 4096; components above 34,999 are first clamped (and stored) so the squares
  // fit; a zero vector stays zero.
  Vector4s& Normalize();
  // This becomes the projection of v on `axis`.
  Vector4s& GetProjection(const Vector4s& v, const Vector4s& axis);
  // This becomes v mirrored about `axis`.
  Vector4s& GetReflexion(const Vector4s& v, const Vector4s& axis);
  // Exact while the sum of squares stays below 2^32 (components up to about 37,800).
  int Length() const;
  // The length of any vector, without 64-bit products.
  int SafeLength() const;
  // False (and unchanged) for a zero vector.
  bool SafeNormalize();
  bool SafeResize(int n);
  // (this x v) >> 12; this is unchanged.
  Vector4s CrossShift(const Vector4s& v) const;
  // Component of largest magnitude; a tie goes to the lower index.
  int GetMainAxis() const;
  // Turned about the vertical axis by a (2048ths of a turn), rounded.
  Vector4s GetRotatedY(int a) const;
  Vector4s& SelfRotateY(int a);

 private:
  static constexpr unsigned kIndexAssertLine = 168;
};

// A 2D vector; in the physics usually a ground-plane position or direction (x, z).
struct Vector2s {
  int x, y;

  Vector2s() : x(0), y(0) {}
  Vector2s(int ax, int ay) : x(ax), y(ay) {}

  void Set(int ax, int ay) {
    x = ax;
    y = ay;
  }

  Vector2s operator+(const Vector2s& v) const { return Vector2s(x + v.x, y + v.y); }
  Vector2s operator-(const Vector2s& v) const { return Vector2s(x - v.x, y - v.y); }
  Vector2s operator-() const { return Vector2s(-x, -y); }
  Vector2s operator*(int s) const { return Vector2s(x * s, y * s); }
  Vector2s operator/(int s) const { return Vector2s(x / s, y / s); }
  Vector2s operator>>(int s) const { return Vector2s(x >> s, y >> s); }
  Vector2s& operator+=(const Vector2s& v) {
    x += v.x;
    y += v.y;
    return *this;
  }
  Vector2s& operator-=(const Vector2s& v) {
    x -= v.x;
    y -= v.y;
    return *this;
  }
  bool operator==(const Vector2s& v) const { return x == v.x && y == v.y; }
  bool operator!=(const Vector2s& v) const { return !(*this == v); }

  int Dot(const Vector2s& v) const { return x * v.x + y * v.y; }

  int Length2() const { return x * x + y * y; }
  int Length() const;
  int SafeLength() const;
  // The vector must not be zero (a zero vector is left unchanged).
  Vector2s& Resize(int n);
  Vector2s& Normalize();
  bool SafeNormalize();
  bool SafeResize(int n);
  Vector2s GetRotated(int a) const;
  Vector2s& SelfRotate(int a);

  // b lies clockwise of a, or along it.
  static bool RightSide(const Vector2s& a, const Vector2s& b);
  // Whether segment a-b meets segment c-d, end points included; each segment is given with
  // the smaller x first.
  static bool Intersect(const Vector2s& a, const Vector2s& b, const Vector2s& c, const Vector2s& d);
};

// A quaternion with 65536 = 1.0.
struct Quat4s {
  int x, y, z, w;

  Quat4s() : x(0), y(0), z(0), w(0) {}
  Quat4s(int ax, int ay, int az, int aw) : x(ax), y(ay), z(az), w(aw) {}

  bool operator==(const Quat4s& q) const { return x == q.x && y == q.y && z == q.z && w == q.w; }

  // To unit length (65536); a zero quaternion stays zero.
  void Normalize();
  // Blend from q1 (t = 0) to q2 (t = 1) along the shorter arc; spherical unless the two are
  // nearly equal; out is normalised.
  static void Lerp(bool spherical, const Quat4s& q1, const Quat4s& q2, float t, Quat4s& out);
};

extern const Vector4s kNullvector;
// Per axis, the two other axes.
extern const int kPlanes[3][2];

// Squared distance of q from the line through p along dir (a zero dir: from p).
int PointRayDist2(const Vector4s& p, const Vector4s& dir, const Vector4s& q);
// Where the line origin + t dir meets the plane through planePoint; false when parallel or
// too near parallel for the fixed-point quotient.
bool RayPlaneInter(const Vector4s& planePoint, const Vector4s& normal, const Vector4s& origin,
                   const Vector4s& dir, Vector4s& out);
// Whether the segment origin..origin + dir passes through triangle a b c.
bool RaytriangleIntersect(const Vector4s& a, const Vector4s& b, const Vector4s& c, const Vector4s& normal,
                          const Vector4s& origin, const Vector4s& dir, bool twoSided);
// As above for origin..end: on a hit end moves to the hit point and the squared distance to
// it is returned, else INT_MAX.
int FindRaytriangleIntersectionPoint(const Vector4s& a, const Vector4s& b, const Vector4s& c,
                                     const Vector4s& normal, const Vector4s& origin, Vector4s& end,
                                     bool twoSided);
