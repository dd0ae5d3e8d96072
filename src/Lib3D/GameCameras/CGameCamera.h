// The race camera: from where, and toward what, a race is seen. It keeps a camera position
// and a target in world units and physics axes (x, y up, z; 64 units a metre); the scene's
// camera driver turns them into drawing coordinates. Eight views: 0 intro, 1 chase without
// refreshed base angles, 2 crash, 3 roadside point, 4 interior, 5 and 6 chase, 7 still.
// A cut-scene's camera track drives the camera as an object (its CGameObject position and
// look-at point) and overrides every view while it plays.
//
// CGameCamera.cpp holds the state, the view choice and every view but the chase;
// CGameCamera_Chase.cpp the chase views, the scripted pitch, yaw and zoom moves and the
// shake. Angles are 2048ths of a turn throughout.
#pragma once

#include "Physics/CMatrix44.h"
#include "Physics/Vector4s.h"
#include "Scene/CGameObject.h"

class CCarBase;
class RoadStruct;
struct RoadSection;
struct WAYPOINT;

class CGameCamera : public CGameObject {
 public:
  // View numbers; any other number is handled like kViewChaseFree.
  enum {
    kViewIntro = 0,
    kViewChaseFree = 1,
    kViewCrash = 2,
    kViewRoadside = 3,
    kViewInterior = 4,
    kViewChase1 = 5,
    kViewChase2 = 6,
    kViewStill = 7,
  };
  // View requests of Update.
  enum { kRequestNext = 2, kRequestPrevious = 3 };
  static constexpr int kBlendUpdates = 10;

  CGameCamera();
  ~CGameCamera() override;

  // CGameObject's own step stays reachable (a script may move the camera as an object).
  using CGameObject::Update;
  // One update: perFrame picks the car's display position (else its physics position);
  // viewRequest 2 next view, 3 previous, anything else none; distanceOffset and yawOffset
  // are added to the chase distance and yaw, extra is ignored.
  void Update(bool perFrame, const RoadStruct* road, CCarBase* car, int viewRequest, int distanceOffset, int extra,
              int yawOffset);
  virtual void SetView(int view);
  // Back to the player's view (4 to 6), the profile's view repaired to 5 when outside.
  virtual void RestoreBaseView();
  // Ends the intro at once; nothing outside view 0.
  virtual void SkipIntro();
  // A new roadside point more than 3000 units ahead of the car along the road.
  void SetNewFixedPointLocation(CCarBase* car);
  // 1 when the camera's last ground move runs toward the section's slope (its next section,
  // or its previous one for a downward slope), else 0.
  virtual int IsCameraMovingTowardsSection(int section);

  // --- chase views, scripted moves and shake (CGameCamera_Chase.cpp) ---
  void UpdateCamera_Cool(bool perFrame, CCarBase* car, const RoadSection* next, const RoadSection* current,
                         const RoadSection* previous, int distanceOffset, int extra, int yawOffset);
  // Moves of the pitch and yaw offsets and of the zoom (percent of the chase distance) to
  // their targets in `steps` updates (0 steps logs and arrives at the next update).
  void SetCameraMovementPY(int pitch, int yaw, int steps, int zoom);
  void UpdateCameraMovement();
  // Every move channel idle.
  virtual void ResetMovement();
  // previous brought within half a turn of current, for averaging.
  static void ConstrainAgle(int& current, int& previous);
  // The amplitude at once for fewer than 2 steps, else a ramp over that many updates.
  virtual void SetShake(float amplitude, int steps);
  // Adds shake to angles.x (pitch) and angles.y (yaw) and writes offset.x and offset.y;
  // only for a racing car.
  void UpdateShake(CCarBase* car, Vector4s& angles, Vector4s& offset);

  // --- the views of CGameCamera.cpp ---
  // True while a cut-scene places the camera (the caller then stops).
  bool UpdateCamera_Anim(bool perFrame, CCarBase* car);
  void UpdateCamera_Intro(bool perFrame, CCarBase* car);
  void UpdateCamera_Crash(bool perFrame, CCarBase* car);
  void UpdateCamera_FixedPoint(bool perFrame, CCarBase* car);
  void UpdateCamera_Interior(bool perFrame, CCarBase* car, const RoadSection* current);
  void UpdateCamera_Heli();

  // The rotation of pitch p, roll r and yaw y: Rx(p) x Rz(r) x Ry(y).
  static CMatrix44 Rotation(int pitch, int roll, int yaw);
  // The camera direction of that rotation (4096ths): its negated third row.
  static Vector4s Forward(int pitch, int roll, int yaw);
  // The point d units along the direction f (4096ths) from p; a negative d goes against it.
  static Vector4s Along(const Vector4s& p, const Vector4s& f, int d);
  // 2048ths into (-1024, 1024] from a section's stored 0..2048 slope.
  static int SignedPitch(int pitch) { return pitch > 1024 ? pitch - 2048 : pitch; }

  // ------------------------------------------------------------------ data, in order
  // Coming updates in which a blend takes the computed position at once (25 after SkipIntro).
  int m_noBlendSteps = 0;
  // A cut-scene drives the camera (the frame loop then updates the camera every frame).
  bool m_animating = false;
  float m_animRenderPos[3] = {};     // drawing coordinates, while animating
  float m_animRenderTarget[3] = {};  // drawing coordinates, while animating
  Vector4s m_pos;                    // the computed position
  int m_rot[3] = {};                 // pitch, yaw, roll
  Vector4s m_target;                 // looked at from the displayed position
  Vector4s m_prevPos;                // m_pos at the start of the update
  Vector4s m_fixedPoint;             // view 3's roadside point
  int m_tiltPercent = 0;             // sideways tilt in percent of 15 degrees
  int m_bob[2] = {};                 // bobbing offsets; the driver draws a quarter of them
  int m_view = 0;
  int m_prevView = -1;  // the view at the end of the previous update
  int m_baseView = 0;   // the player's view, 4 to 6
  // Move channels: start, target, current, step. Start and target -1: idle; a current pitch
  // or yaw of -1: never moved.
  enum { kMoveStart, kMoveTarget, kMoveCurrent, kMoveStep };
  float m_movePitch[4] = {};
  float m_moveYaw[4] = {};
  float m_moveZoom[4] = {};
  float m_shakeAmp = 0;
  float m_shakeStep = 0;
  int m_shakeStepsLeft = 0;
  Vector4s m_shakeOffset;
  int m_roadPitch = 0;  // smoothed pitch of the road under the car, (-1024, 1024]
  int m_chasePitch = 0, m_chaseYaw = 0, m_chaseDist = 0;
  int m_prevChasePitch = 0, m_prevChaseYaw = 0, m_prevChaseDist = 0;
  int m_chaseView = -1;  // the view of the last chase update, -1 none
  int m_wasDrifting = 0;  // the car's drift-exit state at the previous update
  int m_side = 0;         // -1, 0, +1: turn side when backing up and the intro's swing
  WAYPOINT* m_fixedPosWaypoint = nullptr;
  WAYPOINT* m_fixedTargetWaypoint = nullptr;
  Vector4s m_displayPos;   // m_pos after the view-change blend: the drawn position
  Vector4s m_blendOffset;  // displayed position minus car position when the blend began
  Vector4s m_blendCarPos;  // the car's position at the last update without a blend
  int m_blendSteps = -1;   // 10 when a blend begins, counting down; -1 idle
  int m_fixedPointCooldown = 0;
  int m_fixedPointFovDistance = 0;  // 200 to 350, view 3's field of view
  int m_introStep = 0;
  int m_trackedSpeed = 0;
  bool m_speedFalling = false;
  bool m_speedRising = false;

 private:
  // The view's handler (Update's step 7).
  void RunView(bool perFrame, CCarBase* car, const RoadSection* next, const RoadSection* current,
               const RoadSection* previous, int distanceOffset, int extra, int yawOffset);
  // The dome above the car, or the pitch clamp (Update's step 12).
  void KeepAboveCar(CCarBase* car, const Vector4s& carPos, int radius);
  // The displayed position and the view-change blend (Update's step 14).
  void BlendDisplayPosition(const Vector4s& carPos);
};
