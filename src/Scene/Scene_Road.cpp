/*
 * Keeps the road map together with one visited byte for each of its sections, so both are replaced
 * and freed as a pair; the scene owns the map handed to it.
 */
#include <cstring>
#include <new>

#include "Physics/CCar.h"
#include "Physics/Map.h"
#include "Scene/Scene.h"

void Scene::SetRoadMap(CMap* map) {
  FreeRoadMap();
  m_map = map;
  if (!map) return;
  const int count = map->m_roadData.m_sectionCount;
  if (count > 0) {
    m_playerVisited = new (std::nothrow) uint8_t[count]();
    // After a failed allocation the count stays 0 and no section counts as visited.
    if (m_playerVisited) m_playerVisitedCount = count;
  }
}

void Scene::FreeRoadMap() {
  delete m_map;
  m_map = nullptr;
  delete[] m_playerVisited;
  m_playerVisited = nullptr;
  m_playerVisitedCount = 0;
}

bool Scene::IsSectionVisitedByPlayer(int section) const {
  return section >= 0 && section < m_playerVisitedCount && m_playerVisited[section] != 0;
}

void Scene::MarkSectionVisitedByPlayer(int section) {
  if (section >= 0 && section < m_playerVisitedCount) m_playerVisited[section] = 1;
}
