// A demo level loaded with its grid: the race loading's steps on scene 1 or 2 build the
// racers and police cars (the scene's own), and a state on top draws the road and the cars'
// boxes from above, centred on the racers (the player red, the opponents blue, police cars
// in play white).
#pragma once
#include <gtest/gtest.h>

#include "GameStates/gxGameState.h"
#include "Physics/CCar.h"
#include "Physics/Map.h"
#include "Scene/Scene.h"
#include "src/Scene/DemoRaceFixture.h"
#include "support/CarTopView.h"

namespace kvtest {

class GridFromAbove : public gxGameState {
 public:
  explicit GridFromAbove(Scene* scene, float halfWidth) : m_scene(scene), m_halfWidth(halfWidth) {}
  int Create() override { return 0; }
  void Release() override {}
  void Update() override {}
  void Render() override {
    const CCar* player = m_scene->GetPlayerCar();
    if (!player) return;
    // Centred on the racers' middle.
    int64_t x = 0, z = 0, n = 0;
    for (int s = 0; s < Scene::kRacerSlots; ++s)
      if (const CCar* car = m_scene->m_cars[s]) x += car->m_pos.x, z += car->m_pos.z, ++n;
    BeginTopView(static_cast<int>(x / n), static_cast<int>(z / n), m_halfWidth);
    m_scene->m_map->DrawDebug();
    for (int s = Scene::kCarSlots - 1; s >= 0; --s) {
      const CCar* car = m_scene->m_cars[s];
      if (!car || (car->m_flags & CarFlag::kDisabled)) continue;
      if (car == player)
        DrawCarBox(*car, 1.0f, 0.0f, 0.0f);
      else if (car->m_isPolice)
        DrawCarBox(*car, 1.0f, 1.0f, 1.0f);
      else
        DrawCarBox(*car, 0.0f, 0.3f, 1.0f);
    }
    EndTopView();
  }

 private:
  Scene* m_scene;
  float m_halfWidth;
};

class GridDemoTest : public DemoRaceTest {
 protected:
  void TearDown() override {
    if (grid) grid->DeleteCars();
    DemoRaceTest::TearDown();
  }
  // Scene n with its grid, the level's textures and the interface's sprites.
  void LoadWithGrid(int sceneNumber) {
    game->m_opponentCount = 7;
    grid = LoadDemoLevel(game, 33, nullptr, true, sceneNumber);
    ASSERT_NE(grid, nullptr);
    ASSERT_TRUE(LoadInterfaceSprites());
    ASSERT_TRUE(FinishDemoLevel(game));
  }
  CarsDoubleScene* grid = nullptr;
};

}  // namespace kvtest
