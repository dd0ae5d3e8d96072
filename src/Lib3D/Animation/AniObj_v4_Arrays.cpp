// The drawable arrays of an animated model (built once at load), the vertex morphs and the
// copy commands that carry morphed values into the interleaved vertex array.
#include <android/log.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "Assert.h"
#include "Lib3D/Animation/AniObj_v4.h"
#include "Lib3D/Animation/DListBuilder.h"
#include "Lib3D/Animation/DisplayList.h"
#include "Lib3D/Animation/IdxVert.h"
#include "Lib3D/Animation/gxAniMtl.h"
#include "Lib3D/Animation/gxAnimation.h"
#include "Lib3D/Shader/Shader.h"

#define LOG_TAG "AniObj_v4"

namespace {

// Returned by InitObj when a display list cannot be turned into vertices, for example because
// CheckVertex refused one; a record failure gets -2 instead.
constexpr int kBadData = AniObj_v4::ERR_INIT;

// What the model asks of each vertex beyond the builder's index checks: its indices fit
// the arrays the object's layout draws from, its palette slots (bone slots are stored as
// matrix rows, three a slot) lie in its list's palette, and its thirty weights sum to 1.
struct VertexRules {
  // Passed through AddGroup as the opaque context of CheckVertex. InitObj fills the layout-wide
  // limits once and changes mesh and palette as it goes, because palette sizes differ from list to
  // list. normalSpace counts normals plus tangent-space vectors, since both live in m_normals.
  const AniObj_v4* model;
  int mesh, palette, normalSpace;
  bool normals, nbt, colors;
};

// Besides testing the record this rewrites its bone slots in place, so it must not run twice on
// the same one. A false result makes the vertex unusable; the tests go on after the first failure
// and a single message is logged.
bool CheckVertex(IdxVert& v, void* context) {
  const VertexRules& r = *static_cast<const VertexRules*>(context);
  const AniObj_v4& m = *r.model;
  if (m.m_boneWeights) {
    float sum = 0;
    for (int i = 0; i < IdxVert::kBones; ++i) {
      // Three matrix rows make one palette entry, so a stored 6 becomes entry 2. The palette test
      // below and the skin array both work on the divided value.
      v.m_bones[i] = static_cast<uint8_t>(v.m_bones[i] / 3);
      sum += v.m_weights[i];
    }
    // Kept as they are: the palette draws whatever sum the file gives.
    GAME_ASSERT_AT(std::fabs(sum - 1.0f) <= 0.001f, "InitObj", 302);
  }
  bool ok = v.m_pos < m.m_posCount;
  if (r.normals && v.m_nrm >= r.normalSpace) ok = false;
  // Binormal and tangent indices are stored without their place in the normal, binormal, tangent
  // triple, hence the +1 and +2 that InitObj adds again when it copies them. With a normalSpace of
  // 10, a m_tan of 7 reads entry 9 and passes, while 8 would read entry 10 and fails.
  if (r.nbt && (v.m_bin + 1 >= r.normalSpace || v.m_tan + 2 >= r.normalSpace)) ok = false;
  if (r.colors && v.m_clr >= m.m_clrCount) ok = false;
  for (int s = 0; s < m.m_texSetCount; ++s)
    if (v.m_tex[s] >= m.m_texCount[s]) ok = false;
  if (!m.m_boneWeights) {
    // The single matrix index is compared as stored; the division by three applies to bone slots
    // alone.
    if (v.m_pnmtx >= r.palette) ok = false;
  } else {
    // Slots of weight 0 are tested too, so no slot that reaches the skin array can point past the
    // list's palette.
    for (int i = 0; i < IdxVert::kBones; ++i)
      if (v.m_bones[i] >= r.palette) ok = false;
  }
  if (!ok)
    __android_log_print(ANDROID_LOG_ERROR, LOG_TAG, "mesh %d: a vertex names no entry of its arrays or palette",
                        r.mesh);
  return ok;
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
  // The set number is added to ANIMATABLE_TEX0 to pick a list, so a number outside 0 to 7 would
  // land on the records of something else.
  if (set < 0 || set >= 8) return false;
  return Listed(m_animatables[ANIMATABLE_TEX0 + set], m_animatableCount[ANIMATABLE_TEX0 + set], e);
}
bool AniObj_v4::IsNrmAnimated(int e) const {
  return Listed(m_animatables[ANIMATABLE_NRM], m_animatableCount[ANIMATABLE_NRM], e);
}
bool AniObj_v4::IsTgtAnimated(int e) const {
  return Listed(m_animatables[ANIMATABLE_TGT], m_animatableCount[ANIMATABLE_TGT], e);
}

// The new command goes to the head of m_cmds, so commands run in the reverse order of their
// creation. The list owns it until DelAnimatableCmds; null means out of memory and leaves the list
// as it was.
gxAnimatableCmd* AniObj_v4::AddAnimatableCmd() {
  gxAnimatableCmd* c = new (std::nothrow) gxAnimatableCmd();
  if (!c) return nullptr;
  c->next = m_cmds;
  m_cmds = c;
  return c;
}

// Carries what EvalMorphs wrote in the source arrays into the interleaved vertices. The commands
// hold raw pointers into both, so neither may be moved or freed while commands remain.
void AniObj_v4::RunAnimatableCmds() {
  for (gxAnimatableCmd* c = m_cmds; c; c = c->next) std::memcpy(c->dst, c->src, static_cast<size_t>(c->bytes));
}

void AniObj_v4::DelAnimatableCmds() {
  while (gxAnimatableCmd* c = m_cmds) {
    // The head moves on before the delete because next lives in the deleted command. The loop ends
    // with m_cmds null, so a second call does nothing.
    m_cmds = c->next;
    delete c;
  }
}

// ---- morphs and materials ----

void AniObj_v4::EvalMtls(gxAnimation* anim, float t) {
  for (int i = 0; i < m_mtlCount; ++i) m_mtls[i].eval(anim, t);
}

void AniObj_v4::EvalMorphs(gxAnimation* anim, float t) {
  // Without an animation the arrays keep the values they last had.
  if (!anim) return;
  float v[4];
  // Channels and elements were checked against the animation and the buffers at load.
  auto each = [&](int list, auto&& write) {
    for (int i = 0; i < m_animatableCount[list]; ++i) {
      const gxAnimatable& r = m_animatables[list][i];
      // Cleared for every record, so a channel outside the animation writes zeros and not the
      // values left by the previous record.
      v[0] = v[1] = v[2] = v[3] = 0;
      if (r.channel >= 0 && r.channel < anim->m_channelCount) (anim->*(anim->m_posEval))(r.channel, t, v);
      write(r.element);
    }
  };
  // Only the source arrays change here. The drawn vertices follow when RunAnimatableCmds next
  // runs, which the full SendBuffersToGPU does.
  each(ANIMATABLE_POS, [&](int e) { std::memcpy(m_positions + 3 * e, v, 12); });
  for (int s = 0; s < m_texSetCount && s < 2; ++s)
    each(ANIMATABLE_TEX0 + s, [&](int e) { std::memcpy(m_texCoords[s] + 2 * e, v, 8); });
  each(ANIMATABLE_CLR, [&](int e) {
    for (int k = 0; k < 3; ++k) {
      float c = v[k];
      // Written as a negated test so that NaN also becomes 0; converting NaN or an out-of-range
      // float to unsigned char is undefined. A channel value of 300 gives 255 and 127.9 gives 127.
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
  // The steps below depend on their order: the offsets from the builder shape the vertex rules,
  // all lists are numbered before the shared arrays are sized, and lists are unrolled before the
  // index array is allocated. Any negative result leaves the object partly built.
  m_skinned = false;
  for (int m = 0; m < m_meshCount; ++m) {
    m_meshes[m].prepareMeshRendering();
    if (m_meshes[m].m_skinned) m_skinned = true;
  }

  // The distinct vertices of every list, numbered across the meshes, in the interleaved
  // layout of the object descriptor.
  DListSources src;
  src.positions = m_positions;
  src.numPositions = m_posCount;
  src.normals = m_normals;
  // The builder sees normals and tangent-space vectors as one range, so a list may index past
  // m_nrmCount.
  src.numNormals = m_nrmCount + m_tgtCount;
  src.colors = m_colors;
  src.numColors = m_clrCount;
  // Three bytes per source colour; the interleaved vertex has a fourth for alpha, filled in below.
  src.colorSize = 3;
  src.numTexSets = m_texSetCount;
  for (int s = 0; s < m_texSetCount && s < 2; ++s) {
    src.texCoords[s] = m_texCoords[s];
    src.numTexCoords[s] = m_texCount[s];
  }
  DListVertexBuilder builder;
  if (builder.Init(m_desc, src, LOG_TAG) < 0) return -33;
  GAME_ASSERT_AT(!builder.MatrixIndexNotDirect(), "InitObj", 397);
  GAME_ASSERT_AT(!builder.BonesAndWeightsMixed(), "InitObj", 443);
  m_posOffset = builder.m_posOffset;
  m_nrmOffset = builder.m_normalOffset;
  m_binOffset = builder.m_binormalOffset;
  m_tanOffset = builder.m_tangentOffset;
  m_clrOffset = builder.m_colorOffset;
  for (int s = 0; s < 8; ++s) m_texOffset[s] = builder.m_texOffset[s];
  m_stride = builder.Stride();
  // Thirty slots with per-vertex bone weights; else one slot (slot 0 of weight 1 when the
  // descriptor names no slot at all).
  m_skinComps = m_boneWeights ? IdxVert::kBones : 1;
  // An offset of 0 or more means the layout holds that part, so this has to come after the offsets
  // are taken from the builder. The two zeros are the mesh and palette set in the loop.
  VertexRules rules{this, 0, 0, m_nrmCount + m_tgtCount, m_nrmOffset >= 0, m_binOffset >= 0, m_clrOffset >= 0};

  for (int m = 0; m < m_meshCount; ++m) {
    gxAniMesh& mesh = m_meshes[m];
    // The bytes of a list follow its own mesh's descriptor, while the output layout fixed by Init
    // is shared by all meshes.
    builder.SetListDescriptor(mesh.m_desc);
    GAME_ASSERT_AT(!builder.MatrixIndexNotDirect(), "InitObj", 176);
    GAME_ASSERT_AT(!builder.BonesAndWeightsMixed(), "InitObj", 223);
    const int vtxSize = builder.ListVertexSize();
    rules.mesh = m;
    for (int g = 0; g < mesh.m_groupCount; ++g) {
      for (int l = 0; l < mesh.m_groups[g].m_dlistCount; ++l) {
        gxAniDList& dl = mesh.m_groups[g].m_dlists[l];
        // A first pass counts commands and vertices so that the arrays filled by AddGroup can be
        // allocated to size.
        const int commands = CountDListCommands(dl.m_commands, dl.m_length, vtxSize);
        const int verts = CountDListVerts(dl.m_commands, dl.m_length, vtxSize);
        dl.m_indices = new (std::nothrow) unsigned short[verts > 0 ? verts : 1];
        if (!dl.m_indices) return -1;
        // One entry more than there are commands, so that command k spans starts k to k+1.
        // Commands of 4 and 6 vertices give 0, 4, 10, and the last entry is the index count read
        // below.
        dl.m_commandStarts = new (std::nothrow) int[commands + 1];
        dl.m_commandKinds = new (std::nothrow) unsigned char[commands > 0 ? commands : 1];
        if (!dl.m_commandStarts || !dl.m_commandKinds) return -111;
        rules.palette = dl.m_paletteSize;
        int built = 0;
        dlist::Stop why = dlist::STOP_END;
        const int rc = builder.AddGroup(dl.m_commands, dl.m_length, commands, verts, dl.m_indices, dl.m_commandStarts,
                                        dl.m_commandKinds, built, &why, CheckVertex, &rules);
        GAME_ASSERT_AT(why != dlist::STOP_INVALID, "InitObj", 269);
        dl.m_commandCount = built;
        if (rc < 0) return rc == DListVertexBuilder::ERR_RECORD ? -2 : kBadData;
        dl.m_indexCount = dl.m_commandStarts[built];
        if (built > 0) dl.m_primKind = dl.m_commandKinds[built - 1];
      }
    }
  }

  // The distinct vertices.
  m_vertexCount = builder.VertexCount();
  // The skin array holds all slot bytes first and then all float weights, so the weights must
  // begin on a multiple of 4. Five vertices with thirty slots take 150 bytes and the weights start
  // at 152.
  m_weightOffset = (m_vertexCount * m_skinComps + 3) & ~3;
  m_skinArray = new (std::nothrow)
      unsigned char[static_cast<size_t>(m_weightOffset) + static_cast<size_t>(m_vertexCount) * m_skinComps * 4 + 1]();
  if (!m_skinArray) return -40;
  m_vertexArray = new (std::nothrow) unsigned char[static_cast<size_t>(m_vertexCount) * m_stride + 3]();
  if (!m_vertexArray) return -41;
  float* weights = reinterpret_cast<float*>(m_skinArray + m_weightOffset);
  // The visitor returns nothing, so a failed command allocation is remembered here and the
  // remaining records are skipped.
  bool laidOut = true;
  builder.ForEachVertex([&](const IdxVert& record) {
    const IdxVert* r = &record;
    if (!laidOut) return;
    // The number given by the builder, not the visiting order, decides the vertex's place, because
    // the index lists refer to it.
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
    // Copies the rest value at once and, for a morphed element, records a command that repeats the
    // same copy later. False means the command could not be allocated.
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
      // Alpha is written once and stays, since both this copy and a later morph command move just
      // the three colour bytes.
      dst[m_clrOffset + 3] = 255;
      ok = ok && part(m_clrOffset, m_colors + 3 * r->m_clr, 3, IsVClrAnimated(r->m_clr));
    }
    for (int s = 0; s < m_texSetCount; ++s)
      ok = ok && part(m_texOffset[s], m_texCoords[s] + 2 * r->m_tex[s], 8, IsTexAnimated(s, r->m_tex[s]));
    if (!ok) laidOut = false;
  });
  builder.FreeVertices();
  if (!laidOut) return -2;

  // One triangle list a display list, all in one index array.
  auto eachList = [&](auto&& fn) {
    // Visits lists by mesh, group and list, stopping at the first non-zero result. Both passes
    // below rely on this, the second one to hand out index ranges in a fixed order.
    for (int m = 0; m < m_meshCount; ++m)
      for (int g = 0; g < m_meshes[m].m_groupCount; ++g)
        for (int l = 0; l < m_meshes[m].m_groups[g].m_dlistCount; ++l)
          if (int rc = fn(m_meshes[m].m_groups[g].m_dlists[l])) return rc;
    return 0;
  };
  int total = 0;
  const int unrolled = eachList([&](gxAniDList& dl) {
    // Success is read from m_commandKinds: unrolled lists have none, so a pointer still there is
    // reported as -55. The index count is read after the call because unrolling changes it.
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
    // Six floats a vertex, position then normal, placed by vertex number so that the same index
    // array draws from either source.
    m_skinScratch = new (std::nothrow) float[static_cast<size_t>(m_vertexCount) * 6 + 1]();
    if (!m_skinScratch) return -40;
  }
  int offset = 0;
  return eachList([&](gxAniDList& dl) {
    const int n = dl.m_indexCount;
    // The triangles must be copied out before the sort below, which destroys their corner order.
    if (n > 0) std::memcpy(m_indexArray + offset, dl.m_indices, static_cast<size_t>(n) * 2);
    // The distinct vertices of the list and whether they all take one slot at weight 1.
    std::sort(dl.m_indices, dl.m_indices + n);
    // Indices 4, 2, 4, 7 sort to 2, 4, 4, 7 and leave 2, 4, 7, a count of 3.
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
        // A weight that is neither 0 nor exactly 1 gives -2, which rules out a single slot. Two
        // halves are refused by the count of used slots as well.
        slot = wt == 1.0f ? m_skinArray[static_cast<size_t>(k) * m_skinComps + c] : -2;
      }
      // The first vertex sets the slot and the others must match it. One mismatch settles the
      // whole list as -1, which is also the result for an empty list.
      if (used != 1 || slot < 0 || (i > 0 && slot != dl.m_singleSlot)) {
        dl.m_singleSlot = -1;
        break;
      }
      dl.m_singleSlot = slot;
    }
    // The sorted copy has served its purpose: triangles now live in m_indexArray and the distinct
    // vertices in m_unique.
    delete[] dl.m_indices;
    dl.m_indices = nullptr;
    // Starts turn from list-relative into positions in m_indexArray, the closing one included.
    // After a list of 6 indices, starts 0 and 9 become 6 and 15. The offset may advance only
    // afterwards.
    for (int k = 0; k <= dl.m_commandCount; ++k) dl.m_commandStarts[k] += offset;
    offset += n;
    return 0;
  });
}

// ---- group getters ----

namespace {
// Shared range check of the group getters. A bad mesh or group trips the assert under the caller's
// name and yields null, which the getters turn into 0.
const gxAniGroup* GroupAt(const AniObj_v4& o, int mesh, int group, const char* fn) {
  const bool ok = mesh >= 0 && mesh < o.m_meshCount && group >= 0 && group < o.m_meshes[mesh].m_groupCount;
  GAME_ASSERT_AT(ok, fn, __LINE__);
  return ok ? &o.m_meshes[mesh].m_groups[group] : nullptr;
}
}  // namespace

int AniObj_v4::GetMeshGroupShader(int mesh, int group) {
  const gxAniGroup* g = GroupAt(*this, mesh, group, "GetMeshGroupShader");
  // A group without a material also answers 0, so the result does not tell it from shader 0.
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

// True as soon as one material's shader has a non-zero blend mode. Without the library or its
// shader manager the loop never starts and the answer is false.
bool AniObj_v4::HasAlpha() const {
  ShaderMgr* sm = g_pLib3D ? g_pLib3D->m_shaderMgr : nullptr;
  for (int i = 0; sm && i < m_mtlCount; ++i) {
    const Shader* s = sm->GetShader(m_mtls[i].m_shader);
    if (s && s->m_blendMode != 0) return true;
  }
  return false;
}
