// Game's race loading: the loading steps of a race, its restart in place and the scene
// sprites of another package.
#include <new>

#include "Game.h"
#include "PointsSystem/PointSystem.h"
#include "Scene/Scene.h"

int Game::ReloadGame() {
  StartRecordRace();
  if (m_pointSystem) m_pointSystem->ClearEvents();
  if (!m_scene) return -213;
  m_scene->ResetScene();
  return m_scene->RunStartupSceneScript() < 0 ? -213 : 0;
}
