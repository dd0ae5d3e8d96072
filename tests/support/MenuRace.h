// A race under the menus: on a menu harness started with the demo's tables, the demo level
// loaded with its grid (racers, police, the race camera), the interface's sprites, a player
// who has seen the interface tutorials, the in-race state pushed and the race past its
// countdown in camera view 5. Requires the headless GL context. (Header-only.)
#pragma once
#include <gtest/gtest.h>

#include "CGameSettings.h"
#include "GameStates/GS_Run.h"
#include "Lib3D/GameCameras/CGameCamera.h"
#include "support/DemoLevelRace.h"
#include "support/DemoRace.h"
#include "support/MenuHarness.h"

namespace kvtest {

// The scene (the Game's) and the in-race state, or null with the failing step reported.
inline CarsDoubleScene* StartMenuRace(MenuHarness& menu, GS_Run** run) {
  Game* game = menu.game();
  if (!game) return nullptr;
  game->m_opponentCount = 7;
  CarsDoubleScene* scene = LoadDemoLevel(game, 33, nullptr, true);
  if (!scene) return nullptr;
  if (!LoadInterfaceSprites() || !FinishDemoLevel(game)) {
    ADD_FAILURE() << "the race's sprites or textures did not load";
    return nullptr;
  }
  CGameSettings* profile = Profile();
  for (int id = 3137; id <= 3171; id += 2) profile->markTutorialAsSeen(id);
  profile->SetIngameCameraView(5);
  *run = new GS_Run(false);
  menu.Push(*run);
  scene->m_startCountdown = 0;
  scene->m_startPhase = 6;
  if (scene->m_camera) scene->m_camera->SetView(5);
  return scene;
}

}  // namespace kvtest
