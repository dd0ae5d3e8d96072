/*
 * Moves and turns an object one logic step at a time toward targets set beforehand. Setters store
 * a target, the Compute methods turn it and a speed into a per-step change, and Update applies
 * those changes, follows the waypoint path and handles removal. A new target keeps the old step
 * until the matching Compute method runs. The scene and the slow-motion state come from the global
 * game object, and a null one is tolerated.
 */
#include "Scene/CGameObject.h"

#include <cmath>

#include "Game.h"
#include "Scene/Scene.h"
#include "Scene/StaticSceneObject.h"
#include "Scripting/CGameResource.h"

namespace {

Vector3d Div(const Vector3d& v, float d) { return Vector3d(v.x / d, v.y / d, v.z / d); }

// While slow motion holds, a step covers 1/n of its stored length.
Vector3d ThisCallsStep(const Vector3d& step) {
  const Game* game = g_pMainGameClass;
  if (game && game->SlowMotionSkipUpdate()) return Div(step, static_cast<float>(game->m_slowMotionDivisor));
  return step;
}

Scene* CurrentScene() { return g_pMainGameClass ? g_pMainGameClass->m_scene : nullptr; }

Vector3d PositionOf(const WAYPOINT& w) { return Vector3d(w.position[0], w.position[1], w.position[2]); }

}  // namespace

CGameObject::CGameObject() { m_transform.Transpose(); }

CGameObject::~CGameObject() {}

Vector3d CGameObject::GetUPVector() { return Vector3d(0, 0, 1); }

void CGameObject::SetNextWaypoint(WAYPOINT* w) {
  if (!w) return;
  m_nextWaypoint = w;
  w->state = 0;
}

void CGameObject::SetPosition(const Vector3d& p) {
  m_position = p;
  if (m_followGroundRotation) {
    // The look-at target takes the object's new height, so the step derived from the old target
    // has to be derived again.
    m_targetLookAt.z = p.z;
    ComputeTargetLookAtSpeed();
  }
  m_transform.SetTranslation(p.x, p.y, p.z);
}

void CGameObject::SetLookAt(const Vector3d& p) {
  m_lookAt = p;
  m_yawMode = false;
  m_transform.LookAtForObject(m_position.x, m_position.y, m_position.z, p.x, p.y, p.z, 0, 0, 1);
}

void CGameObject::SetTargetLookAt(const Vector3d& p) {
  m_targetLookAt = p;
  if (m_followGroundRotation) m_targetLookAt.z = m_position.z;
  m_yawMode = false;
}

void CGameObject::SetYaw(float yaw, bool absolute) {
  if (absolute) {
    m_yaw = yaw;
  } else {
    // From position (0,0,0) and look-at (3,4,2) the stored offset is (5,0,2); turning it by the
    // heading, here atan2(4,3) plus yaw, gives the new look-at point. Absolute calls reuse the
    // offset of the last relative one.
    const float dx = m_lookAt.x - m_position.x, dy = m_lookAt.y - m_position.y;
    m_yaw = yaw + std::atan2(dy, dx);
    m_lookAtOffset = Vector3d(std::sqrt(dx * dx + dy * dy), 0, m_lookAt.z - m_position.z);
  }
  CMatrix turn;
  turn.DefRotateZ(m_yaw);
  Vector3d offset;
  turn.RotateVector(&offset.x, &m_lookAtOffset.x);
  m_lookAt = m_position + offset;
  m_yawMode = true;
}

void CGameObject::SetTargetYaw(float yaw, bool absolute) {
  // Adding 0 to the present heading refreshes m_yaw and the offset, so the turn starts from where
  // the object really faces.
  SetYaw(0, false);
  m_targetYaw = absolute ? yaw : m_yaw + yaw;
  m_yawMode = true;
}

void CGameObject::SetAcceleration(int steps, float speed) {
  if (steps <= 0) {
    // No ramp to spread the change over.
    m_moveSpeed = speed;
    m_speedStep = 0;
    m_speedStepsLeft = 0;
    return;
  }
  // From speed 10 to 40 in 6 steps adds 5 per Update.
  m_speedStep = (speed - m_moveSpeed) / static_cast<float>(steps);
  m_speedStepsLeft = steps;
}

void CGameObject::ComputeTargetPosSpeed() {
  if (m_moveSpeed <= 0) {
    m_moveStep = Vector3d(0, 0, 0);
    return;
  }
  const Vector3d d = m_targetPosition - m_position;
  const float len = d.Length();
  // Speed 40 toward a target 10 units away gives a step of 2 units. At distance 0 the division is
  // skipped and the old step stays.
  if (len > 0) m_moveStep = Div(d * (m_moveSpeed / 20.0f), len);
}

void CGameObject::ComputeTargetLookAtSpeed() {
  if (m_lookAtSpeed <= 0) {
    m_yawStep = 0;
    m_lookAtStep = Vector3d(0, 0, 0);
    return;
  }
  if (m_yawMode) m_yawStep = (m_targetYaw - m_yaw) / m_lookAtSpeed;
  else m_lookAtStep = Div(m_targetLookAt - m_lookAt, m_lookAtSpeed);
}

bool CGameObject::MoveTowardTarget() {
  const Vector3d v = ThisCallsStep(m_moveStep);
  if (m_followGroundRotation) {
    m_targetPosition.z = m_position.z;
    m_moveStep.z = 0;
  }
  const float d = (m_targetPosition - m_position).Length();
  const float s = v.Length();
  // With 10 units to go and a step of 2, four calls move and the fifth, at distance 2, counts as
  // arrival. A zero step also ends the move.
  if (d > s && v != Vector3d(0, 0, 0)) {
    SetPosition(m_position + v);
    return true;
  }
  if (!m_followGroundRotation && m_nextWaypoint) SetPosition(PositionOf(*m_nextWaypoint));
  m_moveStep = Vector3d(0, 0, 0);
  return false;
}

bool CGameObject::LookTowardTarget() {
  if (m_yawMode) {
    const bool arrived = std::fabs(m_targetYaw - m_yaw) <= std::fabs(m_yawStep);
    m_yaw = arrived ? m_targetYaw : m_yaw + m_yawStep;
    SetYaw(m_yaw, true);
    return !arrived;
  }
  const Vector3d v = ThisCallsStep(m_lookAtStep);
  const float d = (m_targetLookAt - m_lookAt).Length();
  const float s = v.Length();
  if (d <= 0 || (s < d && d - s <= 3.0f)) {
    m_lookAtStep = Vector3d(0, 0, 0);
    // SetPosition changes only the translation, so the transform is rebuilt even at rest to keep
    // the object facing its point.
    SetLookAt(m_lookAt);
    return false;
  }
  SetLookAt(m_lookAt + v);
  return true;
}

void CGameObject::ExecWaypointScript(WAYPOINT* w) {
  if (!w || w->state != 0 || w->script == -1) return;
  // At the end of a path Update arrives at the same waypoint on every step; this mark keeps its
  // script from running again until SetNextWaypoint clears it.
  w->state = 1;
  if (Scene* scene = CurrentScene()) scene->RunScript(w->script);
}

void CGameObject::Update() {
  if (m_speedStepsLeft != 0) {
    --m_speedStepsLeft;
    m_moveSpeed += m_speedStep;
    ComputeTargetPosSpeed();
  }
  if (!MoveTowardTarget() && m_nextWaypoint) {
    WAYPOINT* w = m_nextWaypoint;
    ExecWaypointScript(w);
    if (w->linkCount > 0 && w->links) {
      Scene* scene = CurrentScene();
      WAYPOINT* next = scene ? scene->m_missionResource.GetWp(w->links[0]) : nullptr;
      if (next) {
        SetNextWaypoint(next);
        m_targetPosition = PositionOf(*next);
        ComputeTargetPosSpeed();
      } else {
        // A link outside the level's waypoints ends the path where the object stands.
        m_nextWaypoint = nullptr;
      }
    }
  }
  LookTowardTarget();
  // Removal comes last because the scene may delete this object; no member may be touched after
  // it.
  if (m_pendingRemoval) {
    Scene* scene = CurrentScene();
    StaticSceneObject* self = dynamic_cast<StaticSceneObject*>(this);
    if (scene && self) scene->DestroyAnimatedObject(self);
  }
}
