// Drawing an animated model: binding its arrays, its meshes group by group, skinning on
// the CPU where OpenGL has no matrix palette, and the reflection coordinates of the paint.
#include <GLES/gl.h>
#include <GLES/glext.h>

#include <cstring>
#include <new>

#include "Lib3D/Animation/AniObj_v4.h"
#include "Lib3D/Animation/CpuSkin.h"
#include "Lib3D/Animation/gxAniMtl.h"
#include "Lib3D/Lib3D.h"
#include "Lib3D/Vector.h"

// A skinned model counts as skinned on the CPU when there is no library object. SendBuffersToGPU
// and ClearBuffersFromGPU each ask this, so the answer must not change between them or the palette
// state would be left unbalanced.
bool AniObj_v4::SkinsOnCPU() const { return m_skinned && (!g_pLib3D || g_pLib3D->SkinningOnCPU()); }

// A full call binds every array and ignores set0 and set1, giving each unit the set of its own
// number. With texCoordsOnly it merely repoints units whose set changed, so it relies on an
// earlier full call for the rest; -1 leaves a unit alone.
void AniObj_v4::SendBuffersToGPU(bool texCoordsOnly, int set0, int set1) {
  Lib3D* lib = g_pLib3D;
  if (!lib || !m_vertexArray) return;
  const int sets[2] = {set0, set1};
  if (texCoordsOnly) {
    for (int unit = 0; unit < 2; ++unit) {
      const int s = sets[unit];
      // A set the model lacks is never pointed at.
      if (s == -1 || unit >= m_texSetCount || s < 0 || s >= m_texSetCount || m_boundSet[unit] == s) continue;
      lib->SetClientActiveTextureARB(GL_TEXTURE0 + unit);
      lib->EnableClientStateTextureCoordArray(true);
      glTexCoordPointer(2, GL_FLOAT, m_stride, m_vertexArray + m_texOffset[s]);
      // Remembered so that asking for the same set again costs no GL calls.
      m_boundSet[unit] = s;
    }
    return;
  }
  m_boundSet[0] = m_boundSet[1] = -1;
  // Morphed values must reach the vertex array before drawing, so EvalMorphs belongs before this
  // call. The texture-only path returns earlier and does not refresh them.
  RunAnimatableCmds();
  if (m_skinned && !SkinsOnCPU()) {
    glEnable(GL_MATRIX_PALETTE_OES);
    glEnableClientState(GL_MATRIX_INDEX_ARRAY_OES);
    glEnableClientState(GL_WEIGHT_ARRAY_OES);
    // The extension entry points may be missing, hence the null tests. Slots and weights are
    // tightly packed, so the stride is 0.
    if (lib->m_glMatrixIndexPointerOES) lib->m_glMatrixIndexPointerOES(m_skinComps, GL_UNSIGNED_BYTE, 0, m_skinArray);
    if (lib->m_glWeightPointerOES) lib->m_glWeightPointerOES(m_skinComps, GL_FLOAT, 0, m_skinArray + m_weightOffset);
  }
  lib->EnableClientStateVertexArray(true);
  // An array left on by another model would be read past its end: the lacking ones go off.
  lib->EnableClientStateNormalArray(m_nrmOffset >= 0);
  // Zero means nothing is bound. Without the reset PointVertices could take its pointer for
  // current although another model has bound its own since.
  m_vtxPointer = 0;
  PointVertices(false);
  lib->EnableClientStateColorArray(m_clrOffset >= 0);
  // Four components, the last being the constant alpha of 255 that InitObj stored.
  if (m_clrOffset >= 0) glColorPointer(4, GL_UNSIGNED_BYTE, m_stride, m_vertexArray + m_clrOffset);
  for (int unit = 0; unit < 2; ++unit) {
    lib->SetClientActiveTextureARB(GL_TEXTURE0 + unit);
    const bool on = unit < m_texSetCount;
    lib->EnableClientStateTextureCoordArray(on);
    if (!on) continue;
    glTexCoordPointer(2, GL_FLOAT, m_stride, m_vertexArray + m_texOffset[unit]);
    m_boundSet[unit] = unit;
  }
}

// Switches positions and normals between the interleaved array (1) and the CPU-skinned scratch
// (2), skipping the GL calls if that source is already bound. A request for scratch falls back to
// the interleaved array when no scratch was allocated.
void AniObj_v4::PointVertices(bool scratch) {
  const int want = scratch && m_skinScratch ? 2 : 1;
  if (want == m_vtxPointer || !m_vertexArray) return;
  m_vtxPointer = want;
  if (want == 2) {
    // The stride of 24 bytes is six floats, with the normal three floats in.
    glVertexPointer(3, GL_FLOAT, 24, m_skinScratch);
    if (m_nrmOffset >= 0) glNormalPointer(GL_FLOAT, 24, m_skinScratch + 3);
  } else {
    glVertexPointer(3, GL_FLOAT, m_stride, m_vertexArray + m_posOffset);
    if (m_nrmOffset >= 0) glNormalPointer(GL_FLOAT, m_stride, m_vertexArray + m_nrmOffset);
  }
}

void AniObj_v4::ClearBuffersFromGPU() {
  Lib3D* lib = g_pLib3D;
  if (!lib) return;
  lib->EnableClientStateVertexArray(false);
  if (m_nrmOffset >= 0) lib->EnableClientStateNormalArray(false);
  lib->EnableClientStateColorArray(false);
  // Counting down leaves unit 0 as the active client unit if the model has texture sets.
  for (int unit = m_texSetCount - 1; unit >= 0; --unit) {
    lib->SetClientActiveTextureARB(GL_TEXTURE0 + unit);
    lib->EnableClientStateTextureCoordArray(false);
  }
  m_boundSet[0] = m_boundSet[1] = -1;
  m_vtxPointer = 0;
  if (m_skinned && !SkinsOnCPU()) {
    glDisableClientState(GL_WEIGHT_ARRAY_OES);
    glDisableClientState(GL_MATRIX_INDEX_ARRAY_OES);
    glDisable(GL_MATRIX_PALETTE_OES);
  }
}

// Fills the scratch entries of this list's distinct vertices from the unskinned interleaved data,
// which stays untouched, so repeated skinning does not accumulate. Lists sharing a vertex write
// the same entry, each with its own palette. m_paletteSize has to fit in kMaxPalette.
void AniObj_v4::SkinList(const gxAniDList& dl, const gxAniMesh& mesh) {
  if (!m_skinScratch || !m_vertexArray || !m_skinArray) return;
  SkinMatrix palette[kMaxPalette];
  for (int j = 0; j < dl.m_paletteSize; ++j) {
    const int p = dl.m_palette[j];
    // An entry naming no pivot of the mesh still gets a default matrix, so every slot of the
    // palette is initialised before vertices use it.
    if (p >= 0 && p < mesh.m_meshPivotCount) PrepareSkinMatrix(mesh.m_meshPivots[p].m_matrix, palette[j]);
    else PrepareSkinMatrix(CMatrix(), palette[j]);
  }
  const float* weights = reinterpret_cast<const float*>(m_skinArray + m_weightOffset);
  for (int i = 0; i < dl.m_uniqueCount; ++i) {
    const size_t k = dl.m_unique[i];
    const unsigned char* v = m_vertexArray + k * m_stride;
    const float* pos = reinterpret_cast<const float*>(v + m_posOffset);
    const float* nrm = m_nrmOffset >= 0 ? reinterpret_cast<const float*>(v + m_nrmOffset) : nullptr;
    float* out = m_skinScratch + 6 * k;
    SkinVertex(palette, m_skinArray + k * m_skinComps, weights + k * m_skinComps, m_skinComps, pos, nrm, out,
               out + 3);
  }
}

int AniObj_v4::renderMesh(int mesh, Texture*** slots) {
  // Without the index array the model was not built to the end, and nothing is drawn.
  if (mesh < 0 || mesh >= m_meshCount || !m_indexArray) return 0;
  m_meshes[mesh].render(slots);
  return 1;
}

int AniObj_v4::renderMeshGroups(int mesh, unsigned char* groupsOn, Texture*** slots) {
  if (mesh < 0 || mesh >= m_meshCount || !m_indexArray || !groupsOn) return 0;
  m_meshes[mesh].render(slots, groupsOn);
  return 1;
}

// Starts a new round of reflection coordinates. Without it UpdateSphericalTexCoord would skip
// vertices flagged in an earlier round and leave them with old coordinates.
void AniObj_v4::InitUpdateSphericalTexCoord() {
  const int n = m_indexCount > m_vertexCount ? m_indexCount : m_vertexCount;
  if (!m_doneFlags) m_doneFlags = new (std::nothrow) unsigned char[n > 0 ? n : 1]();
  if (m_doneFlags) std::memset(m_doneFlags, 0, static_cast<size_t>(n > 0 ? n : 1));
}

// Computes sphere-map coordinates into texture set 1 for the given meshes, so models with fewer
// than two sets are left alone. Invalid mesh numbers are skipped.
void AniObj_v4::UpdateSphericalTexCoord(CMatrix* m, int* meshes, int meshCount, float uOffset, float vOffset) {
  if (!m || !meshes || !m_vertexArray || !m_indexArray || !m_doneFlags || m_texSetCount < 2) return;
  CMatrix R(*m);
  // Normals are directions, so their matrix carries no translation.
  R.SetTranslation(0, 0, 0);
  for (int i = 0; i < meshCount; ++i) {
    const int mi = meshes[i];
    if (mi < 0 || mi >= m_meshCount) continue;
    const gxAniMesh& mesh = m_meshes[mi];
    for (int g = 0; g < mesh.m_groupCount; ++g) {
      const gxAniGroup& grp = mesh.m_groups[g];
      if (!grp.m_material || (grp.m_material->m_shader != 6 && grp.m_material->m_shader != 7)) continue;
      for (int l = 0; l < grp.m_dlistCount; ++l) {
        const gxAniDList& dl = grp.m_dlists[l];
        if (!dl.m_commandStarts) continue;
        // The starts were shifted by InitObj, so they index m_indexArray directly. The flag below
        // spares vertices shared between triangles or lists a second computation.
        for (int x = dl.m_commandStarts[0]; x < dl.m_commandStarts[dl.m_commandCount] && x < m_indexCount; ++x) {
          const int k = m_indexArray[x];
          if (m_doneFlags[k]) continue;
          m_doneFlags[k] = 1;
          unsigned char* v = m_vertexArray + static_cast<size_t>(k) * m_stride;
          Vector3d e;
          m->TransformVector(&e.x, reinterpret_cast<float*>(v + m_posOffset));
          e.Normalize();
          Vector3d n(0, 0, 0);
          if (m_nrmOffset >= 0) {
            std::memcpy(&n.x, v + m_nrmOffset, 12);
            R.RotateVector(&n.x);
          }
          // Reflects e about n and maps x and y from -1..1 to 0..1. For e (0.6, 0, -0.8) and n (0,
          // 0, 1), d is -1.6, the reflection keeps x 0.6 and y 0, and uv is 0.8, 0.5 before the
          // offsets. Without normals n is zero and e itself is mapped.
          const float d = 2.0f * (e.x * n.x + e.y * n.y + e.z * n.z);
          const float uv[2] = {0.5f + 0.5f * (e.x - d * n.x) + uOffset, 0.5f + 0.5f * (e.y - d * n.y) + vOffset};
          // Overwrites the vertex's own coordinates in place. A copy command for a morphed set 1
          // would replace them again at the next full bind.
          std::memcpy(v + m_texOffset[1], uv, 8);
        }
      }
    }
  }
}
