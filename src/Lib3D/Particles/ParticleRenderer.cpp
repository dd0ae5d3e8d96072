/*
 * Gathers particle geometry in two CPU arrays and submits it through client-side GL pointers.
 * SetUpFor fixes the state of a batch, CanRender tests a further instance against it, and vertices
 * and indices are appended at two cursors once CheckVtxAvailable has agreed. Render draws up to
 * the cursors and does not rewind them; ClearRenderState does that and must run before the next
 * frame is filled.
 */
#include "Lib3D/Particles/ParticleRenderer.h"

#include <GLES/gl.h>

#include <cstring>
#include <new>

#include "Assert.h"
#include "Lib3D/Lib3D.h"
#include "Lib3D/Particles/Emitter.h"
#include "Lib3D/Particles/EmitterInstance.h"
#include "Lib3D/Shader/Shader.h"
#include "Lib3D/Texture.h"
#include "Lib3D/TexturesLibrary.h"

bool ParticleRenderer::s_refusedOnce = false;

ParticleRenderer::ParticleRenderer()
    : m_vertices(nullptr), m_indices(nullptr), m_vertexCount(0), m_indexCount(0), m_textureId(-1), m_wrapS(0),
      m_wrapT(0), m_shader(0), m_emitter(nullptr), m_users(0), m_crtInstance(nullptr) {}

ParticleRenderer::~ParticleRenderer() {
  delete[] m_vertices;
  delete[] m_indices;
}

// Buffers that exist are kept, so a second call after a failure allocates just what is missing.
int ParticleRenderer::Init() {
  if (!m_vertices) m_vertices = new (std::nothrow) uint8_t[kVertexBytes];
  if (!m_vertices) return ERR_VERTICES;
  if (!m_indices) m_indices = new (std::nothrow) uint16_t[kIndices];
  if (!m_indices) return ERR_INDICES;
  ClearRenderState();
  return 0;
}

void ParticleRenderer::SetUpFor(EmitterInstance* instance) {
  if (!instance || !instance->m_emitter) return;
  m_emitter = instance->m_emitter;
  m_emitter->TextureAt(0.0f, m_textureId, m_wrapS, m_wrapT);
  m_shader = instance->m_shader;
  ++m_users;
}

bool ParticleRenderer::CanRender(EmitterInstance* instance) {
  // A batch without users is refused even if its emitter still matches; it has to go through
  // SetUpFor again.
  if (!instance || !instance->m_emitter || m_users <= 0 || instance->m_emitter != m_emitter) return false;
  int id, s, t;
  instance->m_emitter->TextureAt(0.0f, id, s, t);
  return id == m_textureId && instance->m_shader == m_shader;
}

bool ParticleRenderer::CheckVtxAvailable(int vertices, int indices) {
  // With quads the indices run out first: 416 quads take 2,496 indices and 1,664 vertices, and the
  // next would need 2,502 indices.
  if (m_vertices && m_indices && m_vertexCount + vertices <= kVertices && m_indexCount + indices <= kIndices)
    return true;
  if (!s_refusedOnce) {
    s_refusedOnce = true;
    GAME_ASSERT_AT(false, "CheckVtxAvailable", 205);
  }
  return false;
}

uint16_t ParticleRenderer::AddVertex(const float* xyz, float u, float v, const uint8_t* rgba) {
  // The offsets 0, 12 and 20 used below must agree with the pointers set in Render; the third
  // vertex, for instance, starts at byte 48.
  uint8_t* at = m_vertices + m_vertexCount * kStride;
  const float uv[2] = {u, v};
  std::memcpy(at, xyz, 12);
  std::memcpy(at + 12, uv, 8);
  std::memcpy(at + 20, rgba, 4);
  return static_cast<uint16_t>(m_vertexCount++);
}

void ParticleRenderer::Render() {
  Lib3D* lib = g_pLib3D;
  if (!lib || m_indexCount <= 0 || !m_vertices || !m_indices) return;
  // The sign test matters because -1, the value for no texture, would become 65535 in the cast.
  CTextureInfo* info =
      (g_pTexLib && m_textureId >= 0) ? g_pTexLib->GetTexture(static_cast<unsigned short>(m_textureId), 0) : nullptr;
  Texture* tex = info ? info->m_texture : nullptr;
  lib->EnableTexMap(0, tex, 0);
  if (tex) tex->SetWrapping(static_cast<_GXTexWrapMode>(m_wrapS), static_cast<_GXTexWrapMode>(m_wrapT));
  if (lib->m_shaderMgr) lib->m_shaderMgr->SetShader(lib->m_forcedShader >= 0 ? lib->m_forcedShader : m_shader);
  lib->m_posStacks[0].LoadCrtMtxInGPU();
  lib->EnableClientStateVertexArray(true);
  lib->EnableClientStateColorArray(true);
  lib->EnableClientStateNormalArray(false);
  lib->SetClientActiveTextureARB(GL_TEXTURE0);
  lib->EnableClientStateTextureCoordArray(true);
  glVertexPointer(3, GL_FLOAT, kStride, m_vertices);
  glTexCoordPointer(2, GL_FLOAT, kStride, m_vertices + 12);
  glColorPointer(4, GL_UNSIGNED_BYTE, kStride, m_vertices + 20);
  glDrawElements(GL_TRIANGLES, m_indexCount, GL_UNSIGNED_SHORT, m_indices);
  lib->m_perfVerts += m_vertexCount;
  lib->m_perfFaces += m_indexCount / 3;
}

void ParticleRenderer::ClearRenderState() {
  m_vertexCount = 0;
  m_indexCount = 0;
}

void ParticleRenderer::ForceCleanUsage() {
  m_users = 0;
  m_emitter = nullptr;
  m_textureId = -1;
  ClearRenderState();
}
