/*
 * Creates the gravity field and applies it to particles one at a time. Particle::Update calls
 * Apply each tick, and one field object serves all of an emitter's particles, so an animated
 * strength and direction are overwritten for the age of whichever particle comes next.
 */
#include "Lib3D/Particles/ForceFields.h"

#include <new>

#include "Assert.h"
#include "IO/ItemReader.h"
#include "Lib3D/Matrix.h"
#include "Lib3D/Particles/Particle.h"

ForceField* ForceField::New(int type) {
  if (type == TYPE_GRAVITY) return new (std::nothrow) GravityField;
  GAME_ASSERT_AT(false, "New", 23);
  return nullptr;
}

GravityField::GravityField()
    : m_strength(0), m_direction(0, 0, -1), m_turnWithEmitter(0), m_actOnPosition(0), m_parms{0, 0, -1} {}

int GravityField::Load(ItemReader& in) {
  if (m_anim.load(in, nullptr, 0) < 0) return -1;
  m_turnWithEmitter = in.U8();
  m_actOnPosition = in.U8();
  if (!ReadParticleAniParms(in, m_parms)) return -1;
  Evaluate(0.0f);
  return 0;
}

void GravityField::Evaluate(float t) {
  float strength[4] = {m_strength}, angles[4] = {0, 0, 0};
  EvalParticleChannel(m_anim, 0, t, strength);
  m_strength = strength[0];
  // Without an angle channel the direction stays as constructed, (0, 0, -1).
  if (m_anim.Dim(1) <= 0) return;
  EvalParticleChannel(m_anim, 1, t, angles);
  const float kDeg = 0.017453292f;
  CMatrix r;
  r.RotXYZ(angles[0] * kDeg, angles[1] * kDeg, angles[2] * kDeg);
  const float down[3] = {0, 0, -1};
  r.RotateVector(&m_direction.x, down);
}

void GravityField::Apply(Particle* p, const CMatrix* world) {
  if (!p) return;
  if (m_anim.m_channelCount > 0) Evaluate(m_parms.getTick(p->m_life, 0, p->m_lifetime));
  Vector3d d = m_direction;
  if (m_turnWithEmitter && world) world->RotateVector(&d.x, &m_direction.x);
  const Vector3d f = d * m_strength;
  // On the speed the force builds up, so 0.1 a tick makes 1 after ten ticks; on the position it is
  // a plain shift of 0.1 a tick.
  if (m_actOnPosition) p->m_position += f;
  else p->m_speed += f;
}
