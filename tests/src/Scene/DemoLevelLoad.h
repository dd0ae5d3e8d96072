// The demo level (support/DemoLevelRace.h) seen from a camera 3 m above the road's start
// looking along it, its 3D passes, and the player's and a police car as the interface's
// pictures show them.
#pragma once
#include "Game.h"
#include "Lib3D/Camera.h"
#include "Lib3D/GameCameras/CGameCamera.h"
#include "Lib3D/Lib3D.h"
#include "Lib3D/TexturesLibrary.h"
#include "Physics/CCar.h"
#include "Physics/Map.h"
#include "Scene/Scene.h"
#include "Scene/StaticSceneObject.h"
#include "support/DemoLevelRace.h"

namespace kvtest {

// The camera 3 m above the start line, looking along the road; the scene's culling for it.
inline void LookAlongTheRoad(Scene* scene) {
  const RoadStruct& road = scene->m_map->m_roadData;
  const Vector4s& a = road.m_sections[0].m_points[4];
  const Vector4s& b = road.m_sections[6].m_points[4];
  CCamera* camera = g_pLib3D->m_camera;
  camera->setPos(static_cast<float>(-a.x), static_cast<float>(a.z), static_cast<float>(a.y) + 192.0f, IPARAM::kImmediate, 0);
  camera->update();
  camera->LookAt(static_cast<float>(-b.x), static_cast<float>(b.z), static_cast<float>(b.y) + 120.0f);
  camera->update();
  scene->m_camera->m_pos = a;
  scene->SortObjectsDrawOrder();
}

// The level's 3D passes: the sky box and the render groups (call inside a frame).
inline void DrawLevel(Scene* scene) {
  StaticSceneObject* sky = scene->m_skyBox;
  const Vector3d eye = g_pLib3D->m_camera->GetPosition();
  if (sky) {
    sky->SetTranslation(eye.x, eye.y, eye.z);
    if (sky->IsVisible()) sky->Render(0);
  }
  scene->m_renderGroup.OrderRenderGroups(scene->m_staticObjects, scene->m_staticObjectCount);
  for (int list = 0; list < gxRenderGroup::kNumLists; ++list) scene->m_renderGroup.RenderGroups(list, true);
  Scene::ResetGPUBuffers();
}

// The player's car as the interface's pictures show it: second, on its second lap at 170
// units a step in fourth gear, nitro 65 of 100, at crime level 2, heading along +z.
inline CCar* PutRacingPlayer(Scene* scene) {
  auto* car = new CCar(0);
  car->m_flags |= CarFlag::kHuman;
  car->m_forward = Vector4s(0, 0, 4096);
  car->m_crimeLevel = 2;
  car->m_rank = 2;
  car->m_lapsDone = 1;
  car->m_speed = 170;
  car->m_engineRevs = 6200;
  car->m_gear = 4;
  car->m_nitroCapacity = 100;
  car->m_nitro = 65;
  const int slot = scene->m_map ? scene->m_map->m_playerCarIndex : 0;
  delete scene->m_cars[slot];
  scene->m_cars[slot] = car;
  scene->m_racerCount = 6;
  return car;
}

// A police car chasing the player from behind on the left, in the first police slot.
inline CCar* PutPoliceBehind(Scene* scene, const CCar& player) {
  auto* cop = new CCar(Scene::kRacerSlots);
  cop->m_isPolice = true;
  cop->m_pos = Vector4s(player.m_pos.x - 3000, player.m_pos.y, player.m_pos.z - 9000);
  delete scene->m_cars[Scene::kRacerSlots];
  scene->m_cars[Scene::kRacerSlots] = cop;
  return cop;
}

}  // namespace kvtest
