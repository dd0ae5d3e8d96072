// What the scene objects and power-ups read and call of the scene: the player's drawable
// car and the power-ups' transparency items. (The removal of spawned objects is with the
// spawned objects, Scene_Collisions.cpp.)
#include "Physics/Map.h"
#include "Scene/PowerUp.h"
#include "Scene/Scene.h"

CarSceneObject* Scene::GetPlayerCarObject() const {
  if (!m_map) return nullptr;
  const int i = m_map->m_playerCarIndex;
  return i >= 0 && i < kRacerSlots ? m_racerObjects[i] : nullptr;
}

void Scene::RenderPowerups() {
  for (int i = 0; i < m_powerupCount && m_powerups; ++i) {
    CPowerup* p = m_powerups[i];
    if (p && p->m_available && p->m_renderItem) m_renderGroup.InsertItem(p->m_renderItem);
  }
}
