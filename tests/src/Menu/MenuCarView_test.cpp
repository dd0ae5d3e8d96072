// The menu car view: auto-spin, flick decay, the car and motorbike distance ranges, the
// pinch, the draw order of one RenderCar3D and what it leaves of the view behind.
#include <gtest/gtest.h>

#include <platform/Platform.h>

#include <cmath>
#include <string>
#include <vector>

#include "Game.h"
#include "Lib3D/Lib3D.h"
#include "Lib3D/Shader/Shader.h"
#include "Menu/GS_MainMenu.h"
#include "MenuScreens.h"
#include "Scene/CarSceneObject.h"
#include "Scene/StaticSceneObject.h"
#include "support/GLFixture.h"
#include "support/GLRecorder.h"
#include "support/MenuHarness.h"

namespace {

using menutest::TestScreen;

// A menu car that records its draws with the forced colour and reflection mark they saw.
class RecordingCar : public CarSceneObject {
 public:
  explicit RecordingCar(std::vector<std::string>* log) : CarSceneObject(0, 0), m_log(log) {}
  void RenderCar(Vector3d light, unsigned flags, float speed, float steer, float wheel, int renderFlags) override {
    char line[160];
    snprintf(line, sizeof line, "car %g,%g,%g %u %g %g %.4f %#x colour %.1f,%.1f,%.1f", light.x, light.y, light.z, flags,
             speed, steer, wheel, renderFlags, Shader::staticForcedR, Shader::staticForcedG, Shader::staticForcedB);
    m_log->push_back(line);
  }
  void RenderCarTransparentObjects(Vector3d, unsigned, float, float, float, int renderFlags) override {
    m_log->push_back("halos " + std::to_string(renderFlags));
  }
  void RenderCarShadow(Vector3d, int) override {
    m_log->push_back("shadow reflection " + std::to_string(m_reflectionMapping));
  }
  void UpdateDisplayMatrices() override {
    // The upright matrix: lifted by 3 above the turntable.
    char line[64];
    snprintf(line, sizeof line, "matrices z %.1f", m_transform[11]);
    m_log->push_back(line);
  }

 private:
  std::vector<std::string>* m_log;
};

class MenuCarViewTest : public kvtest::GLTest {
 protected:
  void SetUp() override {
    kvtest::GLTest::SetUp();
    ASSERT_TRUE(menu.Start());
    screen = new TestScreen;
    menu.Push(screen);
    car = new RecordingCar(&log);
    car->m_carIndex = 0;
    delete menu.game()->m_loadedCar;
    menu.game()->m_loadedCar = car;
    GS_MainMenu::ResetCarView();
    GS_MainMenu::m_rot_h_add = 0.003f;
    GS_MainMenu::m_rot_wait = -1;
    GS_MainMenu::m_distOffset = 0.0f;
  }
  void Render() { screen->RenderCar3D(738, 38); }

  kvtest::MenuHarness menu;
  TestScreen* screen = nullptr;
  RecordingCar* car = nullptr;
  std::vector<std::string> log;
};

TEST_F(MenuCarViewTest, StandingCarStartsTurningAfterMoreThanOneSecond) {
  GS_MainMenu::m_rot_h_add = 0.0f;
  Render();
  EXPECT_GE(GS_MainMenu::m_rot_wait, 0);
  menu.AdvanceClock(1000);
  Render();
  EXPECT_EQ(GS_MainMenu::m_rot_h_add, 0.0f) << "1,000 ms is not yet more than a second";
  menu.AdvanceClock(1);
  Render();
  EXPECT_FLOAT_EQ(GS_MainMenu::m_rot_h_add, 0.003f);
  EXPECT_EQ(GS_MainMenu::m_rot_wait, -1);
}

TEST_F(MenuCarViewTest, FlickDecaysToTheSlowSpinAndSlowSpinsStay) {
  for (float flick : {0.1f, -0.1f}) {
    GS_MainMenu::m_rot_h_add = flick;
    Render();
    EXPECT_FLOAT_EQ(GS_MainMenu::m_rot_h_add, flick * 0.95f);
    int frames = 1;
    for (; std::fabs(GS_MainMenu::m_rot_h_add) > 0.003f && frames < 1000; ++frames) Render();
    EXPECT_LT(frames, 100);
    EXPECT_GT(std::fabs(GS_MainMenu::m_rot_h_add), 0.003f * 0.95f);
    const float settled = GS_MainMenu::m_rot_h_add;
    Render();
    EXPECT_EQ(GS_MainMenu::m_rot_h_add, settled) << "within 0.003 it keeps its rate";
  }
  GS_MainMenu::m_rot_h_add = 0.002f;
  Render();
  EXPECT_EQ(GS_MainMenu::m_rot_h_add, 0.002f);
}

TEST_F(MenuCarViewTest, SwitchingToAMotorbikeRescalesTheTargetDistance) {
  GS_MainMenu::m_rot_v = -0.4f;
  GS_MainMenu::m_dist = GS_MainMenu::m_Target_dist = 300.0f;
  car->m_carIndex = kvtest::MenuHarness::kBikeRow;
  ASSERT_TRUE(car->IsBike());
  Render();
  EXPECT_NEAR(GS_MainMenu::m_Target_dist, 100.0f + 190.0f * 100.0f / 132.0f, 0.01f);
  EXPECT_NEAR(GS_MainMenu::m_Target_dist, 243.9f, 0.05f);
  EXPECT_EQ(GS_MainMenu::m_distOffset, 1.0f);
  EXPECT_EQ(GS_MainMenu::m_dist, 295.0f) << "5 a frame towards the target";

  // A pinch while the distance still moves is ignored.
  menu.Pinch(10);
  EXPECT_EQ(GS_MainMenu::m_dist, 295.0f);
  for (int i = 0; i < 20; ++i) Render();
  ASSERT_EQ(GS_MainMenu::m_dist, GS_MainMenu::m_Target_dist);
  // Then it zooms, kept to the motorbike's range.
  menu.Pinch(100);
  EXPECT_EQ(GS_MainMenu::m_dist, 100.0f);
  EXPECT_EQ(GS_MainMenu::m_Target_dist, 100.0f);

  // Back to a car: the car's range.
  car->m_carIndex = 0;
  Render();
  EXPECT_EQ(GS_MainMenu::m_distOffset, 0.0f);
  EXPECT_EQ(GS_MainMenu::m_Target_dist, 200.0f);
}

TEST_F(MenuCarViewTest, PinchZoomsACarWithinItsRange) {
  GS_MainMenu::m_dist = GS_MainMenu::m_Target_dist = 300.0f;
  menu.Pinch(10);
  EXPECT_EQ(GS_MainMenu::m_dist, 270.0f);
  EXPECT_EQ(GS_MainMenu::m_Target_dist, 270.0f);
  menu.Pinch(-100);
  EXPECT_EQ(GS_MainMenu::m_dist, 400.0f);
}

TEST_F(MenuCarViewTest, OneViewDrawsMirrorTurntableShadowCarAndHalosThenRestoresTheScreen) {
  Game* game = menu.game();
  game->LoadGarage();
  ASSERT_NE(game->m_garageRoom, nullptr);
  const int clock = game->m_gameTime;
  kvtest::GLRecorder gl;
  Render();
  EXPECT_EQ(game->m_gameTime, clock + 25);
  const std::vector<std::string> expected = {
      "car 100000,0,4000 4 0 0 1.5708 0x30000 colour 0.5,0.6,0.7",
      "matrices z 3.0",
      "shadow reflection 0",
      "car 100000,0,4000 4 0 0 1.5708 0x30000 colour 1.0,1.0,1.0",
      "halos " + std::to_string(0x30000),
  };
  EXPECT_EQ(log, expected);
  EXPECT_EQ(car->m_reflectionMapping, 1);

  const std::vector<kvtest::GLCall> viewports = gl.Calls("glViewport");
  const std::vector<kvtest::GLCall> scissors = gl.Calls("glScissor");
  ASSERT_FALSE(viewports.empty());
  ASSERT_FALSE(scissors.empty());
  EXPECT_EQ(viewports.front().args, (std::vector<double>{0, 0, 738, 442})) << "the car's area below y 38";
  EXPECT_EQ(viewports.back().args, (std::vector<double>{0, 0, 854, 480}));
  EXPECT_EQ(scissors.back().args, (std::vector<double>{0, 0, 854, 480}));
  EXPECT_EQ(g_pLib3D->m_fov, 50.0f) << "landscape";
  // The portrait surface's render target: the view's height by its width, so the picture
  // keeps its proportions (a round turntable stays round).
  EXPECT_FLOAT_EQ(g_pLib3D->m_aspect, 738.0f / 442.0f);
  for (int id : {6, 7}) {
    Shader* s = g_pLib3D->m_shaderMgr->GetShader(id);
    EXPECT_EQ(s->m_unlit, 1) << id;
    EXPECT_EQ(s->GetTexMapNum(), 2) << id;
  }
  // The turntable turned with the car.
  CMatrix expectedTurn;
  expectedTurn.LoadIdentity();
  expectedTurn.RotateX(GS_MainMenu::m_rot_v);
  expectedTurn.RotateZ(GS_MainMenu::m_rot_h);
  for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(game->m_garageRoom->m_transform[i], expectedTurn[i]) << i;

  game->SetOrientation(0);
  if (game->IsPortrait()) {
    Render();
    EXPECT_EQ(g_pLib3D->m_fov, 58.0f) << "portrait";
  }
}

TEST_F(MenuCarViewTest, TuningCategoryViewZoomsTowardsItsTargets) {
  GS_MainMenu::m_rot_h = 1.0f;
  GS_MainMenu::m_rot_v = 0.0f;
  GS_MainMenu::m_dist = 248.0f;
  GS_MainMenu::m_Target_rot_h = GS_MainMenu::TunCategZoom[2][1];
  GS_MainMenu::m_Target_rot_v = GS_MainMenu::TunCategZoom[2][0];
  GS_MainMenu::m_Target_dist = GS_MainMenu::TunCategZoom[2][2];
  screen->GarageRenderCar3D(2, nullptr, true);
  EXPECT_FLOAT_EQ(GS_MainMenu::m_rot_h, 1.18f);
  EXPECT_FLOAT_EQ(GS_MainMenu::m_dist, 228.0f);
  EXPECT_FLOAT_EQ(GS_MainMenu::m_rot_v, 0.0f);
  for (int i = 0; i < 20; ++i) screen->GarageRenderCar3D(2, nullptr, true);
  EXPECT_FLOAT_EQ(GS_MainMenu::m_rot_h, 3.15f);
  EXPECT_FLOAT_EQ(GS_MainMenu::m_dist, 200.0f);
  ASSERT_FALSE(log.empty());
  EXPECT_NE(log.front().find(" 0 colour"), std::string::npos) << "flags 0 in this view: " << log.front();
}

TEST_F(MenuCarViewTest, TuningLabelsProjectTheirCorners) {
  Game* game = menu.game();
  game->Load3DTuningBtns();
  ASSERT_NE(game->m_tuningButtons, nullptr);
  ASSERT_NE(game->m_tuningButtons->m_aniMgr, nullptr);
  Vector3d corners[24];
  for (Vector3d& c : corners) c = Vector3d(-1e9f, -1e9f, -1e9f);
  screen->GarageRenderCar3D(0, corners, false);
  // Label 1 is shown only with nitro on the garage car (none here): its corners stay.
  EXPECT_EQ(corners[4].x, -1e9f);
  for (int label : {0, 2, 3, 4, 5})
    for (int k = 0; k < 4; ++k) {
      const Vector3d& c = corners[4 * label + k];
      EXPECT_TRUE(std::isfinite(c.x) && c.x != -1e9f) << label << "," << k;
      EXPECT_GT(c.z, 0.0f) << "a squared distance";
    }
  // Corners 0 and 1 (the top edge) sit 15 pixels higher than the projection.
  EXPECT_NE(corners[0].y, corners[3].y);
}

}  // namespace
