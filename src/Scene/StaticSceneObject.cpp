/*
 * Ties one placed object to a library model and the player that poses it. Load must succeed first:
 * without a player, drawing, ray tests and boxes do nothing or report failure. After that a
 * culling call decides each frame whether the object is in view, and Render draws it with the
 * m_modelView that culling left behind. IsVisible refreshes that matrix once the range test
 * passes, IsVisible2 only for animated objects. Ray and box queries work in the model's own space.
 */
#include "Scene/StaticSceneObject.h"

#include <new>

#include "Game.h"
#include "Lib3D/Animation/CAniObj.h"
#include "Lib3D/Animation/CAniObjDLists.h"
#include "Lib3D/Camera.h"
#include "Lib3D/Lib3D.h"
#include "Lib3D/MtxStack.h"
#include "Lib3D/ObjectsLibrary.h"
#include "Lib3D/gxRenderGroup.h"
#include "Scene/Scene.h"

namespace {

bool HasTransparencyRecord(int type) {
  return type == CAniObj::TYPE_ANIM_OLD || type == CAniObj::TYPE_ANIM_OLDER || type == CAniObj::TYPE_ANIM ||
         type == CAniObj::TYPE_ANIM_V2;
}

float Clamp1(float x) { return x < -1.0f ? -1.0f : (x > 1.0f ? 1.0f : x); }

// Null covers both a missing library and a missing camera, so a non-null result also proves
// g_pLib3D is set; IsVisible2 relies on that when it reads the far clip.
CCamera* RenderCamera() { return g_pLib3D ? g_pLib3D->m_camera : nullptr; }

}  // namespace

StaticSceneObject::StaticSceneObject(int modelId, int index) : SceneObject(modelId, index) {}

StaticSceneObject::~StaticSceneObject() { delete m_aniMgr; }

// The old player goes first, so each failure return leaves the object without one and the other
// methods fall back to their empty answers. The id is cut to 16 bits: 65537 looks up model 1.
int StaticSceneObject::Load(int id, int package) {
  delete m_aniMgr;
  m_aniMgr = nullptr;
  if (!g_pObjLib) return ERR_NO_MODEL;
  const unsigned short key = static_cast<unsigned short>(id);
  CAniObj* model = g_pObjLib->GetObjAnim(key, package);
  if (!model) {
    // LoadObject only reports a status, so the model has to be looked up a second time after it
    // succeeds.
    if (g_pObjLib->LoadObject(key, package) < 0) return ERR_NO_MODEL;
    model = g_pObjLib->GetObjAnim(key, package);
    if (!model) return ERR_NO_MODEL;
  }
  m_aniMgr = CAniMgr::LoadAni(model);
  if (!m_aniMgr) return ERR_NO_PLAYER;
  m_aniMgr->SetAnim(0, true, 100);
  m_aniMgr->SetTextures();
  // Has to follow LoadAni, because it asks the new player for alpha; the m_hasAlpha it sets
  // decides below whether a render item is made.
  CheckTransparency();
  // Dropped on each successful reload, since the new model may be opaque or of a type that gets no
  // item.
  delete m_renderItem;
  m_renderItem = nullptr;
  if (m_hasAlpha && HasTransparencyRecord(model->GetType())) {
    // An item of the transparent list that draws the object itself.
    m_renderItem = new (std::nothrow) gxRenderItem();
    // A failed allocation leaves the item null and Load still returns 0; the object is then just
    // without an entry for the alpha list.
    if (m_renderItem) {
      m_renderItem->m_object = this;
      m_renderItem->m_list = gxRenderGroup::LIST_ALPHA;
      m_renderItem->m_renderFlags = gxRenderItem::RF_OWN_RENDER;
    }
  }
  return 0;
}

void StaticSceneObject::Render(unsigned int) {
  Lib3D* lib = g_pLib3D;
  // These tests come before the push, so an early return leaves the matrix stack balanced.
  if (!m_aniMgr || !lib || !lib->m_crtStack) return;
  CAniObj* model = m_aniMgr->GetAniObj();
  GenericMtxStack* stack = lib->m_crtStack;
  stack->PushMatrix(&m_modelView, 0);
  stack->LoadCrtMtxInGPU();
  m_aniMgr->ClearComputedPivots();
  m_aniMgr->ComputeBasePivot();
  m_aniMgr->EvalMorphs();
  // The buffers must be sent before the mesh range is drawn and are released right after it. A
  // null model gives an empty range.
  m_aniMgr->SendBuffersToGPU(false, 0, 1);
  m_aniMgr->RenderMeshRange(0, model ? model->m_meshCount : 0, true);
  m_aniMgr->ClearBuffersFromGPU();
  stack->PopMatrix();
}

int StaticSceneObject::SetAnim(int anim, bool loop, int speed) {
  if (!m_aniMgr) return -1;
  m_aniMgr->SetAnim(anim, loop, speed);
  m_aniMgr->UpdateAnim();
  return 0;
}

int StaticSceneObject::GetNumAnims() {
  CAniObj* model = m_aniMgr ? m_aniMgr->GetAniObj() : nullptr;
  return model ? model->m_animCount : 0;
}

int StaticSceneObject::GetCrtAnim() { return m_aniMgr ? m_aniMgr->GetCrtAnim() : 0; }

void StaticSceneObject::SetFrame(float frame) {
  if (m_aniMgr) m_aniMgr->SetFrame(frame);
}

float StaticSceneObject::GetCrtFrame() { return m_aniMgr ? m_aniMgr->GetCrtFrame() : 0.0f; }

void StaticSceneObject::SetTexMap(int stage, Texture** slot) {
  if (m_aniMgr) m_aniMgr->SetTexMap(stage, slot);
}

// Runs the cheap tests first: flags, then a square in x and y, then the player's own test in
// camera space. m_visible is cleared at the top so that each early return reads as not visible.
bool StaticSceneObject::IsVisible() {
  m_visible = 0;
  CCamera* camera = RenderCamera();
  if (m_hidden || !camera || !m_aniMgr) return false;
  const Vector3d cam = camera->GetPosition();
  const float dx = cam.x - m_transform[3], dy = cam.y - m_transform[7];
  // Height is not tested. An object 20500 units away in x is culled even when its y matches the
  // camera's.
  if (dx < -kVisibleRange || dx > kVisibleRange || dy < -kVisibleRange || dy > kVisibleRange) return false;
  m_modelView.SetMult(camera->GetViewMatrix(), &m_transform);
  if (!m_aniMgr->IsVisible(&m_modelView)) return false;
  // Elements 3, 7 and 11 hold the translation, here already relative to the camera. An offset of
  // (9000, 12000, 0) gives exactly 225000000, which is not below the limit, so the animation
  // stands still.
  m_camDist2 = m_modelView[3] * m_modelView[3] + m_modelView[7] * m_modelView[7] + m_modelView[11] * m_modelView[11];
  if (m_camDist2 < kAnimateDist2) m_aniMgr->UpdateAnim();
  m_visible = 1;
  return true;
}

// Objects that are not animated must first be marked in m_candidate; animated ones skip that test.
// The two kinds then part: the player tests the animated ones, a bounding sphere the rest.
bool StaticSceneObject::IsVisible2() {
  m_visible = 0;
  Lib3D* lib = g_pLib3D;
  CCamera* camera = RenderCamera();
  if (m_hidden || !camera) return false;
  const bool animated = m_renderKind == KIND_ANIM_MTX;
  if (!m_candidate && !animated) return false;
  // With a far clip of 10000, an object of radius 500 is dropped once it is more than 10000 away
  // in x or y, while one of radius 9000 goes on to the finer test.
  const float far = lib->m_farClip;
  const Vector3d cam = camera->GetPosition();
  const float dx = cam.x - m_transform[3], dy = cam.y - m_transform[7], dz = cam.z - m_transform[11];
  // Objects as large as the view reach into it from beyond the square.
  if (m_boundingRadius < 0.8f * far && (dx < -far || dx > far || dy < -far || dy > far)) return false;
  if (animated) {
    if (!m_aniMgr) return false;
    m_modelView.SetMult(camera->GetViewMatrix(), &m_transform);
    // Posed before the test, so that visibility is judged on the current frame; IsVisible does it
    // the other way round.
    m_aniMgr->UpdateAnim();
    if (!m_aniMgr->IsVisible(&m_modelView)) return false;
  } else {
    Vector3d centre;
    camera->GetViewMatrix()->TransformVector(&centre.x, &m_position.x);
    if (!lib->SphereInFrustum(centre, m_boundingRadius)) return false;
  }
  // Taken from the world offsets because m_modelView is not refreshed for objects that are not
  // animated.
  m_camDist2 = dx * dx + dy * dy + dz * dz;
  m_visible = 1;
  return true;
}

bool StaticSceneObject::RayIntersect(Vector3d* start, Vector3d* direction, Vector3d* hit, float* distance,
                                     Texture** texture, float* u, float* v) {
  if (!start || !direction || !hit || !m_aniMgr) return false;
  CAniObj* model = m_aniMgr->GetAniObj();
  if (!model) return false;
  const CMatrix* inverse = m_transform.Inverse();
  // Both end points are transformed and then subtracted, which cancels the translation. For an
  // unrotated object at x = 100, a ray from 90 with direction 20 runs locally from -10 to 10,
  // direction 20 again.
  const Vector3d end = *start + *direction;
  Vector3d localStart, localEnd;
  inverse->TransformVector(&localStart.x, &start->x);
  inverse->TransformVector(&localEnd.x, &end.x);
  Vector3d localDir = localEnd - localStart;
  bool found = false;
  Vector3d bestHit;
  float bestDist = 0, bestU = 0, bestV = 0;
  Texture* bestTex = nullptr;
  for (int mesh = model->m_meshCount - 1; mesh >= 0; --mesh) {
    // Fresh copies for each mesh, as the test takes them by pointer and could change them for the
    // next one.
    Vector3d h, s = localStart, d = localDir;
    float dist = 0, hu = 0, hv = 0;
    Texture* tex = nullptr;
    if (!m_aniMgr->RayIntersect(mesh, &s, &d, &h, &dist, &tex, &hu, &hv)) continue;
    // On equal distances the mesh tested first wins, which is the one with the higher index.
    if (found && dist >= bestDist) continue;
    found = true;
    bestHit = h;
    bestDist = dist;
    bestTex = tex;
    bestU = hu;
    bestV = hv;
  }
  if (!found) return false;
  // Only the hit point goes back to world space; the distance is passed on as the local mesh test
  // gave it.
  m_transform.TransformVector(&hit->x, &bestHit.x);
  if (distance) *distance = bestDist;
  if (texture) *texture = bestTex;
  if (u) *u = bestU;
  if (v) *v = bestV;
  return true;
}

void StaticSceneObject::CheckTransparency() { m_hasAlpha = m_aniMgr && m_aniMgr->HasAlpha() ? 1 : 0; }

void StaticSceneObject::OnBodyCollided(int, float) {}

bool StaticSceneObject::HasAnimatedModel() {
  CAniObj* model = m_aniMgr ? m_aniMgr->GetAniObj() : nullptr;
  const int type = model ? model->GetType() : -1;
  return type == CAniObj::TYPE_ANIM || type == CAniObj::TYPE_ANIM_V2;
}

// Tries the most exact source first: the player's box, then the vertices of a display-list model,
// then a cube around the bounding sphere. The identity rotation is set before any return.
bool StaticSceneObject::GetCollisionBox(Vector3d& min, Vector3d& max, Quat& rotation) const {
  rotation = Quat(0.0f, 0.0f, 0.0f, 1.0f);
  CAniObj* model = m_aniMgr ? m_aniMgr->GetAniObj() : nullptr;
  if (!model) return false;
  if (m_aniMgr->ComputeBoundingBox(&min.x, &max.x)) return true;
  if (model->GetType() == CAniObj::TYPE_DLIST) {
    const CAniObjDLists* mesh = static_cast<const CAniObjDLists*>(model);
    if (mesh->m_positions && mesh->m_numPositions > 0) {
      // Seeded from the first vertex and not from zero, which would pull the origin in: x values 5
      // and 9 must give 5..9, not 0..9.
      min = max = Vector3d(mesh->m_positions[0], mesh->m_positions[1], mesh->m_positions[2]);
      for (int i = 1; i < mesh->m_numPositions; ++i) {
        const float* p = mesh->m_positions + 3 * i;
        min = Vector3d(p[0] < min.x ? p[0] : min.x, p[1] < min.y ? p[1] : min.y, p[2] < min.z ? p[2] : min.z);
        max = Vector3d(p[0] > max.x ? p[0] : max.x, p[1] > max.y ? p[1] : max.y, p[2] > max.z ? p[2] : max.z);
      }
      return true;
    }
  }
  const float* c = model->GetBoundingCenter();
  const float r = model->GetBoundingRadius();
  if (!c) return false;
  // A centre of 2 with radius 3 gives -1..5 on that axis.
  min = Vector3d(c[0] - r, c[1] - r, c[2] - r);
  max = Vector3d(c[0] + r, c[1] + r, c[2] + r);
  return true;
}

void StaticSceneObject::ShiftUV(float u, float v) {
  m_shiftU = Clamp1(u);
  m_shiftV = Clamp1(v);
  // A zero pair is stored but raises no flag, neither here nor on the scene.
  if (m_shiftU == 0 && m_shiftV == 0) return;
  m_shiftUV = 1;
  Scene* scene = g_pMainGameClass ? g_pMainGameClass->m_scene : nullptr;
  if (scene) scene->m_objectsShiftUV = true;
}
