// The base of every object that stands somewhere in the race world and that level scripts
// can steer: a world transform, a position and a point it faces, both moving toward
// targets at set speeds one logic step at a time, and an optional path along the level's
// waypoints. Drawing coordinates (z up), angles in radians.
#pragma once
#include "Lib3D/Matrix.h"
#include "Lib3D/Vector.h"

struct WAYPOINT;

class CGameObject {
 public:
  CGameObject();
  virtual ~CGameObject();
  CGameObject(const CGameObject&) = delete;
  CGameObject& operator=(const CGameObject&) = delete;

  virtual Vector3d GetUPVector();
  // One logic step: acceleration, the move and its waypoint path, the turn, then removal
  // when asked (the object may be deleted on return).
  virtual void Update();

  void SetSpawnWaypoint(WAYPOINT* w) { m_spawnWaypoint = w; }
  WAYPOINT* GetSpawnWaypoint() const { return m_spawnWaypoint; }
  // Also arms the waypoint's script for this visit; null does nothing.
  void SetNextWaypoint(WAYPOINT* w);
  WAYPOINT* GetNextWaypoint() const { return m_nextWaypoint; }

  // Callers may read and write through these.
  Vector3d* GetPosition() { return &m_position; }
  Vector3d* GetLookAt() { return &m_lookAt; }
  Vector3d* GetTargetPosition() { return &m_targetPosition; }
  Vector3d* GetTargetLookAt() { return &m_targetLookAt; }

  void SetFollowGroundRotation(bool on) { m_followGroundRotation = on; }
  bool GetFollowGroundRotation() const { return m_followGroundRotation; }
  float GetYaw() const { return m_yaw; }
  float GetTargetYaw() const { return m_targetYaw; }
  void SetMoveSpeed(float s) { m_moveSpeed = s; }
  float GetMoveSpeed() const { return m_moveSpeed; }
  void SetLookAtSpeed(float s) { m_lookAtSpeed = s; }
  float GetLookAtSpeed() const { return m_lookAtSpeed; }
  // The move step is not recomputed (ComputeTargetPosSpeed does that).
  void SetTargetPosition(const Vector3d& p) { m_targetPosition = p; }

  // The transform's translation alone; the position member stays.
  void GetTranslation(Vector3d& out) const { m_transform.GetTranslation(out); }
  void SetTranslation(float x, float y, float z) { m_transform.SetTranslation(x, y, z); }
  // The transform from a unit quaternion (its translation cleared).
  void SetQuat(float x, float y, float z, float w) { m_transform.SetQuaternion(x, y, z, w); }

  void SetPosition(const Vector3d& p);
  // Faces p at once: the transform is rebuilt from the position and p.
  void SetLookAt(const Vector3d& p);
  void SetTargetLookAt(const Vector3d& p);
  // Absolute: the heading itself. Relative: added to the heading toward the look-at point,
  // whose offset from the position is kept as (horizontal distance, 0, height).
  void SetYaw(float yaw, bool absolute);
  void SetTargetYaw(float yaw, bool absolute);
  // The move speed reaches `speed` over the next `steps` updates; at once for steps <= 0.
  void SetAcceleration(int steps, float speed);
  void ComputeTargetPosSpeed();
  void ComputeTargetLookAtSpeed();
  // One step of motion or turn; true while still under way.
  bool MoveTowardTarget();
  bool LookTowardTarget();
  // Runs the waypoint's script once per visit; null does nothing.
  void ExecWaypointScript(WAYPOINT* w);

  CMatrix m_transform;
  // Set by a level script: the object asks the scene to destroy it at the next Update's end.
  bool m_pendingRemoval = false;
  Vector3d m_position;
  Vector3d m_lookAt;
  Vector3d m_targetPosition;
  Vector3d m_targetLookAt;
  Vector3d m_moveStep;    // per logic step
  Vector3d m_lookAtStep;  // per logic step
  WAYPOINT* m_spawnWaypoint = nullptr;
  WAYPOINT* m_nextWaypoint = nullptr;  // null when following no path
  float m_yaw = 0;
  float m_targetYaw = 0;
  // True while turning by yaw, false while aiming at a look-at point.
  bool m_yawMode = false;
  Vector3d m_lookAtOffset;
  float m_yawStep = 0;
  // A step moves move speed / 20 units.
  float m_moveSpeed = 0;
  // Logic steps a look-at or yaw transition takes.
  float m_lookAtSpeed = 0;
  float m_speedStep = 0;
  int m_speedStepsLeft = 0;
  // Moves only horizontally: the height is the owner's, the target look-at keeps it.
  bool m_followGroundRotation = false;
};
