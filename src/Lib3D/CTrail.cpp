/*
 * Keeps a ribbon of points and rebuilds only its newest end as it moves. Init allocates the arrays
 * and fixes the indices. Update with a position either slides the newest point or calls AddPoint,
 * which shifts points and vertices back one place and lets BuildPoint compute the new vertex
 * pairs. Update without arguments ages the points and recounts m_liveCount, which decides how much
 * of the index list Render draws. Points and vertex pairs must keep the same order, since vertices
 * 2i and 2i + 1 belong to point i.
 */
#include "Lib3D/CTrail.h"

#include <GLES/gl.h>

#include <cstring>
#include <new>

#include "Lib3D/Camera.h"
#include "Lib3D/Lib3D.h"
#include "Lib3D/Lib3DGame.h"
#include "Lib3D/Shader/Shader.h"
#include "Lib3D/Texture.h"
#include "Lib3D/TexturesLibrary.h"

CTrail::CTrail()
    : m_life(kDefaultLife),
      m_width(kDefaultWidth),
      m_capacity(0),
      m_capacityM1(0),
      m_capacityM1x2(0),
      m_vertexCount(0),
      m_indexCount(0),
      m_points(nullptr),
      m_vertices(nullptr),
      m_indices(nullptr),
      m_liveCount(0),
      m_lastPosition(0, 0, 0),
      m_texture(kDefaultTexture),
      m_texture2(-1),
      m_shader(kDefaultShader),
      m_minSpacingSq(0),
      m_color{128, 128, 128, 128} {}

CTrail::~CTrail() { CleanUp(); }

bool CTrail::Init(int points, int shader, int texture, int life, float width, int texture2, int minSpacing) {
  // Runs before the range check, so a rejected call also leaves the trail empty instead of keeping
  // its old arrays.
  CleanUp();
  // Indices are 16-bit: 2 vertices a point.
  if (points < 2 || points > 32768) return false;
  m_shader = shader;
  m_texture = texture;
  m_texture2 = texture2;
  m_life = life;
  m_width = width;
  // Stored squared so that Update can compare it with LengthSq and avoid a square root.
  m_minSpacingSq = minSpacing * minSpacing;
  if (g_pTexLib) {
    if (texture >= 0) g_pTexLib->SetTexFlags(static_cast<unsigned short>(texture), 1, 0);
    if (texture2 >= 0) g_pTexLib->SetTexFlags(static_cast<unsigned short>(texture2), 1, 0);
  }
  m_capacity = points;
  m_capacityM1 = points - 1;
  m_capacityM1x2 = (points - 1) * 2;
  m_vertexCount = 2 * points;
  // Two triangles join each pair of neighbouring points: 10 points make 9 segments and 54 indices.
  m_indexCount = 6 * points - 6;
  m_points = new (std::nothrow) TrailPoint[points];
  m_vertices = new (std::nothrow) TrailVertex[m_vertexCount];
  m_indices = new (std::nothrow) uint16_t[m_indexCount];
  if (!m_points || !m_vertices || !m_indices) {
    CleanUp();
    return false;
  }
  std::memset(static_cast<void*>(m_points), 0, sizeof(TrailPoint) * points);
  std::memset(m_vertices, 0, sizeof(TrailVertex) * m_vertexCount);
  // Segment 1 gets 0, 1, 2 and 3, 2, 1; segment 2 gets 2, 3, 4 and 5, 4, 3. The list never changes
  // afterwards, because points move through the vertex slots and a shorter ribbon just uses fewer
  // indices.
  for (int i = 1; i < points; ++i) {
    const int k = 2 * (i - 1);
    uint16_t* t = m_indices + 6 * (i - 1);
    t[0] = static_cast<uint16_t>(k);
    t[1] = static_cast<uint16_t>(k + 1);
    t[2] = static_cast<uint16_t>(k + 2);
    t[3] = static_cast<uint16_t>(k + 3);
    t[4] = static_cast<uint16_t>(k + 2);
    t[5] = static_cast<uint16_t>(k + 1);
  }
  m_liveCount = 0;
  return true;
}

// Shader and textures apply to the whole ribbon at the next Render, while life and width affect
// only points stored or built from now on.
void CTrail::SetRenderParameters(int life, float width, int shader, int texture, int texture2) {
  m_life = life;
  m_width = width;
  m_shader = shader;
  m_texture = texture;
  m_texture2 = texture2;
}

void CTrail::CleanUp() {
  delete[] m_points;
  delete[] m_vertices;
  delete[] m_indices;
  m_points = nullptr;
  m_vertices = nullptr;
  m_indices = nullptr;
  m_capacity = m_capacityM1 = m_capacityM1x2 = m_vertexCount = m_indexCount = 0;
  m_liveCount = 0;
  m_life = kDefaultLife;
  m_width = kDefaultWidth;
}

bool CTrail::Update(Vector3d& position, Vector3d& up, bool force) {
  if (!m_points) return false;
  if (Lib3DGame::PlayerCarAirborne()) return false;
  // The distance is measured from where the last point was added, not from the sliding head, so
  // small steps add up. With a spacing of 50, a distance of 40 (1600 against 2500) moves the head
  // and 60 (3600) adds a point. Two live points are required, since the head needs a neighbour to
  // give it a direction.
  if (m_liveCount > 1 && !force && (position - m_lastPosition).LengthSq() <= static_cast<float>(m_minSpacingSq)) {
    m_points[0].pos = position;
    m_points[0].up = up;
    m_points[0].life = m_life;
    BuildPoint(0);
    return false;
  }
  AddPoint(position, up);
  return true;
}

void CTrail::AddPoint(Vector3d& position, Vector3d& up) {
  if (!m_points) return;
  m_lastPosition = position;
  // The ranges overlap, hence memmove. The oldest point drops off the end, and the vertices shift
  // by two per point to stay in step.
  std::memmove(static_cast<void*>(m_points + 1), m_points, sizeof(TrailPoint) * (m_capacity - 1));
  std::memmove(m_vertices + 2, m_vertices, sizeof(TrailVertex) * (m_vertexCount - 2));
  m_points[0].pos = position;
  m_points[0].up = up;
  m_points[0].life = m_life;
  m_liveCount = m_liveCount + 1 < m_capacity ? m_liveCount + 1 : m_capacity;
  // A lone point has no direction, so its vertices are built once a second one arrives and it has
  // moved to index 1. This must precede BuildPoint(0), which continues from the texture coordinate
  // of vertices 2 and 3.
  if (m_liveCount == 2) BuildPoint(1);
  if (m_liveCount > 1) BuildPoint(0);
}

void CTrail::BuildPoint(int i) {
  if (!m_points || i < 0 || i >= m_capacity || m_capacity < 2) return;
  // The direction runs from the older to the newer point; points 0 and 1 therefore share the
  // segment between them.
  Vector3d dir = i == 0 ? m_points[0].pos - m_points[1].pos : m_points[i - 1].pos - m_points[i].pos;
  dir.Normalize();
  Vector3d side = Vector3d::Cross(dir, m_points[i].up);
  // Normalising the cross product keeps the ribbon's width independent of the angle between
  // direction and up vector: width 20 puts each edge 10 units from the point.
  side.Normalize();
  const float h = m_width / 2.0f;
  const Vector3d a = m_points[i].pos - side * h;
  const Vector3d b = m_points[i].pos + side * h;
  TrailVertex& va = m_vertices[2 * i];
  TrailVertex& vb = m_vertices[2 * i + 1];
  va.x = a.x; va.y = a.y; va.z = a.z;
  vb.x = b.x; vb.y = b.y; vb.z = b.z;
  std::memcpy(&va.r, m_color, 4);
  std::memcpy(&vb.r, m_color, 4);
  va.v = 0.0f;
  vb.v = 1.0f;
  if (i == 0) {
    // One texture repeat per 100 units laid.
    const float len = (m_points[0].pos - m_points[1].pos).Length() / 100.0f;
    // The length is added to the neighbour's u, so the pattern stays in place as the ribbon grows:
    // a 50-unit segment after u = 1.2 ends at 1.7.
    va.u = len + m_vertices[2].u;
    vb.u = len + m_vertices[3].u;
  } else {
    va.u = vb.u = 0.0f;
  }
}

// Counts live points from the newest and stops at the first that expires, so lives 3, 2, 1 become
// 2, 1, 0 with two live. Points behind that one are left as they are. If the head expires, the
// whole trail counts as dead, which matches IsAlive.
void CTrail::Update() {
  m_liveCount = 0;
  if (!m_points) return;
  if (m_points[0].life <= 1) {
    m_points[0].life = 0;
    return;
  }
  m_points[0].life -= 1;
  m_liveCount = 1;
  for (int i = 1; i < m_capacity; ++i) {
    if (m_points[i].life < 2) {
      m_points[i].life = 0;
      break;
    }
    m_points[i].life -= 1;
    ++m_liveCount;
  }
}

// Scales lives with truncation: 450 at 0.5 gives 225. A point scaled down to 0 is still included
// in m_liveCount until the next Update().
void CTrail::ModifyLife(float f) {
  m_liveCount = 0;
  if (!m_points) return;
  for (int i = 0; i < m_capacity && m_points[i].life > 0; ++i) {
    m_points[i].life = static_cast<int>(static_cast<float>(m_points[i].life) * f);
    ++m_liveCount;
  }
}

// ModifyLife zeroes the lives but leaves the count of points it touched; Update then brings that
// count to 0.
void CTrail::Reset() {
  ModifyLife(0.0f);
  Update();
}

void CTrail::Render() {
  Lib3D* lib = g_pLib3D;
  if (!m_points || !lib || !lib->m_camera) return;
  const Vector3d cam = lib->m_camera->GetPosition();
  bool near = false;
  // One live point in range is enough to draw the whole ribbon, so a long trail does not vanish
  // when its head is far away.
  for (int i = 0; i < m_capacity && !near; ++i)
    near = m_points[i].life > 0 && (m_points[i].pos - cam).LengthSq() < kDrawDistanceSq;
  if (!near) return;

  const int shaderId = lib->m_forcedShader >= 0 ? lib->m_forcedShader : m_shader;
  Shader* shader = lib->m_shaderMgr ? lib->m_shaderMgr->SetShader(shaderId) : nullptr;
  lib->m_posStacks[0].LoadCrtMtxInGPU();
  // Textures are bound only as far as the shader has maps for them; without a shader, none are.
  const int units = shader ? shader->GetTexMapNum() : 0;
  if (m_texture >= 0 && units >= 1) {
    CTextureInfo* info = g_pTexLib ? g_pTexLib->GetTexture(static_cast<unsigned short>(m_texture), 0) : nullptr;
    if (info && info->m_texture) lib->EnableTexMap(0, info->m_texture, 0);
  }
  if (m_texture2 >= 0 && units >= 2) {
    CTextureInfo* info = g_pTexLib ? g_pTexLib->GetTexture(static_cast<unsigned short>(m_texture2), 0) : nullptr;
    if (info && info->m_texture) lib->EnableTexMap(1, info->m_texture, 0);
  }
  lib->SetCulling(0);
  // Four live points give 18 indices; a single point gives 0 and nothing is drawn.
  const int n = 6 * m_liveCount - 6;
  if (n <= 0) return;

  lib->EnableClientStateVertexArray(true);
  glVertexPointer(3, GL_FLOAT, sizeof(TrailVertex), &m_vertices[0].x);
  if (m_texture >= 0) {
    lib->SetClientActiveTextureARB(GL_TEXTURE0);
    lib->EnableClientStateTextureCoordArray(true);
    glTexCoordPointer(2, GL_FLOAT, sizeof(TrailVertex), &m_vertices[0].u);
  }
  if (m_texture2 >= 0) {
    lib->SetClientActiveTextureARB(GL_TEXTURE1);
    lib->EnableClientStateTextureCoordArray(true);
    // The second texture uses the same coordinates as the first.
    glTexCoordPointer(2, GL_FLOAT, sizeof(TrailVertex), &m_vertices[0].u);
  }
  lib->EnableClientStateColorArray(true);
  glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(TrailVertex), &m_vertices[0].r);
  glDrawElements(GL_TRIANGLES, n, GL_UNSIGNED_SHORT, m_indices);
  lib->EnableClientStateVertexArray(false);
  lib->SetClientActiveTextureARB(GL_TEXTURE0);
  lib->EnableClientStateTextureCoordArray(false);
  lib->EnableClientStateColorArray(false);
}
