// Scenery through a render group on the headless context: road tiles, a box with an
// alpha-tested texture and two transparent panes, seen from the render camera.
#include <gtest/gtest.h>

#include <cmath>

#include "Lib3D/Camera.h"
#include "RenderGroupFixture.h"

namespace {

using kvtest::MeshSpec;

int Channel(uint32_t rgba, int i) { return static_cast<int>(rgba >> (24 - 8 * i) & 255); }

// A vertical quad in the plane y = y, from (x0, z0) to (x1, z1), texture upright.
MeshSpec Wall(float x0, float x1, float y, float z0, float z1, uint32_t color = 0) {
  MeshSpec s;
  s.xyz = {x0, y, z0, x1, y, z0, x1, y, z1, x0, y, z1};
  if (color) s.colors = {color, color, color, color};
  s.uv = {0, 1, 1, 1, 1, 0, 0, 0};
  s.indices = {0, 1, 2, 0, 2, 3};
  s.groups = {kvtest::MeshGroupSpec{}};
  return s;
}

class RenderGroupPixelsTest : public kvtest::RenderGroupTest {
 protected:
  static constexpr int kBoxTex = 20;
  static constexpr int kWhiteTex = 21;

  void SetUp() override {
    RenderGroupTest::SetUp();
    // Left half opaque red, right half transparent.
    std::vector<uint8_t> px(4 * 4 * 4);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x) {
        uint8_t* p = &px[(y * 4 + x) * 4];
        p[0] = 220, p[1] = 30, p[2] = 30, p[3] = x < 2 ? 255 : 0;
      }
    Register(kvtest::PackageWithTextures(
        {{kBoxTex, content::TextureStreamRGBA8(4, 4, px)}, {kWhiteTex, kvtest::SolidStream(4, 4, 0xFFFFFFFF)}}));

    // Road tiles (kind 1, vertex colours over a white texture), 4 x 4 of 200 units.
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) {
        const uint32_t c = (i + j) % 2 ? 0x505050FF : 0x707070FF;
        MeshSpec tile = kvtest::Quad(-400.0f + 200 * i, -400.0f + 200 * j, -200.0f + 200 * i, -200.0f + 200 * j, 0, c);
        tile.groups[0] = {kWhiteTex, 2, 1, {}};
        StaticSceneObject* o = AddObject(AddMesh(tile), 1);
        static_cast<CAniMgrDLists*>(o->m_aniMgr)->SetTextures();
      }
    // The box's front, shader 4 over the alpha texture.
    MeshSpec box = Wall(-100, 100, 0, 0, 200);
    box.groups[0] = {kBoxTex, 4, 1, {}};
    m_box = AddObject(AddMesh(box), 0);
    static_cast<CAniMgrDLists*>(m_box->m_aniMgr)->SetTextures();
    // Two transparent panes (shader 8: vertex colours, blended), the green one behind.
    MeshSpec far = Wall(150, 450, 200, 50, 250, 0x00FF0080);
    far.groups[0] = {kWhiteTex, 8, 1, {}};
    MeshSpec near = Wall(200, 400, 100, 50, 250, 0x0000FF80);
    near.groups[0] = {kWhiteTex, 8, 1, {}};
    m_near = AddObject(AddMesh(near), 0);
    m_far = AddObject(AddMesh(far), 0);
    static_cast<CAniMgrDLists*>(m_near->m_aniMgr)->SetTextures();
    static_cast<CAniMgrDLists*>(m_far->m_aniMgr)->SetTextures();
    LoadAll();
    m_ownCamera = lib().m_camera;
    lib().m_camera = &m_camera;
  }
  void TearDown() override {
    lib().m_camera = m_ownCamera;  // the device deletes its own
    RenderGroupTest::TearDown();
  }

  void LookFrom(float x, float y, float z) {
    m_camera.setPos(x, y, z, IPARAM::kImmediate, 0);
    m_camera.update();  // the orientation is taken from the position reached
    m_camera.LookAt(0, 0, 0);
    m_camera.update();
    for (StaticSceneObject* o : m_ptrs) {
      const Vector3d d = *o->GetPosition() - Vector3d(x, y, z);
      o->m_camDist2 = d.LengthSq();
    }
  }

  // One frame as the scene draws it; the layout pixel of each world point afterwards.
  void Frame(gxRenderGroup& group) {
    // The clear respects the depth mask, which the panes' shader leaves off.
    lib().m_shaderMgr->SetShader(1);
    lib().BeginRendering();
    group.OrderRenderGroups(nullptr, 0);
    for (int list = 0; list < 5; ++list) group.RenderGroups(list, false);
    m_proj = kvtest::ReadGL(GL_PROJECTION_MATRIX);
    lib().EndRendering();
  }
  uint32_t PixelOf(const std::vector<uint8_t>& screen, float x, float y, float z) {
    float p[3] = {x, y, z}, v[3];
    m_camera.GetViewMatrix()->TransformVector(v, p);
    const float* m = m_proj.m;
    const float cx = m[0] * v[0] + m[1] * v[1] + m[2] * v[2] + m[3];
    const float cy = m[4] * v[0] + m[5] * v[1] + m[6] * v[2] + m[7];
    const float cw = m[12] * v[0] + m[13] * v[1] + m[14] * v[2] + m[15];
    const int px = static_cast<int>((cx / cw * 0.5f + 0.5f) * kvtest::kScreenW);
    const int py = static_cast<int>((0.5f - cy / cw * 0.5f) * kvtest::kScreenH);
    EXPECT_TRUE(px >= 0 && px < kvtest::kScreenW && py >= 0 && py < kvtest::kScreenH) << x << "," << y << "," << z;
    return kvtest::PixelAt(screen, px, py);
  }

  CCamera m_camera;
  CCamera* m_ownCamera = nullptr;
  CMatrix m_proj;
  StaticSceneObject* m_box = nullptr;
  StaticSceneObject* m_near = nullptr;
  StaticSceneObject* m_far = nullptr;
};

TEST_F(RenderGroupPixelsTest, SceneryLandsInItsPixelsWithPanesBlendedFarToNear) {
  gxRenderGroup group;
  ASSERT_EQ(group.Init(Objects(), ObjectCount()), 0);
  auto* boxMesh = static_cast<CAniObjDLists*>(m_box->m_aniMgr->GetAniObj());
  EXPECT_EQ(boxMesh->m_groups[0].m_shader, 31);
  LookFrom(0, -800, 400);
  Frame(group);  // the first ordering sorts by texture and shader
  Frame(group);  // from now on the panes go far to near
  const std::vector<uint8_t> s = kvtest::ReadScreen();
  kvtest::SaveScreen("render_group_scenery");

  const uint32_t road = PixelOf(s, -300, -300, 0);
  EXPECT_NEAR(Channel(road, 0), 0x70, 3);
  EXPECT_NEAR(Channel(road, 2), 0x70, 3);
  const uint32_t red = PixelOf(s, -50, 0, 120);
  EXPECT_NEAR(Channel(red, 0), 220, 6);
  EXPECT_NEAR(Channel(red, 1), 30, 6);
  // The transparent half of the box shows what lies behind it.
  EXPECT_LT(Channel(PixelOf(s, 50, 0, 120), 0) - Channel(PixelOf(s, 50, 0, 120), 1), 40);
  // Blue over green over the white background.
  const uint32_t both = PixelOf(s, 300, 100, 150);
  EXPECT_NEAR(Channel(both, 0), 63, 6);
  EXPECT_NEAR(Channel(both, 1), 127, 6);
  EXPECT_NEAR(Channel(both, 2), 191, 6);
}

TEST_F(RenderGroupPixelsTest, AnOrbitingCameraKeepsTheSceneryInView) {
  gxRenderGroup group;
  ASSERT_EQ(group.Init(Objects(), ObjectCount()), 0);
  for (int step = 0; step < 4; ++step) {
    const float a = step * 3.14159265f / 2 + 0.4f;
    LookFrom(900 * std::sin(a), -900 * std::cos(a), 450);
    Frame(group);
    const std::vector<uint8_t> s = kvtest::ReadScreen();
    kvtest::SaveScreen("render_group_orbit_" + std::to_string(step));
    int reds = 0, grey = 0;
    for (size_t i = 0; i < s.size(); i += 4) {
      if (s[i] > 180 && s[i + 1] < 80 && s[i + 2] < 80) ++reds;
      if (s[i] > 60 && s[i] < 130 && s[i] == s[i + 1] && s[i + 1] == s[i + 2]) ++grey;
    }
    EXPECT_GT(grey, 10000) << step;  // the road
    if (step != 2) {
      EXPECT_GT(reds, 200) << step;  // the box
    }
  }
}

}  // namespace
