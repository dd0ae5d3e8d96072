/*
 * Makes emission shapes from a type number and, for the disc, picks the spawn points. Load reads
 * the disc's animation and settings and poses it at frame 0; later SetFrame calls refresh its
 * radii and angles, SetParticleCount restarts the even spacing, and SpawnParticle turns that state
 * into one point per call. The shapes written by the macro already assert in their constructors.
 */
#include "Lib3D/Particles/EmitterShape.h"

#include <cmath>
#include <cstdlib>
#include <new>

#include "Assert.h"
#include "IO/ItemReader.h"

// The file's own line numbers name these assertions: the shapes have no fixed ones.
#define KV_DECLARED_SHAPE_BODY(Name)        \
  Name::Name() { GAME_ASSERT(false); }      \
  Name::~Name() { GAME_ASSERT(false); }     \
  int Name::Load(ItemReader&) {             \
    GAME_ASSERT(false);                     \
    return 0;                               \
  }
KV_DECLARED_SHAPE_BODY(EmitterShape_Sphere)
KV_DECLARED_SHAPE_BODY(EmitterShape_Cube)
KV_DECLARED_SHAPE_BODY(EmitterShape_Torus)
KV_DECLARED_SHAPE_BODY(EmitterShape_Line)
KV_DECLARED_SHAPE_BODY(EmitterShape_Cylinder)
#undef KV_DECLARED_SHAPE_BODY

EmitterShape* EmitterShape::New(int type) {
  switch (type) {
    case TYPE_BASE: return new (std::nothrow) EmitterShape;
    case TYPE_SPHERE: return new (std::nothrow) EmitterShape_Sphere;
    case TYPE_CUBE: return new (std::nothrow) EmitterShape_Cube;
    case TYPE_DISC: return new (std::nothrow) EmitterShape_Disc;
    default: return nullptr;
  }
}

EmitterShape_Disc::EmitterShape_Disc()
    : m_radiusX(0), m_radiusZ(0), m_innerPercent(0), m_startDeg(0), m_endDeg(360), m_even(0), m_arc(0), m_count(0),
      m_parms{0, 0, -1}, m_particleCount(0), m_spawned(0) {}

int EmitterShape_Disc::Load(ItemReader& in) {
  if (m_anim.load(in, nullptr, 0) < 0) return -1;
  m_even = in.U8();
  m_arc = in.U8();
  m_count = in.S16();
  if (!ReadParticleAniParms(in, m_parms)) return -2;
  SetFrame(0, 0);
  return 0;
}

void EmitterShape_Disc::SetFrame(int frame, int loop) {
  const float t = m_parms.getTick(frame, loop, m_anim.m_frameCount);
  float v[4];
  float* const members[5] = {&m_radiusX, &m_radiusZ, &m_innerPercent, &m_startDeg, &m_endDeg};
  for (int c = 0; c < 5; ++c) {
    v[0] = *members[c];
    EvalParticleChannel(m_anim, c, t, v);
    *members[c] = v[0];
  }
}

float EmitterShape_Disc::GetEmissionVolume() { return 1.0f; }

void EmitterShape_Disc::SetParticleCount(int n) {
  m_particleCount = n;
  m_spawned = 0;
}

void EmitterShape_Disc::SpawnParticle(Vector3d& out) {
  const float kDeg = 0.017453292f;
  float a;
  // Even spacing over the stored count of places, else over the particles of the emission.
  const int places = m_count > 0 ? m_count : m_particleCount;
  if (m_even && places > 0) {
    // The step is the span divided by the places, so the end angle itself is not used and a full
    // circle has no doubled point: 4 places over 0 to 360 give 0, 90, 180, 270, then 0 again.
    a = m_startDeg + (m_endDeg - m_startDeg) * static_cast<float>(m_spawned++ % places) / places;
  } else {
    a = m_startDeg + (m_endDeg - m_startDeg) * static_cast<float>(lrand48() / 2147483648.0);
  }
  const float inner = m_innerPercent / 100.0f;
  // An arc keeps to the outer edge. Otherwise an inner radius of 50 percent gives factors from 0.5
  // to 1; they are spread evenly over the radius, not the area, so points lie denser towards the
  // middle.
  const float r = m_arc ? 1.0f : inner + (1.0f - inner) * static_cast<float>(lrand48() / 2147483648.0);
  out = Vector3d(m_radiusX * r * std::cos(a * kDeg), 0.0f, m_radiusZ * r * std::sin(a * kDeg));
}
