// The demo level (scene 1) loaded by the race loading's steps on a Game started on the demo
// content, the level scripts and the race's own car loading answered by a double until they
// exist: a test puts its cars in itself between the level steps and the last one.
// (Header-only.)
#pragma once
#include <gtest/gtest.h>

#include "Game.h"
#include "Lib3D/TexturesLibrary.h"
#include "Scene/Scene.h"

namespace kvtest {

class ScriptsDoubleScene : public Scene {
 public:
  int LoadSceneScripts(int scene) override {
    m_mapOffsets = m_game ? m_game->GetSceneMapOffsets(scene) : nullptr;
    return 0;
  }
  int RunStartupSceneScript() override { return 0; }
  int LoadCars(int) override { return 0; }
};

// Steps 0 to 56 of a single race on scene 1, the double (`scene`, or a new one) standing in
// as step 33's scene: the scene (the Game's), or null with the failing step reported.
inline ScriptsDoubleScene* LoadDemoLevel(Game* game, ScriptsDoubleScene* scene = nullptr) {
  game->m_sceneNumber = 1;
  game->m_raceType = 1;
  game->m_careerRace = 0;
  int count = 0;
  for (int step = 0; step < 33; ++step)
    if (game->LoadGame(step, 200, count, 0, 0) != 0) {
      ADD_FAILURE() << "loading step " << step;
      return nullptr;
    }
  delete game->m_scene;
  if (!scene) scene = new ScriptsDoubleScene;
  game->m_scene = scene;
  scene->InitCarModels();
  scene->LoadSceneScripts(1);
  for (int step = 34; step <= 56; ++step)
    if (game->LoadGame(step, 200, count, 0, 0) != 0) {
      ADD_FAILURE() << "loading step " << step;
      return nullptr;
    }
  return scene;
}

// The level's textures (the demo's texture streams 100-105) and every other one wanted,
// then the last loading step (render groups, the first camera update): false on a failure.
inline bool FinishDemoLevel(Game* game) {
  for (unsigned short id = 100; id <= 105; ++id) g_pTexLib->SetTexFlags(id, 1, 0);
  if (g_pTexLib->RefreshRange(0, g_pTexLib->GetSlotCount(0) - 1, 0, false) != 0) return false;
  int last = 60, count = 0;
  return game->LoadGame(last, 61, count, 0, 0) == 0;
}

}  // namespace kvtest
