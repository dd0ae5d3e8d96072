// The demo level loaded by the race loading's steps 0 to 56 and its last step, the level
// scripts and cars answered by the scene double until they exist, and a camera 3 m above the
// road's start looking along it.
#pragma once
#include <gtest/gtest.h>

#include "Game.h"
#include "Lib3D/Camera.h"
#include "Lib3D/GameCameras/CGameCamera.h"
#include "Lib3D/Lib3D.h"
#include "Lib3D/TexturesLibrary.h"
#include "Physics/CCar.h"
#include "Physics/Map.h"
#include "Scene/Scene.h"
#include "Scene/StaticSceneObject.h"

namespace kvtest {

// The level scripts and the cars are not there yet: their steps answer 0.
class LevelDoubleScene : public Scene {
 public:
  int LoadSceneScripts(int scene) override {
    m_mapOffsets = m_game ? m_game->GetSceneMapOffsets(scene) : nullptr;
    return 0;
  }
  int RunStartupSceneScript() override { return 0; }
  int LoadCars(int) override { return 0; }
};

// Runs the loading with `scene` (a LevelDoubleScene) standing in for the Game's new scene.
inline ::testing::AssertionResult LoadDemoLevel(Game* game, Scene* scene) {
  game->m_sceneNumber = 1;
  game->m_careerRace = 0;
  int count = 0;
  for (int step = 0; step < 33; ++step)
    if (game->LoadGame(step, 200, count, 0, 0) != 0) return ::testing::AssertionFailure() << "step " << step;
  delete game->m_scene;
  game->m_scene = scene;
  scene->InitCarModels();
  if (scene->LoadSceneScripts(1) != 0) return ::testing::AssertionFailure() << "the scripts";
  for (int step = 34; step <= 56; ++step)
    if (game->LoadGame(step, 200, count, 0, 0) != 0) return ::testing::AssertionFailure() << "step " << step;
  // The level's textures (the demo's texture streams 100-105), then the last step.
  for (unsigned short id = 100; id <= 105; ++id) g_pTexLib->SetTexFlags(id, 1, 0);
  if (g_pTexLib->RefreshRange(0, g_pTexLib->GetSlotCount(0) - 1, 0, false) != 0)
    return ::testing::AssertionFailure() << "the textures";
  int last = 60;
  if (game->LoadGame(last, 61, count, 0, 0) != 0) return ::testing::AssertionFailure() << "the last step";
  return ::testing::AssertionSuccess();
}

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
  scene->m_camera->m_position = a;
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
