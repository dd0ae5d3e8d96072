// Power-up 500 of the demo content drawn by a screen of its own, in two panes side by side:
// each pane's camera orbits the power-up, 110 degrees apart, and each pane's power-up turns
// to face its camera frame by frame, so both show the same side: the front with its nitro
// emblem. The garage room and the tuning panels around it show that the views differ.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "GameStates/gxGameState.h"
#include "Lib3D/Camera.h"
#include "Lib3D/Lib3D.h"
#include "Lib3D/TexturesLibrary.h"
#include "Lib3D/gxRenderGroup.h"
#include "demo/GeneralModels.h"
#include "Scene/PowerUp.h"
#include "Scene/Scene.h"
#include "support/DemoGame.h"
#include "support/GLFixture.h"

namespace {

constexpr float kPi = 3.14159265f;
constexpr int kPaneW = kvtest::kScreenW / 2;
constexpr float kOrbitRadius = 300.0f;
constexpr float kEyeHeight = 220.0f;
constexpr float kPaneApart = 110.0f * kPi / 180.0f;

class FacingState : public gxGameState {
 public:
  int Create() override {
    if (m_room.Load(300, 0) != 0 || m_panels.Load(600, 0) != 0) return -1;
    m_panels.m_transform.SetTranslation(-60, 230, 0);
    const Vector3d at(0, 0, 0);
    for (int i = 0; i < 2; ++i)
      if (m_powerups[i].Spawn(CPowerup::TYPE_NITRO_SMALL, i, const_cast<Vector3d*>(&at)) != 0) return -1;
    g_pTexLib->RefreshPackage(0);  // the room's and the panels' textures too
    return 0;
  }
  void Update() override { m_angle += 2.0f * kPi / 180.0f; }
  void Render() override {
    Lib3D* lib = g_pLib3D;
    for (int i = 0; i < 2; ++i) {
      const float a = Angle(i);
      CCamera* cam = lib->m_camera;
      cam->setPos(kOrbitRadius * std::cos(a), kOrbitRadius * std::sin(a), kEyeHeight, IPARAM::kImmediate, 0);
      cam->update();
      cam->LookAt(0, 0, 90);
      cam->update();
      lib->SetViewport(i * kPaneW, 0, kPaneW, kvtest::kScreenH);
      lib->SetClip(i * kPaneW, 0, kPaneW, kvtest::kScreenH);
      lib->SetFOV(60.0f, static_cast<float>(kvtest::kScreenH) / kPaneW);
      lib->ApplyFOV();
      for (StaticSceneObject* o : {static_cast<StaticSceneObject*>(&m_room), &m_panels})
        if (o->IsVisible()) o->Render(0);
      m_powerups[i].Render(0);
      Scene::ResetGPUBuffers();
    }
    lib->SetViewport(0, 0, kvtest::kScreenW, kvtest::kScreenH);
    lib->SetClip(0, 0, kvtest::kScreenW, kvtest::kScreenH);
    lib->SetFOV(50.0f, static_cast<float>(kvtest::kScreenH) / kvtest::kScreenW);
  }
  float Angle(int pane) const { return m_angle + pane * kPaneApart; }

  StaticSceneObject m_room{300, 0}, m_panels{600, 1};
  CPowerup m_powerups[2];
  float m_angle = 0.3f;
};

// Pixels of the pane's middle whose colour is the nitro emblem's blue.
int EmblemBlue(const std::vector<uint8_t>& s, int pane) {
  int n = 0;
  const int cx = pane * kPaneW + kPaneW / 2;
  for (int y = 140; y < 340; y += 2)
    for (int x = cx - 90; x < cx + 90; x += 2) {
      const uint32_t p = kvtest::PixelAt(s, x, y);
      const int r = p >> 24, g = (p >> 16) & 0xFF, b = (p >> 8) & 0xFF;
      n += b > 150 && b > r + 80 && b > g + 40;
    }
  return n;
}

class PowerupFacing : public kvtest::GLTest {
 protected:
  void SetUp() override {
    kvtest::GLTest::SetUp();
    ASSERT_TRUE(demo.Start());
  }
  kvtest::DemoGame demo;
};

TEST_F(PowerupFacing, EachCameraSeesTheSameSideWhereverItStands) {
  auto* state = new FacingState;
  demo.game()->PushState(state);
  ASSERT_EQ(demo.game()->m_stateTop, 0) << "the power-ups or the room did not load";
  for (int f = 0; f < 40; ++f) demo.Frame();
  const std::vector<uint8_t> screen = kvtest::ReadScreen();
  kvtest::SaveScreen("scene_powerup_facing");
  for (int pane = 0; pane < 2; ++pane) {
    SCOPED_TRACE(pane);
    EXPECT_GT(EmblemBlue(screen, pane), 1500);
    // The crate's forward axis points away from its camera.
    const CPowerup& p = state->m_powerups[pane];
    const float away = std::atan2(p.m_transform[4], p.m_transform[0]);
    const float cameraAt = state->Angle(pane);
    EXPECT_NEAR(std::remainder(away - (cameraAt + kPi), 2 * kPi), 0.0f, 1e-3f);
  }
  // A crate that does not turn shows the second camera another side.
  EXPECT_GT(std::fabs(std::remainder(state->Angle(1) - state->Angle(0), 2 * kPi)), kPi / 2);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// On the demo's shader table: a model with translucent materials brings an item of the
// transparent list that draws the object itself; an opaque one brings none.
TEST_F(PowerupFacing, TranslucentAnimatedModelsDrawThemselvesInTheTransparentList) {
  StaticSceneObject see(demo::kModelSeeThroughBoxes, 0), crate(500, 0);
  ASSERT_EQ(see.Load(demo::kModelSeeThroughBoxes, 0), 0);
  ASSERT_EQ(crate.Load(500, 0), 0);
  EXPECT_EQ(see.m_hasAlpha, 1);
  ASSERT_NE(see.m_renderItem, nullptr);
  EXPECT_EQ(see.m_renderItem->m_object, &see);
  EXPECT_EQ(see.m_renderItem->m_list, gxRenderGroup::LIST_ALPHA);
  EXPECT_EQ(see.m_renderItem->m_renderFlags, static_cast<unsigned>(gxRenderItem::RF_OWN_RENDER));
  EXPECT_EQ(crate.m_hasAlpha, 0);
  EXPECT_EQ(crate.m_renderItem, nullptr);
}

}  // namespace
