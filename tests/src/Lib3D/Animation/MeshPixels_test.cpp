// Display-list meshes on the headless context: a written mesh drawn by its player, the same
// mesh from a written lib 5 through a render group, and the demo's turntable and sky box.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "IO/File_CNT.h"
#include "Lib3D/Animation/CAniObjDLists.h"
#include "Lib3D/Camera.h"
#include "Lib3D/ObjectsLibrary.h"
#include "../RenderGroupFixture.h"
#include "content/MeshFile.h"
#include "content/ObjectTable.h"
#include "support/DemoContent.h"
#include "support/TestDirs.h"
#include "demo/GeneralModels.h"

namespace {

int Channel(uint32_t rgba, int i) { return static_cast<int>(rgba >> (24 - 8 * i) & 255); }

constexpr uint16_t kModelId = 500;
constexpr uint16_t kTexA = 20, kTexB = 21;

// A wall in the plane y = 0 of two quads: white vertices left of x = 0, yellow right of it;
// two texture sets, both stages drawn by shader 9 (two modulating units, vertex colours).
std::vector<uint8_t> TwoTextureWall() {
  content::Type97Mesh m;
  m.format = {{9, 1, 4, 0}, {11, 1, 5, 0}, {13, 1, 4, 0}, {14, 1, 4, 0}};
  m.desc = {{9, 3}, {11, 3}, {13, 3}, {14, 3}};
  m.texSets.resize(2);
  const float xs[3] = {-400, 0, 400};
  for (int q = 0; q < 2; ++q)
    for (int c = 0; c < 4; ++c) {
      const float x = xs[q + (c == 1 || c == 2)], z = c < 2 ? -300.0f : 500.0f;
      m.positions.insert(m.positions.end(), {x, 0, z});
      m.colors.insert(m.colors.end(), {255, 255, uint8_t(q ? 0 : 255), 255});
      for (auto& set : m.texSets) set.insert(set.end(), {c == 1 || c == 2 ? 1.0f : 0.0f, c < 2 ? 1.0f : 0.0f});
    }
  m.radius = 700;
  content::DListWriter w(m.desc);
  for (int q = 0; q < 2; ++q) {
    std::vector<content::DListVertex> quad;
    for (int c : {0, 1, 3, 2}) {  // a strip of the quad
      content::DListVertex v;
      v.pos = v.clr = v.tex[0] = v.tex[1] = static_cast<uint32_t>(4 * q + c);
      quad.push_back(v);
    }
    w.Command(true, quad);
  }
  content::MeshGroupRecord g;
  g.shader = 9;
  g.stages = {{kTexA, 0}, {kTexB, 0}};
  g.dlist = w.data();
  m.groups = {g};
  return content::WriteType97(m);
}

class MeshPixelsTest : public kvtest::RenderGroupTest {
 protected:
  void SetUp() override {
    RenderGroupTest::SetUp();
    m_objects = std::make_unique<ObjectsLibrary>();
    g_pObjLib = m_objects.get();
    m_ownCamera = lib().m_camera;
    lib().m_camera = &m_camera;
  }
  void TearDown() override {
    lib().m_camera = m_ownCamera;
    Mgr()->FreeAllData();
    g_pObjLib = nullptr;
    m_objects.reset();
    RenderGroupTest::TearDown();
  }

  void LookFrom(float x, float y, float z, float tx, float ty, float tz) {
    m_camera.setPos(x, y, z, IPARAM::kImmediate, 0);
    m_camera.update();
    m_camera.LookAt(tx, ty, tz);
    m_camera.update();
  }
  void BeginFrame() {
    lib().m_shaderMgr->SetShader(1);  // the clear honours the depth mask
    lib().BeginRendering();
  }
  // The player's own drawing under the camera's view.
  void DrawByPlayer(CAniMgr* player) {
    GenericMtxStack* stack = lib().m_crtStack;
    stack->PushMatrix();
    stack->Load(m_camera.GetViewMatrix());
    stack->LoadCrtMtxInGPU();
    player->SendBuffersToGPU(false, 0, 0);
    player->RenderMesh(0, 0);
    stack->PopMatrix();
  }
  std::unique_ptr<CAniObj> LoadFromMemory(const std::vector<uint8_t>& item) {
    m_assets->Add("wall.bin", item);
    LZMAFile* f = LZMAFile::Open("wall.bin");
    CAniObj* obj = CAniObj::LoadObj(f, nullptr, 0, nullptr, 0, nullptr, 0, false, static_cast<int>(item.size()), 0);
    LZMAFile::Close(f);
    return std::unique_ptr<CAniObj>(obj);
  }

  std::unique_ptr<ObjectsLibrary> m_objects;
  CCamera m_camera;
  CCamera* m_ownCamera = nullptr;
};

TEST_F(MeshPixelsTest, PlayerAndRenderGroupDrawTheWrittenMeshAlike) {
  const std::vector<uint8_t> wall = TwoTextureWall();
  std::vector<content::ArchiveLib> libs(content::kGeneralLibCount);
  std::string error;
  libs[8].data = content::WriteTextureTable(
      {{kTexA, kvtest::SolidStream(4, 4, 0xFF8040FF)}, {kTexB, kvtest::SolidStream(4, 4, 0x80FFFFFF)}}, &error);
  libs[5].data = content::WriteObjectTable({{kModelId, wall}}, &error);
  ASSERT_EQ(Register(content::WriteArchive(libs)), 0) << error;
  LoadAll();
  LookFrom(0, -900, 100, 0, 0, 100);

  // The mesh read from memory, drawn by its player.
  std::unique_ptr<CAniObj> own = LoadFromMemory(wall);
  ASSERT_NE(own, nullptr);
  std::unique_ptr<CAniMgr> player(CAniMgr::LoadAni(own.get()));
  ASSERT_NE(player, nullptr);
  player->SetTextures();
  BeginFrame();
  DrawByPlayer(player.get());
  lib().EndRendering();
  const std::vector<uint8_t> byPlayer = kvtest::ReadScreen();
  kvtest::SaveScreen("mesh_player_wall");

  // White x A x B on the left, yellow x A x B on the right.
  const int y = kvtest::kScreenH / 2;
  const uint32_t left = kvtest::PixelAt(byPlayer, kvtest::kScreenW * 3 / 8, y);
  const uint32_t right = kvtest::PixelAt(byPlayer, kvtest::kScreenW * 5 / 8, y);
  EXPECT_NEAR(Channel(left, 0), 128, 3);
  EXPECT_NEAR(Channel(left, 1), 128, 3);
  EXPECT_NEAR(Channel(left, 2), 64, 3);
  EXPECT_NEAR(Channel(right, 0), 128, 3);
  EXPECT_NEAR(Channel(right, 1), 128, 3);
  EXPECT_NEAR(Channel(right, 2), 0, 3);

  // The same bytes from lib 5 through the objects library and a render group.
  ASSERT_EQ(g_pObjLib->LoadObject(kModelId, 0), 0);
  CAniObj* model = g_pObjLib->GetObjAnim(kModelId, 0);
  ASSERT_NE(model, nullptr);
  StaticSceneObject obj(kModelId, 0);
  obj.m_aniMgr = CAniMgr::LoadAni(model);
  ASSERT_NE(obj.m_aniMgr, nullptr);
  obj.m_aniMgr->SetTextures();
  obj.m_transform.LoadIdentity();
  obj.m_renderKind = 0;
  obj.m_sceneIndex = 0;
  obj.m_visible = 1;
  StaticSceneObject* objects[1] = {&obj};
  gxRenderGroup group;
  ASSERT_EQ(group.Init(objects, 1), 0);
  BeginFrame();
  group.OrderRenderGroups(nullptr, 0);
  for (int list = 0; list < 5; ++list) group.RenderGroups(list, false);
  lib().EndRendering();
  const std::vector<uint8_t> byGroup = kvtest::ReadScreen();
  int differing = 0;
  for (size_t i = 0; i < byGroup.size(); ++i)
    if (std::abs(int(byGroup[i]) - int(byPlayer[i])) > 3) ++differing;
  EXPECT_LT(differing, 200) << "of " << byGroup.size();  // edge pixels at most
  EXPECT_EQ(kvtest::PixelAt(byGroup, kvtest::kScreenW * 3 / 8, y), left);
  EXPECT_EQ(kvtest::PixelAt(byGroup, kvtest::kScreenW * 5 / 8, y), right);
}

// The demo package's models load from its lib 5; the turntable and the sky box seen from
// the middle of the garage and from outside the sky box.
TEST_F(MeshPixelsTest, DemoRoomAndSkyBox) {
  if (!kvtest::HaveContentTool()) GTEST_SKIP() << "content builder not built: " << kvtest::ContentTool();
  const std::string dir = kvtest::MakeTempDir("kvmodels");
  ASSERT_EQ(kvtest::BuildDemoContent(dir), 0);
  kvtest::ServeFolder(*m_assets, dir);
  ASSERT_EQ(lib().Init3DShaders(), 0);  // the demo's table
  ASSERT_EQ(Mgr()->Package_Register("package_general.bar_001.cnk"), 0);

  std::vector<std::unique_ptr<CAniMgr>> players;
  for (int id : {demo::kModelGarageRoom, demo::kModelRoadReflection, demo::kModelSkyBox}) {
    ASSERT_EQ(g_pObjLib->LoadObject(static_cast<unsigned short>(id), 0), 0) << id;
    CAniObj* model = g_pObjLib->GetObjAnim(static_cast<unsigned short>(id), 0);
    ASSERT_NE(model, nullptr) << id;
    EXPECT_EQ(model->GetType(), 97);
    if (id == demo::kModelRoadReflection) continue;  // drawn in the reflection pass
    players.emplace_back(CAniMgr::LoadAni(model));
    ASSERT_NE(players.back(), nullptr) << id;
    players.back()->SetTextures();
  }
  EXPECT_EQ(g_pObjLib->GetObjAnim(30800, 0), nullptr);  // 'X' items
  LoadAll();

  struct Shot {
    const char* name;
    float eye[3], target[3];
  } shots[] = {{"demo_room_inside", {0, -280, 120}, {0, 300, 80}},
               {"demo_room_outside", {300, -1400, 700}, {0, 0, 100}}};
  for (const Shot& s : shots) {
    LookFrom(s.eye[0], s.eye[1], s.eye[2], s.target[0], s.target[1], s.target[2]);
    BeginFrame();
    for (auto& p : players) DrawByPlayer(p.get());
    lib().EndRendering();
    const std::vector<uint8_t> screen = kvtest::ReadScreen();
    kvtest::SaveScreen(s.name);
    // The clear colour is what nothing covered.
    const uint32_t clear = kvtest::PixelAt(screen, 0, 0);
    int covered = 0;
    for (int y = 0; y < kvtest::kScreenH; y += 4)
      for (int x = 0; x < kvtest::kScreenW; x += 4) covered += kvtest::PixelAt(screen, x, y) != clear;
    EXPECT_GT(covered, 1000) << s.name;
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << s.name;
  }
}

}  // namespace
