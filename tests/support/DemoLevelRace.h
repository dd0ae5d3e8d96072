// The demo level (scene 1) loaded by the race loading's steps on a Game started on the demo
// content, the race's own car loading answered by a double until it exists: a test puts its
// cars in itself between the level steps and the last one. (Header-only.)
#pragma once
#include <gtest/gtest.h>

#include "Game.h"
#include "Lib3D/TexturesLibrary.h"
#include "Scene/Scene.h"
#include "support/DemoGame.h"
#include "support/GLFixture.h"

namespace kvtest {

// A GL test on a game started on the demo content with its strings and tables.
class DemoGameTest : public GLTest {
 protected:
  void SetUp() override {
    GLTest::SetUp();
    ASSERT_TRUE(demo.StartGame());
    game = demo.game();
  }
  DemoGame demo;
  Game* game = nullptr;
};

class CarsDoubleScene : public Scene {
 public:
  int LoadCars(int) override { return 0; }
};

// Steps 0 to 56 of a single race on scene 1: steps below `realSteps` on the Game's own
// scene, then the double (`scene`, or a new one) in its place (its car models and the
// level's scripts loaded as step 33 loads them) for steps 34 to 56. The scene (the Game's),
// or null with the failing step reported. The level's grid (its racers and police cars, the
// scene's own) is kept with keepGrid; otherwise the slots are emptied for the test's own cars.
inline CarsDoubleScene* LoadDemoLevel(Game* game, int realSteps = 33, CarsDoubleScene* scene = nullptr,
                                      bool keepGrid = false, int sceneNumber = 1) {
  game->m_sceneNumber = sceneNumber;
  game->m_raceType = 1;
  game->m_careerRace = 0;
  int count = 0;
  for (int step = 0; step < realSteps; ++step)
    if (game->LoadGame(step, 200, count, 0, 0) != 0) {
      ADD_FAILURE() << "loading step " << step;
      return nullptr;
    }
  delete game->m_scene;
  if (!scene) scene = new CarsDoubleScene;
  game->m_scene = scene;
  scene->InitCarModels();
  if (scene->LoadSceneScripts(sceneNumber) != 0) {
    ADD_FAILURE() << "the level's scripts did not load";
    return nullptr;
  }
  for (int step = 34; step <= 56; ++step)
    if (game->LoadGame(step, 200, count, 0, 0) != 0) {
      ADD_FAILURE() << "loading step " << step;
      return nullptr;
    }
  if (!keepGrid) {
    scene->DeleteCars();
    scene->SetCarList(0, 0);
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
