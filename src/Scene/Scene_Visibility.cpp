// What the frame may see of the level: the candidates of the camera's section from the
// precomputed lists, each object's own culling, and the lookups of level objects.
#include "Game.h"
#include "Lib3D/GameCameras/CGameCamera.h"
#include "Lib3D/Lib3D.h"
#include "Physics/CCar.h"
#include "Physics/CollideCar.h"
#include "Physics/Map.h"
#include "Scene/Scene.h"
#include "Scene/StaticSceneObject.h"

namespace {

constexpr float kFarClip = 20000.0f;

}  // namespace

// Empties both draw lists, flags the candidates, then runs IsVisible2 on each object. Until that
// pass is over, RayIntersect finds list 0 empty and reports no hit.
void Scene::SortObjectsDrawOrder() {
  // 1.
  m_drawLists[0].Clear();
  m_drawLists[1].Clear();
  if (!m_staticObjects) return;
  // 2. A camera section beyond the lists, or no lists at all, makes every object a candidate.
  const int s = m_precomputedVisibility ? GetCurrentVisibilitySection() : -1;
  const bool listed = m_precomputedVisibility && m_visCounts && m_visLists && s >= 0 && s < m_visSectionCount;
  // Rewrites the flag on each object, so nothing carries over from the last call; with lists in
  // use all start at 0 and only listed ones are raised.
  for (int i = 0; i < m_staticObjectCount; ++i)
    if (m_staticObjects[i]) m_staticObjects[i]->m_candidate = listed ? 0 : 1;
  if (listed) {
    for (int j = 0; j < m_visCounts[s]; ++j) {
      const int i = m_visLists[s][j];
      // List entries are indices into m_staticObjects. Bad or empty ones are skipped, and a
      // duplicate just sets the flag again.
      if (i >= 0 && i < m_staticObjectCount && m_staticObjects[i]) m_staticObjects[i]->m_candidate = 1;
    }
  }
  // 3.
  Lib3D* lib = g_pLib3D;
  if (!lib) return;
  for (int i = 0; i < m_staticObjectCount; ++i) {
    StaticSceneObject* o = m_staticObjects[i];
    if (!o) continue;
    const bool reflection =
        o->m_renderKind == StaticSceneObject::KIND_REFLECTION_ADD || o->m_renderKind == StaticSceneObject::KIND_REFLECTION_BLEND;
    lib->m_farClip = reflection ? g_far_clip_reflection() : kFarClip;
    if (o->IsVisible2()) lib->m_farClip = kFarClip;
  }
  // An object that fails the test leaves its own far clip behind, so a reflection at the end of
  // the array would otherwise pass its distance on to later code.
  lib->m_farClip = kFarClip;
}

// Returns 0 when there is no map, camera or road, which callers cannot tell from the real section
// 0.
int Scene::GetCurrentVisibilitySection() {
  if (!m_map || !m_camera) return 0;
  const RoadStruct& road = m_map->m_roadData;
  if (road.m_sectionCount < 1) return 0;
  CCar* car = GetPlayerCar();
  if (!car) return m_map->GetRoadSectionForPosition(m_camera->m_pos, 0, true);
  // Tracked from section 0, the car's own sections untouched.
  const int keep[3] = {car->m_section, car->m_prevSection, car->m_nextSection};
  car->m_section = 0;
  car->m_prevSection = road.GetPrevSectionIndex(0, 1);
  car->m_nextSection = road.GetNextSectionIndex(0, 1);
  int section = 0;
  CCollideCar::UpdateSection(*car, road, m_camera->m_pos, section, false);
  // The player's car is only borrowed for the search; a return added above this point would leave
  // it with the wrong sections.
  car->m_section = keep[0];
  car->m_prevSection = keep[1];
  car->m_nextSection = keep[2];
  return section;
}

StaticSceneObject* Scene::GetObjectById(int id) {
  for (int i = 0; i < m_staticObjectCount && m_staticObjects; ++i)
    if (m_staticObjects[i] && m_staticObjects[i]->m_sceneIndex == id) return m_staticObjects[i];
  return nullptr;
}

// Compares only the low 16 bits of m_ids: 0x00030012 matches model 18. The first match in array
// order wins.
StaticSceneObject* Scene::GetObjectByType(int model) {
  for (int i = 0; i < m_staticObjectCount && m_staticObjects; ++i)
    if (m_staticObjects[i] && static_cast<int>(m_staticObjects[i]->m_ids & 0xFFFF) == model) return m_staticObjects[i];
  return nullptr;
}

// Returns 1 with the nearest hit in draw list 0, or 0 with every output left unwritten.
int Scene::RayIntersect(Vector3d* from, Vector3d* to, Vector3d* hit, StaticSceneObject** object, Texture** texture,
                        float* u, float* v) {
  if (!from || !to || !hit || !m_drawLists[0].m_head) return 0;
  Vector3d direction = *to - *from;
  bool found = false;
  float best = 0, bestU = 0, bestV = 0;
  Vector3d bestHit;
  StaticSceneObject* bestObject = nullptr;
  Texture* bestTexture = nullptr;
  for (StaticSceneObject* o = m_drawLists[0].m_head; o; o = o->m_next) {
    // Fresh copies for each object, since the callee gets pointers it could write through.
    Vector3d h, start = *from, dir = direction;
    float dist = 0, hu = 0, hv = 0;
    Texture* tex = nullptr;
    if (!o->RayIntersect(&start, &dir, &h, &dist, &tex, &hu, &hv)) continue;
    // Since best starts at 0, found lets the first hit in. Ties keep the earlier object: of
    // distances 30, 12, 12 the second stays.
    if (found && dist >= best) continue;
    found = true;
    best = dist;
    bestHit = h;
    bestObject = o;
    bestTexture = tex;
    bestU = hu;
    bestV = hv;
  }
  if (!found) return 0;
  *hit = bestHit;
  if (object) *object = bestObject;
  if (texture) *texture = bestTexture;
  if (u) *u = bestU;
  if (v) *v = bestV;
  return 1;
}
