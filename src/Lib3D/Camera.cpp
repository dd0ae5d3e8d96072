/*
 * Moves the render camera and rebuilds its view. Position changes go through three IPARAM channels
 * that jump or glide, while the look-at functions and turns write the orientation and the target.
 * None of it reaches m_view or m_invView until update() steps the channels and joins position and
 * orientation, so update() has to follow the changes. Relative moves share MoveBy and turns share
 * Rotate; both end in the LookAt whose up is (0, 0, 1).
 */
#include "Lib3D/Camera.h"

#include <cmath>

IPARAM::IPARAM() : value(0.0f), prevValue(0.0f), flags(0), moving(0), start(0.0f), target(0.0f), step(0.0f) {}

void IPARAM::set(float x, int f, int speed) {
  // A speed above 1024 would give no steps and a negative one steps away from the
  // target: both arrive at once.
  const bool arriveNow = (f & kImmediate) || ((f & kStepped) && (speed > 1024 || speed < 0));
  if (arriveNow) {
    prevValue = value;
    value = x;
    moving = 0;
  } else {
    moving = 1;
  }
  start = value;
  target = x;
  flags = f;
  step = 0.0f;
  if ((f & kStepped) && !arriveNow) {
    // The speed is 0 to 1024 here, so n is at least 1: speed 100 gives 10 steps, and a move from 0
    // to 50 then advances 5 an update.
    const int n = speed == 0 ? 16 : 1024 / speed;
    step = (target - start) / static_cast<float>(n);
  }
}

int IPARAM::update() {
  // A jump finished inside set(), so it is never reported as motion and prevValue keeps the value
  // from before it.
  if (flags & kImmediate) return 0;
  prevValue = value;
  if (!(flags & kStepped)) return moving;
  if (!moving) return 0;
  // Landing exactly on the target when less than a step remains keeps rounding from carrying the
  // value past it, which the equality test below relies on.
  if (std::fabs(step) > std::fabs(value - target)) value = target;
  else value += step;
  if (value == target) {
    moving = 0;
    return 0;
  }
  return 1;
}

CCamera::CCamera() : m_moved(0), m_target{0, 0, 0}, m_up{0, 0, 1}, m_unused(0) {}

void CCamera::setPos(float x, float y, float z, int flags, int speed) {
  setX(x, flags, speed);
  setY(y, flags, speed);
  setZ(z, flags, speed);
}

// Aims from the current position, not the one a glide is heading for; a gliding camera keeps this
// orientation until the next call.
void CCamera::LookAt(float tx, float ty, float tz) {
  CMatrix look;
  look.LookAtForCamera(m_x.value, m_y.value, m_z.value, tx, ty, tz, 0.0f, 0.0f, 1.0f);
  look.GetQuaternion(m_orientation);
  m_target[0] = tx;
  m_target[1] = ty;
  m_target[2] = tz;
}

void CCamera::LookAt(Vector3d& target, Vector3d& up) {
  up.Normalize();
  m_lookAtMtx.LookAtForCamera(m_x.value, m_y.value, m_z.value, target.x, target.y, target.z, up.x, up.y, up.z);
  m_lookAtMtx.GetQuaternion(m_orientation);
  m_target[0] = target.x;
  m_target[1] = target.y;
  m_target[2] = target.z;
}

void CCamera::update() {
  const int mx = m_x.update();
  const int my = m_y.update();
  const int mz = m_z.update();
  m_moved = (mx != 0 || my != 0 || mz != 0) ? 1 : 0;
  m_view.SetQuaternion(m_orientation.x, m_orientation.y, m_orientation.z, m_orientation.w);
  m_view.Translate(-m_x.value, -m_y.value, -m_z.value);
  m_invView.Load(m_view.Inverse());
}

void CCamera::MoveBy(const Vector3d& delta) {
  m_target[0] += delta.x;
  m_target[1] += delta.y;
  m_target[2] += delta.z;
  // kImmediate matters: LookAt below reads the position at once and would otherwise aim from the
  // old one.
  setPos(GetPosition() + delta, IPARAM::kImmediate, 0);
  LookAt(m_target[0], m_target[1], m_target[2]);
}

void CCamera::MoveFrontBack(float d) {
  Vector3d f = GetTarget() - GetPosition();
  f.Normalize();
  MoveBy(f * d);
}

void CCamera::TranslateOnAxis(const Vector3d& axis, float d) { MoveBy(axis * d); }

void CCamera::Strafecamera(float d) {
  Vector3d side = Vector3d::Cross(GetTarget() - GetPosition(), Vector3d(m_up[0], m_up[1], m_up[2]));
  side.Normalize();
  MoveBy(side * d);
}

void CCamera::Rotate(const Vector3d& axis, float angle) {
  Vector3d a = axis;
  a.Normalize();
  // A rotation quaternion takes half the angle, in radians: a quarter turn gives 0.707 for both
  // sine and cosine.
  const float s = std::sin(angle * 0.5f);
  const Quat q(a.x * s, a.y * s, a.z * s, std::cos(angle * 0.5f));
  const Vector3d dir = q.rotate(GetTarget() - GetPosition());
  const Vector3d t = GetPosition() + dir;
  LookAt(t.x, t.y, t.z);
}

void CCamera::TurnLeftRight(float a) { Rotate(Vector3d(0.0f, 0.0f, 1.0f), a); }

void CCamera::LookUpDown(float a) {
  Vector3d side = Vector3d::Cross(GetTarget() - GetPosition(), Vector3d(m_up[0], m_up[1], m_up[2]));
  side.Normalize();
  Rotate(side, a);
}
