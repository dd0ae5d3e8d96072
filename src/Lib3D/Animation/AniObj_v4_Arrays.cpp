// The drawable arrays of an animated model (built once at load), the vertex morphs and the
// copy commands that carry morphed values into the interleaved vertex array.
#include <android/log.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "Assert.h"
#include "Lib3D/Animation/AniObj_v4.h"
#include "Lib3D/Animation/DisplayList.h"
#include "Lib3D/Animation/IdxVert.h"
#include "Lib3D/Animation/gxAniMtl.h"
#include "Lib3D/Animation/gxAnimation.h"
#include "Lib3D/Shader/Shader.h"

#define LOG_TAG "AniObj_v4"

namespace {

constexpr int kMaxVertices = 65536;  // 16-bit indices
constexpr int kBadData = AniObj_v4::ERR_INIT;

// Index widths of one descriptor (0 for an absent attribute).
struct Widths {
  int pnmtx = 0, pos = 0, nrm = 0, nbt = 0, clr = 0, tex[8] = {};
  bool bones = false, weights = false;
  int size = 0;  // bytes a vertex takes in the lists, as the counters see it
};

Widths ReadWidths(GXVtxDescList* desc, unsigned directLine, unsigned mixLine) {
  Widths w;
  for (GXVtxDescList* d = desc; d && d->attr != 255; ++d) {
    if (d->type == GXINDEX_NONE) continue;
    const int width = d->type == GXINDEX_8 ? 1 : 2;
    const int a = d->attr;
    if (a == GXATTR_PNMTXIDX) {
      GAME_ASSERT_AT(d->type == GXINDEX_DIRECT, "InitObj", directLine);
      w.pnmtx = 1;
    } else if (a == GXATTR_POS) {
      w.pos = width;
    } else if (a == GXATTR_NRM) {
      w.nrm = width;
    } else if (a == GXATTR_CLR0) {
      w.clr = width;
    } else if (a >= GXATTR_TEX0 && a <= GXATTR_TEX7) {
      w.tex[a - GXATTR_TEX0] = width;
    } else if (a == GXATTR_NBT) {
      w.nbt = width;
    } else if (a == GXATTR_BONE_IDX) {
      w.bones = true;
    } else if (a == GXATTR_BONE_WEIGHT) {
      w.weights = true;
    }
  }
  GAME_ASSERT_AT(w.bones == w.weights && !(w.bones && w.pnmtx), "InitObj", mixLine);
  w.size = GetDListVtxSize(desc);
  return w;
}

// One vertex of a list in the fixed order of its parts.
void ReadVertex(unsigned char* cur, const Widths& w, IdxVert& v) {
  v.m_pnmtx = static_cast<uint8_t>(readIdx(cur, w.pnmtx) / 3);
  v.m_pos = static_cast<uint16_t>(readIdx(cur, w.pos));
  if (w.nrm) v.m_nrm = static_cast<uint16_t>(readIdx(cur, w.nrm));
  if (w.nbt) {
    v.m_nrm = static_cast<uint16_t>(readIdx(cur, w.nbt));
    v.m_bin = static_cast<uint16_t>(readIdx(cur, w.nbt));
    v.m_tan = static_cast<uint16_t>(readIdx(cur, w.nbt));
  }
  if (w.clr) v.m_clr = static_cast<uint16_t>(readIdx(cur, w.clr));
  if (w.bones)
    for (int i = 0; i < IdxVert::kBones; ++i) v.m_bones[i] = static_cast<uint8_t>(readIdx(cur, 1) / 3);
  if (w.weights) {
    float sum = 0;
    for (int i = 0; i < IdxVert::kBones; ++i) sum += v.m_weights[i] = IntAsFloat(readIdx(cur, 4));
    // Kept as they are: the palette draws whatever sum the file gives.
    GAME_ASSERT_AT(std::fabs(sum - 1.0f) <= 0.001f, "InitObj", 302);
  }
  for (int s = 0; s < 8; ++s) v.m_tex[s] = static_cast<uint16_t>(readIdx(cur, w.tex[s]));
}

bool Listed(const gxAnimatable* list, int count, int element) {
  for (int i = 0; i < count; ++i)
    if (list[i].element == element) return true;
  return false;
}

}  // namespace

// ---- animatable records and copy commands ----

bool AniObj_v4::IsVtxAnimated(int e) const {
  return Listed(m_animatables[ANIMATABLE_POS], m_animatableCount[ANIMATABLE_POS], e);
}
bool AniObj_v4::IsVClrAnimated(int e) const {
  return Listed(m_animatables[ANIMATABLE_CLR], m_animatableCount[ANIMATABLE_CLR], e);
}
bool AniObj_v4::IsTexAnimated(int set, int e) const {
  if (set < 0 || set >= 8) return false;
  return Listed(m_animatables[ANIMATABLE_TEX0 + set], m_animatableCount[ANIMATABLE_TEX0 + set], e);
}
bool AniObj_v4::IsNrmAnimated(int e) const {
  return Listed(m_animatables[ANIMATABLE_NRM], m_animatableCount[ANIMATABLE_NRM], e);
}
bool AniObj_v4::IsTgtAnimated(int e) const {
  return Listed(m_animatables[ANIMATABLE_TGT], m_animatableCount[ANIMATABLE_TGT], e);
}

gxAnimatableCmd* AniObj_v4::AddAnimatableCmd() {
  gxAnimatableCmd* c = new (std::nothrow) gxAnimatableCmd();
  if (!c) return nullptr;
  c->next = m_cmds;
  m_cmds = c;
  return c;
}

void AniObj_v4::RunAnimatableCmds() {
  for (gxAnimatableCmd* c = m_cmds; c; c = c->next) std::memcpy(c->dst, c->src, static_cast<size_t>(c->bytes));
}

void AniObj_v4::DelAnimatableCmds() {
  while (gxAnimatableCmd* c = m_cmds) {
    m_cmds = c->next;
    delete c;
  }
}

// ---- morphs and materials ----

void AniObj_v4::EvalMtls(gxAnimation* anim, float t) {
  for (int i = 0; i < m_mtlCount; ++i) m_mtls[i].eval(anim, t);
}

void AniObj_v4::EvalMorphs(gxAnimation* anim, float t) {
  if (!anim) return;
  float v[4];
  // Channels and elements were checked against the animation and the buffers at load.
  auto each = [&](int list, auto&& write) {
    for (int i = 0; i < m_animatableCount[list]; ++i) {
      const gxAnimatable& r = m_animatables[list][i];
      v[0] = v[1] = v[2] = v[3] = 0;
      if (r.channel >= 0 && r.channel < anim->m_channelCount) (anim->*(anim->m_posEval))(r.channel, t, v);
      write(r.element);
    }
  };
  each(ANIMATABLE_POS, [&](int e) { std::memcpy(m_positions + 3 * e, v, 12); });
  for (int s = 0; s < m_texSetCount && s < 2; ++s)
    each(ANIMATABLE_TEX0 + s, [&](int e) { std::memcpy(m_texCoords[s] + 2 * e, v, 8); });
  each(ANIMATABLE_CLR, [&](int e) {
    for (int k = 0; k < 3; ++k) {
      float c = v[k];
      if (!(c >= 0.0f)) c = 0.0f;
      if (c > 255.0f) c = 255.0f;
      m_colors[3 * e + k] = static_cast<unsigned char>(c);
    }
  });
  each(ANIMATABLE_NRM, [&](int e) { std::memcpy(m_normals + 3 * e, v, 12); });
  // Tangent-space vectors are stored after the normals.
  each(ANIMATABLE_TGT, [&](int e) { std::memcpy(m_normals + 3 * (m_nrmCount + e), v, 12); });
}

// ---- building ----

int AniObj_v4::InitObj() {
  m_skinned = false;
  for (int m = 0; m < m_meshCount; ++m) {
    m_meshes[m].prepareMeshRendering();
    if (m_meshes[m].m_skinned) m_skinned = true;
  }

  // The interleaved vertex from the object descriptor.
  const Widths obj = ReadWidths(m_desc, 397, 443);
  const bool normals = obj.nrm || obj.nbt;
  int at = 12;
  m_posOffset = 0;
  m_nrmOffset = m_binOffset = m_tanOffset = m_clrOffset = -1;
  for (int& o : m_texOffset) o = -1;
  if (normals) {
    m_nrmOffset = at;
    at += 12;
  }
  if (obj.nbt) {
    m_binOffset = at;
    m_tanOffset = at + 12;
    at += 24;
  }
  if (obj.clr) {
    m_clrOffset = at;
    at += 4;
  }
  for (int s = 0; s < m_texSetCount; ++s) {
    m_texOffset[s] = at;
    at += 8;
  }
  m_stride = at;
  // Thirty slots with per-vertex bone weights; else one slot (slot 0 of weight 1 when the
  // descriptor names no slot at all).
  m_skinComps = m_boneWeights ? IdxVert::kBones : 1;
  const int normalSpace = m_nrmCount + m_tgtCount;

  // A tuple that names no entry of its arrays, or a palette slot the list lacks, refuses
  // the model.
  auto valid = [&](const IdxVert& v, int palette) {
    if (v.m_pos >= m_posCount) return false;
    if (normals && v.m_nrm >= normalSpace) return false;
    if (obj.nbt && (v.m_bin + 1 >= normalSpace || v.m_tan + 2 >= normalSpace)) return false;
    if (obj.clr && v.m_clr >= m_clrCount) return false;
    for (int s = 0; s < m_texSetCount; ++s)
      if (v.m_tex[s] >= m_texCount[s]) return false;
    if (m_skinComps == 1) return v.m_pnmtx < palette;
    for (int i = 0; i < IdxVert::kBones; ++i)
      if (v.m_bones[i] >= palette) return false;
    return true;
  };

  VtxDataList* buckets = new (std::nothrow) VtxDataList[m_posCount > 0 ? m_posCount : 1];
  if (!buckets) return -33;
  struct Free {
    VtxDataList* b;
    ~Free() { delete[] b; }
  } freeBuckets{buckets};
  int next = 0;

  for (int m = 0; m < m_meshCount; ++m) {
    gxAniMesh& mesh = m_meshes[m];
    const Widths w = ReadWidths(mesh.m_desc, 176, 223);
    for (int g = 0; g < mesh.m_groupCount; ++g) {
      for (int l = 0; l < mesh.m_groups[g].m_dlistCount; ++l) {
        gxAniDList& dl = mesh.m_groups[g].m_dlists[l];
        const int commands = CountDListCommands(dl.m_commands, dl.m_length, w.size);
        const int verts = CountDListVerts(dl.m_commands, dl.m_length, w.size);
        dl.m_indices = new (std::nothrow) unsigned short[verts > 0 ? verts : 1];
        if (!dl.m_indices) return -1;
        dl.m_commandStarts = new (std::nothrow) int[commands + 1];
        dl.m_commandKinds = new (std::nothrow) unsigned char[commands > 0 ? commands : 1];
        if (!dl.m_commandStarts || !dl.m_commandKinds) return -111;
        dl.m_commandStarts[0] = 0;
        int built = 0, written = 0, rc = 0;
        // The walk ends where the counters ended, so it never writes past what they sized.
        const dlist::Stop why = dlist::Walk(dl.m_commands, dl.m_length, w.size, true, [&](const dlist::Command& c) {
          if (rc < 0 || built >= commands || written + c.count > verts) return;
          unsigned char* cur = dl.m_commands + c.offset + dlist::kHeaderBytes;
          for (int i = 0; i < c.count && rc == 0; ++i, cur += w.size) {
            IdxVert v;
            ReadVertex(cur, w, v);
            if (!valid(v, dl.m_paletteSize)) {
              __android_log_print(ANDROID_LOG_ERROR, LOG_TAG,
                                  "mesh %d: vertex %d of the command at %d names no entry of its arrays or palette", m,
                                  i, c.offset);
              rc = kBadData;
              break;
            }
            IdxVert* found = buckets[v.m_pos].Locate(v);
            if (!found) {
              if (next >= kMaxVertices) {
                __android_log_print(ANDROID_LOG_ERROR, LOG_TAG, "more than %d distinct vertices", kMaxVertices);
                rc = kBadData;
                break;
              }
              found = new (std::nothrow) IdxVert(v);
              if (!found) {
                rc = -2;
                break;
              }
              found->m_number = next++;
              found->m_next = nullptr;
              buckets[v.m_pos].Append(found);
            }
            dl.m_indices[written++] = static_cast<unsigned short>(found->m_number);
          }
          dl.m_commandKinds[built] = static_cast<unsigned char>(c.kind);
          dl.m_commandStarts[built + 1] = written;
          ++built;
        });
        GAME_ASSERT_AT(why != dlist::STOP_INVALID, "InitObj", 269);
        dl.m_commandCount = built;
        if (rc < 0) return rc;
        dl.m_indexCount = written;
        if (built > 0) dl.m_primKind = dl.m_commandKinds[built - 1];
      }
    }
  }

  // The distinct vertices.
  m_vertexCount = next;
  m_weightOffset = (m_vertexCount * m_skinComps + 3) & ~3;
  m_skinArray = new (std::nothrow)
      unsigned char[static_cast<size_t>(m_weightOffset) + static_cast<size_t>(m_vertexCount) * m_skinComps * 4 + 1]();
  if (!m_skinArray) return -40;
  m_vertexArray = new (std::nothrow) unsigned char[static_cast<size_t>(m_vertexCount) * m_stride + 3]();
  if (!m_vertexArray) return -41;
  float* weights = reinterpret_cast<float*>(m_skinArray + m_weightOffset);
  for (int b = 0; b < m_posCount; ++b) {
    for (IdxVert* r = buckets[b].m_head; r; r = r->m_next) {
      const int n = r->m_number;
      unsigned char* slots = m_skinArray + static_cast<size_t>(n) * m_skinComps;
      float* wts = weights + static_cast<size_t>(n) * m_skinComps;
      if (m_skinComps == 1) {
        slots[0] = r->m_pnmtx;
        wts[0] = 1.0f;
      } else {
        std::memcpy(slots, r->m_bones, IdxVert::kBones);
        std::memcpy(wts, r->m_weights, sizeof r->m_weights);
      }
      unsigned char* dst = m_vertexArray + static_cast<size_t>(n) * m_stride;
      auto part = [&](int offset, const void* src, int bytes, bool animated) {
        std::memcpy(dst + offset, src, static_cast<size_t>(bytes));
        if (!animated) return true;
        gxAnimatableCmd* c = AddAnimatableCmd();
        if (!c) return false;
        c->dst = dst + offset;
        c->src = src;
        c->bytes = bytes;
        return true;
      };
      // A normal-space entry past the normals is a tangent-space vector.
      auto nbtAnimated = [&](int k) { return k < m_nrmCount ? IsNrmAnimated(k) : IsTgtAnimated(k - m_nrmCount); };
      bool ok = part(m_posOffset, m_positions + 3 * r->m_pos, 12, IsVtxAnimated(r->m_pos));
      if (m_nrmOffset >= 0) ok = ok && part(m_nrmOffset, m_normals + 3 * r->m_nrm, 12, nbtAnimated(r->m_nrm));
      if (m_binOffset >= 0)
        ok = ok && part(m_binOffset, m_normals + 3 * (r->m_bin + 1), 12, nbtAnimated(r->m_bin + 1));
      if (m_tanOffset >= 0)
        ok = ok && part(m_tanOffset, m_normals + 3 * (r->m_tan + 2), 12, nbtAnimated(r->m_tan + 2));
      if (m_clrOffset >= 0) {
        dst[m_clrOffset + 3] = 255;
        ok = ok && part(m_clrOffset, m_colors + 3 * r->m_clr, 3, IsVClrAnimated(r->m_clr));
      }
      for (int s = 0; s < m_texSetCount; ++s)
        ok = ok && part(m_texOffset[s], m_texCoords[s] + 2 * r->m_tex[s], 8, IsTexAnimated(s, r->m_tex[s]));
      if (!ok) return -2;
    }
  }

  // One triangle list a display list, all in one index array.
  auto eachList = [&](auto&& fn) {
    for (int m = 0; m < m_meshCount; ++m)
      for (int g = 0; g < m_meshes[m].m_groupCount; ++g)
        for (int l = 0; l < m_meshes[m].m_groups[g].m_dlistCount; ++l)
          if (int rc = fn(m_meshes[m].m_groups[g].m_dlists[l])) return rc;
    return 0;
  };
  int total = 0;
  const int unrolled = eachList([&](gxAniDList& dl) {
    dl.DeStripify();
    total += dl.m_indexCount;
    return dl.m_commandKinds ? -55 : 0;
  });
  if (unrolled < 0) return unrolled;
  m_indexArray = new (std::nothrow) unsigned short[total > 0 ? total : 1];
  if (!m_indexArray) return -55;
  m_indexCount = total;
  // A flag a vertex: a vertex only a dropped corner names may number past the indices.
  const int flags = std::max(m_indexCount, m_vertexCount);
  if (!m_doneFlags) m_doneFlags = new (std::nothrow) unsigned char[flags > 0 ? flags : 1]();
  if (!m_doneFlags) return -55;
  if (m_skinned) {
    m_skinScratch = new (std::nothrow) float[static_cast<size_t>(m_vertexCount) * 6 + 1]();
    if (!m_skinScratch) return -40;
  }
  int offset = 0;
  return eachList([&](gxAniDList& dl) {
    const int n = dl.m_indexCount;
    if (n > 0) std::memcpy(m_indexArray + offset, dl.m_indices, static_cast<size_t>(n) * 2);
    // The distinct vertices of the list and whether they all take one slot at weight 1.
    std::sort(dl.m_indices, dl.m_indices + n);
    const int unique = static_cast<int>(std::unique(dl.m_indices, dl.m_indices + n) - dl.m_indices);
    dl.m_unique = new (std::nothrow) unsigned short[unique > 0 ? unique : 1];
    if (!dl.m_unique) return -1;
    std::memcpy(dl.m_unique, dl.m_indices, static_cast<size_t>(unique) * 2);
    dl.m_uniqueCount = unique;
    dl.m_singleSlot = -1;
    for (int i = 0; i < unique; ++i) {
      const int k = dl.m_unique[i];
      int slot = -1, used = 0;
      for (int c = 0; c < m_skinComps; ++c) {
        const float wt = weights[static_cast<size_t>(k) * m_skinComps + c];
        if (wt == 0.0f) continue;
        ++used;
        slot = wt == 1.0f ? m_skinArray[static_cast<size_t>(k) * m_skinComps + c] : -2;
      }
      if (used != 1 || slot < 0 || (i > 0 && slot != dl.m_singleSlot)) {
        dl.m_singleSlot = -1;
        break;
      }
      dl.m_singleSlot = slot;
    }
    delete[] dl.m_indices;
    dl.m_indices = nullptr;
    for (int k = 0; k <= dl.m_commandCount; ++k) dl.m_commandStarts[k] += offset;
    offset += n;
    return 0;
  });
}

// ---- group getters ----

namespace {
const gxAniGroup* GroupAt(const AniObj_v4& o, int mesh, int group, const char* fn) {
  const bool ok = mesh >= 0 && mesh < o.m_meshCount && group >= 0 && group < o.m_meshes[mesh].m_groupCount;
  GAME_ASSERT_AT(ok, fn, __LINE__);
  return ok ? &o.m_meshes[mesh].m_groups[group] : nullptr;
}
}  // namespace

int AniObj_v4::GetMeshGroupShader(int mesh, int group) {
  const gxAniGroup* g = GroupAt(*this, mesh, group, "GetMeshGroupShader");
  return g && g->m_material ? g->m_material->m_shader : 0;
}

int AniObj_v4::GetMeshGroupVerts(int mesh, int group) {
  const gxAniGroup* g = GroupAt(*this, mesh, group, "GetMeshGroupVerts");
  int n = 0;
  for (int l = 0; g && l < g->m_dlistCount; ++l) n += g->m_dlists[l].m_vertices;
  return n;
}

int AniObj_v4::GetMeshGroupFaces(int mesh, int group) {
  const gxAniGroup* g = GroupAt(*this, mesh, group, "GetMeshGroupFaces");
  int n = 0;
  for (int l = 0; g && l < g->m_dlistCount; ++l) n += g->m_dlists[l].m_triangles;
  return n;
}

bool AniObj_v4::HasAlpha() const {
  ShaderMgr* sm = g_pLib3D ? g_pLib3D->m_shaderMgr : nullptr;
  for (int i = 0; sm && i < m_mtlCount; ++i) {
    const Shader* s = sm->GetShader(m_mtls[i].m_shader);
    if (s && s->m_blendMode != 0) return true;
  }
  return false;
}
