// Float 2D and 3D vectors and quaternions of the renderer and of everything placed in the
// drawn world. Quaternions are (x, y, z, w) with w the scalar part; products are Hamilton
// products.
#pragma once

class LZMAFile;

struct Vector2d {
  float x, y;

  Vector2d() : x(0.0f), y(0.0f) {}
  Vector2d(float ax, float ay) : x(ax), y(ay) {}

  Vector2d operator+(const Vector2d& o) const { return Vector2d(x + o.x, y + o.y); }
  Vector2d operator-(const Vector2d& o) const { return Vector2d(x - o.x, y - o.y); }
  Vector2d operator-() const { return Vector2d(-x, -y); }
  Vector2d operator*(float s) const { return Vector2d(x * s, y * s); }
  Vector2d operator/(float s) const { return Vector2d(x / s, y / s); }
  Vector2d& operator+=(const Vector2d& o) { x += o.x; y += o.y; return *this; }
  Vector2d& operator-=(const Vector2d& o) { x -= o.x; y -= o.y; return *this; }
  Vector2d& operator*=(float s) { x *= s; y *= s; return *this; }
  Vector2d& operator/=(float s) { x /= s; y /= s; return *this; }
  bool operator==(const Vector2d& o) const { return x == o.x && y == o.y; }
  bool operator!=(const Vector2d& o) const { return !(*this == o); }

  float Dot(const Vector2d& o) const { return x * o.x + y * o.y; }
  static float Dot(const Vector2d& a, const Vector2d& b) { return a.x * b.x + a.y * b.y; }
  float LengthSq() const { return x * x + y * y; }
  float Length() const;

  static float Cross(const Vector2d& a, const Vector2d& b) { return a.x * b.y - a.y * b.x; }
  // Signed angle from a to b, radians.
  static float AngleBetween(const Vector2d& a, const Vector2d& b);
  static void Translate(Vector2d& p, const Vector2d& d) { p += d; }
  static void RotateAsPoint(Vector2d& p, float angle);
  static bool SegIntersect(const Vector2d& p1, const Vector2d& p2, const Vector2d& p3,
                           const Vector2d& p4, Vector2d& out);

  Vector2d& Normalize();
  void Swap(Vector2d& other);
};

inline Vector2d operator*(float s, const Vector2d& v) { return v * s; }

struct Vector3d {
  float x, y, z;

  Vector3d() : x(0.0f), y(0.0f), z(0.0f) {}
  Vector3d(float ax, float ay, float az) : x(ax), y(ay), z(az) {}
  explicit Vector3d(const Vector2d& v) : x(v.x), y(v.y), z(0.0f) {}

  Vector3d operator+(const Vector3d& o) const { return Vector3d(x + o.x, y + o.y, z + o.z); }
  Vector3d operator-(const Vector3d& o) const { return Vector3d(x - o.x, y - o.y, z - o.z); }
  Vector3d operator-() const { return Vector3d(-x, -y, -z); }
  Vector3d operator*(float s) const { return Vector3d(x * s, y * s, z * s); }
  Vector3d& operator+=(const Vector3d& o) { x += o.x; y += o.y; z += o.z; return *this; }
  Vector3d& operator-=(const Vector3d& o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
  Vector3d& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
  Vector3d& operator/=(float s);
  bool operator==(const Vector3d& o) const { return x == o.x && y == o.y && z == o.z; }
  bool operator!=(const Vector3d& o) const { return !(*this == o); }
  float& operator[](int i) { return (&x)[i]; }
  float operator[](int i) const { return (&x)[i]; }

  float Dot(const Vector3d& o) const { return x * o.x + y * o.y + z * o.z; }
  static float Dot(const Vector3d& a, const Vector3d& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  static Vector3d Cross(const Vector3d& a, const Vector3d& b) {
    return Vector3d(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
  }
  float LengthSq() const { return x * x + y * y + z * z; }
  float Length() const;

  // this = a x b; this may be a or b.
  void CrossProduct(const Vector3d& a, const Vector3d& b) { *this = Cross(a, b); }
  Vector3d& Normalize();
  // this / length, with no guard for a zero length.
  Vector3d Normalized() const;
  // x, y, z in that order from the general random stream.
  void SetRand(float min, float max);
  void InitFromRot(float a1, float a2, float a3);
  // 12 bytes: x, y, z as little-endian singles.
  void Load(LZMAFile* file);
  void ReverseEndian();

  void computeDeltaXY() {}
  void computeDelta() {}
  void computeAngles() {}

  // out = p minus the point of segment a-b nearest to p.
  static void PointSegmentDistance(const Vector3d& a, const Vector3d& b, const Vector3d& p,
                                   Vector3d& out);
  // Signed distance of p from line a-b in the x-y plane, over the 3D length of b - a.
  static float PointLineDistance(const Vector3d& a, const Vector3d& b, const Vector3d& p);
};

inline Vector3d operator*(float s, const Vector3d& v) { return v * s; }
// A divisor of exactly 0 is reported; the division still happens.
Vector3d operator/(const Vector3d& v, float d);

struct Quat {
  float x, y, z, w;

  // Zeros, not the identity rotation.
  Quat() : x(0.0f), y(0.0f), z(0.0f), w(0.0f) {}
  Quat(float ax, float ay, float az, float aw) : x(ax), y(ay), z(az), w(aw) {}
  // Rotation by angle about axis (the axis need not be unit).
  Quat(const Vector3d& axis, float angle);

  Quat operator+(const Quat& o) const { return Quat(x + o.x, y + o.y, z + o.z, w + o.w); }
  Quat operator-(const Quat& o) const { return Quat(x - o.x, y - o.y, z - o.z, w - o.w); }
  Quat operator-() const { return Quat(-x, -y, -z, -w); }
  Quat operator*(float s) const { return Quat(x * s, y * s, z * s, w * s); }
  Quat& operator+=(const Quat& o) { x += o.x; y += o.y; z += o.z; w += o.w; return *this; }
  bool operator==(const Quat& o) const { return x == o.x && y == o.y && z == o.z && w == o.w; }
  bool operator!=(const Quat& o) const { return !(*this == o); }
  Quat operator*=(float s) { x *= s; y *= s; z *= s; w *= s; return *this; }
  Quat operator/=(float s) { x /= s; y /= s; z /= s; w /= s; return *this; }

  float Dot(const Quat& o) const { return x * o.x + y * o.y + z * o.z + w * o.w; }
  float Module() const;
  float getYaw() const;
  float getRoll() const;
  float getPitch() const;

  // this x r x ~this
  Quat rotate(const Quat& r) const;
  // vector part of this x v x ~this
  Vector3d rotate(const Vector3d& v) const;

  // Unit quaternion between a and b along the shorter arc.
  static void Lerp(bool slerp, const Quat& a, const Quat& b, float t, Quat& out);
};

inline Quat operator~(const Quat& q) { return Quat(-q.x, -q.y, -q.z, q.w); }
inline Quat operator*(const Quat& a, const Quat& b) {
  return Quat(a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
              a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
              a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x,
              a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z);
}
inline Quat operator*(const Quat& q, const Vector3d& v) { return q * Quat(v.x, v.y, v.z, 0.0f); }
inline Quat operator*(const Vector3d& v, const Quat& q) { return Quat(v.x, v.y, v.z, 0.0f) * q; }
inline Quat operator*(float s, const Quat& q) { return q * s; }
inline Quat operator/(const Quat& q, float s) { return Quat(q.x / s, q.y / s, q.z / s, q.w / s); }
