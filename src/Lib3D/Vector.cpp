/*
 * Computes lengths, rotations, segment tests and quaternion blends in floats, with angles in
 * radians. Normalize copes with tiny vectors itself, whereas Normalized, PointLineDistance and the
 * axis constructor of Quat divide by a length and need a non-zero one. Rotating by a Quat keeps
 * lengths only when it is unit, which is what the axis constructor and Lerp produce.
 */
#include "Lib3D/Vector.h"

#include <cmath>
#include <utility>

#include "Assert.h"
#include "IO/File_CNT.h"
#include "Random.h"

namespace {
// At or below this length a vector is scaled by its length instead of divided by it, so a
// tiny vector shrinks toward zero rather than blowing up.
constexpr float kNormalizeMin = 0.00001f;
constexpr float kSegEps = 0.000001f;
}  // namespace

// --- Vector2d ---

float Vector2d::Length() const { return std::sqrt(x * x + y * y); }

// Both atan2 arguments carry the product of the two lengths, so neither vector need be unit. From
// (1, 0) to (0, 1) gives atan2(1, 0), a quarter turn.
float Vector2d::AngleBetween(const Vector2d& a, const Vector2d& b) {
  return std::atan2(Cross(a, b), Dot(a, b));
}

void Vector2d::RotateAsPoint(Vector2d& p, float angle) {
  const double c = std::cos(static_cast<double>(angle)), s = std::sin(static_cast<double>(angle));
  const double px = p.x, py = p.y;
  p.x = static_cast<float>(px * c - py * s);
  p.y = static_cast<float>(px * s + py * c);
}

Vector2d& Vector2d::Normalize() {
  const float len = Length();
  if (len > kNormalizeMin) {
    x /= len;
    y /= len;
  } else {
    x *= len;
    y *= len;
  }
  return *this;
}

void Vector2d::Swap(Vector2d& other) { std::swap(*this, other); }

// Solves p1 + da * t = p3 + db * u; out is written only on success. Parallel segments give false,
// even when they overlap. With (0,0)-(2,0) and (1,-1)-(1,1), den is -4 and t and u are both 0.5,
// so out is (1, 0).
bool Vector2d::SegIntersect(const Vector2d& p1, const Vector2d& p2, const Vector2d& p3,
                            const Vector2d& p4, Vector2d& out) {
  const Vector2d da = p2 - p1, db = p4 - p3, w = p3 - p1;
  const float den = da.x * (p3.y - p4.y) - (p3.x - p4.x) * da.y;
  if (std::fabs(den) < kSegEps) return false;
  const float t = ((p3.y - p4.y) * w.x - (p3.x - p4.x) * w.y) / den;
  if (t < -kSegEps || t > 1.0f + kSegEps) return false;
  const float u = (da.x * w.y - da.y * w.x) / den;
  if (u < -kSegEps || u > 1.0f + kSegEps) return false;
  out = std::fabs(t) < std::fabs(u) ? p1 + da * t : p3 + db * u;
  return true;
}

// --- Vector3d ---

float Vector3d::Length() const { return std::sqrt(x * x + y * y + z * z); }

Vector3d& Vector3d::operator/=(float s) { return *this = *this / s; }

Vector3d operator/(const Vector3d& v, float d) {
  GAME_ASSERT(d != 0.0f);
  return v * (1.0f / d);
}

Vector3d& Vector3d::Normalize() {
  const float len = Length();
  if (len > kNormalizeMin) {
    x /= len;
    y /= len;
    z /= len;
  } else {
    x *= len;
    y *= len;
    z *= len;
  }
  return *this;
}

Vector3d Vector3d::Normalized() const {
  const float len = Length();
  return Vector3d(x / len, y / len, z / len);
}

void Vector3d::InitFromRot(float a1, float a2, float a3) {
  const float s1 = std::sin(a1), c1 = std::cos(a1);
  const float s2 = std::sin(a2), c2 = std::cos(a2);
  const float s3 = std::sin(a3), c3 = std::cos(a3);
  x = s1 * c3 * s2 - c1 * s3;
  y = c1 * c3 + s1 * s3 * s2;
  z = c2 * s1;
  // The components already have length 1 in exact arithmetic, so this only removes rounding. Three
  // zero angles give (0, 1, 0).
  Normalize();
}

// Little-endian platform: the byte-order conversion leaves floats as they are.
void Vector3d::ReverseEndian() {}

void Vector3d::SetRand(float min, float max) {
  x = getRand(min, max);
  y = getRand(min, max);
  z = getRand(min, max);
}

void Vector3d::Load(LZMAFile* file) {
  x = file->readFloat();
  y = file->readFloat();
  z = file->readFloat();
  ReverseEndian();
}

// t is the projection still multiplied by len2, so the ends are tested without dividing; equal a
// and b give t = 0 and leave before the division. For a (0,0,0), b (4,0,0), p (1,3,0): t is 4,
// len2 is 16 and out is (0,3,0).
void Vector3d::PointSegmentDistance(const Vector3d& a, const Vector3d& b, const Vector3d& p,
                                    Vector3d& out) {
  const Vector3d ab = b - a;
  const float t = Dot(p - a, ab);
  if (t <= 0.0f) {
    out = p - a;
    return;
  }
  const float len2 = Dot(ab, ab);
  if (t >= len2) {
    out = p - b;
    return;
  }
  out = p - (a + ab * (t / len2));
}

float Vector3d::PointLineDistance(const Vector3d& a, const Vector3d& b, const Vector3d& p) {
  return ((b.x - a.x) * p.y - (b.y - a.y) * p.x + a.x * b.y - b.x * a.y) / (b - a).Length();
}

// --- Quat ---

Quat::Quat(const Vector3d& axis, float angle) {
  const float s = std::sin(angle / 2.0f) / axis.Length();
  x = axis.x * s;
  y = axis.y * s;
  z = axis.z * s;
  w = std::cos(angle / 2.0f);
}

float Quat::Module() const { return std::sqrt(x * x + y * y + z * z + w * w); }

// Expects a unit quaternion: for a turn of r about z the argument is 2 * w * z = sin r, so results
// stay within a quarter turn either way.
float Quat::getYaw() const { return std::asin(-2.0f * (x * y - w * z)); }

float Quat::getRoll() const { return std::atan2(2.0f * (w * y + x * z), x * x + w * w - z * z - y * y); }

float Quat::getPitch() const { return std::atan2(2.0f * (w * x + y * z), w * w - x * x - z * z + y * y); }

Quat Quat::rotate(const Quat& r) const { return *this * r * ~*this; }

Vector3d Quat::rotate(const Vector3d& v) const {
  const Quat q = *this * v * ~*this;
  return Vector3d(q.x, q.y, q.z);
}

void Quat::Lerp(bool slerp, const Quat& a, const Quat& b, float t, Quat& out) {
  Quat bb = b;
  float dot = a.Dot(b);
  // b and -b are the same rotation; flipping on a negative dot picks the one on a's side.
  if (dot < 0.0f) {
    bb = -b;
    dot = -dot;
  }
  float k0, k1;
  // From a dot of 0.99 up the sine nears zero, so plain weights replace the division by it.
  if (slerp && 1.0f - std::fabs(dot) > 0.01f) {
    const float theta = std::acos(dot);
    const float s = std::sin(theta);
    k0 = std::sin((1.0f - t) * theta) / s;
    k1 = std::sin(t * theta) / s;
  } else {
    k0 = 1.0f - t;
    k1 = t;
  }
  out = a * k0 + bb * k1;
  out /= out.Module();
}
