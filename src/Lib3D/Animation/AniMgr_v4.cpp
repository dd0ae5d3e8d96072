/*
 * Plays one of a model's animations at a time and draws the model in that pose. UpdateAnim turns
 * the game clock into a frame and a fraction of the animation, m_time, and takes the next queued
 * animation when one ends; pivots, boxes, materials and morphs are then evaluated at m_time, so
 * the update comes first. Animations, meshes and matrices belong to the model, while the clock,
 * the queue and the texture slots belong to the player. Init must succeed before textures are set
 * or meshes drawn, and the model must outlive the player, whose destructor reads its mesh count.
 */
#include "Lib3D/Animation/AniMgr_v4.h"

#include <new>

#include "Assert.h"
#include "Lib3D/Animation/AniObj_v4.h"
#include "Lib3D/Animation/gxAnimation.h"
#include "Lib3D/Camera.h"
#include "Lib3D/Lib3D.h"
#include "Lib3D/Lib3DGame.h"
#include "Lib3D/TexturesLibrary.h"

AniMgr_v4::AniMgr_v4(AniObj_v4* model)
    : m_model(model), m_startTime(0), m_frame(0), m_time(0), m_crtAnim(0), m_texSlots(nullptr), m_savedPose(nullptr),
      m_fadeStart(0), m_fadeWeight(1.0f), m_playMode(MODE_STOPPED), m_bboxCenter{0, 0, 0}, m_bboxRadius(0),
      m_queue{}, m_queueHead(0), m_queueTail(0), m_queueEmpty(true) {}

AniMgr_v4::~AniMgr_v4() {
  delete[] m_savedPose;
  if (m_texSlots && m_model)
    for (int m = 0; m < m_model->m_meshCount; ++m) delete[] m_texSlots[m];
  delete[] m_texSlots;
}

int AniMgr_v4::Init() {
  if (!m_model) return -1;
  const int meshes = m_model->m_meshCount;
  // Zeroed, so that after a failure at a later mesh the destructor meets only null or real arrays.
  // At least one entry is asked for, even with no meshes.
  m_texSlots = new (std::nothrow) Texture***[meshes > 0 ? meshes : 1]();
  if (!m_texSlots) return -1;
  for (int m = 0; m < meshes; ++m) {
    const int n = m_model->m_meshes[m].m_groupCount * kSlotsPerGroup;
    m_texSlots[m] = new (std::nothrow) Texture**[n > 0 ? n : 1]();
    if (!m_texSlots[m]) return -2;
  }
  const int total = m_model->m_dimTable ? m_model->m_dimTable[m_model->m_channelCount] : 0;
  m_savedPose = new (std::nothrow) float[total > 0 ? total : 1]();
  if (!m_savedPose) return -5;
  return 0;
}

CAniObj* AniMgr_v4::GetAniObj() { return m_model; }

gxAnimation* AniMgr_v4::CrtAnim() {
  if (!m_model || !m_model->m_anims || m_crtAnim < 0 || m_crtAnim >= m_model->m_animCount) return nullptr;
  return &m_model->m_anims[m_crtAnim];
}

void AniMgr_v4::SetAnim(int a, bool loop, int speed) {
  // A negative number would index before the animations: ignored as one past them is.
  if (!m_model || a < 0 || a >= m_model->m_animCount) return;
  m_speed = speed;
  const int now = Lib3DGame::GameTime();
  // A stopped player saves its pose too: it is brought up to date as if playing once.
  if (m_crtAnim >= 0 && CrtAnim()) {
    const int mode = m_playMode;
    // Advance returns at once for a stopped player, so the mode is lent for the call. Passing
    // false leaves the queue and the culling sphere untouched.
    m_playMode = MODE_ONCE;
    Advance(false);
    m_playMode = mode;
    m_model->SaveAnimatables(m_time, CrtAnim(), m_savedPose);
  }
  // The switch takes effect at once: no cross-fade from the saved pose.
  m_fadeWeight = 1.0f;
  m_fadeStart = now;
  m_frame = 0;
  m_playMode = loop ? MODE_LOOP : MODE_ONCE;
  m_startTime = now;
  m_crtAnim = a;
}

void AniMgr_v4::UpdateAnim() { Advance(true); }

void AniMgr_v4::Advance(bool queued) {
  gxAnimation* anim = CrtAnim();
  if (!anim || m_playMode == MODE_STOPPED) return;
  const int now = Lib3DGame::GameTime();
  // Speed is a percentage and the rate is 30 frames per 1000 clock units: 1000 units at speed 50
  // become 500, then frame 15.
  m_frame = static_cast<float>(static_cast<unsigned>(m_speed * (now - m_startTime) / 100)) * 30.0f * 0.001f;

  if (m_fadeWeight < 1.0f) {
    const float D = Lib3DGame::SlowMotionFactor() != 0 ? 0.5f : 500.0f;
    m_fadeWeight = static_cast<float>(m_speed * (now - m_fadeStart) / 100) / D;
    anim->m_weight = m_fadeWeight;
    anim->m_savedPose = m_savedPose;
    const bool blend = m_fadeWeight < 1.0f;
    anim->m_posEval = blend ? &gxAnimation::evalLerp : &gxAnimation::eval;
    anim->m_rotEval = blend ? &gxAnimation::evalSlerp : &gxAnimation::eval;
  } else {
    m_fadeWeight = 1.0f;
    anim->m_posEval = &gxAnimation::eval;
    anim->m_rotEval = &gxAnimation::eval;
  }

  const float count = static_cast<float>(anim->m_frameCount);
  if (anim->m_frameCount <= 0) {
    // No length to divide by: the pose of time 0.
    m_frame = 0;
  } else if (m_frame >= count) {
    if (m_playMode == MODE_ONCE) {
      if (m_queueEmpty || !queued) {
        // Nothing waits, so the player stops and holds the end pose, a time of 1. SetAnim's own
        // call must not change the mode, hence the test.
        if (queued) m_playMode = MODE_STOPPED;
        m_frame = count;
      } else {
        const QueueEntry e = m_queue[m_queueHead];
        m_queueHead = (m_queueHead + 1) % kQueueSize;
        bool loop = false;
        // Equal indices after taking an entry mean the ring is empty. Only that last entry may
        // loop: a looping one with others behind it would hold them back for ever.
        if (m_queueHead == m_queueTail) {
          m_queueEmpty = true;
          loop = e.loop;
        }
        m_playMode = MODE_FROM_QUEUE;
        SetAnim(e.anim, loop, 100);
        UpdateAnim();
        return;
      }
    } else {
      // Takes off the whole passes: frame 95 of a 40-frame animation becomes 15.
      m_frame = m_frame - count * static_cast<float>(static_cast<int>(m_frame / count));
    }
  }
  m_time = anim->m_frameCount > 0 ? m_frame / count : 0.0f;
  if (!queued) return;

  // Channels from m_channelBase on hold the bounds: N the sphere's centre, N + 1 its radius, and N
  // + 2 and N + 3 the box corners that ComputeBoundingBox reads.
  const int N = m_model->m_channelBase;
  if (N < 0 || N >= anim->m_channelCount) {
    AssertFailed(__FILE__, "UpdateAnim", 1289);
    return;
  }
  float c[4] = {m_bboxCenter[0], m_bboxCenter[1], m_bboxCenter[2], 0};
  (anim->*(anim->m_posEval))(N, m_time, c);
  m_bboxCenter[0] = c[0];
  m_bboxCenter[1] = c[1];
  m_bboxCenter[2] = c[2];
  if (N + 1 < anim->m_channelCount) {
    float r[4] = {m_bboxRadius, 0, 0, 0};
    (anim->*(anim->m_posEval))(N + 1, m_time, r);
    m_bboxRadius = r[0];
  }
}

void AniMgr_v4::QueueAnim(int a, bool loop) {
  if (!m_queueEmpty && m_queueHead == m_queueTail) {
    AssertFailed(__FILE__, "QueueAnim", 1178);
    // A full ring keeps its sixteen; writing on would leave a ring of one.
    return;
  }
  if (m_playMode == MODE_STOPPED) {
    GAME_ASSERT_AT(m_queueEmpty, "QueueAnim", 1184);
    SetAnim(a, loop, 100);
    return;
  }
  m_queue[m_queueTail] = QueueEntry{a, loop};
  // Ends a loop so that the queue gets its turn. m_startTime is not moved by wrapping, so a loop
  // past its first pass is replaced at the next update.
  m_playMode = MODE_ONCE;
  m_queueTail = (m_queueTail + 1) % kQueueSize;
  m_queueEmpty = false;
}

void AniMgr_v4::ClearAniQueue() {
  m_queueEmpty = true;
  m_queueHead = m_queueTail = 0;
}

int AniMgr_v4::GetLastAnimInQueue() {
  if (m_queueEmpty) return m_crtAnim;
  // The tail is the next free place; adding kQueueSize keeps the index from going negative when
  // the tail is 0.
  return m_queue[(m_queueTail + kQueueSize - 1) % kQueueSize].anim;
}

// Lasts only while the player is stopped: a running one works the frame out from the clock again
// in UpdateAnim. The frame is not limited to the animation's length.
void AniMgr_v4::SetFrame(float frame) {
  m_frame = frame;
  gxAnimation* anim = CrtAnim();
  m_time = anim && anim->m_frameCount > 0 ? frame / static_cast<float>(anim->m_frameCount) : 0.0f;
}

int AniMgr_v4::ComputeBoundingBox(float* min, float* max) {
  gxAnimation* anim = CrtAnim();
  if (!anim) return 0;
  const int N = m_model->m_channelBase;
  if (N < 0 || anim->m_channelCount <= N + 3) return 0;
  float a[4] = {}, b[4] = {};
  (anim->*(anim->m_posEval))(N + 2, m_time, a);
  (anim->*(anim->m_posEval))(N + 3, m_time, b);
  for (int i = 0; i < 3; ++i) {
    min[i] = a[i];
    max[i] = b[i];
  }
  return 1;
}

int AniMgr_v4::IsVisible(CMatrix* m) {
  if (!g_pLib3D || !m) return 0;
  Vector3d c;
  m->TransformVector(&c.x, m_bboxCenter);
  return g_pLib3D->SphereInFrustum(c, m_bboxRadius) ? 1 : 0;
}

void AniMgr_v4::ClearComputedPivots() {
  if (m_model) m_model->clearComputedPivots();
}

// Channel 0 is the base position and channel 1 its rotation. The top of the first position stack,
// if there is one, is multiplied in, so the stack must be set up before this call.
void AniMgr_v4::ComputeBasePivot() {
  gxAnimation* anim = CrtAnim();
  if (!anim || m_model->m_globalCount < 1 || anim->m_channelCount < 2) return;
  float q[4] = {0, 0, 0, 1}, p[4] = {0, 0, 0, 0};
  (anim->*(anim->m_rotEval))(1, m_time, q);
  (anim->*(anim->m_posEval))(0, m_time, p);
  CMatrix M;
  M.SetQuaternion(q[0], q[1], q[2], q[3]);
  M.SetTranslation(p[0], p[1], p[2]);
  CMatrix& base = m_model->m_globals[0].m_matrix;
  const CMatrix* top = g_pLib3D ? g_pLib3D->m_posStacks[0].Top() : nullptr;
  if (top)
    base.SetMult(*top, M);
  else
    base.Load(M);
  BitSet(m_model->m_globalBits, 0);
}

void AniMgr_v4::ComputeMeshPivots(int mesh) {
  gxAnimation* anim = CrtAnim();
  if (!anim || mesh < 0 || mesh >= m_model->m_meshCount) return;
  gxAniMesh& m = m_model->m_meshes[mesh];
  (m.*(m.m_computeMatrices))(m_time, anim);
}

void AniMgr_v4::ComputeGlobalPivot(int pivot) {
  if (m_model) m_model->computeGlobalPivot(pivot, m_time, CrtAnim());
}

void AniMgr_v4::GetLocalPivotMtx(int pivot, CMatrix& out) {
  if (m_model) m_model->getLocalPivotMtx(pivot, m_time, CrtAnim(), out);
}

void AniMgr_v4::ComputeRelativePCH(int h, CMatrix* out, bool) {
  if (!m_model || !out || h < 0 || h >= m_model->m_pchCount) return;
  m_model->m_pchs[h].GetMatrix(*out);
}

void AniMgr_v4::ComputePCH(int h, CMatrix* out, bool world) {
  if (!m_model || !out || h < 0 || h >= m_model->m_pchCount) return;
  const gxPCH__& pch = m_model->m_pchs[h];
  m_model->computeGlobalPivot(pch.m_pivot, m_time, CrtAnim());
  out->Load(m_model->m_globals[pch.m_pivot].m_matrix);
  CCamera* cam = g_pLib3D ? g_pLib3D->m_camera : nullptr;
  // The inverse view matrix takes the camera back out, leaving a world matrix; without a camera
  // the matrix stays as computed.
  if (world && cam) out->PreMult(cam->GetInverseViewMatrix());
  CMatrix local;
  pch.GetMatrix(local);
  out->Mult(local);
}

// ---- drawing ----

void AniMgr_v4::SendBuffersToGPU(bool texCoordsOnly, int set0, int set1) {
  if (m_model) m_model->SendBuffersToGPU(texCoordsOnly, set0, set1);
}

void AniMgr_v4::ClearBuffersFromGPU() {
  if (m_model) m_model->ClearBuffersFromGPU();
}

int AniMgr_v4::RenderMesh(int mesh, unsigned) {
  if (!m_model || !m_texSlots || mesh < 0 || mesh >= m_model->m_meshCount) return 0;
  return m_model->renderMesh(mesh, m_texSlots[mesh]);
}

int AniMgr_v4::RenderMeshGroups(int mesh, unsigned char* groupsOn) {
  if (!m_model || !m_texSlots || mesh < 0 || mesh >= m_model->m_meshCount) return 0;
  return m_model->renderMeshGroups(mesh, groupsOn, m_texSlots[mesh]);
}

int AniMgr_v4::RenderMeshRange(int first, int end, bool computePivots) {
  if (!m_model || !m_texSlots || first < 0) return 0;
  // Callers pass fixed ranges: a range past the meshes ends at the last one.
  if (end > m_model->m_meshCount) end = m_model->m_meshCount;
  if (first >= end) return 0;
  // Pivots run one ahead of meshes, since pivot 0 is the base: meshes 2 to 4 (first 2, end 5)
  // compute pivots 3 to 5.
  if (computePivots)
    for (int p = first + 1; p <= end; ++p) ComputeGlobalPivot(p);
  gxMeshSort* sort = m_model->m_sort;
  int n = 0;
  for (int m = first; m < end; ++m) {
    ComputeMeshPivots(m);
    gxAniMesh& mesh = m_model->m_meshes[m];
    // Meshes with translucent groups are noted here and their translucent part is drawn after
    // every opaque one in the range, so that it blends over them.
    if (mesh.m_hasTranslucent) sort[n++] = gxMeshSort{mesh.GetZ(), m};
    mesh.renderOPA(m_texSlots[m]);
  }
  // Sorts by rising depth: -5, -20, -9 become -20, -9, -5. The strict comparison leaves equal
  // depths in mesh order.
  for (bool swapped = true; swapped;) {
    swapped = false;
    for (int i = 0; i + 1 < n; ++i)
      if (sort[i].depth > sort[i + 1].depth) {
        const gxMeshSort t = sort[i];
        sort[i] = sort[i + 1];
        sort[i + 1] = t;
        swapped = true;
      }
  }
  for (int i = 0; i < n; ++i) m_model->m_meshes[sort[i].mesh].renderXLU(m_texSlots[sort[i].mesh]);
  return 1;
}

namespace {
// Slots k of a group that the player keeps (four at most).
int KeptSlots(const gxAniGroup& g) {
  return g.m_texCount < AniMgr_v4::kSlotsPerGroup ? g.m_texCount : static_cast<int>(AniMgr_v4::kSlotsPerGroup);
}

// Gives the address of the library's own texture pointer, so a texture put there later is seen
// without setting the slots again.
Texture** LibrarySlot(int id, int package) {
  CTextureInfo* info = g_pTexLib ? g_pTexLib->GetTexture(static_cast<unsigned short>(id), package) : nullptr;
  return info ? &info->m_texture : nullptr;
}
}  // namespace

template <class Fn>
void AniMgr_v4::ForEachKeptSlot(Fn&& fn) {
  if (!m_model || !m_texSlots || !g_pTexLib) return;
  for (int m = 0; m < m_model->m_meshCount; ++m)
    for (int g = 0; g < m_model->m_meshes[m].m_groupCount; ++g) {
      const gxAniGroup& grp = m_model->m_meshes[m].m_groups[g];
      // Slots lie group by group: with four per group, texture 1 of group 2 is slot 9. The slot
      // goes to fn by reference, so fn can replace it.
      for (int k = 0; k < KeptSlots(grp); ++k) fn(grp.m_texIds[k], m_texSlots[m][g * kSlotsPerGroup + k]);
    }
}

void AniMgr_v4::SetTextures() {
  const int pkg = m_model ? m_model->m_packageIndex : 0;
  ForEachKeptSlot([&](short id, Texture**& slot) {
    g_pTexLib->SetTexFlags(static_cast<unsigned short>(id), 1, pkg);
    slot = LibrarySlot(id, pkg);
  });
}

void AniMgr_v4::SetTexMap(int stage, Texture** slot) {
  if (!m_model || !m_texSlots || stage < 0 || stage >= kSlotsPerGroup) return;
  // Also covers groups with fewer textures than this stage. SetTextures overwrites the slots of
  // textures a group does have, so it goes first.
  for (int m = 0; m < m_model->m_meshCount; ++m)
    for (int g = 0; g < m_model->m_meshes[m].m_groupCount; ++g) m_texSlots[m][g * kSlotsPerGroup + stage] = slot;
}

void AniMgr_v4::ReplaceColorTexture(int oldId, int newId, bool updateFlags) {
  const int pkg = m_model ? m_model->m_packageIndex : 0;
  ForEachKeptSlot([&](short id, Texture**& slot) {
    // The id is the model's own, not the replacement: after 5 is replaced by 9, another call with
    // 5 finds the same slots and one with 9 does not find them.
    if (id != oldId) return;
    if (updateFlags) {
      g_pTexLib->ClearTexFlags(static_cast<unsigned short>(oldId), pkg);
      g_pTexLib->SetTexFlags(static_cast<unsigned short>(newId), 1, pkg);
    }
    slot = LibrarySlot(newId, pkg);
  });
}

// Gives the id stored in the model, so ReplaceColorTexture does not change the answer; -1 for a
// bad mesh or group.
int AniMgr_v4::GetMeshGroupTextureId(int mesh, int group) {
  const bool ok = m_model && mesh >= 0 && mesh < m_model->m_meshCount;
  GAME_ASSERT_AT(ok, "GetMeshGroupTextureId", 951);
  if (!ok || group < 0 || group >= m_model->m_meshes[mesh].m_groupCount) return -1;
  return m_model->m_meshes[mesh].m_groups[group].m_texIds[0];
}

int AniMgr_v4::HasAlpha() { return m_model && m_model->HasAlpha() ? 1 : 0; }

void AniMgr_v4::EvalMtls() {
  if (m_model) m_model->EvalMtls(CrtAnim(), m_time);
}

void AniMgr_v4::EvalMorphs() {
  if (m_model) m_model->EvalMorphs(CrtAnim(), m_time);
}
