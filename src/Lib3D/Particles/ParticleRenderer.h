// A batch of the older module's particles that share a texture, its wrap modes, a shader
// and an emitter: 2,500 vertices of 24 bytes (x, y, z float; u, v float; RGBA8) and 2,500
// 16-bit indices, drawn with one indexed call.
#pragma once
#include <cstdint>

class Emitter;
class EmitterInstance;

class ParticleRenderer {
 public:
  enum { kVertices = 2500, kIndices = 2500, kStride = 24, kVertexBytes = kVertices * kStride };
  enum { ERR_VERTICES = -1, ERR_INDICES = -5 };

  ParticleRenderer();
  ~ParticleRenderer();
  ParticleRenderer(const ParticleRenderer&) = delete;
  ParticleRenderer& operator=(const ParticleRenderer&) = delete;

  // 0, or a code above when a buffer cannot be allocated.
  int Init();
  // Takes the instance's texture (the texture animation at its start), shader and emitter,
  // and counts it as a user.
  void SetUpFor(EmitterInstance* instance);
  // Whether the instance's particles can join this batch (it is in use for the same
  // texture, shader and emitter).
  bool CanRender(EmitterInstance* instance);
  // Whether a particle of this many vertices and indices still fits. The first refusal of
  // a run asserts; later ones are silent.
  bool CheckVtxAvailable(int vertices = 4, int indices = 6);
  void Render();
  void ClearRenderState();
  void ForceCleanUsage();

  // One vertex at the write cursor (the caller checked the room); its index.
  uint16_t AddVertex(const float* xyz, float u, float v, const uint8_t* rgba);
  void AddIndex(uint16_t i) { m_indices[m_indexCount++] = i; }

  uint8_t* m_vertices;
  uint16_t* m_indices;
  int m_vertexCount;
  int m_indexCount;
  int m_textureId;
  int m_wrapS, m_wrapT;
  int m_shader;
  Emitter* m_emitter;
  int m_users;
  // The instance whose queue is being walked (its emitter's place for followers).
  EmitterInstance* m_crtInstance;

  static bool s_refusedOnce;
};
