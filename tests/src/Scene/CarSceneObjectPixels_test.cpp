// The demo's cars drawn by a screen of their own on the demo content. drawable_car_lod.png:
// one racer painted blue at level 0 (full detail, head and brake lights on), at level 2
// and level 3 (the camera far off, its view narrowed so the car keeps its size), and a
// police car with its strobes. drawable_car_damage.png: the same racer with a decal, intact
// and with its near flank and front zones at the limit.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "GameStates/gxGameState.h"
#include "Lib3D/Lib3D.h"
#include "Lib3D/TexturesLibrary.h"
#include "Physics/CCar.h"
#include "Scene/CarSceneObject.h"
#include "Scene/Scene.h"
#include "demo/DemoCarModels.h"
#include "support/CarStage.h"
#include "support/DemoGame.h"
#include "support/GLFixture.h"

namespace {

constexpr int kPaneW = kvtest::kScreenW / 2, kPaneH = kvtest::kScreenH / 2;
constexpr int kModel = demo::kDemoFirstCarModel;  // car-table row 0
constexpr float kPi = 3.14159265f;

CCarAspect Blue(int decal) {
  CCarAspect a;
  a.m_groups[0][0] = 215.0f;
  a.m_groups[0][2] = 1.0f;
  a.m_groups[1][0] = 40.0f;
  a.m_groups[1][2] = 1.0f;
  a.m_decal = static_cast<signed char>(decal);
  return a;
}

class CarShowState : public gxGameState {
 public:
  explicit CarShowState(bool damage) : m_damage(damage) {}
  int Create() override {
    for (int i = 0; i < 3; ++i) {
      m_racers[i] = std::make_unique<CarSceneObject>(0, 0);
      CCarAspect look = Blue(m_damage ? 2 : -1);
      if (m_racers[i]->LoadCar(kModel, i, 0, &look, 0, false) != 0) return -1;
    }
    m_cop = std::make_unique<CarSceneObject>(demo::kDemoPoliceModels[0], 0);
    if (m_cop->LoadCopCar(demo::kDemoPoliceModels[0], 8, false) != 0) return -2;
    m_copCar.m_strobes[0].m_on = true;
    g_pMainGameClass->m_strobeFreeze = 1;
    // The race loader wants the strobes' pictures.
    for (int id : {CarSceneObject::kFirstStrobeTexture, CarSceneObject::kFirstStrobeTexture + 1}) {
      g_pTexLib->SetTexFlags(static_cast<unsigned short>(id), 1, 0);
      const int slot = g_pTexLib->GetTexIdx(id, 0);
      g_pTexLib->RefreshRange(slot, slot + 1, 0, false);
    }
    if (m_damage) {
      m_racers[1]->m_damage[0] = m_racers[1]->m_damage[2] = CarSceneObject::kMaxDamage;
      m_racers[1]->m_damage[1] = 120;
    }
    return 0;
  }
  void Update() override {}
  void Render() override {
    g_pLib3D->SetClip(0, 0, kvtest::kScreenW, kvtest::kScreenH);
    g_pLib3D->SetDepthTest(1, GL_LEQUAL, 1);
    glClearColor(0.55f, 0.7f, 0.9f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (m_damage) {
      Pane(*m_racers[0], 0, 0, 900, -0.8f, 38, 0x8000, 2 * kPaneH, false);
      Pane(*m_racers[1], kPaneW, 0, 900, -0.8f, 38, 0x8000, 2 * kPaneH, false);
      return;
    }
    // Top left level 0, top right level 2, bottom left level 3, bottom right the police car.
    m_racers[0]->m_renderFlags = CarSceneObject::kRenderFullDetail;
    Pane(*m_racers[0], 0, 0, 700, 0.6f, 22, 0x8001, kPaneH, false);
    Pane(*m_racers[1], kPaneW, 0, 1000, 0.6f, 15.5f, 0, kPaneH, false);
    Pane(*m_racers[2], 0, kPaneH, 1800, 0.6f, 8.6f, 0, kPaneH, false);
    Pane(*m_cop, kPaneW, kPaneH, 700, 0.6f, 22, 0x8000, kPaneH, true);
  }
    void Pane(CarSceneObject& car, int x, int y, float distance, float yaw, float fov, int flags, int h, bool cop) {
    kvtest::CarStage::Camera(0, 0, 60, distance, yaw, 0.28f, fov, x, y, kPaneW, h);
    kvtest::CarStage::Lights(yaw > 0 ? 0.0f : -1.6f);
    kvtest::CarStage::Ground(0, 0, 4000);
    car.m_transform.LoadIdentity();
    car.m_shadowMatrix.SetMult(*g_pLib3D->m_camera->GetViewMatrix(), car.m_transform);
    car.IsVisible();
    if (cop) {
      car.m_lod = 0;
      car.RenderCopShadow(Vector3d(), 0);
      car.RenderCop(flags, &m_copCar);
    } else {
      car.RenderCarShadow(Vector3d(), 0);
      car.RenderCar(Vector3d(), 0, 0.0f, 0.3f, kPi / 2, flags);
      car.RenderCarTransparentObjects(Vector3d(), 0, 0, 0, 0, flags);
    }
    Scene::ResetGPUBuffers();
  }

  bool m_damage;
  std::unique_ptr<CarSceneObject> m_racers[3], m_cop;
  CCar m_copCar{8};
};

class DrawableCarPixels : public kvtest::GLTest {
 protected:
  void SetUp() override {
    kvtest::GLTest::SetUp();
    ASSERT_TRUE(demo.Start());
    demo.game()->m_scene = new Scene;
  }
  void Show(bool damage) {
    state = new CarShowState(damage);
    demo.game()->PushState(state);
    ASSERT_EQ(demo.game()->m_stateTop, 0) << "the cars did not load";
    for (int f = 0; f < 3; ++f) demo.Frame();
  }
  kvtest::DemoGame demo;
  CarShowState* state = nullptr;
};

// Pixels of a pane (x, y of its top left in layout coordinates) that are the paint's blue.
int BluePixels(const std::vector<uint8_t>& s, int x0, int y0, int w, int h) {
  int n = 0;
  for (int y = y0; y < y0 + h; ++y)
    for (int x = x0; x < x0 + w; ++x) {
      const uint32_t p = kvtest::PixelAt(s, x, y);
      const int r = p >> 24, g = (p >> 16) & 0xFF, b = (p >> 8) & 0xFF;
      n += b > 110 && b > r + 50 && b > g + 25;
    }
  return n;
}

TEST_F(DrawableCarPixels, ARacerAtEachLevelAndAPoliceCarWithItsStrobe) {
  Show(false);
  const std::vector<uint8_t> screen = kvtest::ReadScreen();
  kvtest::SaveScreen("drawable_car_lod");
  EXPECT_EQ(state->m_racers[0]->m_lod, 0);
  EXPECT_EQ(state->m_racers[1]->m_lod, 2);
  EXPECT_EQ(state->m_racers[2]->m_lod, 3);
  // The paint shows blue at every level.
  EXPECT_GT(BluePixels(screen, 0, 0, kPaneW, kPaneH), 3000);
  EXPECT_GT(BluePixels(screen, kPaneW, 0, kPaneW, kPaneH), 3000);
  EXPECT_GT(BluePixels(screen, 0, kPaneH, kPaneW, kPaneH), 3000);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(DrawableCarPixels, DamagedPartsShowOnTheStruckSide) {
  Show(true);
  const std::vector<uint8_t> screen = kvtest::ReadScreen();
  kvtest::SaveScreen("drawable_car_damage");
  // The two panes see their cars from the same place: they differ where the dents and
  // scrapes are.
  EXPECT_GT(BluePixels(screen, 0, 0, kPaneW, kvtest::kScreenH), 3000);
  int differing = 0;
  for (int y = 0; y < kvtest::kScreenH; ++y)
    for (int x = 0; x < kPaneW; ++x) {
      const uint32_t a = kvtest::PixelAt(screen, x, y), b = kvtest::PixelAt(screen, x + kPaneW, y);
      int d = 0;
      for (int shift : {24, 16, 8}) d += std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF));
      differing += d > 60;
    }
  EXPECT_GT(differing, 3000);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
