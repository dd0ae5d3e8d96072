// The demo car on the demo content turned into a wall at speed: the crash is logged with its
// frames and the section it respawns on, and a frame mid-crash is drawn from above as the
// car's box turned by the crash rotation over the road's debug drawing.
#include <GLES/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "GameStates/gxGameState.h"
#include "Lib3D/Lib3D.h"
#include "Lib3D/Vector.h"
#include "Physics/CCar.h"
#include "Physics/CCarAnim.h"
#include "Physics/Map.h"
#include "demo/DemoCars.h"
#include "src/Lib3D/Lib3DFixture.h"
#include "support/CarDriver.h"
#include "support/DemoGame.h"
#include "support/GLFixture.h"
#include "support/ScriptedDriver.h"

namespace {

class CarCrashDemo : public kvtest::GLTest {};

class CrashFromAbove : public gxGameState {
 public:
  static constexpr float kHalfWidth = 2560.0f;
  static constexpr float kHalfHeight = kHalfWidth * 480.0f / 854.0f;
  static constexpr int kStart = 4;

  int Create() override {
    if (m_map.InitFromEntry(0, 1, 1, 0) != 0) return -1;
    const RoadStruct& road = m_map.m_roadData;
    m_car.m_road = &road;
    const int prev = road.GetPrevSectionIndex(kStart, 1);
    m_startPos = (road.GetSection(kStart).Centre() + road.GetSection(prev).Centre()) / 2;
    m_startRot = Vector4s(0, (Lib3D_NameSpace::GetYOrient(road.GetSection(prev).Centre(), road.GetSection(kStart).Centre()) + 1024) & 2047, 0);
    CCarSettings s;
    s.recordIndex = demo::kDemoFirstCarModel;
    s.startSection = kStart;
    s.position = &m_startPos;
    s.rotation = &m_startRot;
    s.human = 1;
    if (m_car.InitCar(s, 0, false, false) != 0) return -2;
    m_car.m_flags |= CarFlag::kHuman;
    m_car.UpdateSectionAndGroundY(&road, true);
    return 0;
  }
  void Release() override {}
  void Update() override {}
  // The box's corners in the car's frame (x sideways, z along the car, y up) turned by the
  // crash rotation, then placed by the car's heading.
  void Render() override {
    const float cx = static_cast<float>(-m_car.m_pos.x), cy = static_cast<float>(m_car.m_pos.z);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrthof(cx - kHalfWidth, cx + kHalfWidth, cy - kHalfHeight, cy + kHalfHeight, -5000, 5000);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    g_pLib3D->SetDepthTest(0, GL_LEQUAL, 1);
    m_map.DrawDebug();
    Quat4s q;
    m_car.GetCrashQuat(q);
    const Quat rotation(q.x / 65536.0f, q.y / 65536.0f, q.z / 65536.0f, q.w / 65536.0f);
    const float hw = static_cast<float>(m_car.GetHalfWidth());
    const float corner[4][2] = {{hw, static_cast<float>(m_car.GetLengthFront())},
                                {-hw, static_cast<float>(m_car.GetLengthFront())},
                                {-hw, -static_cast<float>(m_car.GetLengthRear())},
                                {hw, -static_cast<float>(m_car.GetLengthRear())}};
    const Vector4s f = m_car.m_forward, r = m_car.m_right;
    float v[4 * 3];
    for (int i = 0; i < 4; ++i) {
      const Vector3d local = rotation.rotate(Vector3d(corner[i][0], 0.0f, corner[i][1]));
      const float a = local.z / 4096.0f, b = local.x / 4096.0f;
      v[3 * i] = -(m_car.m_pos.x + a * f.x + b * r.x);
      v[3 * i + 1] = m_car.m_pos.z + a * f.z + b * r.z;
      v[3 * i + 2] = m_car.m_pos.y + 100.0f;
    }
    g_pLib3D->EnableClientStateColorArray(false);
    glColor4f(1.0f, 0.0f, 0.0f, 1.0f);
    glVertexPointer(3, GL_FLOAT, 0, v);
    glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
  }

  CMap m_map;
  CCar m_car{0};
  Vector4s m_startPos, m_startRot;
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
