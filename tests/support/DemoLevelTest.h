// Scene 1 of the demo content loaded by the race loading's steps as the Game runs them,
// with the cars (not built yet) answered by a double: a GL test on the started demo game.
#pragma once
#include <gtest/gtest.h>

#include "Game.h"
#include "Scene/Scene.h"
#include "support/DemoGame.h"
#include "support/GLFixture.h"

namespace kvtest {

// The cars' loading step answers 0.
class CarsDoubleScene : public Scene {
 public:
  int LoadCars(int) override { return 0; }
};

class DemoLevelTest : public GLTest {
 protected:
  void SetUp() override {
    GLTest::SetUp();
    ASSERT_TRUE(demo.StartWithStrings());
    game = demo.game();
    ASSERT_EQ(game->InitStrings(), 0);
    ASSERT_EQ(game->InitGame(), 0);
  }

  // Scene 1 of a race outside the career: loading steps 0 to `realSteps` - 1 on the Game's
  // own scene, then the double in its place with its car models and scripts, and steps 34
  // to 56. Null, with the failing step reported, when a step fails.
  CarsDoubleScene* LoadDemoLevel(int realSteps) {
    game->m_sceneNumber = 1;
    game->m_raceType = 1;
    game->m_careerRace = 0;
    for (int step = 0; step < realSteps; ++step)
      if (game->LoadGame(step, 200, m_loadCount, 0, 0) != 0) return Failed(step);
    delete game->m_scene;
    auto* scene = new CarsDoubleScene;
    game->m_scene = scene;
    scene->InitCarModels();
    if (scene->LoadSceneScripts(1) != 0) return Failed(33);
    for (int step = 34; step <= 56; ++step)
      if (game->LoadGame(step, 200, m_loadCount, 0, 0) != 0) return Failed(step);
    return scene;
  }

  DemoGame demo;
  Game* game = nullptr;
  int m_loadCount = 0;

 private:
  CarsDoubleScene* Failed(int step) {
    ADD_FAILURE() << "race loading step " << step << " failed";
    return nullptr;
  }
};

}  // namespace kvtest
