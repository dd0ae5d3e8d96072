// More of a race on the demo level (support/DemoLevelRace.h loads it) for tests and
// benchmarks of what is drawn over it: the demo content built once per process, the
// interface's sprites, racers placed on the road as physics cars, and the level drawn from
// a point of the road. (Header-only, like the demo content it runs on.)
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "CSingleton.h"
#include "Lib3D/Camera.h"
#include "Lib3D/GameCameras/CGameCamera.h"
#include "Lib3D/Lib3D.h"
#include "Physics/CCar.h"
#include "Physics/FixedMath.h"
#include "Physics/Map.h"
#include "Scene/Scene.h"
#include "Scene/StaticSceneObject.h"
#include "SpriteManager.h"
#include "support/DemoContent.h"
#include "support/DemoLevelRace.h"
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

// The in-race interface's sprites of the general package: 3 (the minimap's dots) and 6 (the
// speed stripe); false when they do not load.
inline bool LoadInterfaceSprites() {
  SpriteManager* sprites = CSingleton<SpriteManager>::GetInstance();
  sprites->SetSpriteNeeded(3, true, 0);
  sprites->SetSpriteNeeded(6, true, 0);
  return sprites->Package_RefreshSprites(0, false) == 0;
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

// The drawing point of a physics position `lift` units up.
inline Vector3d DrawingPoint(const Vector4s& p, float lift) {
  return Vector3d(static_cast<float>(-p.x), static_cast<float>(p.z), static_cast<float>(p.y) + lift);
}

// The physics point of a drawing point.
inline Vector4s PhysicsPoint(const Vector3d& d) {
  return Vector4s(static_cast<int>(-d.x), static_cast<int>(d.z), static_cast<int>(d.y));
}

// Begins a frame and draws the level (sky box, then the render groups after the draw-order
// sort) from where the render camera stands, culled from where the race camera stands.
inline void DrawDemoLevelFromCamera(Scene* scene) {
  scene->SortObjectsDrawOrder();
  g_pLib3D->BeginRendering();
  if (StaticSceneObject* sky = scene->m_skyBox) {
    const Vector3d at = g_pLib3D->m_camera->GetPosition();
    sky->SetTranslation(at.x, at.y, at.z);
    if (sky->IsVisible()) sky->Render(0);
  }
  scene->m_renderGroup.OrderRenderGroups(scene->m_staticObjects, scene->m_staticObjectCount);
  for (int list = 0; list < gxRenderGroup::kNumLists; ++list) scene->m_renderGroup.RenderGroups(list, true);
  Scene::ResetGPUBuffers();
}

// The render camera at `eye` looking at `target`, both in drawing coordinates, with the
// race camera standing there.
inline void PlaceDemoCameras(Scene* scene, const Vector3d& eye, const Vector3d& target) {
  CCamera* camera = g_pLib3D->m_camera;
  camera->setPos(eye.x, eye.y, eye.z, IPARAM::kImmediate, 0);
  camera->update();
  camera->LookAt(target.x, target.y, target.z);
  camera->update();
  scene->m_camera->m_pos = PhysicsPoint(eye);
}

// The level drawn from `eye` looking at `target` (PlaceDemoCameras, then
// DrawDemoLevelFromCamera).
inline void DrawDemoLevel(Scene* scene, const Vector3d& eye, const Vector3d& target) {
  PlaceDemoCameras(scene, eye, target);
  DrawDemoLevelFromCamera(scene);
}

}  // namespace kvtest
