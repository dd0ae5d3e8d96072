#include "Scene/CWeatherManager.h"

void CWeatherManager::Init(int drops, int decals, int delay, int wind) {
  m_drops = drops;
  m_decals = decals;
  m_delay = delay;
  m_wind = wind;
}

void CWeatherManager::SetWeatherType(int type) { m_type = type; }

// Not built yet: nothing falls.
void CWeatherManager::Enable(int, int) {}
void CWeatherManager::Disable(int) {}
