#include "Lib3D/Particles/Particle.h"

#include <cstring>
#include <new>

#include "Assert.h"

Particle* Particle::m_pParticleBuffer = nullptr;
Particle* Particle::m_pPHead = nullptr;
Particle* Particle::m_pPTail = nullptr;

int Particle::CreateParticlesBuffer() {
  ReleaseParticlesBuffer();
  m_pParticleBuffer = new (std::nothrow) Particle[kBufferSize];
  if (!m_pParticleBuffer) return -1;
  std::memset(static_cast<void*>(m_pParticleBuffer), 0, sizeof(Particle) * kBufferSize);
  for (int i = 0; i + 1 < kBufferSize; ++i) m_pParticleBuffer[i].m_next = &m_pParticleBuffer[i + 1];
  m_pPHead = &m_pParticleBuffer[0];
  m_pPTail = &m_pParticleBuffer[kBufferSize - 1];
  return 0;
}

void Particle::ReleaseParticlesBuffer() {
  delete[] m_pParticleBuffer;
  m_pParticleBuffer = m_pPHead = m_pPTail = nullptr;
}

int Particle::FreeCount() {
  int n = 0;
  for (Particle* p = m_pPHead; p && n <= kBufferSize; p = p->m_next) ++n;
  return n;
}

Particle* Particle::New(int kind) {
  Particle* p = m_pPHead;
  if (!p) return nullptr;
  m_pPHead = p->m_next;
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

// Batching comes with the module's renderer.
void Particle::RenderBillboard(Particle*, ParticleRenderer*) {}
void Particle::RenderDirectional(Particle*, ParticleRenderer*) {}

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
