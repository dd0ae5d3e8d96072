// What the cars read and call of the scene. The scene's own parts (the police spawner, the
// weather) are not built yet: these answer as a scene with none of them.
#include "Physics/CCar.h"
#include "Physics/CTrafficCar.h"
#include "Scene/Scene.h"

void Scene::SetCarList(int racerCount, int policeCount) {
  if (racerCount < 0) racerCount = 0;
  if (racerCount > kRacerSlots) racerCount = kRacerSlots;
  if (policeCount < 0) policeCount = 0;
  if (policeCount > kCarSlots - kRacerSlots) policeCount = kCarSlots - kRacerSlots;
  m_racerCount = racerCount;
  m_carList.Set(m_cars, racerCount, m_cars + kRacerSlots, policeCount);
}

void Scene::SpawnCopBehind(CCar*, int, int, int) {}
int Scene::GetActiveCopsByType(int) { return 0; }
bool Scene::IsRaceOver() { return m_raceOver != 0; }
bool Scene::IsRainActiveOnLevel() { return false; }
