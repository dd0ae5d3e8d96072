// A race on the demo content: the Game started on the content built once per test process,
// the demo level loaded by the race loading's steps (its cars by a double), the
// race's textures and the interface's sprites loaded, and racers placed on the road as
// physics cars. Tests draw the level from behind the player's car and the periphery over it.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "support/DemoGame.h"
#include "support/DemoRace.h"
#include "support/GLFixture.h"

namespace kvtest {

class DemoRaceTest : public GLTest {
 protected:
  void SetUp() override {
    GLTest::SetUp();
    const std::string& dir = SharedDemoContent();
    ASSERT_FALSE(dir.empty()) << "the demo content cannot be built";
    ASSERT_TRUE(demo.StartOn(dir, true));
    game = demo.game();
    ASSERT_EQ(game->InitStrings(), 0);
    ASSERT_EQ(game->InitGame(), 0);
  }
  void TearDown() override {
    if (scene) {
      for (CCar*& c : scene->m_cars) c = nullptr;
    }
    GLTest::TearDown();
  }

  // Loads scene 1 as the race loading does, with its textures and the interface's sprites.
  void LoadLevel() {
    scene = LoadDemoLevel(game);
    ASSERT_NE(scene, nullptr);
    ASSERT_TRUE(LoadInterfaceSprites());
    ASSERT_TRUE(FinishDemoLevel(game));
  }

  CCar* PlaceCar(int slot, int section, int side = 0) { return PlaceDemoCar(scene, cars, slot, section, side); }

  // Begins the 3D frame: the level from 2 m above and 9 m behind the car, looking past it.
  void DrawLevelBehind(const CCar& car) {
    const RoadStruct& road = scene->m_map->m_roadData;
    int section = 0;
    for (int i = 0; i < road.m_sectionCount; ++i)
      if ((road.GetSection(i).m_points[4] - car.m_pos).Length() < (road.GetSection(section).m_points[4] - car.m_pos).Length())
        section = i;
    const Vector4s& a = road.GetSection(road.GetPrevSectionIndex(section, 3)).m_points[4];
    const Vector4s& b = road.GetSection(road.GetNextSectionIndex(section, 6)).m_points[4];
    DrawDemoLevel(scene, DrawingPoint(a, 220.0f), DrawingPoint(b, 60.0f));
  }

  DemoGame demo;
  Game* game = nullptr;
  CarsDoubleScene* scene = nullptr;
  std::vector<std::unique_ptr<CCar>> cars;
};

// The same with the level loaded before each test.
class DemoLevelTest : public DemoRaceTest {
 protected:
  void SetUp() override {
    DemoRaceTest::SetUp();
    if (!HasFatalFailure()) LoadLevel();
  }
};

}  // namespace kvtest
