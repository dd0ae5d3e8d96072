/*
 * Runs one effect over time: each Update advances the emitter animation's frame, poses the world
 * matrix, drops dead particles, spawns new ones when the countdown allows and then moves
 * everything in the queue. Start begins with Stop, which clears the renderer, so
 * SetParticleRenderer has to come after it. Render hands the queued particles to that renderer
 * through their own routines. An effect that does not loop stops itself inside Update, which
 * leaves the queue and emitter pointers null.
 */
#include "Lib3D/Particles/EmitterInstance.h"

#include <cmath>
#include <cstdlib>
#include <new>

#include "Lib3D/Lib3D.h"
#include "Lib3D/Particles/Emitter.h"
#include "Lib3D/Particles/Particle.h"
#include "Lib3D/Particles/ParticleRenderer.h"
#include "Lib3D/Shader/Shader.h"
#include "Scene/SceneObject.h"

namespace {

// Spread evenly between -pct and +pct: a pct of 20 gives -20 to 20, which the callers turn into a
// factor of 0.8 to 1.2.
float RandomPercent(float pct) { return pct * (2.0f * static_cast<float>(lrand48() / 2147483648.0) - 1.0f); }

}  // namespace

EmitterInstance::EmitterInstance()
    : m_emitter(nullptr), m_queue(nullptr), m_frame(0), m_loop(0), m_parent(nullptr), m_startDelay(0),
      m_emitCountdown(0), m_disabled(0), m_shader(0), m_carried(0), m_emissionScale(100), m_renderer(nullptr) {}

EmitterInstance::~EmitterInstance() { Stop(); }

int EmitterInstance::Start(Emitter* emitter, SceneObject* parent, const CMatrix* matrix, int shader) {
  Stop();
  if (!emitter) return -1;
  m_queue = new (std::nothrow) ParticleQueue;
  if (!m_queue) return -1;
  m_emitter = emitter;
  m_parent = parent;
  if (matrix) m_local.Load(matrix);
  else m_local.LoadIdentity();
  Lib3D* lib = g_pLib3D;
  m_shader = (lib && lib->m_shaderMgr) ? lib->m_shaderMgr->ValidateShader(shader) : shader;
  m_frame = m_loop = 0;
  m_startDelay = emitter->m_startDelay;
  m_emitCountdown = 0;
  m_disabled = 0;
  m_carried = 0;
  m_emissionScale = 100;
  // Uses the frame, loop and matrices set above, and gives the instance a valid world matrix while
  // the start delay still holds Update back.
  UpdateEmitterTM();
  return 0;
}

void EmitterInstance::Stop() {
  delete m_queue;  // its particles go back to the buffer
  m_queue = nullptr;
  if (m_renderer && m_renderer->m_users > 0) --m_renderer->m_users;
  m_renderer = nullptr;
  m_emitter = nullptr;
  m_parent = nullptr;
}

int EmitterInstance::StopOnlyIfQueueIsEmpty() {
  if (m_queue && m_queue->m_count > 0) return 0;
  Stop();
  return 1;
}

void EmitterInstance::UpdateEmitterTM() {
  if (!m_emitter) return;
  if (m_parent) m_world.SetMult(&m_parent->m_transform, &m_local);
  else m_world.Load(m_local);
  gxAnimation& anim = m_emitter->m_emitterAnim;
  const float t = m_emitter->Tick(Emitter::PARMS_EMITTER, m_frame, m_loop, anim.m_frameCount);
  float q[4] = {0, 0, 0, 1}, pos[4] = {0, 0, 0, 0};
  EvalParticleChannel(anim, Emitter::CH_ROTATION, t, q);
  EvalParticleChannel(anim, Emitter::CH_TRANSLATION, t, pos);
  // The effect is authored y up: a quarter turn about x stands it on the scene's z.
  m_world.RotateX(1.5707964f);
  m_world.Translate(pos[0], pos[1], pos[2]);
  CMatrix r;
  r.SetQuaternion(q[0], q[1], q[2], q[3]);
  m_world.Mult(&r);
}

void EmitterInstance::RemoveDeadParticles() {
  if (!m_queue) return;
  Particle* prev = nullptr;
  for (Particle* p = m_queue->m_head; p;) {
    // Read before the release, which overwrites m_next when the particle joins the free list.
    Particle* next = p->m_next;
    if (p->m_life >= p->m_lifetime) {
      m_queue->RmElement(p, prev);
      Particle::ReleaseParticle(p);
    } else {
      prev = p;
    }
    p = next;
  }
}

void EmitterInstance::Update() {
  if (!m_emitter || !m_queue) return;
  if (m_startDelay > 0) {
    --m_startDelay;
    return;
  }
  const int frames = m_emitter->m_emitterAnim.m_frameCount;
  // The first pass starts at frame 1 and later ones at 0, each up to and including the frame
  // count. Without looping, particles still alive at the end go with the queue.
  if (++m_frame > frames) {
    if (!m_emitter->m_loop) {
      Stop();
      return;
    }
    m_frame = 0;
    if (m_loop < 32767) ++m_loop;
  }
  UpdateEmitterTM();
  RemoveDeadParticles();

  if (m_emitCountdown <= 0 && !m_disabled) {
    // With no random part, an interval of 5 means five updates that only count down between two
    // emissions, so every sixth update emits; 0 emits on each update.
    const float interval = m_emitter->m_emitInterval * (1.0f + RandomPercent(m_emitter->m_emitIntervalRandom) / 100.0f);
    m_emitCountdown = interval > 0.0f ? (interval < 1e9f ? static_cast<int>(interval) : 1000000000) : 0;
    const float t = m_emitter->Tick(Emitter::PARMS_EMISSION, m_frame, m_loop, frames);
    float volume[4] = {0};
    EvalParticleChannel(m_emitter->m_emitterAnim, Emitter::CH_PARTICLES, t, volume);
    volume[0] *= 1.0f + RandomPercent(m_emitter->m_emissionRandom) / 100.0f;
    float n = m_carried + volume[0] * m_emissionScale / 100.0f;
    // Never more than the buffer holds; a negative or broken count spawns nothing.
    if (!(n > 0.0f)) n = 0.0f;
    const float most = static_cast<float>(Particle::kBufferSize);
    if (n > most) n = most;
    const float whole = std::floor(n);
    // The fraction is kept for the next emission: 2.5 particles give 2 now, then 3 with the 0.5
    // carried over.
    m_carried = n - whole;
    m_emitter->Spawn(static_cast<int>(whole), m_queue, m_world, m_frame, m_loop);
  } else if (m_emitCountdown > 0) {
    --m_emitCountdown;
  }

  // Particles spawned just above move in this tick too. One that reaches its lifetime here stays
  // queued until the next Update, so Render can still draw it.
  for (Particle* p = m_queue->m_head; p; p = p->m_next) p->Update(m_emitter, m_world);
}

void EmitterInstance::Render() {
  if (!m_emitter || m_disabled || !m_renderer || !m_queue) return;
  // LookOf reads this instance's world matrix through the renderer to place followers.
  m_renderer->m_crtInstance = this;
  for (Particle* p = m_queue->m_head; p; p = p->m_next)
    if (p->m_render) p->m_render(p, m_renderer);
  m_renderer->m_crtInstance = nullptr;
}
