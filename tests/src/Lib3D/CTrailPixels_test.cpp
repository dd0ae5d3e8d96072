// A red trail laid along the x axis, seen from above and behind: its ribbon covers the
// screen's centre and leaves the sky above it clear.
#include <gtest/gtest.h>

#include "Lib3D/CTrail.h"
#include "Lib3D/Shader/Shader.h"
#include "ParticlesOptimized/ParticleFixture.h"
#include "content/ShaderSettings.h"

namespace {

class TrailPixelsTest : public kvtest::ParticleTest {
 protected:
  void SetUp() override {
    ParticleTest::SetUp();
    std::vector<content::ShaderRecord> shaders(24);
    for (content::ShaderRecord& s : shaders) {
      s.cull = 0;
      s.colorSource = 1;
    }
    assets.Add("shaderSettings.bar", content::WriteShaderSettings(shaders));
    ASSERT_EQ(lib().Init3DShaders(), 0);
    CCamera& cam = *lib().m_camera;
    cam.setPos(0, -600, 600, IPARAM::kImmediate, 0);
    cam.update();
    cam.LookAt(0, 0, 0);
    cam.update();
  }
};

TEST_F(TrailPixelsTest, TheRibbonLiesAlongItsPoints) {
  CTrail trail;
  ASSERT_TRUE(trail.Init(8, 23, -1, 450, 60.0f, -1, 15));
  const uint8_t red[4] = {255, 0, 0, 255};
  std::copy(red, red + 4, trail.m_color);
  Vector3d up(0, 0, 1);
  for (int i = 0; i < 5; ++i) {
    Vector3d p(-200.0f + 100.0f * i, 0, 0);
    trail.Update(p, up, false);
  }
  lib().m_shaderMgr->SetShader(1);
  lib().BeginRendering();
  // The scene puts the camera's view on the position stack before its trails.
  lib().m_posStacks[0].Load(lib().m_camera->GetViewMatrix());
  trail.Render();
  const std::vector<uint8_t> screen = kvtest::ReadScreen();
  kvtest::SaveScreen("trail_along_x");
  lib().EndRendering();
  const uint32_t centre = kvtest::PixelAt(screen, kvtest::kScreenW / 2, kvtest::kScreenH / 2);
  const uint32_t sky = kvtest::PixelAt(screen, kvtest::kScreenW / 2, 20);
  EXPECT_EQ(centre >> 24, 255u) << std::hex << centre;
  EXPECT_EQ(centre >> 8 & 0xFFFF, 0u) << std::hex << centre;
  EXPECT_EQ(sky, 0xFFFFFF00u) << std::hex << sky;  // the clear colour
}

}  // namespace
