// The race camera, a positioned object that cut-scenes move. (First form: the flag the
// frame reads.)
#pragma once

#include "Physics/Vector4s.h"
#include "Scene/CGameObject.h"

struct WAYPOINT;

class CGameCamera : public CGameObject {
 public:
  ~CGameCamera() override = default;
  virtual void SetView(int view);
  // Back to the player's chosen view.
  virtual void RestoreBaseView();
  // Ends the scripted moves (CGameCamera_Chase.cpp).
  virtual void ResetMovement();
  // Starts a scripted pitch and yaw move over a number of steps (CGameCamera_Chase.cpp).
  virtual void SetCameraMovementPY(int pitch, int yaw, int zoom, int steps);

  // The view last selected.
  int m_view = 0;

  // Waypoints whose positions replace the camera position and its target in view 3.
  WAYPOINT* m_fixedPosWaypoint = nullptr;
  WAYPOINT* m_fixedTargetWaypoint = nullptr;

  // Set while the camera plays an animation (its intro).
  unsigned char m_isAnimating = 0;
  // Bobbing offsets the scene writes at speed.
  int m_bob[2] = {};

  // --- what the cars call (CGameCamera_Cars.cpp) ---
  // Reaches the amplitude at once for fewer than 2 frames, else over that many frames.
  virtual void SetShake(float amplitude, int frames);
  // 1 when the camera's last ground move runs against the section's direction.
  virtual int IsCameraMovingTowardsSection(int section);
  Vector4s m_position;
};
