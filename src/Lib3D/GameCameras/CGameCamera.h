// The race camera. (First form: the flag the frame reads.)
#pragma once

#include "Physics/Vector4s.h"

struct WAYPOINT;

class CGameCamera {
 public:
  virtual ~CGameCamera() = default;
  virtual void SetView(int view);
  // Back to the player's chosen view.
  virtual void RestoreBaseView();
  // Ends the scripted moves (CGameCamera_Chase.cpp).
  virtual void ResetMovement();

  // The view last selected.
  int m_view = 0;

  // Waypoints whose positions replace the camera position and its target in view 3.
  WAYPOINT* m_fixedPosWaypoint = nullptr;
  WAYPOINT* m_fixedTargetWaypoint = nullptr;

  // Set while the camera plays an animation.
  unsigned char m_isAnimating = 0;

  // --- what the cars call (CGameCamera_Cars.cpp) ---
  // Reaches the amplitude at once for fewer than 2 frames, else over that many frames.
  virtual void SetShake(float amplitude, int frames);
  // 1 when the camera's last ground move runs against the section's direction.
  virtual int IsCameraMovingTowardsSection(int section);
  Vector4s m_position;
};
