// A pick-up on the track at a waypoint of the level: nitro refills, repairs and two bonus
// kinds of career races. It turns to show the camera always the same side, and the player's
// car collects it within 300 units; collected, it stays away until the scene respawns the
// power-ups.
#pragma once

#include "Scene/StaticSceneObject.h"

class CCar;
class CarSceneObject;

class CPowerup : public StaticSceneObject {
 public:
  // Types, equal to the waypoint types that place them.
  enum {
    TYPE_NITRO_SMALL = 11,
    TYPE_BONUS_A = 12,  // career races only
    TYPE_REPAIR_SMALL = 13,
    TYPE_EMPTY = 14,
    TYPE_NITRO_BIG = 15,
    TYPE_BONUS_B = 16,  // career races only
    TYPE_REPAIR_BIG = 17,
  };
  // Squared pick-up radius (300 units).
  static constexpr float kPickRadius2 = 90000.0f;

  CPowerup();

  // The model id of the type (500 for a type not in the table).
  int GetAnmByType();
  // Shows a power-up of the type at the position with its model from package 0: 0, or the
  // objects library's or the model load's negative code. The second argument is unused.
  int Spawn(int type, int, Vector3d* position);
  // One logic step: collected by the player's car once the race runs.
  void Update() override;
  // The type's effect on the player's car and its drawable car, and its sound.
  void Pick(CCar* car, CarSceneObject* carObject);
  // Available again; the career bonuses only when forced (a race reset).
  void Respawn(bool force);
  // Turns to the camera, then draws the model.
  void Render(unsigned int) override;

  bool m_available = false;
  int m_type = 0;
};
