// The demo car on the demo content turned into a wall at speed: the crash is logged with its
// frames and the section it respawns on, and a frame mid-crash is drawn from above as the
// car's box turned by the crash rotation over the road's debug drawing.
#include <gtest/gtest.h>

#include <cstdio>

#include "Lib3D/Vector.h"
#include "Physics/CCar.h"
#include "Physics/CCarAnim.h"
#include "src/Lib3D/Lib3DFixture.h"
#include "support/CarDriver.h"
#include "support/DemoCarFromAbove.h"
#include "support/DemoGame.h"
#include "support/GLFixture.h"
#include "support/ScriptedDriver.h"

namespace {

class CarCrashDemo : public kvtest::GLTest {};

// The box turned by the crash rotation (x sideways, z along the car, y up), seen from above.
class CrashFromAbove : public kvtest::DemoCarFromAbove {
 public:
  void BoxCorner(int i, float& side, float& along) override {
    DemoCarFromAbove::BoxCorner(i, side, along);
    Quat4s q;
    m_car.GetCrashQuat(q);
    const Quat rotation(q.x / 65536.0f, q.y / 65536.0f, q.z / 65536.0f, q.w / 65536.0f);
    const Vector3d local = rotation.rotate(Vector3d(side, 0.0f, along));
    side = local.x;
    along = local.z;
  }
};

}  // namespace

TEST_F(CarCrashDemo, IntoAWallAtSpeedCrashesAndRespawns) {
  kvtest::ResetGLState();
  kvtest::DemoGame demo;
  ASSERT_TRUE(demo.Start());
  auto* state = new CrashFromAbove;
  demo.game()->PushState(state);
  ASSERT_EQ(demo.game()->CurrentState(), state);
  CCar& car = state->m_car;
  ASSERT_NE(car.m_mesh, nullptr) << "the demo car did not load";
  const RoadStruct& road = state->m_map.m_roadData;
  CCar* list[1] = {&car};
  CMultiArray<CCar*> cars(list, 1, nullptr, 0);
  // Up to speed on the scripted drive, then steered hard aside until a wall is hit; the
  // after-collision step's wall test is not built, so the crash is started here.
  int step = 0;
  for (; step < 150; ++step) kvtest::DriveCar(car, kvtest::ScriptedInput(car, road), &road, cars);
  const int speed = car.m_speed;
  for (; step < 400 && !(car.m_collisionFlags & CarContact::kWall); ++step)
    kvtest::DriveCar(car, CarInput::kAccelerate | CarInput::kSteerPositive, &road, cars);
  ASSERT_TRUE(car.m_collisionFlags & CarContact::kWall) << "no wall after " << step << " steps";
  printf("wall at step %d, section %d, speed %d km/h (%d at the turn)\n", step, car.m_section,
         car.m_speed * 225 / 160, speed * 225 / 160);
  car.CrashBegin(nullptr);
  ASSERT_EQ(car.m_crashFrame, 0);
  printf("crash: animation %d, %d frames, speed class %d\n", static_cast<int>(car.m_crashAnim),
         CCarAnim::GetAnim(car.m_crashAnim).frameCount, CCarAnim::GetSpeedClass(car.m_crashSpeed));
  bool shot = false;
  int frames = 0;
  for (int n = 0; n < 400 && (car.m_crashFrame != -1 || car.m_crashHold != 0); ++n, ++step) {
    kvtest::DriveCar(car, 0, &road, cars);
    if (car.m_crashFrame >= 0 && car.m_crashHold == 0) {
      ++frames;
      printf("  frame %2d at (%d, %d, %d)\n", car.m_crashFrame, car.m_pos.x, car.m_pos.y, car.m_pos.z);
    }
    if (!shot && car.m_crashFrame == 10) {
      demo.Frame();
      kvtest::SaveScreen("demo_car_mid_crash");
      const std::vector<uint8_t> screen = kvtest::ReadScreen();
      EXPECT_EQ(kvtest::PixelAt(screen, 427, 240) >> 8, 0xFF0000u);
      shot = true;
    }
  }
  EXPECT_TRUE(shot);
  // Frames 1 to count - 2 run; the step that reaches the last one starts the hold.
  EXPECT_EQ(frames, CCarAnim::GetAnim(car.m_crashAnim).frameCount - 2);
  EXPECT_EQ(car.m_crashFrame, -1);
  EXPECT_EQ(car.m_respawnTimer, 75);  // the respawn's 3 seconds, from the step that made it
  printf("respawned on section %d at (%d, %d, %d) after %d steps\n", car.m_section, car.m_pos.x, car.m_pos.y,
         car.m_pos.z, step);
  EXPECT_TRUE(road.IsValidIndex(car.m_section));
  for (uint8_t lane : car.m_wheelLane) {
    EXPECT_GE(lane, 1);
    EXPECT_LE(lane, 6);
  }
}
