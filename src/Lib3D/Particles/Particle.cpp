/*
 * Manages the shared particle buffer, ages particles and turns them into vertices. A particle's
 * m_next serves both the free list and a ParticleQueue, so it may be in only one of them at a
 * time: New takes it off the free list, a queue holds it while it lives, and it must be unlinked
 * there before ReleaseParticle. Update advances its age and property counters; the render routines
 * read those counters through LookOf and append camera-aligned geometry to the renderer.
 */
#include "Lib3D/Particles/Particle.h"

#include <cmath>
#include <cstring>
#include <new>

#include "Assert.h"
#include "Lib3D/Camera.h"
#include "Lib3D/Lib3D.h"
#include "Lib3D/Particles/Emitter.h"
#include "Lib3D/Particles/EmitterInstance.h"
#include "Lib3D/Particles/ForceFields.h"
#include "Lib3D/Particles/ParticleRenderer.h"

Particle* Particle::m_pParticleBuffer = nullptr;
Particle* Particle::m_pPHead = nullptr;
Particle* Particle::m_pPTail = nullptr;

int Particle::CreateParticlesBuffer() {
  ReleaseParticlesBuffer();
  m_pParticleBuffer = new (std::nothrow) Particle[kBufferSize];
  if (!m_pParticleBuffer) return -1;
  // The zero fill also ends the free list: the loop below links every particle but the last, whose
  // m_next stays null.
  std::memset(static_cast<void*>(m_pParticleBuffer), 0, sizeof(Particle) * kBufferSize);
  for (int i = 0; i + 1 < kBufferSize; ++i) m_pParticleBuffer[i].m_next = &m_pParticleBuffer[i + 1];
  m_pPHead = &m_pParticleBuffer[0];
  m_pPTail = &m_pParticleBuffer[kBufferSize - 1];
  return 0;
}

// Queued particles point into this array, so the queues have to be emptied before it is freed.
void Particle::ReleaseParticlesBuffer() {
  delete[] m_pParticleBuffer;
  m_pParticleBuffer = m_pPHead = m_pPTail = nullptr;
}

int Particle::FreeCount() {
  int n = 0;
  // The limit ends the count on a list that loops back on itself, which then gives 1001.
  for (Particle* p = m_pPHead; p && n <= kBufferSize; p = p->m_next) ++n;
  return n;
}

// Apart from the link and the render routine, the fields keep what the slot's last user left, so
// the caller has to fill them in.
Particle* Particle::New(int kind) {
  Particle* p = m_pPHead;
  if (!p) return nullptr;
  m_pPHead = p->m_next;
  // ReleaseParticle takes a null tail with a null head as the empty list, so both must be cleared
  // together.
  if (!m_pPHead) m_pPTail = nullptr;
  p->m_next = nullptr;
  switch (kind) {
    case KIND_BILLBOARD: p->m_render = &RenderBillboard; break;
    case KIND_DIRECTIONAL: p->m_render = &RenderDirectional; break;
    case 0: case 1: case 2: case 5: case 6:
      GAME_ASSERT_AT(false, "New", 113);
      p->m_render = nullptr;  // the renderer skips a particle without a routine
      break;
    default: break;
  }
  return p;
}

void Particle::ReleaseParticle(Particle* p) {
  if (!p) return;
  p->m_next = nullptr;
  if (!m_pPTail) {
    if (m_pPHead) {
      // The list lost its tail: keep its particles and find the tail again.
      GAME_ASSERT_AT(false, "ReleaseParticle", 52);
      p->m_next = m_pPHead;
      m_pPHead = p;
      Particle* last = p;
      // Bounded by the buffer size, so a damaged list cannot hold the walk forever.
      for (int n = 0; last->m_next && n < kBufferSize; ++n) last = last->m_next;
      m_pPTail = last;
      return;
    }
    m_pPHead = m_pPTail = p;
    return;
  }
  m_pPTail->m_next = p;
  m_pPTail = p;
}

void Particle::Update(Emitter* emitter, const CMatrix& world) {
  if (m_life >= m_lifetime) return;
  // The move comes before the forces, so a force on the speed first shows in the position one tick
  // later, and fields see the age before it is raised.
  m_position += m_speed;
  for (int i = 0; emitter && i < emitter->m_forceFieldCount; ++i)
    if (emitter->m_forceFields[i]) emitter->m_forceFields[i]->Apply(this, &world);
  ++m_life;
  for (Counter& c : m_counters) {
    // A length of 10 runs frames 0 to 9, then returns to 0 with the loop one higher; a length of 0
    // leaves the counter untouched. The loop stops at 32767, the most an int16_t holds.
    if (c.length <= 0 || ++c.frame < c.length) continue;
    c.frame = 0;
    if (c.loop < 32767) ++c.loop;
  }
}

namespace {

// What a particle shows now: centre, size, angle, colour and texture rectangle.
struct Look {
  float centre[3];
  float half[2];
  float angle;  // radians, in the view plane
  uint8_t rgba[4];
  float uv[4];  // u0, v0, u1, v1
};

uint8_t ToByte(float v) {
  // Written as a negated test so that NaN gives 0 as well.
  if (!(v > 0.0f)) return 0;
  if (v >= 1.0f) return 255;
  return static_cast<uint8_t>(v * 255.0f + 0.5f);
}

// One index serves both the counters and the parms, because the first seven parms entries follow
// the order of the particle animations.
float PropertyTime(Emitter* e, const Particle* p, int property) {
  const Particle::Counter& c = p->m_counters[property];
  return e->Tick(property, c.frame, c.loop, c.length);
}

Look LookOf(Particle* p, ParticleRenderer* r) {
  Emitter* e = r->m_emitter;
  Look k;
  Vector3d c = p->m_position;
  if (e->m_flags & Emitter::FLAG_FOLLOW) {
    Vector3d now = p->m_origin;
    if (r->m_crtInstance) r->m_crtInstance->m_world.GetTranslation(now);
    // For a follower m_position is an offset from the emitter. A factor of 0 leaves it at its
    // spawn place and 1 carries it fully along; with 0.5, an emitter gone from x 10 to x 20 puts
    // the base at 15.
    c += p->m_origin + (now - p->m_origin) * e->m_followFactor;
  }
  k.centre[0] = c.x, k.centre[1] = c.y, k.centre[2] = c.z;

  float color[4] = {1, 1, 1, 0}, alpha[4] = {1, 0, 0, 0}, size[4] = {1, 1, 0, 0}, rot[4] = {0};
  EvalParticleChannel(e->m_particleAnims[Emitter::ANIM_COLOR], 0, PropertyTime(e, p, Emitter::ANIM_COLOR), color);
  EvalParticleChannel(e->m_particleAnims[Emitter::ANIM_ALPHA], 0, PropertyTime(e, p, Emitter::ANIM_ALPHA), alpha);
  k.uv[0] = k.uv[1] = 0, k.uv[2] = k.uv[3] = 1;
  EvalParticleChannel(e->m_particleAnims[Emitter::ANIM_TEXCOORDS], 0, PropertyTime(e, p, Emitter::ANIM_TEXCOORDS),
                      k.uv);
  gxAnimation& sizeAnim = e->m_particleAnims[Emitter::ANIM_SIZE];
  EvalParticleChannel(sizeAnim, 0, PropertyTime(e, p, Emitter::ANIM_SIZE), size);
  // A size animation with a single component gives a square.
  if (sizeAnim.Dim(0) == 1) size[1] = size[0];
  EvalParticleChannel(e->m_particleAnims[Emitter::ANIM_ROTATION], 0, PropertyTime(e, p, Emitter::ANIM_ROTATION), rot);
  k.half[0] = 0.5f * p->m_sizeFactor[0] * size[0];
  k.half[1] = 0.5f * p->m_sizeFactor[1] * size[1];
  k.angle = (p->m_baseRotation[2] + rot[0]) * 0.017453292f;
  for (int i = 0; i < 3; ++i) k.rgba[i] = ToByte(color[i]);
  k.rgba[3] = ToByte(alpha[0]);
  return k;
}

// The camera's right and up axes in the world (x and z without a camera).
void CameraAxes(float* right, float* up) {
  CCamera* cam = g_pLib3D ? g_pLib3D->m_camera : nullptr;
  if (!cam) {
    right[0] = 1, right[1] = 0, right[2] = 0;
    up[0] = 0, up[1] = 0, up[2] = 1;
    return;
  }
  const CMatrix* inv = cam->GetInverseViewMatrix();
  for (int i = 0; i < 3; ++i) {
    // The inverse view matrix takes view axes to the world: elements 0, 4, 8 are the right axis
    // and 1, 5, 9 the up axis.
    right[i] = (*inv)[4 * i];
    up[i] = (*inv)[4 * i + 1];
  }
}

}  // namespace

void Particle::RenderBillboard(Particle* p, ParticleRenderer* r) {
  // Room is checked for the whole quad first, so a particle that does not fit is left out rather
  // than drawn in part.
  if (!p || !r || !r->m_emitter || !r->CheckVtxAvailable(4, 6)) return;
  const Look k = LookOf(p, r);
  float right[3], up[3];
  CameraAxes(right, up);
  const float cs = std::cos(k.angle), sn = std::sin(k.angle);
  // Turned about the rotation centre, given in sizes from the middle.
  const float pivot[2] = {p->m_rotationCentre[0] * 2 * k.half[0], p->m_rotationCentre[1] * 2 * k.half[1]};
  const float corner[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  // v runs downwards: the lower two corners take v1 and the upper two v0.
  const float uv[4][2] = {{k.uv[0], k.uv[3]}, {k.uv[2], k.uv[3]}, {k.uv[2], k.uv[1]}, {k.uv[0], k.uv[1]}};
  uint16_t first = 0;
  for (int i = 0; i < 4; ++i) {
    // Taking the pivot off, turning and adding it back keeps that point still. A rotation centre
    // of 0.5 with a half width of 1 gives a pivot of 1, the right edge.
    const float qx = corner[i][0] * k.half[0] - pivot[0], qy = corner[i][1] * k.half[1] - pivot[1];
    const float x = cs * qx - sn * qy + pivot[0], y = sn * qx + cs * qy + pivot[1];
    float xyz[3];
    for (int a = 0; a < 3; ++a) xyz[a] = k.centre[a] + right[a] * x + up[a] * y;
    const uint16_t at = r->AddVertex(xyz, uv[i][0], uv[i][1], k.rgba);
    if (i == 0) first = at;
  }
  static const uint16_t kQuad[6] = {0, 1, 2, 0, 2, 3};
  // Counts on AddVertex handing out consecutive indices from the first one.
  for (uint16_t i : kQuad) r->AddIndex(static_cast<uint16_t>(first + i));
}

void Particle::RenderDirectional(Particle* p, ParticleRenderer* r) {
  if (!p || !r || !r->m_emitter || !r->CheckVtxAvailable(5, 9)) return;
  const Look k = LookOf(p, r);
  float right[3], up[3];
  CameraAxes(right, up);
  // Along the speed as seen on screen; straight up while it does not move across it.
  float along[2] = {0, 0};
  for (int a = 0; a < 3; ++a) {
    along[0] += (&p->m_speed.x)[a] * right[a];
    along[1] += (&p->m_speed.x)[a] * up[a];
  }
  const float len = std::sqrt(along[0] * along[0] + along[1] * along[1]);
  float dir[2] = {0, 1};
  if (len > 1e-6f) dir[0] = along[0] / len, dir[1] = along[1] / len;
  const float side[2] = {dir[1], -dir[0]};
  // From one tick back to the particle, its half height either way; the point ahead.
  const float head = k.half[1], tail = -k.half[1] - len, tip = k.half[1] + k.half[0];
  const float pts[5][3] = {{head, 1, k.uv[2]}, {tail, 1, k.uv[0]}, {tail, -1, k.uv[0]}, {head, -1, k.uv[2]},
                           {tip, 0, k.uv[2]}};
  const float vs[5] = {k.uv[1], k.uv[1], k.uv[3], k.uv[3], 0.5f * (k.uv[1] + k.uv[3])};
  uint16_t first = 0;
  for (int i = 0; i < 5; ++i) {
    const float x = dir[0] * pts[i][0] + side[0] * pts[i][1] * k.half[0];
    const float y = dir[1] * pts[i][0] + side[1] * pts[i][1] * k.half[0];
    float xyz[3];
    for (int a = 0; a < 3; ++a) xyz[a] = k.centre[a] + right[a] * x + up[a] * y;
    const uint16_t at = r->AddVertex(xyz, pts[i][2], vs[i], k.rgba);
    if (i == 0) first = at;
  }
  // The first two triangles are the stretched quad, the third joins its head edge to the tip.
  static const uint16_t kFan[9] = {0, 1, 2, 0, 2, 3, 0, 3, 4};
  for (uint16_t i : kFan) r->AddIndex(static_cast<uint16_t>(first + i));
}

ParticleQueue::~ParticleQueue() {
  while (Particle* p = RmHead()) Particle::ReleaseParticle(p);
}

void ParticleQueue::Append(Particle* p) {
  if (!p) return;
  p->m_next = nullptr;
  if (m_tail) m_tail->m_next = p;
  else m_head = p;
  m_tail = p;
  ++m_count;
}

// prev has to be the true predecessor, as the list is not searched; removing the last particle
// makes prev the tail, or null when the queue becomes empty.
void ParticleQueue::RmElement(Particle* p, Particle* prev) {
  if (!p) return;
  if (prev) prev->m_next = p->m_next;
  else m_head = p->m_next;
  if (m_tail == p) m_tail = prev;
  p->m_next = nullptr;
  --m_count;
}

Particle* ParticleQueue::RmHead() {
  Particle* p = m_head;
  if (p) RmElement(p, nullptr);
  return p;
}
