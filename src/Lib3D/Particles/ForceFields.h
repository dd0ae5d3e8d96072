// Forces of the older particle module: one kind, a gravity field of a strength along a
// direction, acting on the speed or the position.
#pragma once
#include "Lib3D/Particles/ParticleAniParms.h"
#include "Lib3D/Vector.h"

class CMatrix;
class LZMAFile;
class Particle;

class ForceField {
 public:
  enum { TYPE_GRAVITY = 1 };

  ForceField() {}
  virtual ~ForceField() {}
  ForceField(const ForceField&) = delete;
  ForceField& operator=(const ForceField&) = delete;

  virtual int Load(LZMAFile*) = 0;
  virtual int GetType() = 0;
  virtual void Apply(Particle* p, const CMatrix* world) = 0;

  // A gravity field for 1; any other type asserts and gives null.
  static ForceField* New(int type);
};

class GravityField : public ForceField {
 public:
  GravityField();
  // The strength and direction come from the field's animation channels; until the module
  // has its animation loader a stored field cannot be read.
  int Load(LZMAFile*) override { return -1; }
  int GetType() override { return TYPE_GRAVITY; }
  // strength x direction onto the speed (or the position), turned by the world matrix when
  // the field turns with its emitter.
  void Apply(Particle* p, const CMatrix* world) override;

  float m_strength;
  Vector3d m_direction;
  unsigned char m_turnWithEmitter;
  unsigned char m_actOnPosition;
  ParticleAniParms m_parms;
};
