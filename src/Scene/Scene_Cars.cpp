// What the cars read and call of the scene. The weather is not built yet: it answers as a
// scene without rain. (The police spawner is the grid's, the race-over test the standings'.)
#include "Game.h"
#include "Physics/CCar.h"
#include "Physics/CTrafficCar.h"
#include "Scene/CWeatherManager.h"
#include "Scene/Scene.h"

void Scene::SetCarList(int racerCount, int policeCount) {
  if (racerCount < 0) racerCount = 0;
  if (racerCount > kRacerSlots) racerCount = kRacerSlots;
  if (policeCount < 0) policeCount = 0;
  if (policeCount > kCarSlots - kRacerSlots) policeCount = kCarSlots - kRacerSlots;
  m_racerCount = racerCount;
  m_carList.Set(m_cars, racerCount, m_cars + kRacerSlots, policeCount);
}

bool Scene::IsRainActiveOnLevel() { return false; }

// No input of the game sends the key that asks for it.
void Scene::Debug_ToggleRain() {
  if (!m_weather) return;
  const int rate = m_game && m_game->m_stepsPerSecond > 0 ? m_game->m_stepsPerSecond : 25;
  if (m_weather->IsActive()) {
    m_weather->Disable(11 * rate);
  } else {
    m_weather->SetWeatherType(1);
    m_weather->Enable(9999999, 0);
  }
}
