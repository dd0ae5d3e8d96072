// The demo level loaded by the race loading's steps 33 to 56 and its last step (the cars
// answered by a double until they exist), then drawn from the road's start through
// the render groups after the draw-order sort culled it.
#include <gtest/gtest.h>

#include "Game.h"
#include "Lib3D/Lib3D.h"
#include "Physics/Map.h"
#include "Scene/Scene.h"
#include "Scene/StaticSceneObject.h"
#include "support/DemoRace.h"
#include "support/GLFixture.h"
#include "support/LogCapture.h"

namespace {

class SceneLevelPixels : public kvtest::DemoGameTest {};

TEST_F(SceneLevelPixels, TheDemoLevelLoadsAndShowsFromTheRoadsStart) {
  kvtest::LogCapture log;
  kvtest::CarsDoubleScene* scene = kvtest::LoadDemoLevel(game);
  ASSERT_NE(scene, nullptr);
  ASSERT_TRUE(kvtest::FinishDemoLevel(game));

  EXPECT_GE(scene->m_staticObjectCount, 12);
  EXPECT_EQ(scene->m_lightCount, 2);
  EXPECT_EQ(scene->m_levelEmitterCount, 1);
  EXPECT_EQ(scene->m_visSectionCount, scene->m_map->m_roadData.m_sectionCount);
  ASSERT_NE(scene->m_skyBox, nullptr);
  EXPECT_EQ(log.Count("Level", "objects"), 1);
  EXPECT_EQ(log.Count("Level", "visibility lists"), 1);
  EXPECT_EQ(log.Count("ASSERT"), 0);
  EXPECT_GT(game->m_scene->m_renderGroup.GetItemCount(), 0);

  // From 3 m above the start line, looking along the road.
  const RoadStruct& road = scene->m_map->m_roadData;
  const Vector4s& a = road.m_sections[0].m_points[4];
  const Vector4s& b = road.m_sections[6].m_points[4];
  kvtest::DrawDemoLevel(scene, kvtest::DrawingPoint(a, 192.0f), kvtest::DrawingPoint(b, 120.0f));
  int visible = 0, culled = 0;
  for (int i = 0; i < scene->m_staticObjectCount; ++i) (scene->m_staticObjects[i]->m_visible ? visible : culled) += 1;
  EXPECT_GT(visible, 4);
  EXPECT_GT(culled, 0) << "the buildings beyond the last corner are out of view";
  g_pLib3D->EndRendering();
  const std::vector<uint8_t> screen = kvtest::ReadScreen();
  kvtest::SaveScreen("scene_shell_level");
  // The road fills the bottom middle, the sky the top: neither is the clear colour.
  const uint32_t ground = kvtest::PixelAt(screen, 427, 440), top = kvtest::PixelAt(screen, 427, 20);
  EXPECT_NE(ground, 0xFFFFFFFFu) << std::hex << ground;
  EXPECT_NE(top, 0xFFFFFFFFu) << std::hex << top;
  EXPECT_NE(ground, top);
}

}  // namespace
