// One running effect of an older-module emitter: its particles, frame and loop, the scene
// object it rides on, its local and world matrices and its emission state.
#pragma once
#include <cstdint>

#include "Lib3D/Matrix.h"

class Emitter;
class ParticleQueue;
class ParticleRenderer;
class SceneObject;

class EmitterInstance {
 public:
  EmitterInstance();
  ~EmitterInstance();
  EmitterInstance(const EmitterInstance&) = delete;
  EmitterInstance& operator=(const EmitterInstance&) = delete;

  // 0, or -1 when the queue cannot be created. matrix: the local matrix (null: identity).
  int Start(Emitter* emitter, SceneObject* parent, const CMatrix* matrix, int shader);
  // Gives the particles back and leaves the renderer; the instance is free again.
  void Stop();
  // 1 when it stopped (its queue was empty), else 0.
  int StopOnlyIfQueueIsEmpty();
  void Update();
  // Appends the particles to the renderer.
  void Render();
  void SetParticleRenderer(ParticleRenderer* renderer) { m_renderer = renderer; }
  void RemoveDeadParticles();
  // World matrix = parent x local x the emitter animation's transform at the current frame.
  void UpdateEmitterTM();

  Emitter* m_emitter;
  ParticleQueue* m_queue;
  int m_frame;
  int m_loop;
  SceneObject* m_parent;
  CMatrix m_local;
  CMatrix m_world;
  int m_startDelay;
  int m_emitCountdown;
  uint8_t m_disabled;
  int m_shader;
  float m_carried;
  int m_emissionScale;  // percent
  ParticleRenderer* m_renderer;
};
