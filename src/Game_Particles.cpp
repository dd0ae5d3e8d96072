// The game's side of what particles, mesh particles and trails ask of it (Lib3D/Lib3DGame.h).
#include "Game.h"
#include "Lib3D/Lib3DGame.h"
#include "Physics/CCar.h"
#include "Scene/Scene.h"

namespace Lib3DGame {

int GameTimeMs() { return g_pMainGameClass ? g_pMainGameClass->m_gameTime : 0; }

bool IsStateActive(int id) { return g_pMainGameClass && g_pMainGameClass->IsStateActive(id) != 0; }

bool PlayerCarAirborne() {
  const Game* game = g_pMainGameClass;
  const CCar* car = game && game->m_scene ? game->m_scene->GetPlayerCar() : nullptr;
  return car && (car->m_flags & CCar::FLAG_AIRBORNE) != 0;
}

CParticlePool* RaceParticlePool() {
  const Game* game = g_pMainGameClass;
  return game && game->m_scene ? game->m_scene->m_particlePool : nullptr;
}

}  // namespace Lib3DGame
