// The render camera: a position of three gliding parameters and an orientation taken
// from a look-at matrix. Its view matrix changes only in update().
#pragma once

#include "Lib3D/Matrix.h"
#include "Lib3D/Vector.h"

// One float that jumps to a new value or steps toward it over several updates.
struct IPARAM {
  enum { kStepped = 1, kImmediate = 2 };

  IPARAM();

  // speed: 1024ths of the distance per update (0 means 64, 16 updates).
  void set(float x, int flags, int speed);
  // Non-zero while the parameter is still moving.
  int update();

  float value;
  float prevValue;
  int flags;
  unsigned char moving;
  float start;
  float target;
  float step;
};

class CCamera {
 public:
  CCamera();

  void setX(float v, int flags, int speed) { m_x.set(v, flags, speed); }
  void setY(float v, int flags, int speed) { m_y.set(v, flags, speed); }
  void setZ(float v, int flags, int speed) { m_z.set(v, flags, speed); }
  void setPos(const Vector3d& p, int flags, int speed) { setPos(p.x, p.y, p.z, flags, speed); }
  void setPos(float x, float y, float z, int flags, int speed);
  Vector3d GetPosition() const { return Vector3d(m_x.value, m_y.value, m_z.value); }
  Vector3d GetTarget() const { return Vector3d(m_target[0], m_target[1], m_target[2]); }

  // Orientation toward the target with up (0, 0, 1).
  void LookAt(float tx, float ty, float tz);
  // Normalises the caller's up vector in place; the up vector is not kept.
  void LookAt(Vector3d& target, Vector3d& up);

  // Advances the position, then rebuilds the view and its inverse.
  void update();

  // Moves position and target together along the view direction.
  void MoveFrontBack(float d);
  void TranslateOnAxis(const Vector3d& axis, float d);
  void Strafecamera(float d);
  // Turns the view direction about the axis.
  void Rotate(const Vector3d& axis, float angle);
  void TurnLeftRight(float a);
  void LookUpDown(float a);

  CMatrix* GetViewMatrix() { return &m_view; }
  CMatrix* GetInverseViewMatrix() { return &m_invView; }

  CMatrix m_view;
  unsigned char m_moved;
  IPARAM m_x, m_y, m_z;
  Quat m_orientation;
  float m_target[3];
  float m_up[3];
  int m_unused;
  CMatrix m_invView;
  CMatrix m_lookAtMtx;

 private:
  void MoveBy(const Vector3d& delta);
};
