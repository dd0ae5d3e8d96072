// The demo level as the interface's tests and benchmark see it (support/DemoRace.h draws
// it): the cameras 3 m above the road's start looking along it, and the player's and a
// police car as the interface's pictures show them.
#pragma once
#include "Physics/CCar.h"
#include "Physics/FixedMath.h"
#include "Physics/Map.h"
#include "Scene/Scene.h"
#include "support/DemoRace.h"

namespace kvtest {

// The cameras 3 m above the start line, looking along the road; the scene's culling for it.
inline void LookAlongTheRoad(Scene* scene) {
  const RoadStruct& road = scene->m_map->m_roadData;
  PlaceDemoCameras(scene, DrawingPoint(road.m_sections[0].m_points[4], 192.0f),
                   DrawingPoint(road.m_sections[6].m_points[4], 120.0f));
  scene->SortObjectsDrawOrder();
}

// The player's car as the interface's pictures show it: second, on its second lap at 170
// units a step in fourth gear, nitro 65 of 100, at crime level 2, heading along +z; on the
// start line facing along the road when the scene has one.
inline CCar* PutRacingPlayer(Scene* scene) {
  auto* car = new CCar(0);
  if (scene->m_map && scene->m_map->m_roadData.m_sectionCount > 1) {
    const RoadStruct& road = scene->m_map->m_roadData;
    const Vector4s& c = road.m_sections[0].m_points[4];
    car->m_pos = c;
    car->SetRotation(Vector4s(0, (Lib3D_NameSpace::GetYOrient(c, road.m_sections[1].m_points[4]) + 1024) & 2047, 0));
  }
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
