#include "Physics/CollisionBody.h"

#include <climits>
#include <cmath>

#include "Lib3D/Matrix.h"
#include "Lib3D/Vector.h"
#include "Physics/FixedMath.h"

using namespace Lib3D_NameSpace;

namespace {

Vector3d ToFloat(const Vector4s& v) {
  return Vector3d(static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z));
}

// Truncation toward zero, held inside the int range (corners come from files).
Vector4s ToFixed(const Vector3d& v) { return Vector4s(FixFromFloat(v.x), FixFromFloat(v.y), FixFromFloat(v.z)); }

// v turned about the vertical by `angle` radians, made unit and scaled to 4096.
Vector3d TurnedAxis(const Vector3d& v, float angle) {
  CMatrix m;
  m.DefRotateY(angle);
  float p[3] = {v.x, v.y, v.z};
  m.TransformVector(p);
  Vector3d out(p[0], p[1], p[2]);
  out.Normalize();
  return out * 4096.0f;
}

// v scaled to 4096 over its length; for a zero length, `other` turned by `angle` about the
// vertical, and a length of 1.
Vector3d AxisOf(const Vector3d& v, float& length, const Vector3d& other, float angle) {
  length = v.Length();
  if (length == 0.0f) {
    length = 1.0f;
    return TurnedAxis(other, angle);
  }
  return Vector3d(v.x * 4096.0f / length, v.y * 4096.0f / length, v.z * 4096.0f / length);
}

int BoundingRadius(int e1, int e2) {
  const uint64_t sum = static_cast<uint64_t>(static_cast<int64_t>(e2) * e2) + static_cast<uint64_t>(static_cast<int64_t>(e1) * e1);
  if (sum <= 0xFFFFFFFFull) return ISqrt(static_cast<unsigned>(sum));
  const double r = sqrt(static_cast<double>(sum));
  return r >= INT_MAX ? INT_MAX : static_cast<int>(r);
}

}  // namespace

void CCollisionBody::SetBox(const Vector4s& centre, const Vector4s& axis1, const Vector4s& axis2, int e1, int e2) {
  m_centre = centre;
  m_axis1 = axis1;
  m_axis2 = axis2;
  m_extent1 = e1 > INT_MIN + 8 && e1 - 8 > 0 ? e1 - 8 : 1;
  m_extent2 = e2 > INT_MIN + 8 && e2 - 8 > 0 ? e2 - 8 : 1;
  m_radius = BoundingRadius(m_extent1, m_extent2);
}

void CCollisionBody::SetBoxFromVertices(const Vector4s& c0, const Vector4s& c1, const Vector4s& c2,
                                        const Vector4s& c3) {
  const Vector3d f0 = ToFloat(c0), f1 = ToFloat(c1), f2 = ToFloat(c2), f3 = ToFloat(c3);
  const Vector3d centre = (((f0 + f1) + f2) + f3) * 0.25f;
  const Vector3d u = (f0 + f1) * 0.5f - centre;
  const Vector3d w = (f0 + f2) * 0.5f - centre;
  float e1 = 0, e2 = 0;
  const Vector3d axis1 = AxisOf(u, e1, w, 1.5707964f);
  const Vector3d axis2 = AxisOf(w, e2, axis1, 4.712389f);
  SetBox(ToFixed(centre), ToFixed(axis1), ToFixed(axis2), FixFromFloat(e1), FixFromFloat(e2));
}

int CRampCollisionBody::GetGroundY(int x, int z) const {
  const int b = m_planeB != 0 ? m_planeB : 1;
  const int num = -m_planeD - x * m_planeA - z * m_planeC;
  return b == -1 ? static_cast<int>(0u - static_cast<unsigned>(num)) : num / b;
}

void CCollidableBody::Launch(const Vector4s& from, int speed, int topSpeed) {
  m_notHit = 0;
  m_launchDir = Vector4s(m_restPos.x - from.x, 0, m_restPos.z - from.z);
  m_flightOffset = Vector4s();
  m_flightStep = 0;
  // A car without a top speed launches nothing.
  m_groundSpeed = topSpeed != 0 ? static_cast<int>(static_cast<int64_t>(speed) * 200 / topSpeed) : 0;
  m_liftSpeed = topSpeed != 0 ? static_cast<int>(static_cast<int64_t>(speed) * 100 / topSpeed) : 0;
  m_flightSteps = (2 * m_liftSpeed) / 5;
}

void CCollidableBody::Update() {
  const int n = ++m_flightStep;
  const int length = m_launchDir.SafeLength();
  // A launch straight down (no ground direction) flies up and down only.
  const int v = length != 0 ? m_groundSpeed * n / length : 0;
  m_flightOffset = Vector4s(v * m_launchDir.x, n * m_liftSpeed - n * n * 5 / 2, v * m_launchDir.z);
  if (n >= m_flightSteps) m_active = 0;
}
