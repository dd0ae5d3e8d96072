// What the scene objects and power-ups read and call of the scene: the player's drawable
// car (the power-ups' drawing is the race render's). (The removal of spawned objects is with the
// spawned objects, Scene_Collisions.cpp.)
#include "Physics/Map.h"
#include "Scene/Scene.h"

CarSceneObject* Scene::GetPlayerCarObject() const {
  if (!m_map) return nullptr;
  const int i = m_map->m_playerCarIndex;
  return i >= 0 && i < kRacerSlots ? m_racerObjects[i] : nullptr;
}
