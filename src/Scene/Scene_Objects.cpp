// What the scene objects and power-ups read and call of the scene. The spawned objects are
// not kept yet: removing one answers as a scene without it.
#include "Physics/Map.h"
#include "Scene/Scene.h"

CarSceneObject* Scene::GetPlayerCarObject() const {
  if (!m_map) return nullptr;
  const int i = m_map->m_playerCarIndex;
  return i >= 0 && i < kRacerSlots ? m_racerObjects[i] : nullptr;
}

int Scene::DestroyAnimatedObject(StaticSceneObject*) { return 0; }
