// Forces of the older particle module: one kind, a gravity field of a strength along a
// direction, acting on the speed or the position.
#pragma once
#include "Lib3D/Animation/gxAnimation.h"
#include "Lib3D/Particles/ParticleAniParms.h"
#include "Lib3D/Vector.h"

class CMatrix;
class ItemReader;
class Particle;

class ForceField {
 public:
  enum { TYPE_GRAVITY = 1 };

  ForceField() {}
  virtual ~ForceField() {}
  ForceField(const ForceField&) = delete;
  ForceField& operator=(const ForceField&) = delete;

  virtual int Load(ItemReader&) = 0;
  virtual int GetType() = 0;
  virtual void Apply(Particle* p, const CMatrix* world) = 0;

  // A gravity field for 1; any other type asserts and gives null.
  static ForceField* New(int type);
};

class GravityField : public ForceField {
 public:
  GravityField();
  // Animation, byte turn-with-emitter, byte act-on-position, parms: 0 or -1.
  int Load(ItemReader& in) override;
  int GetType() override { return TYPE_GRAVITY; }
  // strength x direction onto the speed (or the position), turned by the world matrix when
  // the field turns with its emitter. A loaded field first takes its strength (channel 0)
  // and direction angles (channel 1, degrees about x, y, z, turning (0, 0, -1)) at the
  // particle's age.
  void Apply(Particle* p, const CMatrix* world) override;
  void Evaluate(float t);

  gxAnimation m_anim;
  float m_strength;
  Vector3d m_direction;
  unsigned char m_turnWithEmitter;
  unsigned char m_actOnPosition;
  ParticleAniParms m_parms;
};
