/*
 * Loads the meshes of an animated model, works out their matrices and draws them. A mesh reads its
 * groups, each group its display lists, and then the mesh reads its pivots; prepareMeshRendering
 * afterwards picks the static or the skinned functions. For a pose, the palettes of the lists name
 * the mesh pivots to compute, and two bit arrays in the mesh keep shared pivots from being
 * computed twice until ClearComputed resets them. Drawing sets shader, textures and material per
 * group, then loads each list's palette and draws its runs from the index array of the owning
 * model.
 */
#include "Lib3D/Animation/gxAniMesh.h"

#include <android/log.h>

#include <GLES/gl.h>
#include <GLES/glext.h>

#include <cstring>
#include <new>

#include "Assert.h"
#include "IO/ItemReader.h"
#include "Lib3D/Animation/AniObj_v4.h"
#include "Lib3D/Animation/DListBuilder.h"
#include "Lib3D/Animation/DisplayList.h"
#include "Lib3D/Animation/gxAniMtl.h"
#include "Lib3D/Lib3D.h"
#include "Lib3D/Lib3DGame.h"
#include "Lib3D/Shader/Shader.h"
#include "Lib3D/Texture.h"

#define LOG_TAG "AniMesh"

// ---- display lists ----

gxAniDList::gxAniDList()
    : m_paletteSize(0), m_bufferLength(0), m_commands(nullptr), m_length(0), m_triangles(0), m_vertices(0),
      m_indexCount(0), m_indices(nullptr), m_commandCount(0), m_commandStarts(nullptr), m_commandKinds(nullptr),
      m_primKind(GXPRIM_TRIANGLES), m_uniqueCount(0), m_unique(nullptr), m_singleSlot(-1) {
  for (short& p : m_palette) p = -1;
}

gxAniDList::~gxAniDList() {
  delete[] m_commands;
  delete[] m_indices;
  delete[] m_commandStarts;
  delete[] m_commandKinds;
  delete[] m_unique;
}

int gxAniDList::CountNumPrimitives() const {
  if (!m_commandStarts) return 0;
  // Without a kind per command every run is of m_primKind, which is the state DeStripify leaves:
  // starts of 0 and 12 give 12 / 3 = 4 triangles.
  if (!m_commandKinds) {
    int n = 0;
    for (int k = 0; k < m_commandCount; ++k) n += dlist::Triangles(m_primKind, m_commandStarts[k + 1] - m_commandStarts[k]);
    return n;
  }
  return dlist::CountTriangles(m_commandStarts, m_commandKinds, m_commandCount);
}

// Replaces the index runs by a single run of plain triangles. A run of 6 triangle vertices and a
// strip of 5 become 2 + 3 = 5 triangles, so 15 indices with starts 0 and 15. Dropping the kinds
// marks the work as done, and a second call returns at once.
void gxAniDList::DeStripify() {
  if (!m_indices || !m_commandStarts || !m_commandKinds) return;
  const int tris = CountNumPrimitives();
  unsigned short* out = new (std::nothrow) unsigned short[static_cast<size_t>(tris) * 3 + 1];
  int* starts = new (std::nothrow) int[2];
  // Both arrays are obtained before anything is freed, so when memory runs out the list keeps its
  // old runs intact.
  if (!out || !starts) {
    delete[] out;
    delete[] starts;
    return;
  }
  // Unroll reads the old indices, starts and kinds, so it has to come before they are deleted.
  dlist::Unroll(m_indices, m_commandStarts, m_commandKinds, m_commandCount, out);
  delete[] m_indices;
  m_indices = out;
  delete[] m_commandStarts;
  m_commandStarts = starts;
  m_commandStarts[0] = 0;
  m_commandStarts[1] = 3 * tris;
  delete[] m_commandKinds;
  m_commandKinds = nullptr;
  m_commandCount = 1;
  m_primKind = GXPRIM_TRIANGLES;
  m_indexCount = 3 * tris;
}

// Reads the palette and the raw command bytes, then lets SetupDList and GetDListInfo work on them
// with the mesh's descriptor. Returns 0, -1 for bad or short data, or -2 when memory runs out;
// after a failure the list may be partly filled, and the destructor frees what it holds.
int gxAniDList::load(ItemReader& in, GXVtxDescList* desc, int vtxFmt) {
  const int P = in.U8();
  if (!in.ok()) return -1;
  if (P > kMaxPalette) {
    AssertFailed(__FILE__, "load", 62);
    __android_log_print(ANDROID_LOG_ERROR, LOG_TAG, "palette of %d entries", P);
    return -1;
  }
  m_paletteSize = static_cast<unsigned char>(P);
  for (int i = 0; i < P; ++i) m_palette[i] = in.S16();
  const int32_t L = in.S32();
  if (!in.ok()) return -1;
  // Checked before the allocation, so a corrupt length can neither request a huge buffer nor turn
  // negative in the rounding below.
  if (L < 0 || !in.Fits(L)) {
    __android_log_print(ANDROID_LOG_ERROR, LOG_TAG, "display list of %d bytes", L);
    return -1;
  }
  // Rounds up to a multiple of 32: 33 bytes get a buffer of 64, while 32 stay 32. The tail is
  // zeroed, and m_length keeps the exact 33, which is what later walks must use.
  m_bufferLength = (L + 31) & ~31;
  m_commands = new (std::nothrow) unsigned char[m_bufferLength > 0 ? m_bufferLength : 1];
  if (!m_commands) return -2;
  std::memset(m_commands, 0, m_bufferLength > 0 ? m_bufferLength : 1);
  m_length = L;
  if (!in.Read(m_commands, L)) return -1;
  SetupDList(m_commands, L, desc, vtxFmt);
  GetDListInfo(m_commands, L, desc, m_triangles, m_vertices);
  return 0;
}

// ---- groups ----

gxAniGroup::gxAniGroup()
    : m_next(nullptr), m_mesh(nullptr), m_material(nullptr), m_dlistCount(0), m_dlists(nullptr), m_texCount(0),
      m_reserved(1.0f), m_translucent(false), m_index(0) {
  for (short& id : m_texIds) id = -1;
}

gxAniGroup::~gxAniGroup() { delete[] m_dlists; }

// Needs m_mesh set, since both the material table and the vertex descriptor are reached through
// it. The material is kept as a pointer into the owner's table, so that table must stay in place
// as long as the group is used.
int gxAniGroup::loadTopology(ItemReader& in, int vtxFmt) {
  AniObj_v4* owner = m_mesh->m_owner;
  const int C = in.S16();
  const int mtl = in.U8();
  if (!in.ok()) return -1;
  GAME_ASSERT_AT(!(mtl & 0x80), "loadTopology", 136);
  if (C < 0 || mtl >= owner->m_mtlCount) {
    __android_log_print(ANDROID_LOG_ERROR, LOG_TAG, "group: %d lists, material %d of %d", C, mtl, owner->m_mtlCount);
    return -1;
  }
  m_material = &owner->m_mtls[mtl];
  const int T = in.U8();
  if (!in.ok()) return -1;
  if (T > kMaxTextures) {
    __android_log_print(ANDROID_LOG_ERROR, LOG_TAG, "group of %d textures", T);
    return -1;
  }
  m_texCount = static_cast<unsigned char>(T);
  for (int i = 0; i < T; ++i) m_texIds[i] = in.S16();
  m_reserved = in.F32();
  // A list takes at least 5 bytes, one for the palette size and four for the length, so 100 lists
  // need 500 bytes left before any is allocated.
  if (!in.Fits(static_cast<int64_t>(C) * 5)) return -1;
  m_dlists = new (std::nothrow) gxAniDList[C > 0 ? C : 1];
  if (!m_dlists) return -2;
  m_dlistCount = static_cast<short>(C);
  for (int i = 0; i < C; ++i) {
    const int rc = m_dlists[i].load(in, m_mesh->m_desc, vtxFmt);
    if (rc < 0) return rc;
  }
  return 0;
}

// Asks for each mesh pivot named in a palette, through the mesh's function pointer. A pivot shared
// by several lists is requested repeatedly, but its bit in the mesh makes the later requests
// return early.
void gxAniGroup::computeMatrices(float t, gxAnimation* anim) {
  for (int l = 0; l < m_dlistCount; ++l) {
    const gxAniDList& dl = m_dlists[l];
    for (int i = 0; i < dl.m_paletteSize; ++i) (m_mesh->*(m_mesh->m_computeMeshMtx))(dl.m_palette[i], t, anim);
  }
}

GXVtxDescList* gxAniGroup::VtxDesc() { return m_mesh ? m_mesh->m_desc : nullptr; }

Shader* gxAniGroup::GetShader() {
  if (!m_material || !g_pLib3D || !g_pLib3D->m_shaderMgr) return nullptr;
  return g_pLib3D->m_shaderMgr->GetShader(m_material->m_shader);
}

// Draws the group's lists under one shader and material. The order matters: textures are bound
// first, then the owner's buffers are set up with the texture coordinates this shader wants, and
// only then are the lists drawn.
void gxAniGroup::render_v2(Texture*** slots, unsigned flags) {
  Lib3D* lib = g_pLib3D;
  ShaderMgr* sm = lib ? lib->m_shaderMgr : nullptr;
  if (!sm || !m_material || !m_mesh) return;
  // A forced shader of 0 or more replaces the material's own for this draw; a negative value means
  // none is forced.
  const int id = lib->m_forcedShader >= 0 ? lib->m_forcedShader : m_material->m_shader;
  Shader* shader = sm->GetShader(id);
  if (!shader) return;
  // The smaller count wins: a shader with 3 maps on a group with 2 textures uses stages 0 and 1.
  int n = shader->GetTexMapNum();
  if (m_texCount < n) n = m_texCount;
  for (int i = 0; i < n; ++i) {
    // The first four stages can be overridden globally. Otherwise the shader maps the stage to one
    // of the group's slots, and a stage that ends up with no texture is not enabled here.
    Texture* tex = i < 4 ? lib->m_forcedStageTex[i] : nullptr;
    if (!tex) {
      // A player keeps four slots a group.
      const int k = shader->GetTexMap(i, m_texCount);
      Texture** slot = slots && k >= 0 && k < 4 ? slots[k] : nullptr;
      tex = slot ? *slot : nullptr;
    }
    if (tex) lib->EnableTexMap(i, tex, 0);
  }
  lib->DisableUnusedTexMap(n);
  m_mesh->m_owner->SendBuffersToGPU(true, shader->GetTexCoord(0, n), shader->GetTexCoord(1, n));
  m_material->Set();
  for (int l = 0; l < m_dlistCount; ++l) renderDList_v2(l, flags);
  sm->ClearShader();
  m_material->ResetTextureMatrix();
}

// Loads the list's matrices and draws its index runs. The vertex buffers must already be set up,
// as render_v2 does before its loop.
void gxAniGroup::renderDList_v2(int i, unsigned) {
  const bool inRange = i >= 0 && i < m_dlistCount;
  GAME_ASSERT_AT(inRange, "renderDList_v2", 1020);
  Lib3D* lib = g_pLib3D;
  AniObj_v4* owner = m_mesh ? m_mesh->m_owner : nullptr;
  if (!inRange || !lib || !owner || !owner->m_indexArray) return;
  const gxAniDList& dl = m_dlists[i];
  const bool skinned = owner->m_skinned;
  // Turns a palette slot into the matrix of its mesh pivot, or null when the slot lies past the
  // palette or the pivot number is out of range; such a slot is then left unset.
  auto pivot = [&](int j) -> CMatrix* {
    const int p = j < dl.m_paletteSize ? dl.m_palette[j] : -1;
    const bool exists = p >= 0 && p < m_mesh->m_meshPivotCount;
    GAME_ASSERT_AT(exists, "renderDList_v2", 1042);
    return exists ? &m_mesh->m_meshPivots[p].m_matrix : nullptr;
  };
  const bool cpu = owner->SkinsOnCPU();
  if (cpu) {
    // What the palette would draw: one matrix as the model-view when every vertex takes
    // it whole, else eye-space vertices under an identity model-view.
    if (dl.m_singleSlot >= 0) {
      owner->PointVertices(false);
      if (CMatrix* m = pivot(dl.m_singleSlot)) lib->SetPaletteMtx(0, m, false);
    } else {
      static CMatrix identity;
      owner->SkinList(dl, *m_mesh);
      owner->PointVertices(true);
      lib->SetPaletteMtx(0, &identity, false);
    }
  } else {
    // On the hardware path, palette slot j receives the matrix of the j-th palette entry, so the
    // entries must keep the order they were loaded in.
    if (skinned) glMatrixMode(GL_MATRIX_PALETTE_OES);
    for (int j = 0; j < dl.m_paletteSize; ++j)
      if (CMatrix* m = pivot(j)) lib->SetPaletteMtx(j, m, skinned);
  }
  lib->m_perfFaces += dl.m_triangles;
  lib->m_perfVerts += dl.m_vertices;
  for (int k = 0; dl.m_commandStarts && k < dl.m_commandCount; ++k) {
    // Starts count from the beginning of the owner's shared index array here, whereas DeStripify
    // leaves them relative to the list's own m_indices; they must be shifted in between. Every run
    // is drawn as GL_TRIANGLES, so strips have to be unrolled beforehand.
    const int start = dl.m_commandStarts[k], end = dl.m_commandStarts[k + 1];
    // Leaves out empty runs and any that would read outside the shared index array.
    if (start < 0 || end > owner->m_indexCount || end <= start) continue;
    glDrawElements(GL_TRIANGLES, end - start, GL_UNSIGNED_SHORT, owner->m_indexArray + start);
    Lib3DGame::CountDrawElementsCall();
  }
  // Goes back to the model-view mode, as later matrix calls would otherwise change the palette.
  if (skinned && !cpu) glMatrixMode(GL_MODELVIEW);
}

// Puts the group in front, so a list runs against load order: opaque groups 0, 1, 2 are drawn 2,
// 1, 0 by renderOPA, but 0, 1, 2 by render. A group has one m_next and can be in one list only.
void AddGrpInList(gxAniGroup*& head, gxAniGroup* g) {
  g->m_next = head;
  head = g;
}

// ---- pivots and placeholders ----

bool gxGlobalPivot::LoadName(ItemReader& in, AniObj_v4* owner) {
  bool ok = true;
  m_name = owner->ReadName(in, ok);
  return ok;
}

// A name precedes the pivot only for types above 100; reading one for type 100 would shift every
// later field.
int gxPCH__::load(ItemReader& in, int type, AniObj_v4* owner) {
  if (type > 100) {
    bool ok = true;
    m_name = owner->ReadName(in, ok);
    if (!ok) return -1;
  }
  m_pivot = in.S16();
  for (float& v : m_pos) v = in.F32();
  for (float& v : m_rot) v = in.F32();
  return in.ok() ? 0 : -1;
}

void gxPCH__::GetMatrix(CMatrix& out) const {
  out.SetQuaternion(m_rot[0], m_rot[1], m_rot[2], m_rot[3]);
  out.SetTranslation(m_pos[0], m_pos[1], m_pos[2]);
}

// ---- meshes ----

gxAniMesh::gxAniMesh()
    : m_computeMatrices(&gxAniMesh::computeMatrices_Skinned), m_computeMeshMtx(&gxAniMesh::computeMeshMtx_Skinned),
      m_computeLocalMtx(&gxAniMesh::computeLocalMtx_Skinned), m_owner(nullptr), m_groupCount(0), m_groups(nullptr),
      m_opaque(nullptr), m_translucent(nullptr), m_reserved(0), m_localCount(0), m_locals(nullptr),
      m_localBits(nullptr), m_meshPivotCount(0), m_meshPivots(nullptr), m_meshBits(nullptr), m_skinned(true),
      m_overrideDesc(nullptr), m_desc(nullptr), m_hasTranslucent(false), m_depthPivot(0), m_name(nullptr) {}

// The opaque and translucent lists need no freeing of their own, because their nodes are the
// elements of m_groups.
gxAniMesh::~gxAniMesh() {
  delete[] m_groups;
  delete[] m_locals;
  delete[] m_localBits;
  delete[] m_meshPivots;
  delete[] m_meshBits;
  delete[] m_name;
  delete[] m_overrideDesc;
  delete[] m_desc;
}

// Reads the optional name, the descriptor overrides and the groups, and sorts the groups into the
// opaque and translucent lists. m_owner must be set, with its descriptor and materials loaded,
// before this runs.
int gxAniMesh::loadTopology(ItemReader& in, int vtxFmt) {
  if (m_owner->HasNames()) {
    bool ok = true;
    m_name = m_owner->ReadName(in, ok);
    if (!ok) return -1;
  }
  const int G = in.S16();
  m_reserved = in.U8();
  const int K = in.S8();
  if (!in.ok()) return -1;
  // K stays below kMaxDescEntries so that the closing entry written at index K still fits in the
  // array.
  if (G < 0 || K < 0 || K >= kMaxDescEntries) {
    __android_log_print(ANDROID_LOG_ERROR, LOG_TAG, "mesh: %d groups, %d overrides", G, K);
    return -1;
  }
  m_desc = new (std::nothrow) GXVtxDescList[kMaxDescEntries];
  m_overrideDesc = new (std::nothrow) GXVtxDescList[kMaxDescEntries];
  if (!m_desc || !m_overrideDesc || !m_owner->m_desc) return -2;
  // The mesh works on its own copy, so the overrides below change the index types of this mesh and
  // not of the others. The owner's array must hold the full kMaxDescEntries entries.
  std::memcpy(m_desc, m_owner->m_desc, sizeof(GXVtxDescList) * kMaxDescEntries);
  for (int k = 0; k < K; ++k) {
    const int attr = in.S8();
    const int type = in.S8();
    if (!in.ok()) return -1;
    m_overrideDesc[k] = GXVtxDescList{attr, type};
    // An attribute the object lacks has no entry to change: ignored.
    for (int e = 0; e < kMaxDescEntries && m_desc[e].attr != 255; ++e)
      if (m_desc[e].attr == attr) m_desc[e].type = type;
  }
  m_overrideDesc[K] = GXVtxDescList{255, 0};
  // A group takes at least 8 bytes: list count 2, material 1, texture count 1 and one float of 4.
  if (!in.Fits(static_cast<int64_t>(G) * 8)) return -1;
  m_groups = new (std::nothrow) gxAniGroup[G > 0 ? G : 1];
  if (!m_groups) return -2;
  m_groupCount = G;
  for (int g = 0; g < G; ++g) {
    gxAniGroup& grp = m_groups[g];
    // The back pointer must be set before the group loads, since its loadTopology goes through it
    // at once.
    grp.m_mesh = this;
    grp.m_index = static_cast<unsigned char>(g);
    const int rc = grp.loadTopology(in, vtxFmt);
    if (rc < 0) return rc;
    // Possible only now that the group has its material. A group whose shader cannot be found
    // counts as opaque.
    Shader* sh = grp.GetShader();
    grp.m_translucent = sh && sh->m_blendMode != 0;
    if (grp.m_translucent) {
      AddGrpInList(m_translucent, &grp);
      m_hasTranslucent = true;
    } else {
      AddGrpInList(m_opaque, &grp);
    }
  }
  return 0;
}

// Reads the local pivots, each a bind matrix on a global pivot, and then the mesh pivots that
// blend them. The indices are checked here because the skinning functions use them without a
// further check.
int gxAniMesh::loadMatrices(ItemReader& in, int globalCount) {
  const int B = in.S16();
  if (!in.ok()) return -1;
  // One local pivot is 30 bytes: a 2-byte index, 3 floats of position and 4 of rotation, so 2 + 12
  // + 16.
  if (B < 0 || !in.Fits(static_cast<int64_t>(B) * 30)) {
    __android_log_print(ANDROID_LOG_ERROR, LOG_TAG, "local pivot count %d", B);
    return -1;
  }
  m_locals = new (std::nothrow) gxLocalPivot[B > 0 ? B : 1];
  // The empty parentheses zero the bits; otherwise pivots could pass as computed before they ever
  // were.
  m_localBits = new (std::nothrow) unsigned[BitWords(B)]();
  if (!m_locals || !m_localBits) return -2;
  m_localCount = B;
  for (int i = 0; i < B; ++i) {
    gxLocalPivot& lp = m_locals[i];
    lp.m_globalPivot = in.S16();
    float p[3], q[4];
    for (float& v : p) v = in.F32();
    for (float& v : q) v = in.F32();
    if (!in.ok()) return -1;
    if (lp.m_globalPivot < 0 || lp.m_globalPivot >= globalCount) {
      __android_log_print(ANDROID_LOG_ERROR, LOG_TAG, "local pivot %d on global pivot %d of %d", i, lp.m_globalPivot,
                          globalCount);
      return -1;
    }
    lp.m_bind.SetQuaternion(q[0], q[1], q[2], q[3]);
    lp.m_bind.SetTranslation(p[0], p[1], p[2]);
  }
  const int Q = in.S16();
  // A stored count of 0 means one mesh pivot for each local pivot: with B = 20, mesh pivot 7
  // follows local pivot 7 at weight 1.
  const int count = Q == 0 ? B : Q;
  if (!in.ok()) return -1;
  // Each mesh pivot takes at least the one byte of its influence count.
  if (Q < 0 || !in.Fits(Q)) {
    __android_log_print(ANDROID_LOG_ERROR, LOG_TAG, "mesh pivot count %d", Q);
    return -1;
  }
  m_meshPivots = new (std::nothrow) gxMeshPivot[count > 0 ? count : 1];
  m_meshBits = new (std::nothrow) unsigned[BitWords(count)]();
  if (!m_meshPivots || !m_meshBits) return -2;
  m_meshPivotCount = count;
  if (Q == 0) {
    for (int i = 0; i < B; ++i) {
      m_meshPivots[i].m_influenceCount = 1;
      m_meshPivots[i].m_localPivots[0] = static_cast<short>(i);
      m_meshPivots[i].m_weights[0] = 1.0f;
    }
    return 0;
  }
  for (int i = 0; i < Q; ++i) {
    gxMeshPivot& mp = m_meshPivots[i];
    int n = in.S8();
    if (!in.ok()) return -1;
    if (n > 29) AssertFailed(__FILE__, "loadMatrices", 424);
    if (n > kMaxInfluences) {
      __android_log_print(ANDROID_LOG_ERROR, LOG_TAG, "mesh pivot %d of %d influences", i, n);
      return -1;
    }
    // A negative count is taken as no influences, and without bone weights computeMeshMtx_Skinned
    // then leaves that pivot's matrix as it was.
    if (n < 0) n = 0;
    mp.m_influenceCount = n;
    for (int k = 0; k < n; ++k) {
      mp.m_localPivots[k] = in.S16();
      mp.m_weights[k] = in.F32();
      if (!in.ok()) return -1;
      if (mp.m_localPivots[k] < 0 || mp.m_localPivots[k] >= B) {
        __android_log_print(ANDROID_LOG_ERROR, LOG_TAG, "influence on local pivot %d of %d", mp.m_localPivots[k], B);
        return -1;
      }
    }
  }
  return 0;
}

// Exactly one local and one mesh pivot make a mesh static; any other pair of counts, empty ones
// included, takes the skinned functions. The three pointers and m_skinned must change together.
void gxAniMesh::CheckSkinning() {
  if (m_meshPivotCount == 1 && m_localCount == 1) {
    m_computeMatrices = &gxAniMesh::computeMatrices_Static;
    m_computeMeshMtx = &gxAniMesh::computeMeshMtx_Static;
    m_computeLocalMtx = &gxAniMesh::computeLocalMtx_Static;
    m_skinned = false;
  } else {
    m_computeMatrices = &gxAniMesh::computeMatrices_Skinned;
    m_computeMeshMtx = &gxAniMesh::computeMeshMtx_Skinned;
    m_computeLocalMtx = &gxAniMesh::computeLocalMtx_Skinned;
    m_skinned = true;
  }
}

// Call it after loadMatrices, as both the choice of functions and the depth pivot depend on the
// pivots read there.
int gxAniMesh::prepareMeshRendering() {
  CheckSkinning();
  const int N = m_owner->m_globalCount;
  GAME_ASSERT_AT(m_localCount > 0 && m_locals[0].m_globalPivot < N, "prepareMeshRendering", 609);
  for (int i = 0; i < m_localCount; ++i) {
    const int g = m_locals[i].m_globalPivot;
    if (g < 0 || g >= N) continue;
    // The depth pivot is the first global pivot used by this mesh that has 0 as its rotation or
    // position parent. If none has, m_depthPivot keeps its earlier value, 0 from the constructor.
    if (m_owner->m_globals[g].m_rotParent == 0 || m_owner->m_globals[g].m_posParent == 0) {
      m_depthPivot = static_cast<short>(g);
      break;
    }
  }
  return 0;
}

// Copies the global pivot's matrix straight to the single mesh pivot. The bind matrix is not
// applied on this path, and no bit is tested, so each call copies again.
void gxAniMesh::computeMatrices_Static(float t, gxAnimation* anim) {
  if (m_localCount < 1 || m_meshPivotCount < 1) return;
  const int g = m_locals[0].m_globalPivot;
  m_owner->computeGlobalPivot(g, t, anim);
  if (g >= 0 && g < m_owner->m_globalCount) m_meshPivots[0].m_matrix.Load(m_owner->m_globals[g].m_matrix);
}

void gxAniMesh::computeMatrices_Skinned(float t, gxAnimation* anim) {
  for (int g = 0; g < m_groupCount; ++g) m_groups[g].computeMatrices(t, anim);
}

// Computes the global pivot first, then multiplies its matrix by the bind matrix. The bit set at
// the end lets several mesh pivots share the result within one pose.
void gxAniMesh::computeLocalMtx_Skinned(int a, float t, gxAnimation* anim) {
  if (a < 0 || a >= m_localCount || BitTest(m_localBits, a)) return;
  gxLocalPivot& lp = m_locals[a];
  m_owner->computeGlobalPivot(lp.m_globalPivot, t, anim);
  lp.m_skin.SetMult(m_owner->m_globals[lp.m_globalPivot].m_matrix, lp.m_bind);
  BitSet(m_localBits, a);
}

void gxAniMesh::computeMeshMtx_Skinned(int a, float t, gxAnimation* anim) {
  const bool inRange = a >= 0 && a < m_meshPivotCount;
  GAME_ASSERT_AT(inRange, "computeMeshMtx_Skinned", 511);
  if (!inRange || BitTest(m_meshBits, a)) return;
  gxMeshPivot& mp = m_meshPivots[a];
  // When the model has bone weights, the blending is not done here: mesh pivot a simply takes
  // local pivot a's matrix, and its influence list is ignored.
  if (m_owner->m_boneWeights) {
    if (a < m_localCount) {
      computeLocalMtx_Skinned(a, t, anim);
      mp.m_matrix.Load(m_locals[a].m_skin);
    }
  } else if (mp.m_influenceCount > 0) {
    const int l0 = mp.m_localPivots[0];
    computeLocalMtx_Skinned(l0, t, anim);
    // A single influence is copied whole, whatever its stored weight. With weights 0.7 and 0.3 the
    // first matrix starts the sum at 0.7 and the loop adds the second at 0.3; the weights are not
    // normalised, so they should add up to 1 in the data.
    if (mp.m_influenceCount == 1)
      mp.m_matrix.Load(m_locals[l0].m_skin);
    else
      mp.m_matrix.SetWeighted(m_locals[l0].m_skin, mp.m_weights[0]);
    for (int k = 1; k < mp.m_influenceCount; ++k) {
      const int l = mp.m_localPivots[k];
      computeLocalMtx_Skinned(l, t, anim);
      mp.m_matrix.AddWeighted(m_locals[l].m_skin, mp.m_weights[k]);
    }
  }
  // Set even when no matrix was written, so such a pivot is not tried again until ClearComputed.
  BitSet(m_meshBits, a);
}

// Only fills the pointer for static meshes, whose computeMatrices_Static never calls it. Going
// through gxAniGroup::computeMatrices on a static mesh would end up here.
void gxAniMesh::computeMeshMtx_Static(int, float, gxAnimation*) { AssertFailed(__FILE__, "computeMeshMtx_Static", 566); }

void gxAniMesh::computeLocalMtx_Static(int, float, gxAnimation*) {
  AssertFailed(__FILE__, "computeLocalMtx_Static", 597);
}

// Reads the matrix as it stands and computes nothing, so the depth pivot must have been computed
// for the current pose first.
float gxAniMesh::GetZ() {
  if (m_depthPivot < 0 || m_depthPivot >= m_owner->m_globalCount) {
    AssertFailed(__FILE__, "GetZ", 245);
    return 0.0f;
  }
  return m_owner->m_globals[m_depthPivot].m_matrix[11];
}

// The slots lie four to a group, so group 2 starts at slots + 8; a null array is passed on as
// null.
void gxAniMesh::render(Texture*** slots) {
  for (int g = 0; g < m_groupCount; ++g) m_groups[g].render_v2(slots ? slots + 4 * g : nullptr, 0);
}

// groupsOn must hold one byte for each group; unlike slots it may not be null.
void gxAniMesh::render(Texture*** slots, unsigned char* groupsOn) {
  for (int g = 0; g < m_groupCount; ++g)
    if (groupsOn[g]) m_groups[g].render_v2(slots ? slots + 4 * g : nullptr, 0);
}

void gxAniMesh::renderOPA(Texture*** slots) {
  // The list order differs from the array order, so the group's index is recovered from its
  // address: the element three past m_groups gets slots + 12. This holds only while the nodes are
  // elements of m_groups.
  for (gxAniGroup* g = m_opaque; g; g = g->m_next) g->render_v2(slots ? slots + 4 * (g - m_groups) : nullptr, 0);
}

void gxAniMesh::renderXLU(Texture*** slots) {
  for (gxAniGroup* g = m_translucent; g; g = g->m_next) g->render_v2(slots ? slots + 4 * (g - m_groups) : nullptr, 0);
}

int gxAniMesh::GetVersion() { return m_owner ? m_owner->m_type : 0; }

// Must run before computing a new pose, or the skinned functions see their bits set and keep the
// old matrices. It touches this mesh's bits only, not the global pivots of the owner.
void gxAniMesh::ClearComputed() {
  if (m_localBits) std::memset(m_localBits, 0, sizeof(unsigned) * BitWords(m_localCount));
  if (m_meshBits) std::memset(m_meshBits, 0, sizeof(unsigned) * BitWords(m_meshPivotCount));
}
