// The demo car on the demo content: built by InitCar from the demo package's lib 2, driven
// a full lap of the demo city loop by the scripted driver with its section, position,
// speed and gear logged each second, every wheel inside the walls; then drawn from above
// as its box over the road's debug drawing.
#include <GLES/gl.h>
#include <gtest/gtest.h>

#include <cstdio>

#include "GameStates/gxGameState.h"
#include "Lib3D/Lib3D.h"
#include "Physics/CCar.h"
#include "Physics/Map.h"
#include "demo/DemoCars.h"
#include "demo/DemoRoad.h"
#include "src/Lib3D/Lib3DFixture.h"
#include "support/CarDriver.h"
#include "support/DemoCarFromAbove.h"
#include "support/DemoGame.h"
#include "support/GLFixture.h"
#include "support/ScriptedDriver.h"

namespace {

class CarLapDemo : public kvtest::GLTest {};

// Looks straight down on the car, 40 m either side of it.
using CarFromAbove = kvtest::DemoCarFromAbove;

}  // namespace

TEST_F(CarLapDemo, TheDemoCarDrivesALapInsideTheWalls) {
  kvtest::ResetGLState();
  kvtest::DemoGame demo;
  ASSERT_TRUE(demo.Start());
  auto* state = new CarFromAbove;
  demo.game()->PushState(state);
  ASSERT_EQ(demo.game()->CurrentState(), state);
  CCar& car = state->m_car;
  ASSERT_NE(car.m_mesh, nullptr) << "the demo car did not load";
  const RoadStruct& road = state->m_map.m_roadData;
  CCar* list[1] = {&car};
  CMultiArray<CCar*> cars(list, 1, nullptr, 0);
  int laps = 0, step = 0, outside = 0, wallSteps = 0;
  for (; step < 6000 && laps < 1; ++step) {
    // On a shortcut the lap counts by the main loop's section it stands for.
    const int before = road.ConvertIndexToMainTrack(car.m_section);
    kvtest::DriveCar(car, kvtest::ScriptedInput(car, road, 2), &road, cars);
    if (before - road.ConvertIndexToMainTrack(car.m_section) > road.m_mainSectionCount / 2) ++laps;
    for (uint8_t lane : car.m_wheelLane) outside += lane < 1 || lane > 6;
    // Aiming two sections ahead keeps the car near the centre line through the bends, clear
    // of the walls (farther aims cut the bends and brush them).
    if (car.m_collisionFlags & CarContact::kWall) ++wallSteps;
    if (step % 25 == 0)
      printf("second %3d: section %3d at (%d, %d, %d), speed %d km/h, gear %d\n", step / 25, car.m_section, car.m_pos.x,
             car.m_pos.y, car.m_pos.z, static_cast<int>(car.m_driveSpeed * 225 / 160), car.m_gear);
  }
  EXPECT_EQ(laps, 1) << "after " << step << " steps";
  EXPECT_EQ(outside, 0);
  EXPECT_EQ(wallSteps, 0);
  printf("a lap in %d steps (%.1f s), %d with a wall contact\n", step, step / 25.0, wallSteps);

  demo.Frame();
  const std::vector<uint8_t> screen = kvtest::ReadScreen();
  kvtest::SaveScreen("demo_car_from_above");
  // The car sits in the middle of the view; 20 m aside there is no red.
  const uint32_t centre = kvtest::PixelAt(screen, 427, 240);
  EXPECT_EQ(centre >> 8, 0xFF0000u);
  EXPECT_NE(kvtest::PixelAt(screen, 427 + 200, 240) >> 8, 0xFF0000u);
}

// Every car of the demo's car table, police table and traffic rows builds from the demo
// package's lib 2; the table's motorbike is a bike of class 0.
TEST_F(CarLapDemo, EveryDemoCarBuildsFromItsRecord) {
  kvtest::ResetGLState();
  kvtest::DemoGame demo;
  ASSERT_TRUE(demo.Start());
  Game* game = demo.game();
  ASSERT_EQ(game->GetCarCount(), demo::kDemoBaseCars);
  auto build = [&](int package, int record, int row, CCar& car) {
    CCarSettings s;
    s.packageId = package;
    s.recordIndex = record;
    return car.InitCar(s, row, false, false);
  };
  for (int row = 0; row < game->GetCarCount(); ++row) {
    CCar car(CCar::kMenuSlot);
    ASSERT_EQ(build(game->m_cars[row].package, game->m_cars[row].model, row, car), 0) << row;
    EXPECT_GE(car.m_topGear, 3) << row;
    EXPECT_LE(car.m_topGear, 5) << row;
    EXPECT_NE(car.m_gears[1].speed, car.m_speed120Kmh) << row;
    EXPECT_GT(car.m_maxSlideBase, 0);
    EXPECT_GE(car.m_presetCount, 1);
    EXPECT_EQ((car.m_flags & CarFlag::kBike) != 0, game->GetCarType(row) == 0) << row;
    EXPECT_EQ(car.m_class == 0, game->GetCarType(row) == 0) << row;
  }
  for (int type = 1; type <= 3; ++type) {
    const CarInfo_Generic* police = game->GetPoliceCarInfo(Game::GetModelForCopType(type));
    ASSERT_NE(police, nullptr) << type;
    CCar car(CCar::kMenuSlot);
    EXPECT_EQ(build(police->package, police->a, -1, car), 0) << type;
  }
  for (int row = 0; row < game->GetTrafficCarCount(); ++row) {
    CCar car(CCar::kMenuSlot);
    EXPECT_EQ(build(0, game->GetTrafficCarInfo(0)->a + row, -1, car), 0) << row;
  }
}
