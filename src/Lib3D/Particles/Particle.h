// One particle of the older module and the shared buffer of 1000 they come from: a free
// list from which New takes the head and to whose tail ReleaseParticle gives back.
#pragma once
#include <cstdint>

#include "Lib3D/Vector.h"

class CMatrix;
class Emitter;
class Particle;
class ParticleRenderer;
using ParticleRenderFn = void (*)(Particle* p, ParticleRenderer* renderer);

class Particle {
 public:
  enum { kBufferSize = 1000, kAnimatedProperties = 7 };
  enum Kind { KIND_BILLBOARD = 3, KIND_DIRECTIONAL = 4 };

  struct Counter {
    int16_t frame, loop, length;
  };

  // Takes the head of the free list (null when empty) with the render routine of its kind:
  // 3 billboard, 4 directional; 0-2, 5 and 6 assert and have none.
  static Particle* New(int kind);
  static void ReleaseParticle(Particle* p);
  // 0, or -1 when the buffer cannot be allocated.
  static int CreateParticlesBuffer();
  static void ReleaseParticlesBuffer();
  // Particles on the free list.
  static int FreeCount();

  // Camera-facing quads (4 vertices, 6 indices) and quads stretched along the speed with a
  // pointed front (5 vertices, a fan of 3 triangles), appended when they fit.
  static void RenderBillboard(Particle* p, ParticleRenderer* renderer);
  static void RenderDirectional(Particle* p, ParticleRenderer* renderer);

  // One tick: nothing once the lifetime is reached; else the move, the emitter's force
  // fields, the age and every property's frame counter.
  void Update(Emitter* emitter, const CMatrix& world);

  Particle* m_next;
  ParticleRenderFn m_render;
  Vector3d m_position;
  Vector3d m_speed;
  float m_sizeFactor[2];
  float m_rotationCentre[2];
  float m_baseRotation[3];
  int16_t m_life;
  int16_t m_lifetime;
  Counter m_counters[kAnimatedProperties];
  Vector3d m_origin;  // the emitter's place at the spawn (followers are drawn relative to it)

  static Particle* m_pParticleBuffer;
  static Particle* m_pPHead;
  static Particle* m_pPTail;
};

// A singly linked list of particles taken from the buffer.
class ParticleQueue {
 public:
  ParticleQueue() : m_head(nullptr), m_tail(nullptr), m_count(0) {}
  // Gives every particle back to the free list.
  ~ParticleQueue();
  ParticleQueue(const ParticleQueue&) = delete;
  ParticleQueue& operator=(const ParticleQueue&) = delete;

  void Append(Particle* p);
  // Unlinks p, whose predecessor is prev (null for the head); it is not released.
  void RmElement(Particle* p, Particle* prev);
  Particle* RmHead();

  Particle* m_head;
  Particle* m_tail;
  int m_count;
};
