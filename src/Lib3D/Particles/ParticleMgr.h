// Runs the older module's effects: a fixed array of instances and five shared renderers.
#pragma once

#include "Lib3D/Animation/CAniObj.h"

class CMatrix;
class EmitterInstance;
class ParticleRenderer;
class SceneObject;

class ParticleMgr {
 public:
  enum { kRenderers = 5 };
  enum { ERR_INSTANCES = -1, ERR_RENDERERS = -2, ERR_RENDERER_BUFFERS = -3 };

  ParticleMgr();
  ~ParticleMgr();
  ParticleMgr(const ParticleMgr&) = delete;
  ParticleMgr& operator=(const ParticleMgr&) = delete;

  // 0 or a code above. Also makes the shared particle buffer when there is none.
  int Init(int count);
  // A started instance of the objects library's emitter (package 0), or null when no
  // instance is free or the id is not an emitter. disabled: it neither emits nor draws.
  EmitterInstance* Spawn(int objectId, SceneObject* parent, const CMatrix* matrix, int shader, bool disabled);
  void Update();
  void Render();
  // Stops every instance and releases every renderer.
  void Clean();
  void ClearRenderState();

  EmitterInstance* m_instances;
  int m_instanceCount;
  ParticleRenderer* m_renderers;
  GXVtxDescList m_attribs[4];
};
