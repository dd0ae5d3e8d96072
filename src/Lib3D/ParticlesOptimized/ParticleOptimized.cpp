/*
 * Simulates one sprite particle and writes it out as a quad. initParticle starts a dead particle
 * by drawing its random values from the record; each updateParticle then ages and moves it, blends
 * alpha, colour and size, and ends by appending four vertices and six indices to the emitter's
 * arrays. The emitter's vertex count is the write cursor, so particles updated in turn pack one
 * after another. updatePosition is a separate step that ties the particle to the emitter's place,
 * and its result shows in the next quad written.
 */
#include "Lib3D/ParticlesOptimized/ParticleOptimized.h"

#include <cmath>
#include <cstdlib>

#include "Lib3D/Camera.h"
#include "Lib3D/Lib3D.h"
#include "Lib3D/ParticlesOptimized/ParticleEmitter.h"
#include "Lib3D/ParticlesOptimized/ParticleParameters.h"
#include "Lib3D/TexturesLibrary.h"
#include "Random.h"

namespace {
constexpr float kDegToRad = 0.017453292f;
constexpr double kTwo31 = 2147483648.0;

// lrand48 gives 0 to 2^31 - 1, so the result runs from 0 up to but not including 1.
double Draw() { return static_cast<double>(lrand48()) / kTwo31; }

// Truncation toward zero; values a record can push past the int range saturate rather
// than leave it undefined (NaN gives 0).
int ToInt(double v) {
  if (!(v == v)) return 0;
  if (v >= 2147483647.0) return 2147483647;
  if (v <= -2147483648.0) return -2147483647 - 1;
  return static_cast<int>(v);
}
}  // namespace

// With lo below hi, hi itself is not reached: 10 and 20 give 10 to 19. Equal bounds give that
// bound. Truncation toward zero favours 0 in a range that spans it: for -3 and 3, 0 is twice as
// likely as 1. Widening hi before the subtraction keeps the span from overflowing an int.
int ParticleRange(int lo, int hi) {
  const double r = static_cast<double>(lrand48());
  return static_cast<int>(lo + (static_cast<double>(hi) - lo) * r / kTwo31);
}

ParticleOptimized::ParticleOptimized(ParticleEmitter* owner) {
  // reset leaves most of these fields alone, so they get their first values here.
  for (int i = 0; i < 3; ++i) m_position[i] = m_birth[i] = m_anchorOffset[i] = 0.0f;
  m_speed = m_age = m_heading = m_elevation = m_alpha = m_alphaMid = 0;
  for (int i = 0; i < 3; ++i) m_color[i] = m_colorMid[i] = m_offset[i] = 0;
  m_textureId = m_lifetime = 0;
  m_halfSize = m_halfSizeStart = m_halfSizeEnd = m_spin = 0;
  m_turnStep = m_turnDuration = m_turnStart = 0;
  m_driftDistance = 0.0f;
  reset(owner);
}

ParticleOptimized::~ParticleOptimized() {}

// Marks the particle dead, so initParticle accepts it again. Speed, colours, sizes and the like
// keep their old values until createParticle overwrites them.
void ParticleOptimized::reset(ParticleEmitter* owner) {
  for (int i = 0; i < 3; ++i) m_position[i] = m_anchorOffset[i] = 0.0f;
  m_emitter = owner;
  m_params = nullptr;
  m_alive = 0;
  m_driftStep = 10.0f;
}

void ParticleOptimized::initParticle(ParticleParameters* params, Vector3d* emitterPosition) {
  if (m_alive) return;
  m_params = params;
  createParticle(emitterPosition);
}

// Reads m_params, so the record must be stored first, as initParticle does; there is no check here
// that the particle is dead.
void ParticleOptimized::createParticle(Vector3d* e) {
  ParticleParameters& p = *m_params;
  m_driftDistance = 0.0f;
  p.m_spread = 30;
  m_alive = 1;
  // With the spread at 30, each axis lands between 30 below the emitter and just under 30 above
  // it: a draw of 0.75 gives +15. A zero m_spreadZ keeps z level with the emitter.
  const double s = p.m_spread;
  m_birth[0] = static_cast<float>(e->x + (-30.0 + 60.0 * Draw()));
  m_birth[1] = static_cast<float>(e->y + (-s + 2.0 * s * Draw()));
  m_birth[2] = p.m_spreadZ ? static_cast<float>(e->z + (-s + 2.0 * s * Draw())) : e->z;
  for (int i = 0; i < 3; ++i) m_position[i] = m_birth[i];

  m_speed = ParticleRange(p.m_speedMin, p.m_speedMax);
  m_lifetime = ParticleRange(p.m_lifeMin, p.m_lifeMax);
  m_alphaMid = ParticleRange(p.m_alphaMidMin, p.m_alphaMidMax);
  m_age = 0;

  m_textureId = p.m_textureId;
  // Asks for the texture if it still needs loading: the flag is set first, then the refresh runs
  // from index to index + 1. A negative index skips both.
  if (g_pTexLib) {
    const unsigned short id = static_cast<unsigned short>(m_textureId);
    const int index = g_pTexLib->GetTexIdx(id, 0);
    if (index >= 0 && g_pTexLib->NeedLoad(index, 0)) {
      g_pTexLib->SetTexFlags(id, 1, 0);
      g_pTexLib->RefreshRange(index, index + 1, 0, true);
    }
  }

  for (int i = 0; i < 3; ++i) m_color[i] = p.m_colorStart[i];
  for (int i = 0; i < 3; ++i) m_colorMid[i] = ParticleRange(p.m_colorMidMin[i], p.m_colorMidMax[i]);
  for (int i = 0; i < 3; ++i) m_offset[i] = ToInt(p.m_offset[i]);

  // The remainder keeps the sign of its left side, so 360 is added first to bring small negative
  // angles into range: a heading of -30 with a draw of 10 gives 340.
  m_heading = ToInt(static_cast<float>(ParticleRange(0, p.m_headingRange)) + p.m_heading + 360.0f) % 360;
  m_elevation = ToInt(static_cast<float>(ParticleRange(0, p.m_elevationRange)) + p.m_elevation + 360.0f) % 360;

  m_halfSizeStart = ParticleRange(p.m_sizeStartMin, p.m_sizeStartMax);
  m_halfSizeEnd = ParticleRange(p.m_sizeEndMin, p.m_sizeEndMax);
  m_halfSize = m_halfSizeStart;
  m_alpha = p.m_alphaStart;

  m_spin = ParticleRange(-p.m_spinRange, p.m_spinRange);

  m_turnStep = m_turnDuration = m_turnStart = 0;
  if (p.m_turnTarget >= 0) {
    const int max = p.m_turnDurationMax;
    const int half = max >= 0 ? max / 2 : -((-max + 1) / 2);  // rounded toward minus infinity
    m_turnDuration = ParticleRange(half, max);
    m_turnStart = ParticleRange(1, p.m_turnStartMax);
    // 450 is a full turn plus 90, so the turn ends a quarter turn past the target. Target 0 with
    // elevation 30 gives a delta of 60, or 3 degrees an update over 20 updates. Above 180 the
    // shorter way round is taken: elevation 180 gives 270, which becomes -90.
    int delta = (p.m_turnTarget + 450 - m_elevation) % 360;
    if (delta > 180) delta -= 360;
    m_turnStep = m_turnDuration > 0 ? delta / m_turnDuration : 0;
  }
  m_driftStep = static_cast<float>(p.m_driftStep);
}

void ParticleOptimized::updatePosition(Vector3d* e, Vector3d* d) {
  if (!d) {
    // The offset is how far the emitter has moved from the birth point. updateRenderData adds it
    // to m_position, so the particle travels with the emitter while its own motion stays separate.
    m_anchorOffset[0] = e->x - m_birth[0];
    m_anchorOffset[1] = e->y - m_birth[1];
    m_anchorOffset[2] = e->z - m_birth[2];
    return;
  }
  // A zero step pins the particle one direction vector away from the emitter, with no jitter.
  if (m_driftStep == 0.0f) {
    m_position[0] = e->x + d->x;
    m_position[1] = e->y + d->y;
    m_position[2] = e->z + d->z;
    return;
  }
  // The distance starts at 0 and grows after use, so a step of 10 places successive calls at 0, 10
  // and 20 times the direction.
  m_position[0] = e->x + m_driftDistance * d->x;
  m_position[1] = e->y + m_driftDistance * d->y;
  m_position[2] = e->z + m_driftDistance * d->z;
  // A draw of 150 shifts the axis by 1.5 units. The position is rebuilt from the emitter on each
  // call, so the jitter does not add up.
  for (int i = 0; i < 3; ++i) m_position[i] += static_cast<float>(getRand(-200, 200)) / 100.0f;
  m_driftDistance += m_driftStep;
}

namespace {
// start + (num) x (1 / den) in single precision; a zero span (den 0 with num 0) gives
// the value it reaches there, so the curve does not turn into a NaN.
int Lerp(int from, int num, int den) {
  // The fraction is dropped at the end: from 100 with num 150 and den 8 is 118.75, which gives
  // 118.
  if (den == 0) return from;
  return ToInt(static_cast<float>(from) + static_cast<float>(num) * (1.0f / static_cast<float>(den)));
}
}  // namespace

void ParticleOptimized::updateParticle() {
  if (!m_alive) return;
  ++m_age;
  // Age is counted before the test, so the particle is drawn at ages 1 to m_lifetime and dies on
  // the next update without a quad. A lifetime of 0 ends here at once, which keeps it from being a
  // divisor below.
  if (m_age > m_lifetime) {
    m_alive = 0;
    return;
  }
  const ParticleParameters& p = *m_params;
  // Both ends are exclusive: a start of 5 and a duration of 10 turn the particle at ages 6 to 14,
  // nine steps.
  if (m_turnStart < m_age && m_age < m_turnStart + m_turnDuration) m_elevation += m_turnStep;

  const float elev = static_cast<float>(m_elevation) * kDegToRad;
  const float head = static_cast<float>(m_heading) * kDegToRad;
  // The horizontal speed is cut to a whole number before the heading splits it, while the vertical
  // part keeps its fraction: speed 10 at 45 degrees moves 7 across and about 7.07 up.
  const int h = ToInt(static_cast<float>(m_speed) * std::cos(elev));
  m_position[0] += static_cast<float>(h) * std::cos(head);
  m_position[1] += static_cast<float>(h) * std::sin(head);
  m_position[2] += static_cast<float>(m_speed) * std::sin(elev);

  // A positive middle time splits the fade into two legs that meet at m_alphaMid. Multiplying
  // before the integer division keeps the precision: 0 to 255 over 50 updates gives 10 * 255 / 50
  // = 51 at age 10.
  if (p.m_alphaStart != p.m_alphaEnd || p.m_alphaMidTime != 0) {
    if (p.m_alphaMidTime <= 0) {
      m_alpha = p.m_alphaStart + m_age * (p.m_alphaEnd - p.m_alphaStart) / m_lifetime;
    } else if (m_age < p.m_alphaMidTime) {
      m_alpha = p.m_alphaStart + m_age * (m_alphaMid - p.m_alphaStart) / p.m_alphaMidTime;
    } else if (m_lifetime == p.m_alphaMidTime) {
      m_alpha = m_alphaMid;  // the last update of such a particle sits on the middle point
    } else {
      m_alpha = m_alphaMid + (m_age - p.m_alphaMidTime) * (p.m_alphaEnd - m_alphaMid) / (m_lifetime - p.m_alphaMidTime);
    }
  }

  // Each channel follows the same one-leg or two-leg curve. If the middle time equals the
  // lifetime, the last update has a zero span and Lerp returns the middle colour.
  for (int c = 0; c < 3; ++c) {
    const int start = p.m_colorStart[c], end = p.m_colorEnd[c], mid = m_colorMid[c];
    if (p.m_colorMidTime == 0) {
      if (start != end) m_color[c] = Lerp(start, m_age * (end - start), m_lifetime);
    } else if (m_age < p.m_colorMidTime) {
      m_color[c] = Lerp(start, m_age * (mid - start), p.m_colorMidTime);
    } else {
      m_color[c] = Lerp(mid, (m_age - p.m_colorMidTime) * (end - mid), m_lifetime - p.m_colorMidTime);
    }
  }

  if (m_halfSizeStart != m_halfSizeEnd)
    m_halfSize = Lerp(m_halfSizeStart, m_age * (m_halfSizeEnd - m_halfSizeStart), m_lifetime);

  updateRenderData();
}

void ParticleOptimized::updateRenderData() {
  ParticleEmitter* e = m_emitter;
  const int n = e->getVerticesCount();
  // The quad is left out if it would take the count past kVertices; the particle itself lives on.
  if (n + 4 > ParticleEmitter::kVertices) return;
  float centre[3];
  for (int i = 0; i < 3; ++i) centre[i] = (static_cast<float>(m_offset[i]) + m_position[i]) + m_anchorOffset[i];

  // The corners lie in the xz plane, so the y turn spins the quad about its own normal, and the
  // quarter turn about x stands that plane up to face the camera. Without a camera the base stays
  // the identity.
  m_orientation.LoadIdentity();
  if (g_pLib3D && g_pLib3D->m_camera) m_orientation.Load_33(g_pLib3D->m_camera->GetInverseViewMatrix());
  m_orientation.RotateX(1.5707964f);
  // An aligned particle tilts with its flight: spin 10 at elevation 30 gives 70 degrees.
  const int angle = (m_params && m_params->m_alignToMotion) ? m_spin + 90 - m_elevation : m_spin;
  m_orientation.RotateY(static_cast<float>(angle) * kDegToRad);

  const float s = static_cast<float>(m_halfSize);
  const float corners[4][3] = {{s, 0, -s}, {s, 0, s}, {-s, 0, s}, {-s, 0, -s}};
  const float uv[4][2] = {{1, 0}, {1, 1}, {0, 1}, {0, 0}};
  VertexData* v = e->m_vertices;
  for (int k = 0; k < 4; ++k) {
    float r[3];
    m_orientation.RotateVector(r, corners[k]);
    VertexData& out = v[n + k];
    out.x = centre[0] + r[0];
    out.y = centre[1] + r[1];
    out.z = centre[2] + r[2];
    out.u = uv[k][0];
    out.v = uv[k][1];
    out.r = static_cast<unsigned char>(m_color[0]);
    out.g = static_cast<unsigned char>(m_color[1]);
    out.b = static_cast<unsigned char>(m_color[2]);
    out.a = static_cast<unsigned char>(m_alpha);
  }
  // Each quad adds four vertices and six indices. With n at 4, the second quad starts at index 6
  // and writes the triangles 4, 5, 6 and 7, 4, 6.
  unsigned short* idx = e->m_indices + (n / 4) * 6;
  const unsigned short b = static_cast<unsigned short>(n);
  idx[0] = b;
  idx[1] = b + 1;
  idx[2] = b + 2;
  idx[3] = b + 3;
  idx[4] = b;
  idx[5] = b + 2;
  // Moving the cursor makes the next particle write after this quad.
  e->setVerticesCount(n + 4);
}

void ParticleOptimized::SetVertexData(VertexData* vertices, int index, int what, unsigned char byte, float value) {
  VertexData& v = vertices[index];
  switch (what) {
    case 0: v.x = value; break;
    case 1: v.y = value; break;
    case 2: v.z = value; break;
    case 3: v.r = byte; break;
    case 4: v.g = byte; break;
    case 5: v.b = byte; break;
    case 6: v.a = byte; break;
    case 7: v.u = value; break;
    case 8: v.v = value; break;
    default: break;
  }
}

void ParticleOptimized::SetVertexData_Pos(VertexData* vertices, int index, Vector3d& p) {
  SetVertexData(vertices, index, 0, 0, p.x);
  SetVertexData(vertices, index, 1, 0, p.y);
  SetVertexData(vertices, index, 2, 0, p.z);
}

// Channels are expected on the 0 to 255 scale: fractions are cut off, so 0.5 becomes 0.
void ParticleOptimized::SetVertexData_Color(VertexData* vertices, int index, float r, float g, float b, float a) {
  SetVertexData(vertices, index, 3, static_cast<unsigned char>(ToInt(r)), 0);
  SetVertexData(vertices, index, 4, static_cast<unsigned char>(ToInt(g)), 0);
  SetVertexData(vertices, index, 5, static_cast<unsigned char>(ToInt(b)), 0);
  SetVertexData(vertices, index, 6, static_cast<unsigned char>(ToInt(a)), 0);
}

void ParticleOptimized::SetVertexData_Tex(VertexData* vertices, int index, float u, float v) {
  SetVertexData(vertices, index, 7, 0, u);
  SetVertexData(vertices, index, 8, 0, v);
}
