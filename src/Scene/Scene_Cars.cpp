// What the cars read and call of the scene. (The police spawner is the grid's, the race-over
// test the standings', the wet-road test the race render's.)
#include "Game.h"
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
