// The road's debug drawing: its strips through the recording GL layer, and the demo city
// loop drawn from above in the game's own frame.
#include <GLES/gl.h>
#include <gtest/gtest.h>

#include "GameStates/gxGameState.h"
#include "Physics/Map.h"
#include "RoadFixture.h"
#include "demo/DemoRoad.h"
#include "src/Lib3D/Lib3DFixture.h"
#include "support/DemoGame.h"
#include "support/GLRecorder.h"

namespace {

// Checks the strips at two levels. The first fixture loads a hand-built loop and inspects the
// recorded GL calls; the second pushes RoadFromAbove into the demo game, runs one frame, reads the
// screen back and samples the pixels where section centres must fall.
class MapDrawTest : public kvtest::Lib3DTest {};
class MapDrawDemo : public kvtest::GLTest {};

// Looks straight down on the road: drawing x across, drawing y up the screen.
class RoadFromAbove : public gxGameState {
 public:
  static constexpr float kHalfWidth = 37000.0f;
  // Same proportions as the 854 x 480 layout, about 20796 units, so Pixel can scale both axes
  // alike.
  static constexpr float kHalfHeight = kHalfWidth * 480.0f / 854.0f;

  int Create() override { return m_map.InitFromEntry(0, 1, 1, 0); }
  void Release() override {}
  void Update() override {}
  void Render() override {
    // glOrthof multiplies the current matrix, hence the identity first; each push has its pop, and
    // modelview is current again on leaving.
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrthof(-kHalfWidth, kHalfWidth, -kHalfHeight, kHalfHeight, -5000, 5000);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    g_pLib3D->SetDepthTest(0, GL_LEQUAL, 1);
    m_map.DrawDebug();
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
  }
  // Layout pixel of a physics point.
  static void Pixel(const Vector4s& p, int& x, int& y) {
    // Physics x is mirrored and physics z points up the screen: the origin lands on pixel (427,
    // 240).
    x = static_cast<int>((-p.x + kHalfWidth) / (2 * kHalfWidth) * 854);
    y = static_cast<int>((kHalfHeight - p.z) / (2 * kHalfHeight) * 480);
  }

  CMap m_map;
};

}  // namespace

TEST_F(MapDrawTest, OneStripPerSectionButEachShortcutsLast) {
  auto loop = roadtest::Loop(100, 10, 20, 12);
  const std::vector<uint8_t> entry = roadtest::Entry(loop.road);
  CMap map;
  ASSERT_EQ(map.InitFromData(entry.data(), static_cast<uint32_t>(entry.size()), 1, 0), 0);
  // Culling starts enabled, otherwise the check that DrawDebug leaves it off would prove nothing.
  glEnable(GL_CULL_FACE);
  lib().InvaliadateRenderState();
  kvtest::GLRecorder rec;
  map.DrawDebug();
  const auto draws = rec.Calls("glDrawArrays");
  // The shortcut has 12 sections and its last gets no strip, hence 11; 18 vertices are two for
  // each of a section's nine points.
  ASSERT_EQ(draws.size(), 100u + 11u);
  for (const auto& d : draws) EXPECT_EQ(d.args, (std::vector<double>{GL_TRIANGLE_STRIP, 0, 18}));
  EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
  EXPECT_TRUE(glIsEnabled(GL_VERTEX_ARRAY));
  EXPECT_TRUE(glIsEnabled(GL_COLOR_ARRAY));
  CMap empty;
  rec.Clear();
  empty.DrawDebug();
  EXPECT_EQ(rec.Count("glDrawArrays"), 0);
}

TEST_F(MapDrawDemo, CityLoopAndShortcutFromAbove) {
  kvtest::ResetGLState();
  kvtest::DemoGame demo;
  ASSERT_TRUE(demo.Start());
  auto* state = new RoadFromAbove;
  demo.game()->PushState(state);
  ASSERT_EQ(demo.game()->CurrentState(), state);
  const RoadStruct& road = state->m_map.m_roadData;
  ASSERT_EQ(road.m_mainSectionCount, demo::kCityLoopSections);
  ASSERT_EQ(road.m_shortcutCount, 1);
  demo.Frame();
  const std::vector<uint8_t> screen = kvtest::ReadScreen();
  kvtest::SaveScreen("demo_road_from_above");
  auto isRoad = [&](const Vector4s& p) {
    int x, y;
    RoadFromAbove::Pixel(p, x, y);
    const uint32_t rgba = kvtest::PixelAt(screen, x, y);
    // The shift drops the lowest byte, so only the upper three are compared.
    return (rgba >> 8) != 0xFFFFFFu;  // anything but the white clear
  };
  for (int i : {0, 40, 80, 160, 240, 300}) EXPECT_TRUE(isRoad(road.m_sections[i].Centre())) << "main " << i;
  for (int i = 2; i < 10; ++i) EXPECT_TRUE(isRoad(road.m_sections[demo::kCityLoopSections + i].Centre())) << i;
  // Guards against a screen painted all over, which would pass every check above.
  EXPECT_FALSE(isRoad(Vector4s(0, 0, 0))) << "inside the loop";
}
