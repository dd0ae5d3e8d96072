#include "Scene/StaticSceneObject.h"

#include <new>

#include "Lib3D/Animation/CAniObj.h"
#include "Lib3D/Camera.h"
#include "Lib3D/Lib3D.h"
#include "Lib3D/ObjectsLibrary.h"
#include "Lib3D/gxRenderGroup.h"

StaticSceneObject::StaticSceneObject(int modelId, int sceneId)
    : m_renderKind(0),
      m_sceneIndex(-1),
      m_visible(0),
      m_camDist2(0),
      m_boundingRadius(0),
      m_ids(static_cast<uint32_t>(modelId & 0xFFFF) | static_cast<uint32_t>(sceneId & 0xFFFF) << 16),
      m_renderItem(nullptr) {}

StaticSceneObject::~StaticSceneObject() { delete m_renderItem; }

void StaticSceneObject::Render(unsigned int) {}

int StaticSceneObject::Load(int id, int package) {
  m_ids = (m_ids & 0xFFFF0000u) | static_cast<uint32_t>(id & 0xFFFF);
  m_package = package;
  if (!g_pObjLib) return -101;
  const unsigned short key = static_cast<unsigned short>(id);
  CAniObj* obj = g_pObjLib->GetObjAnim(key, package);
  if (!obj) {
    g_pObjLib->LoadObject(key, package);
    obj = g_pObjLib->GetObjAnim(key, package);
  }
  if (!obj) return -101;
  CAniMgr* mgr = CAniMgr::LoadAni(obj);
  if (!mgr) return -105;
  delete m_aniMgr;
  m_aniMgr = mgr;
  m_aniMgr->SetAnim(0, true, 100);
  m_boundingRadius = obj->GetBoundingRadius();
  return 0;
}

int StaticSceneObject::IsVisible() {
  m_visible = 0;
  Lib3D* lib = g_pLib3D;
  if (!lib || !lib->m_camera) return 0;
  const Vector3d d = m_position - lib->m_camera->GetPosition();
  m_camDist2 = d.LengthSq();
  Vector3d v;
  lib->m_camera->GetViewMatrix()->TransformVector(&v.x, &m_position.x);
  m_visible = lib->SphereInFrustum(v, m_boundingRadius) ? 1 : 0;
  return m_visible;
}
