// Boxes a car can hit besides the road borders and other cars: the track file's boxes,
// the boxes of solid scene objects, ramps, and knock-away bodies that fly off when hit.
#pragma once

#include <cstdint>

#include "Physics/Vector4s.h"

class CCar;
class CMatrix;
class CStaticCollisionBody;
struct Quat;
struct Vector3d;

// An oriented box standing on the ground plane.
class CCollisionBody {
 public:
  enum { KIND_BOX = 0, KIND_RAMP = 1, KIND_SOLID = 2 };

  CCollisionBody() = default;

  // Extents become e - 8 (at least 1); the radius bounds both.
  void SetBox(const Vector4s& centre, const Vector4s& axis1, const Vector4s& axis2, int e1, int e2);
  // From four corners in world units; c0 shares one edge with c1 and another with c2.
  void SetBoxFromVertices(const Vector4s& c0, const Vector4s& c1, const Vector4s& c2, const Vector4s& c3);

  Vector4s m_centre;  // x and z the centre, y the base height
  Vector4s m_axis1, m_axis2;
  int32_t m_extent1 = 0, m_extent2 = 0;
  int32_t m_halfHeight = 0;
  int32_t m_radius = 0;  // 0 takes the box out of every test
  int16_t m_kind = KIND_BOX;
};

// What the map needs of a level object to give it a box: its solid, ramp and
// passable-from-the-air bytes, its model's collision box, its drawing matrix, and where
// the body it was given is kept.
class CollisionBodyOwner {
 public:
  virtual ~CollisionBodyOwner() = default;
  // Bit 4 of the flags byte: a static collision box.
  virtual bool IsCollisionSolid() const = 0;
  virtual bool IsCollisionRamp() const = 0;
  virtual bool IsPassableFromAir() const = 0;
  // The model's collision box in drawing space: two corners and an orientation. False
  // when the model has none.
  virtual bool GetCollisionBox(Vector3d& min, Vector3d& max, Quat& rotation) const = 0;
  virtual const CMatrix& GetCollisionMatrix() const = 0;
  virtual void SetCollisionBody(CStaticCollisionBody* body) = 0;
  // A car touched the object's box (distance in x and z between the two centres).
  virtual void OnBodyCollided(int carIndex, float distance) = 0;
};

class CStaticCollisionBody : public CCollisionBody {
 public:
  CStaticCollisionBody() = default;

  CollisionBodyOwner* m_owner = nullptr;
  int32_t m_objectIndex = -1;
  uint8_t m_enabled = 1;
};

class CRampCollisionBody : public CStaticCollisionBody {
 public:
  CRampCollisionBody() = default;

  // The ramp surface's height at (x, z).
  int GetGroundY(int x, int z) const;

  int32_t m_planeA = 0, m_planeB = 0, m_planeC = 0, m_planeD = 0;
  int32_t m_height = 0;
  int32_t m_angle = 0;
  int32_t m_baseY = 0;
};

// A small object that flies off when a car hits it, once.
class CCollidableBody : public CCollisionBody {
 public:
  CCollidableBody() = default;

  // The hit's launch from a car at `from` moving at `speed` of its `topSpeed`: the part of
  // the hit that needs no more of the car.
  void Launch(const Vector4s& from, int speed, int topSpeed);
  // One step of flight.
  void Update();
  // A car hit the body: its launch, the achievement, and for the player's car the map's hit
  // sound and the race's count of knocked objects (MapBodies.cpp).
  void Collide(CCar& car);

  Vector4s m_flightOffset;
  Vector4s m_restPos;
  Vector4s m_launchDir;
  int32_t m_flightStep = 0;
  int32_t m_groundSpeed = 0;
  int32_t m_liftSpeed = 0;
  int32_t m_flightSteps = 0;
  int32_t m_objectIndex = 0;
  uint8_t m_type = 0;
  uint8_t m_notHit = 1;
  uint8_t m_active = 1;
};
