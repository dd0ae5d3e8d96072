// The race frame's world around the cars: the reflections' approach, the scripted fog ramp
// and its percentage, the colour blend, and on the demo level the sky box at the camera
// (left out of the reflection pass without reflective materials, drawn there with them) and
// the power-ups drawn farthest first, a transparent one through the transparent group.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Lib3D/Camera.h"
#include "Lib3D/Lib3D.h"
#include "Lib3D/gxRenderGroup.h"
#include "Scene/PowerUp.h"
#include "Scene/Scene.h"
#include "Scene/StaticSceneObject.h"
#include "src/Scene/DemoRaceFixture.h"
#include "support/GLRecorder.h"
#include "support/RaceHarness.h"

namespace {

TEST(InterpolateTo, MovesByTheRateAndSnapsWithinTwoTenThousandths) {
  struct Case {
    float a, b, rate, out;
  };
  const Case cases[] = {{0.7999f, 0.8f, 0.01f, 0.8f},
                        {0.8f, 0.8f, 0.01f, 0.8f},
                        {0.3f, 0.8f, 0.01f, 0.3f + 0.5f * 0.01f},
                        {0.9f, 0.8f, 0.5f, 0.85f},
                        {0.0f, 1.0f, 1.0f, 1.0f}};
  for (const Case& c : cases) EXPECT_FLOAT_EQ(InterpolateTo(c.a, c.b, c.rate), c.out) << c.a << " to " << c.b;
}

TEST(InterpolateColor, EachByteChannelApartTruncatedAndHeld) {
  struct Case {
    unsigned a, b;
    int percent;
    unsigned out;
  };
  const Case cases[] = {{0x000000FF, 0x0000FF00, 50, 0x00007F80},
                        {0x11223344, 0x11223344, 73, 0x11223344},
                        {0x00000000, 0xFFFFFFFF, 100, 0xFFFFFFFF},
                        {0x000000FF, 0x00000000, 200, 0x00000000},   // held at 0
                        {0x000000FF, 0x00000000, -100, 0x000000FF}}; // held at 255
  for (const Case& c : cases)
    EXPECT_EQ(static_cast<unsigned>(Scene::InterpolateColor(c.a, c.b, c.percent)), c.out) << std::hex << c.a;
}

class FogRamp : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(h.Ready()); }
  float Current() const { return h.scene()->m_fogTransition[Scene::kFogCurrent]; }
  // Updates until the current percentage first equals v; the count, or -1 within 200.
  int UpdatesUntil(float v) {
    for (int n = 1; n <= 200; ++n) {
      h.scene()->UpdateFOG();
      if (Current() == v) return n;
    }
    return -1;
  }
  kvtest::RaceHarness h;
};

TEST_F(FogRamp, RisesOnePointAStepFallsOverTheStepsGivenAndSwitchesOffAtZero) {
  Scene* s = h.scene();
  EXPECT_EQ(Current(), -1.0f);
  s->UpdateFOG();
  EXPECT_EQ(Current(), -1.0f);
  s->StartFOG(50);
  EXPECT_EQ(UpdatesUntil(50.0f), 50);
  for (int i = 0; i < 20; ++i) s->UpdateFOG();
  EXPECT_EQ(Current(), 50.0f);
  EXPECT_EQ(s->GetFOGPercentage(), 100);

  s->StopFOG(10);
  EXPECT_EQ(UpdatesUntil(0.0f), 10);
  s->UpdateFOG();  // the 11th settles the ramp
  EXPECT_EQ(Current(), 0.0f);
  EXPECT_EQ(s->m_fogTransition[Scene::kFogStart], 0.0f);
  // Settled at 0 the percentage has nothing to divide by.
  EXPECT_EQ(s->GetFOGPercentage(), 0);
  s->UpdateFOG();  // the 12th switches it off
  EXPECT_EQ(Current(), -1.0f);
}

TEST_F(FogRamp, StopAtOnceAndThePercentageOnTheWay) {
  Scene* s = h.scene();
  s->StartFOG(40);
  for (int i = 0; i < 10; ++i) s->UpdateFOG();
  EXPECT_EQ(s->GetFOGPercentage(), 25);  // 10 of the 40 climbed
  for (int i = 0; i < 40; ++i) s->UpdateFOG();
  s->StopFOG(8);
  for (int i = 0; i < 2; ++i) s->UpdateFOG();
  EXPECT_EQ(s->GetFOGPercentage(), 75);  // 30 of 40 left
  s->StopFOG(0);
  s->UpdateFOG();
  EXPECT_EQ(Current(), 0.0f);
  s->UpdateFOG();
  EXPECT_EQ(Current(), 0.0f);
  s->UpdateFOG();
  EXPECT_EQ(Current(), -1.0f);
  // A ramp started to 0 from no fog divides by nothing either.
  s->StartFOG(0);
  EXPECT_EQ(s->GetFOGPercentage(), 0);
}

TEST_F(FogRamp, TheReflectionsApproachFourFifths) {
  g_pLib3D = new Lib3D;  // the Game deletes it
  g_pLib3D->m_reflAlpha[0] = g_pLib3D->m_reflAlpha[1] = 0.3f;
  h.scene()->UpdateReflectionAlpha();
  EXPECT_FLOAT_EQ(g_pLib3D->m_reflAlpha[0], 0.305f);
  EXPECT_FLOAT_EQ(g_pLib3D->m_reflAlpha[1], 0.305f + 0.495f * 0.01f);
  for (int i = 0; i < 3000; ++i) h.scene()->UpdateReflectionAlpha();
  EXPECT_EQ(g_pLib3D->m_reflAlpha[0], 0.8f);
  EXPECT_EQ(g_pLib3D->m_reflAlpha[1], 0.8f);
}

class WorldOnTheDemo : public kvtest::DemoLevelTest {
 protected:
  int SkyDraws(bool reflection) {
    kvtest::GLRecorder gl;
    g_pLib3D->BeginRendering();
    scene->RenderSkyBox(reflection);
    g_pLib3D->EndRendering();
    return gl.Count("glDrawElements") + gl.Count("glDrawArrays");
  }
};

TEST_F(WorldOnTheDemo, TheSkyBoxFollowsTheCameraAndOnlyAReflectiveOneJoinsTheReflectionPass) {
  ASSERT_NE(scene->m_skyBox, nullptr);
  g_pLib3D->m_camera->setPos(1000, 2000, 300, IPARAM::kImmediate, 0);
  g_pLib3D->m_camera->update();
  ASSERT_TRUE(Scene::HasReflectiveMaterial(scene->m_skyBox));
  EXPECT_GT(SkyDraws(false), 0);
  Vector3d at;
  scene->m_skyBox->GetTranslation(at);
  EXPECT_FLOAT_EQ(at.x, 1000);
  EXPECT_FLOAT_EQ(at.y, 2000);
  EXPECT_FLOAT_EQ(at.z, 300 - 500);
  EXPECT_EQ(g_pLib3D->m_forcedShader, -1);
  EXPECT_EQ(g_pLib3D->m_drawFilter, 0);
  EXPECT_GT(SkyDraws(true), 0);

  // A sky box of scenery without reflective materials is not drawn by the reflection pass.
  StaticSceneObject* sky = scene->m_skyBox;
  StaticSceneObject plain(500, -1);  // a power-up's crate
  ASSERT_EQ(plain.Load(500, 0), 0);
  ASSERT_FALSE(Scene::HasReflectiveMaterial(&plain));
  scene->m_skyBox = &plain;
  EXPECT_EQ(SkyDraws(true), 0);
  EXPECT_GT(SkyDraws(false), 0);
  scene->m_skyBox = sky;
}

TEST_F(WorldOnTheDemo, PowerUpsFarthestFirstATransparentOneThroughTheTransparentGroup) {
  ASSERT_GE(scene->m_powerupCount, 3);
  // The race camera and the render camera 30 m before the first power-up, looking at it.
  CPowerup* first = scene->m_powerups[0];
  Vector3d p;
  first->GetTranslation(p);
  kvtest::PlaceDemoCameras(scene, Vector3d(p.x + 1900, p.y, p.z + 300), p);
  scene->m_renderGroup.OrderRenderGroups(scene->m_staticObjects, scene->m_staticObjectCount);
  auto* item = new gxRenderItem();
  item->m_object = first;
  item->m_list = gxRenderGroup::LIST_ALPHA;
  item->m_renderFlags = gxRenderItem::RF_OWN_RENDER;
  delete first->m_renderItem;
  first->m_renderItem = item;
  scene->RenderPowerups();
  const Vector3d c = Scene::DrawingPosition(scene->m_camera->m_pos);
  float last = 1e30f;
  for (int i = 0; i < scene->m_powerupCount; ++i) {
    Vector3d t;
    scene->m_powerups[i]->GetTranslation(t);
    const float d2 = (t.x - c.x) * (t.x - c.x) + (t.y - c.y) * (t.y - c.y) + (t.z - c.z) * (t.z - c.z);
    EXPECT_LE(d2, last) << i;
    last = d2;
  }
  EXPECT_EQ(scene->m_powerups[scene->m_powerupCount - 1], first);
  ASSERT_TRUE(first->m_visible);
  bool queued = false;
  for (gxRenderItem* it = scene->m_renderGroup.ListHead(gxRenderGroup::LIST_ALPHA); it; it = it->m_next)
    queued = queued || it == item;
  EXPECT_TRUE(queued);
}

}  // namespace
