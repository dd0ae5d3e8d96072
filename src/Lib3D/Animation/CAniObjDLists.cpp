#include "Lib3D/Animation/CAniObjDLists.h"

#include <cstring>
#include <new>

#include "Lib3D/Matrix.h"
#include "Lib3D/TexturesLibrary.h"

gxGroup::gxGroup()
    : m_owner(nullptr),
      m_numStages(0),
      m_dlist(nullptr),
      m_dlistSize(0),
      m_shader(0),
      m_numTris(0),
      m_numVerts(0),
      m_primKind(0),
      m_indices(nullptr),
      m_numCmds(0),
      m_cmdStarts(nullptr) {
  for (int i = 0; i < kMaxStages; ++i) {
    m_texIds[i] = kNoTexture;
    m_stageFlags[i] = 0;
  }
}

gxGroup::~gxGroup() {
  delete[] m_dlist;
  delete[] m_indices;
  delete[] m_cmdStarts;
}

// ---------------------------------------------------------------------------------------

CAniObjDLists::CAniObjDLists(int type)
    : m_crtTexSet{0, 0},
      m_type(type),
      m_numPositions(0),
      m_secondCount(0),
      m_numGroups(0),
      m_numTexSets(0),
      m_posComps(3),
      m_texComps(0),
      m_colorSize(0),
      m_desc(nullptr),
      m_positions(nullptr),
      m_nbt(nullptr),
      m_normals(nullptr),
      m_texCoords{},
      m_colors(nullptr),
      m_bboxCenter{0, 0, 0},
      m_bboxRadius(0),
      m_extra{},
      m_groups(nullptr),
      m_vertices(nullptr),
      m_indices(nullptr),
      m_numVertices(0),
      m_numIndices(0),
      m_posOffset(0),
      m_colorOffset(-1),
      m_texOffset{-1, -1, -1, -1, -1, -1, -1, -1},
      m_normalOffset(-1),
      m_binormalOffset(-1),
      m_tangentOffset(-1),
      m_stride(0) {
  m_meshCount = 1;
  m_animCount = 1;
}

CAniObjDLists::~CAniObjDLists() {
  ClearGLBuffers();
  delete[] m_desc;
  delete[] m_positions;
  delete[] m_nbt;
  delete[] m_normals;
  for (float* t : m_texCoords) delete[] t;
  delete[] m_colors;
  delete[] m_groups;
}

int CAniObjDLists::Load(LZMAFile*, unsigned short*, unsigned short, short*, short, short*, short, bool, int,
                        unsigned short packIndex) {
  // The mesh file is read with the mesh loader; nothing of it is read yet.
  m_packageIndex = packIndex;
  return -1;
}

gxGroup* CAniObjDLists::GetGroup(int group) const {
  if (!m_groups || group < 0 || group >= m_numGroups) return nullptr;
  return &m_groups[group];
}

int CAniObjDLists::GetMeshGroupShader(int, int group) {
  const gxGroup* g = GetGroup(group);
  return g ? g->m_shader : 0;
}

int CAniObjDLists::GetMeshGroupVerts(int, int group) {
  const gxGroup* g = GetGroup(group);
  return g ? g->m_numVerts : 0;
}

int CAniObjDLists::GetMeshGroupFaces(int, int group) {
  const gxGroup* g = GetGroup(group);
  return g ? g->m_numTris : 0;
}

int CAniObjDLists::GetRenderFlagsEx() const {
  int flags = RF_POSITIONS;
  if (HasColors()) flags |= RF_COLORS;
  if (m_numTexSets > 0) flags |= RF_TEXCOORDS0;
  return flags;
}

void CAniObjDLists::CopyVBufferAndIdxBuffer(unsigned char* vertices, unsigned short* indices, CMatrix* m) {
  if (!m_vertices || m_stride <= 0 || m_posOffset < 0 || m_posOffset + 12 > m_stride) return;
  const bool colors = HasColors() && m_colorOffset + 4 <= m_stride;
  const int sets = m_numTexSets < 2 ? m_numTexSets : 2;
  for (int v = 0; v < m_numVertices; ++v) {
    const unsigned char* src = m_vertices + static_cast<size_t>(v) * m_stride;
    unsigned char* dst = vertices + static_cast<size_t>(v) * kBatchStride;
    float p[3];
    memcpy(p, src + m_posOffset, sizeof p);
    if (m) {
      const float* e = m->m;
      const float x = p[0], y = p[1], z = p[2];
      p[0] = e[0] * x + e[1] * y + e[2] * z + e[3];
      p[1] = e[4] * x + e[5] * y + e[6] * z + e[7];
      p[2] = e[8] * x + e[9] * y + e[10] * z + e[11];
    }
    memcpy(dst, p, sizeof p);
    if (colors)
      memcpy(dst + 12, src + m_colorOffset, 4);
    else
      memset(dst + 12, 0xFF, 4);
    for (int s = 0; s < sets; ++s)
      if (m_texOffset[s] >= 0 && m_texOffset[s] + 8 <= m_stride) memcpy(dst + 16 + 8 * s, src + m_texOffset[s], 8);
  }
  if (m_indices && m_numIndices > 0) memcpy(indices, m_indices, static_cast<size_t>(m_numIndices) * 2);
}

void CAniObjDLists::ClearGLBuffers() {
  delete[] m_vertices;
  m_vertices = nullptr;
  delete[] m_indices;
  m_indices = nullptr;
}

// ---------------------------------------------------------------------------------------

CAniMgrDLists::CAniMgrDLists(CAniObjDLists* mesh) : m_mesh(mesh), m_slots(nullptr) {}

CAniMgrDLists::~CAniMgrDLists() { delete[] m_slots; }

int CAniMgrDLists::Init() {
  const int groups = m_mesh && m_mesh->m_numGroups > 0 ? static_cast<int>(m_mesh->m_numGroups) : 0;
  delete[] m_slots;
  m_slots = new (std::nothrow) Texture**[static_cast<size_t>(groups) * kSlotsPerGroup + 1]();
  return m_slots ? 0 : -2;
}

void CAniMgrDLists::SetTextures() {
  if (!m_mesh || !m_slots || !g_pTexLib) return;
  for (int g = 0; g < m_mesh->m_numGroups; ++g) {
    const gxGroup& group = m_mesh->m_groups[g];
    const int stages = group.m_numStages < kSlotsPerGroup ? static_cast<int>(group.m_numStages) : static_cast<int>(kSlotsPerGroup);
    for (int s = 0; s < stages; ++s) {
      const uint16_t id = group.m_texIds[s];
      Texture**& slot = m_slots[g * kSlotsPerGroup + s];
      slot = nullptr;
      if (id & 0x8000) continue;
      g_pTexLib->SetTexFlags(id, 1, m_mesh->m_packageIndex);
      CTextureInfo* info = g_pTexLib->GetTexture(id, m_mesh->m_packageIndex);
      if (info) slot = &info->m_texture;
    }
  }
}

void CAniMgrDLists::SetTexMap(int stage, Texture** slot) {
  if (!m_mesh || !m_slots || stage < 0 || stage >= kSlotsPerGroup) return;
  for (int g = 0; g < m_mesh->m_numGroups; ++g) m_slots[g * kSlotsPerGroup + stage] = slot;
}

Texture* CAniMgrDLists::GetGroupStageTex(int group, int map) const {
  if (!m_mesh || !m_slots || group < 0 || group >= m_mesh->m_numGroups || map < 0 || map >= kSlotsPerGroup)
    return nullptr;
  Texture** slot = m_slots[group * kSlotsPerGroup + map];
  return slot ? *slot : nullptr;
}
