// The demo level as a race loads it, for tests and benchmarks that run the scene on the demo
// content: the race loading's steps with a scene whose scripts and cars answer 0 (their
// steps are not there yet), racers placed on the road as physics cars, and the level drawn
// from a point of the road. (Header-only, like the demo content it runs on.)
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "CSingleton.h"
#include "Game.h"
#include "Lib3D/Camera.h"
#include "Lib3D/GameCameras/CGameCamera.h"
#include "Lib3D/Lib3D.h"
#include "Lib3D/TexturesLibrary.h"
#include "Physics/CCar.h"
#include "Physics/FixedMath.h"
#include "Physics/Map.h"
#include "Scene/Scene.h"
#include "Scene/StaticSceneObject.h"
#include "SpriteManager.h"
#include "support/DemoContent.h"
#include "support/TestDirs.h"

namespace kvtest {

// The demo content of this process (built on first use), or empty when it cannot be.
inline const std::string& SharedDemoContent() {
  static const std::string dir = [] {
    if (!HaveContentTool()) return std::string();
    const std::string d = MakeTempDir("kvdemorace");
    return BuildDemoContent(d) == 0 ? d : std::string();
  }();
  return dir;
}

// The level scripts and the cars are not there yet: their steps answer 0.
class DemoRaceScene : public Scene {
 public:
  int LoadSceneScripts(int scene) override {
    m_mapOffsets = m_game ? m_game->GetSceneMapOffsets(scene) : nullptr;
    return 0;
  }
  int RunStartupSceneScript() override { return 0; }
  int LoadCars(int) override { return 0; }
};

// Loads scene 1 of the demo as the race loading does, into `scene` (which becomes the
// Game's), with the level's textures (the demo's texture streams 100-105) and the
// interface's sprites 3 and 6: -1 when every step succeeded, else the step that failed.
inline int LoadDemoLevel(Game* game, DemoRaceScene* scene) {
  game->m_sceneNumber = 1;
  game->m_raceType = 1;
  game->m_careerRace = 0;
  int count = 0;
  for (int step = 0; step < 33; ++step)
    if (game->LoadGame(step, 200, count, 0, 0) != 0) return step;
  // Step 33 with the double in place of the Game's new scene.
  delete game->m_scene;
  game->m_scene = scene;
  scene->InitCarModels();
  if (scene->LoadSceneScripts(1) != 0) return 33;
  for (int step = 34; step <= 56; ++step)
    if (game->LoadGame(step, 200, count, 0, 0) != 0) return step;
  SpriteManager* sprites = CSingleton<SpriteManager>::GetInstance();
  sprites->SetSpriteNeeded(3, true, 0);
  sprites->SetSpriteNeeded(6, true, 0);
  if (sprites->Package_RefreshSprites(0, false) != 0) return 57;
  for (unsigned short id = 100; id <= 105; ++id) g_pTexLib->SetTexFlags(id, 1, 0);
  if (g_pTexLib->RefreshRange(0, g_pTexLib->GetSlotCount(0) - 1, 0, false) != 0) return 58;
  int last = 60;
  return game->LoadGame(last, 61, count, 0, 0) == 0 ? -1 : 60;
}

// A racer of the slot (owned by `cars`) on a section of the road, `side` units toward
// point 8, facing along the road.
inline CCar* PlaceDemoCar(Scene* scene, std::vector<std::unique_ptr<CCar>>& cars, int slot, int section, int side = 0) {
  cars.push_back(std::make_unique<CCar>(slot));
  CCar* car = cars.back().get();
  const RoadStruct& road = scene->m_map->m_roadData;
  const Vector4s& c = road.GetSection(section).m_points[4];
  const Vector4s& edge = road.GetSection(section).m_points[8];
  const Vector4s& next = road.GetNextSection(section, 1).m_points[4];
  const int len = (edge - c).Length();
  car->m_pos = c + (edge - c) * side / (len > 0 ? len : 1);
  car->SetRotation(Vector4s(0, (Lib3D_NameSpace::GetYOrient(c, next) + 1024) & 2047, 0));
  scene->m_cars[slot] = car;
  return car;
}

// Begins a frame and draws the level (sky box, then the render groups after the draw-order
// sort) from `eye` looking at `target`, both in drawing coordinates; the race camera stands
// at the physics point `physicsEye`.
inline void DrawDemoLevel(Scene* scene, const Vector3d& eye, const Vector3d& target, const Vector4s& physicsEye) {
  CCamera* camera = g_pLib3D->m_camera;
  camera->setPos(eye.x, eye.y, eye.z, IPARAM::kImmediate, 0);
  camera->update();
  camera->LookAt(target.x, target.y, target.z);
  camera->update();
  scene->m_camera->m_position = physicsEye;
  scene->SortObjectsDrawOrder();
  g_pLib3D->BeginRendering();
  if (StaticSceneObject* sky = scene->m_skyBox) {
    const Vector3d at = camera->GetPosition();
    sky->SetTranslation(at.x, at.y, at.z);
    if (sky->IsVisible()) sky->Render(0);
  }
  scene->m_renderGroup.OrderRenderGroups(scene->m_staticObjects, scene->m_staticObjectCount);
  for (int list = 0; list < gxRenderGroup::kNumLists; ++list) scene->m_renderGroup.RenderGroups(list, true);
  Scene::ResetGPUBuffers();
}

// The drawing point of a physics position `lift` units up.
inline Vector3d DrawingPoint(const Vector4s& p, float lift) {
  return Vector3d(static_cast<float>(-p.x), static_cast<float>(p.z), static_cast<float>(p.y) + lift);
}

}  // namespace kvtest
