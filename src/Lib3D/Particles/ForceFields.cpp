#include "Lib3D/Particles/ForceFields.h"

#include <new>

#include "Assert.h"
#include "Lib3D/Matrix.h"
#include "Lib3D/Particles/Particle.h"

ForceField* ForceField::New(int type) {
  if (type == TYPE_GRAVITY) return new (std::nothrow) GravityField;
  GAME_ASSERT_AT(false, "New", 23);
  return nullptr;
}

GravityField::GravityField()
    : m_strength(0), m_direction(0, 0, -1), m_turnWithEmitter(0), m_actOnPosition(0), m_parms{0, 0, -1} {}

void GravityField::Apply(Particle* p, const CMatrix* world) {
  if (!p) return;
  Vector3d d = m_direction;
  if (m_turnWithEmitter && world) world->RotateVector(&d.x, &m_direction.x);
  const Vector3d f = d * m_strength;
  if (m_actOnPosition) p->m_position += f;
  else p->m_speed += f;
}
