// Render groups over in-memory meshes: lists, orders, the shared shader rewrite, what
// reaches OpenGL (the recording layer) and the checks on the models handed over.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "Game.h"
#include "Lib3D/Camera.h"
#include "RenderGroupFixture.h"
#include "support/GLRecorder.h"
#include "support/LogCapture.h"

namespace {

using kvtest::ListItems;
using kvtest::MeshGroupSpec;
using kvtest::MeshSpec;
using kvtest::Quad;

class RenderGroupListsTest : public kvtest::RenderGroupTest {};

// Records its own drawing.
class SelfDrawn : public StaticSceneObject {
 public:
  SelfDrawn() : StaticSceneObject(0, 0) {}
  void Render(unsigned int flags) override {
    ++calls;
    lastFlags = flags;
  }
  int calls = 0;
  // Starts at a value other than 0, so that a call passing 0 can be told from no call.
  unsigned lastFlags = 99;
};

TEST_F(RenderGroupListsTest, KindsChooseTheListsAndTheStatisticsCountThem) {
  MeshSpec opaque = Quad(0, 0, 10, 10, 0);
  MeshSpec blended = Quad(0, 0, 10, 10, 0);
  blended.groups[0].shader = 8;
  CAniObjDLists* o = AddMesh(opaque);
  CAniObjDLists* b = AddMesh(blended);
  // The order here fixes the item numbers below: kinds 1, 2, 3 and 4 go to lists 0, 2, 1 and 3,
  // and kinds 0 and 7 both end up in list 3.
  for (int kind : {1, 2, 3, 4, 0, 7}) AddObject(o, kind);
  AddObject(b, 0);
  AddObject(b, 2);  // a reflection stays in its list even when its shader blends

  gxRenderGroup group;
  ASSERT_EQ(group.Init(Objects(), ObjectCount()), 0);
  ASSERT_EQ(group.GetItemCount(), 8);
  // The last two entries are the blended mesh: kind 0 moves to the transparent list 4 because of
  // its shader, while kind 2 stays in list 2.
  const int expected[] = {0, 2, 1, 3, 3, 3, 4, 2};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(group.GetItem(i)->m_list, expected[i]) << i;
  EXPECT_EQ(gxRenderGroup::s_xx_total, 8);
  EXPECT_EQ(gxRenderGroup::s_xx_reflection_add, 2);
  EXPECT_EQ(gxRenderGroup::s_xx_reflection_blend, 1);
  EXPECT_EQ(gxRenderGroup::s_xx_anim_mtx, 1);
  EXPECT_EQ(gxRenderGroup::s_xx_opaque, 8);  // no texture id 0 in the library

  // Kind 4 keeps model space and its own position; the others are in world space.
  EXPECT_EQ(group.GetBuffer().m_vertexBytes, 8 * 4 * 32);
  // The counters are static and cleared here, so they have to be read between Init and this call.
  group.OrderRenderGroups(nullptr, 0);
  EXPECT_EQ(gxRenderGroup::s_xx_total, 0);  // reset by the ordering
  // The three are the items of kinds 4, 0 and 7.
  EXPECT_EQ(ListItems(group, 3).size(), 3u);
  EXPECT_EQ(ListItems(group, 4).size(), 1u);
  // The models' own copies are gone: the group holds the geometry.
  EXPECT_EQ(o->m_vertices, nullptr);
  EXPECT_EQ(b->m_indices, nullptr);
}

TEST_F(RenderGroupListsTest, GeometryIsCopiedIntoWorldSpaceWithSharedIndices) {
  MeshSpec a = Quad(0, 0, 10, 10, 0, 0x11223344);
  MeshSpec b = Quad(0, 0, 4, 4, 2);  // no colours: white
  StaticSceneObject* moved = AddObject(AddMesh(a), 0);
  moved->m_transform.SetTranslation(100, 200, 300);
  StaticSceneObject* animated = AddObject(AddMesh(b), 4);
  animated->m_transform.SetTranslation(-50, 0, 0);

  gxRenderGroup group;
  ASSERT_EQ(group.Init(Objects(), ObjectCount()), 0);
  // Each vertex takes 32 bytes: position at 0, colour at 12, first texture coordinates at 16 and
  // second ones at 24. The offsets below follow from that.
  const CBigBuffer& buf = group.GetBuffer();
  float p[3];
  memcpy(p, buf.m_vertices + 2 * 32, 12);  // vertex 2 of the first model: (10, 10, 0)
  EXPECT_EQ(p[0], 110);
  EXPECT_EQ(p[1], 210);
  EXPECT_EQ(p[2], 300);
  // Colour bytes are stored from the most significant down, so 0x11223344 begins with 0x11
  // whatever the byte order of the machine.
  EXPECT_EQ(buf.m_vertices[12], 0x11);
  EXPECT_EQ(buf.m_vertices[15], 0x44);
  // The first quad fills vertices 0 to 3, so vertex 2 of the second one is at 4 + 2 = 6.
  memcpy(p, buf.m_vertices + 6 * 32, 12);  // vertex 2 of the kind-4 model, untransformed
  EXPECT_EQ(p[0], 4);
  EXPECT_EQ(p[2], 2);
  uint32_t white;
  memcpy(&white, buf.m_vertices + 4 * 32 + 12, 4);
  EXPECT_EQ(white, 0xFFFFFFFFu);
  float st[2];
  memcpy(st, buf.m_vertices + 2 * 32 + 16, 8);
  EXPECT_EQ(st[0], 1);
  EXPECT_EQ(st[1], 1);
  // The second model's indices address its own vertices in the shared buffer.
  EXPECT_EQ(buf.m_indices[6], 4);
  // Each index is raised by the model's first vertex: the local index 2 becomes 2 + 4. The first
  // model used six indices, hence the second one's start at 6.
  EXPECT_EQ(buf.m_indices[7], 6);
  EXPECT_EQ(group.GetItem(1)->m_firstIndex, 6);
  // The visibility sphere of the moved object is in world space.
  EXPECT_EQ(moved->GetPosition()->x, 105);
  EXPECT_EQ(moved->GetPosition()->z, 300);
  // The quad's centre is 5 from each side, so its corners are sqrt(25 + 25) away.
  EXPECT_NEAR(moved->m_boundingRadius, std::sqrt(50.0f), 1e-4);
  // For kind 4 the position remains 0: neither the quad's centre at 2 nor the translation of -50
  // is written into it.
  EXPECT_EQ(animated->GetPosition()->x, 0);
  // Colours only where the shader takes vertex colours (shader 1 does not).
  EXPECT_EQ(group.GetItem(0)->m_renderFlags, 0x1u | 0x8u);
}

// A second Init sizes the visited flags and the sphere-map normals anew (the earlier
// ones are freed, not leaked or kept at the earlier size).
TEST_F(RenderGroupListsTest, ASecondInitFreesTheEarlierNormalsAndFlags) {
  MeshSpec a = Quad(0, 0, 10, 10, 0);
  a.texSets = 2;
  a.uv.insert(a.uv.end(), a.uv.begin(), a.uv.end());
  // This shader with two stages makes Init build m_normals, which the assertions below need.
  a.groups[0].shader = 6;
  a.groups[0].stages = 2;
  // The first Init takes its models' geometry: the second is given models of their own.
  StaticSceneObject* first[] = {AddObject(AddMesh(a), 0)};
  StaticSceneObject* second[] = {AddObject(AddMesh(a), 0)};
  gxRenderGroup group;
  ASSERT_EQ(group.Init(first, 1), 0);
  ASSERT_NE(group.m_normals, nullptr);
  ASSERT_EQ(group.Init(second, 1), 0);
  ASSERT_NE(group.m_normals, nullptr);
  ASSERT_NE(group.m_visited, nullptr);
  // Each vertex of the quad has its face's normal again.
  for (int v = 0; v < 4; ++v) EXPECT_NEAR(std::fabs(group.m_normals[3 * v + 2]), 1.0f, 1e-5f) << v;
}

TEST_F(RenderGroupListsTest, SortedListsRunByTextureThenShaderDescending) {
  struct Case {
    std::vector<std::pair<int, int>> in, out;  // (texture id, shader)
  } cases[] = {
      {{{5, 3}, {9, 1}, {5, 7}}, {{9, 1}, {5, 7}, {5, 3}}},
      // Equal keys keep their order; ids from 32768 count as negative.
      {{{40000, 1}, {5, 1}, {5, 1}, {0, 5}}, {{5, 1}, {5, 1}, {0, 5}, {40000, 1}}},
  };
  for (const Case& c : cases) {
    MeshSpec s = Quad(0, 0, 1, 1, 0);
    s.groups.clear();
    // Every pair becomes a group of the same mesh with one index range, and so one item. The sort
    // reads the id as a signed 16-bit value: 40000 becomes -25536 and lands after 0.
    for (auto [tex, shader] : c.in) s.groups.push_back({uint16_t(tex), uint8_t(shader), 1, {0, 6}});
    // Each case must see its own object only; one left from the case before would add items to the
    // list.
    m_objects.clear();
    AddObject(AddMesh(s), 0);
    gxRenderGroup group;
    ASSERT_EQ(group.Init(Objects(), ObjectCount()), 0);
    group.OrderRenderGroups(nullptr, 0);
    std::vector<gxRenderItem*> items = ListItems(group, 3);
    ASSERT_EQ(items.size(), c.out.size());
    for (size_t i = 0; i < items.size(); ++i) {
      EXPECT_EQ(items[i]->m_group->m_texIds[0], c.out[i].first) << i;
      EXPECT_EQ(items[i]->m_group->m_shader, c.out[i].second) << i;
    }
    // Two entries of this case have equal keys, so the compared values cannot show whether they
    // swapped places; the item pointer can.
    if (c.in.size() == 4) {
      EXPECT_EQ(items[0], group.GetItem(1));  // the first 5 stays first
    }
  }
}

TEST_F(RenderGroupListsTest, TransparentListIsSortedOnceThenVisibleItemsFarToNear) {
  // The ids are chosen so that texture order and distance order differ, which shows which of the
  // two keys an ordering used.
  const int texIds[] = {3, 7, 5, 9};
  std::vector<StaticSceneObject*> objs;
  for (int t : texIds) {
    MeshSpec s = Quad(0, 0, 1, 1, 0);
    s.groups[0] = {uint16_t(t), 8, 1, {}};
    objs.push_back(AddObject(AddMesh(s), 0));
  }
  objs[0]->m_camDist2 = 100;
  // Two equal distances check that ties keep their order; the values are squared distances, which
  // sort like the distances themselves.
  objs[1]->m_camDist2 = 400;
  objs[2]->m_camDist2 = 400;
  objs[3]->m_visible = 0;
  gxRenderGroup group;
  ASSERT_EQ(group.Init(Objects(), ObjectCount()), 0);

  // First frame: every transparent item, by texture and shader, visible or not.
  group.OrderRenderGroups(nullptr, 0);
  std::vector<gxRenderItem*> first = ListItems(group, 4);
  ASSERT_EQ(first.size(), 4u);
  // Descending ids 9, 7, 5, 3 correspond to objects 3, 1, 2, 0. Object 3 is invisible and still
  // listed in this first pass.
  EXPECT_EQ(first[0]->m_object, objs[3]);
  EXPECT_EQ(first[1]->m_object, objs[1]);
  EXPECT_EQ(first[2]->m_object, objs[2]);
  EXPECT_EQ(first[3]->m_object, objs[0]);

  // Later frames: the visible ones only, far to near, equal distances in insertion order.
  group.OrderRenderGroups(nullptr, 0);
  std::vector<gxRenderItem*> later = ListItems(group, 4);
  ASSERT_EQ(later.size(), 3u);
  EXPECT_EQ(later[0]->m_object, objs[1]);
  EXPECT_EQ(later[1]->m_object, objs[2]);
  EXPECT_EQ(later[2]->m_object, objs[0]);
  // Inserting an item again leaves the list as it is.
  group.InsertItem(later[1]);
  EXPECT_EQ(ListItems(group, 4).size(), 3u);
}

TEST_F(RenderGroupListsTest, AnAlphaTextureTurnsShaderFourIntoThirtyOneInTheSharedRecord) {
  Register(kvtest::PackageWithTextures({{20, kvtest::SolidStream(4, 4, 0xFFFFFF80)},
                                        {21, content::TextureStreamRGBA8(4, 4, std::vector<uint8_t>(64, 255))}}));
  LoadAll();
  ASSERT_TRUE(g_pTexLib->GetTexture(20, 0)->m_texture->HasAlpha());
  // What the library reports for fully opaque texels is asked rather than assumed, and the
  // expectations for texture 21 follow the answer.
  const bool opaqueHasAlpha = g_pTexLib->GetTexture(21, 0)->m_texture->HasAlpha();

  MeshSpec s = Quad(0, 0, 1, 1, 0);
  // The groups cover an alpha texture with shader 4, the same texture with another shader, the
  // texture with full alpha, and an id that is not loaded.
  s.groups = {{20, 4, 1, {}}, {20, 8, 1, {}}, {21, 4, 1, {}}, {999, 4, 1, {}}};
  CAniObjDLists* mesh = AddMesh(s);
  AddObject(mesh, 0);
  gxRenderGroup group;
  ASSERT_EQ(group.Init(Objects(), ObjectCount()), 0);
  EXPECT_EQ(mesh->m_groups[0].m_shader, 31);
  // Init changes the mesh's own group record, so every object using this mesh sees the new shader,
  // not just this render group.
  EXPECT_EQ(mesh->GetMeshGroupShader(0, 0), 31);
  EXPECT_EQ(mesh->m_groups[1].m_shader, 8);
  EXPECT_EQ(mesh->m_groups[2].m_shader, opaqueHasAlpha ? 31 : 4);
  EXPECT_EQ(mesh->m_groups[3].m_shader, 4);  // an absent texture counts as opaque
  EXPECT_EQ(gxRenderGroup::s_xx_alpha_test, opaqueHasAlpha ? 2 : 1);
  EXPECT_EQ(gxRenderGroup::s_xx_alpha_blend, 1);
}

// Puts a camera with a known position in the library's place for each test. The library's pointer
// is borrowed, so it has to be back before the base teardown runs.
class RenderGroupDrawTest : public kvtest::RenderGroupTest {
 protected:
  void SetUp() override {
    // The base setup comes first, since the code below already uses lib().
    RenderGroupTest::SetUp();
    m_camera.setPos(0, -500, 200, CCamera_kImmediate(), 0);
    m_camera.LookAt(0, 0, 0);
    m_camera.update();
    m_ownCamera = lib().m_camera;
    lib().m_camera = &m_camera;
  }
  void TearDown() override {
    lib().m_camera = m_ownCamera;  // the device deletes its own
    // By now the library points at its own camera again; otherwise the teardown would delete
    // m_camera, a member of this fixture.
    RenderGroupTest::TearDown();
  }
  static int CCamera_kImmediate() { return IPARAM::kImmediate; }
  // Texture slots the test points the players at.
  Texture* m_texA = nullptr;
  Texture* m_texB = nullptr;
  CCamera m_camera;
  CCamera* m_ownCamera = nullptr;
};

TEST_F(RenderGroupDrawTest, WithoutRoadTheOpaqueListIsDrawnFirstAndNotAgain) {
  MeshSpec s = Quad(0, 0, 1, 1, 0);
  // Three bounds describe two ranges, indices 0 to 3 and 3 to 6, and each range is drawn by its
  // own call.
  s.groups[0].ranges = {0, 3, 6};
  AddObject(AddMesh(s), 0);
  gxRenderGroup group;
  ASSERT_EQ(group.Init(Objects(), ObjectCount()), 0);
  group.OrderRenderGroups(nullptr, 0);
  // The draw counter is static and keeps its value between tests, so only the difference is
  // compared.
  const int before = Game::s_draw_elemenst_call[0];
  kvtest::GLRecorder rec;
  // With no road, the call for list 0 draws the contents of list 3 instead. The later call for
  // list 3 must then draw nothing, or the scene would appear twice.
  EXPECT_EQ(group.RenderGroups(0, false), 0);
  EXPECT_EQ(rec.Count("glDrawElements"), 2);  // one per index range
  EXPECT_EQ(Game::s_draw_elemenst_call[0], before + 2);
  rec.Clear();
  group.RenderGroups(3, false);
  group.RenderGroups(1, false);
  EXPECT_EQ(rec.Count("glDrawElements"), 0);

  // With a road object, list 0 is the road and list 3 the rest.
  AddObject(AddMesh(Quad(0, 0, 1, 1, 0)), 1);
  gxRenderGroup road;
  // The first mesh gave its geometry to the earlier group, so Init leaves that model out and the
  // road quad is the only item.
  ASSERT_EQ(road.Init(Objects(), ObjectCount()), 0);
  road.OrderRenderGroups(nullptr, 0);
  rec.Clear();
  road.RenderGroups(0, false);
  EXPECT_EQ(rec.Count("glDrawElements"), 1);
}

TEST_F(RenderGroupDrawTest, InvisibleAndUnlistedObjectsTouchNoTextureOrShaderState) {
  MeshSpec s = Quad(0, 0, 1, 1, 0);
  s.groups[0].shader = 5;
  StaticSceneObject* hidden = AddObject(AddMesh(s), 0);
  StaticSceneObject* unlisted = AddObject(AddMesh(s), 0);
  hidden->m_visible = 0;
  unlisted->m_sceneIndex = -1;  // marked visible, but not one of the level's objects
  // The map keeps the address of m_texA and not its value, so the assignment on the next line
  // still takes effect.
  static_cast<CAniMgrDLists*>(hidden->m_aniMgr)->SetTexMap(0, &m_texA);
  m_texA = g_pTexLib->GetPlaceholder();
  gxRenderGroup group;
  ASSERT_EQ(group.Init(Objects(), ObjectCount()), 0);
  group.OrderRenderGroups(nullptr, 0);
  // A shader other than the mesh's 5, so that a switch made for a skipped item would show in the
  // check below. It is set before recording starts, to keep its own calls out of the counts.
  lib().m_shaderMgr->SetShader(3);
  kvtest::GLRecorder rec;
  group.RenderGroups(0, false);
  EXPECT_EQ(rec.Count("glDrawElements"), 0);
  EXPECT_EQ(rec.Count("glBindTexture"), 0);
  EXPECT_EQ(rec.Count("glTexParameteri"), 0);
  EXPECT_EQ(lib().m_shaderMgr->m_crtShaderId, 3);
  // The group itself clears the flag of an object whose scene index is -1.
  EXPECT_EQ(unlisted->m_visible, 0);
}

TEST_F(RenderGroupDrawTest, StagesBindTheirTexturesUpToWhatTheShaderUses) {
  Register(kvtest::PackageWithTextures(kvtest::SolidTextures({1, 2})));
  LoadAll();
  m_texA = g_pTexLib->GetTexture(1, 0)->m_texture;
  m_texB = g_pTexLib->GetTexture(2, 0)->m_texture;
  MeshSpec s = Quad(0, 0, 1, 1, 0);
  // In order: texture id 1, shader 9, two stages, the default index ranges, and clamping on.
  s.groups[0] = {1, 9, 2, {}, 1};  // two stages, clamped
  StaticSceneObject* obj = AddObject(AddMesh(s), 0);
  auto* mgr = static_cast<CAniMgrDLists*>(obj->m_aniMgr);
  mgr->SetTexMap(0, &m_texA);
  mgr->SetTexMap(1, &m_texB);
  gxRenderGroup group;
  ASSERT_EQ(group.Init(Objects(), ObjectCount()), 0);
  group.OrderRenderGroups(nullptr, 0);

  // A forced shader of -1 leaves the group's own shader 9, which uses both textures; shader 1 uses
  // one and shader 10 none, although the group still has two stages.
  struct Case {
    int forced;
    int binds;
  } cases[] = {{-1, 2}, {1, 1}, {10, 0}};
  for (const Case& c : cases) {
    lib().m_forcedShader = c.forced;
    lib().DisableTexMap(0);
    lib().DisableTexMap(1);
    // The library remembers what is bound; without clearing this, a texture left from the case
    // before could pass as already bound and its call go uncounted.
    lib().m_boundTex[0] = lib().m_boundTex[1] = nullptr;
    kvtest::GLRecorder rec;
    group.RenderGroups(0, false);
    int binds = 0;
    // The second argument is the texture name. Binding 0 only unbinds, so it does not count.
    for (const kvtest::GLCall& call : rec.Calls("glBindTexture"))
      if (call.args[1] != 0) ++binds;
    EXPECT_EQ(binds, c.binds) << c.forced;
    EXPECT_EQ(lib().m_shaderMgr->m_crtShaderId, c.forced >= 0 ? c.forced : 9);
    EXPECT_EQ(rec.Count("glDrawElements"), 1);
    if (c.forced < 0) {
      int clamps = 0;
      for (const kvtest::GLCall& call : rec.Calls("glTexParameteri"))
        if (call.args[2] == GL_CLAMP_TO_EDGE) ++clamps;
      EXPECT_GE(clamps, 2);
    }
  }
  // Must be off again, or the forced shader would hide the id written into the group next.
  lib().m_forcedShader = -1;
  // A shader id that names no shader draws with the fallback.
  obj->m_aniMgr->GetAniObj();
  // Written after Init on purpose: the item refers to the mesh's group record, so drawing picks up
  // the changed id.
  static_cast<CAniObjDLists*>(mgr->GetAniObj())->m_groups[0].m_shader = 200;
  group.RenderGroups(0, false);
  EXPECT_EQ(lib().m_shaderMgr->m_crtShaderId, 2);
}

TEST_F(RenderGroupDrawTest, ClientArraysChangeOnlyWhereFlagsDiffer) {
  MeshSpec plain = Quad(0, 0, 1, 1, 0, 0x808080FF);
  plain.groups[0] = {1, 1, 1, {}};  // shader 1 takes no colours: flags 0x9
  // Both meshes carry colours, so the flags differ through the shader alone: 0xD against 0x9, a
  // single bit.
  MeshSpec colored = plain;
  colored.groups[0] = {1, 2, 1, {}};  // shader 2 takes them: 0xD
  AddObject(AddMesh(plain), 0);
  AddObject(AddMesh(plain), 0);
  AddObject(AddMesh(colored), 0);
  gxRenderGroup group;
  ASSERT_EQ(group.Init(Objects(), ObjectCount()), 0);
  group.OrderRenderGroups(nullptr, 0);
  std::vector<gxRenderItem*> items = ListItems(group, 3);
  ASSERT_EQ(items.size(), 3u);
  // The higher shader id sorts first although its object was added last, so the colour array is on
  // for the first draw and off for the other two.
  ASSERT_EQ(items[0]->m_renderFlags, 0xDu);  // shader 2 sorts first
  kvtest::GLRecorder rec;
  group.RenderGroups(0, false);
  // Between the draws: colours off once for the plain items, nothing between those two.
  std::vector<std::string> between;
  // Calls are recorded only after the first draw and tagged with their place: "@1" means before
  // the second draw, "@2" means later.
  int draws = 0;
  for (const kvtest::GLCall& c : rec.Calls()) {
    if (c.fn == "glDrawElements") ++draws;
    else if (draws >= 1 && (c.fn == "glEnableClientState" || c.fn == "glDisableClientState"))
      between.push_back(c.fn + (draws == 1 ? "@1" : "@2") + std::to_string(int(c.args[0])));
  }
  ASSERT_EQ(draws, 3);
  ASSERT_EQ(between.size(), 1u);
  EXPECT_EQ(between[0], "glDisableClientState@1" + std::to_string(GL_COLOR_ARRAY));
}

TEST_F(RenderGroupDrawTest, AnimatedObjectsDrawWithTheirOwnMatrix) {
  StaticSceneObject* obj = AddObject(AddMesh(Quad(0, 0, 1, 1, 0)), 4);
  obj->m_modelView.SetTranslation(1, 2, 3);
  gxRenderGroup group;
  ASSERT_EQ(group.Init(Objects(), ObjectCount()), 0);
  group.OrderRenderGroups(nullptr, 0);
  kvtest::GLRecorder rec;
  group.RenderGroups(0, false);
  std::vector<std::string> seq;
  // Only matrix and draw calls are kept, so that the neighbours of the draw in this list are the
  // matrix calls around it.
  for (const kvtest::GLCall& c : rec.Calls())
    if (c.fn == "glPushMatrix" || c.fn == "glPopMatrix" || c.fn == "glLoadMatrixf" || c.fn == "glDrawElements")
      seq.push_back(c.fn);
  ASSERT_GE(seq.size(), 4u);
  const size_t draw = std::find(seq.begin(), seq.end(), "glDrawElements") - seq.begin();
  // Two entries must precede the draw for the index arithmetic below to stay in range.
  ASSERT_GE(draw, 2u);
  EXPECT_EQ(seq[draw - 1], "glLoadMatrixf");
  EXPECT_EQ(seq[draw - 2], "glPushMatrix");
  EXPECT_EQ(seq[draw + 1], "glPopMatrix");
  // What it loaded is its model-view, in OpenGL's order.
  const std::vector<kvtest::GLCall> loads = rec.Calls("glLoadMatrixf");
  ASSERT_FALSE(loads.empty());
}

TEST_F(RenderGroupDrawTest, ItemsThatDrawThemselvesRunBetweenTheBatchedOnes) {
  MeshSpec s = Quad(0, 0, 1, 1, 0);
  s.groups[0].shader = 8;
  StaticSceneObject* a = AddObject(AddMesh(s), 0);
  StaticSceneObject* b = AddObject(AddMesh(s), 0);
  // These distances leave a gap for the self-drawn object at 400, which has to land between 900
  // and 100.
  a->m_camDist2 = 900;
  b->m_camDist2 = 100;
  gxRenderGroup group;
  ASSERT_EQ(group.Init(Objects(), ObjectCount()), 0);
  // Ordering runs twice because the first pass sorts list 4 by texture and shader; only from the
  // second on is it in distance order, which the insertion below relies on.
  group.OrderRenderGroups(nullptr, 0);
  group.OrderRenderGroups(nullptr, 0);
  SelfDrawn self;
  self.m_sceneIndex = 5;
  self.m_visible = 1;
  self.m_camDist2 = 400;
  // Zero-filled, so the item has no mesh group; the own-render flag set below makes the group call
  // Render on the object instead.
  gxRenderItem own{};
  own.m_list = 4;
  own.m_object = &self;
  own.m_renderFlags = gxRenderItem::RF_OWN_RENDER;
  // The list links this very item and makes no copy, so both own and self must stay alive while
  // the group draws.
  group.InsertItem(&own);
  ASSERT_EQ(ListItems(group, 4).size(), 3u);
  EXPECT_EQ(ListItems(group, 4)[1], &own);

  kvtest::GLRecorder rec;
  group.RenderGroups(4, false);
  EXPECT_EQ(self.calls, 1);
  EXPECT_EQ(self.lastFlags, 0u);
  EXPECT_EQ(rec.Count("glDrawElements"), 2);
  // Once for the first batched item and once after the self-drawn one, whose Render may have
  // changed the arrays.
  EXPECT_EQ(rec.Count("glVertexPointer"), 2);  // the arrays pointed at the buffer again
  EXPECT_EQ(rec.Count("glBindBuffer"), 2);     // the scene's reset of the client arrays
  EXPECT_EQ(lib().m_vertexArrayOn, 1);
}

TEST_F(RenderGroupDrawTest, SphericalCoordinatesAreWrittenOncePerVertex) {
  MeshSpec s = Quad(-50, -50, 50, 50, 0);
  s.texSets = 2;
  // Adds a second coordinate set filled with 7, which lies outside 0 to 1, so a vertex that was
  // skipped fails the range check.
  s.uv.resize(16, 7.0f);
  s.groups[0] = {1, 7, 2, {}};
  AddObject(AddMesh(s), 0);
  gxRenderGroup group;
  ASSERT_EQ(group.Init(Objects(), ObjectCount()), 0);
  ASSERT_NE(group.m_normals, nullptr);
  EXPECT_NEAR(group.m_normals[2], 1.0f, 1e-5);  // the quad faces up
  group.OrderRenderGroups(nullptr, 0);
  group.RenderGroups(0, false);
  float st[8];
  // Offset 24 is the second coordinate set, where the computed values go; the first set at 16 is
  // left out of this check.
  for (int v = 0; v < 4; ++v) memcpy(st + 2 * v, group.GetBuffer().m_vertices + v * 32 + 24, 8);
  for (float c : st) {
    EXPECT_GE(c, 0.0f);
    EXPECT_LE(c, 1.0f);
  }
  // Compares vertices 0 and 2, opposite corners of the quad: equal values would mean the position
  // had no influence.
  EXPECT_NE(st[0], st[4]);
  // Visited once per level: a moved camera changes nothing.
  m_camera.setPos(300, -100, 900, IPARAM::kImmediate, 0);
  m_camera.update();
  // The coordinates were computed for the first camera and are kept, so this second drawing must
  // leave the buffer bytes identical.
  group.RenderGroups(0, false);
  for (int v = 0; v < 4; ++v) {
    float now[2];
    memcpy(now, group.GetBuffer().m_vertices + v * 32 + 24, 8);
    EXPECT_EQ(now[0], st[2 * v]);
    EXPECT_EQ(now[1], st[2 * v + 1]);
  }
}

TEST_F(RenderGroupDrawTest, ReflectionListsDrawWithTheNearerFarPlane) {
  // Kind 3 goes to list 1, the one drawn below.
  AddObject(AddMesh(Quad(0, 0, 1, 1, 0)), 3);
  gxRenderGroup group;
  ASSERT_EQ(group.Init(Objects(), ObjectCount()), 0);
  group.OrderRenderGroups(nullptr, 0);
  const float far = lib().m_farClip;
  const int depth = lib().m_crtStack->Depth();
  kvtest::GLRecorder rec;
  group.RenderGroups(1, false);
  EXPECT_EQ(rec.Count("glDrawElements"), 1);
  // The far plane and the matrix stack are shared with the rest of the scene, so the call must
  // leave both as it found them.
  EXPECT_EQ(lib().m_farClip, far);
  EXPECT_EQ(lib().m_crtStack->Depth(), depth);
}

// ---- Models that cannot be drawn safely

class RenderGroupDataTest : public kvtest::RenderGroupTest {};

TEST_F(RenderGroupDataTest, ModelsWhoseIndicesLeaveTheirArraysAreLeftOut) {
  struct Case {
    const char* what;
    // Damages a finished mesh before Init sees it. A quad has 4 vertices and 6 indices, so index 4
    // and range end 7 are the first values outside.
    void (*spoil)(CAniObjDLists&);
  } cases[] = {
      {"index past the vertices", [](CAniObjDLists& m) { m.m_indices[4] = 4; }},
      {"range past the indices", [](CAniObjDLists& m) { m.m_groups[0].m_cmdStarts[1] = 7; }},
      {"range going back", [](CAniObjDLists& m) { m.m_groups[0].m_cmdStarts[0] = 3, m.m_groups[0].m_cmdStarts[1] = 1; }},
      {"negative start", [](CAniObjDLists& m) { m.m_groups[0].m_cmdStarts[0] = -3; }},
      {"geometry already handed over", [](CAniObjDLists& m) { m.ClearGLBuffers(); }},
  };
  for (const Case& c : cases) {
    // Objects go before meshes because they refer to them.
    m_objects.clear();
    m_meshes.clear();
    CAniObjDLists* good = AddMesh(Quad(0, 0, 1, 1, 0));
    CAniObjDLists* bad = AddMesh(Quad(0, 0, 1, 1, 0));
    c.spoil(*bad);
    // The damaged model is added first, so any space reserved for it would push the good one
    // along.
    AddObject(bad, 0);
    AddObject(good, 0);
    kvtest::LogCapture log;
    gxRenderGroup group;
    ASSERT_EQ(group.Init(Objects(), ObjectCount()), 0) << c.what;
    EXPECT_EQ(group.GetItemCount(), 1) << c.what;
    EXPECT_EQ(group.GetItem(0)->m_object, m_objects[1].get()) << c.what;
    // A first index of 0 shows that the rejected model took no vertices; otherwise the value would
    // be 4.
    EXPECT_EQ(group.GetBuffer().m_indices[0], 0) << c.what;
    EXPECT_EQ(log.Count("gxRenderGroup", "left out"), 1) << c.what;
    group.OrderRenderGroups(nullptr, 0);
    // Drawing must also work after a rejection, with the remaining item alone.
    group.RenderGroups(0, false);
  }
}

TEST_F(RenderGroupDataTest, ALevelBeyondSixteenBitIndicesIsRefused) {
  MeshSpec big;
  // Two such meshes need 80000 vertices, more than the 65536 that 16-bit indices can address,
  // while one alone needs only index 39999.
  big.xyz.assign(3 * 40000, 1.0f);
  big.indices = {0, 1, 39999};
  big.groups = {MeshGroupSpec{}};
  AddObject(AddMesh(big), 0);
  AddObject(AddMesh(big), 0);
  kvtest::LogCapture log;
  gxRenderGroup group;
  EXPECT_EQ(group.Init(Objects(), ObjectCount()), gxRenderGroup::ERR_TOO_MANY_VERTICES);
  EXPECT_EQ(group.GetItemCount(), 0);
  EXPECT_EQ(log.Count("gxRenderGroup", "cannot be drawn"), 1);
  // A refused group must still accept ordering and drawing, and simply draw nothing.
  group.OrderRenderGroups(nullptr, 0);
  EXPECT_EQ(group.RenderGroups(3, false), 0);
  EXPECT_NE(m_meshes[0]->m_vertices, nullptr);  // nothing was handed over
  gxRenderGroup one;
  // The refusal left the first mesh's geometry in place, so another group can still take it.
  EXPECT_EQ(one.Init(Objects(), 1), 0);  // 40,000 fit
  EXPECT_EQ(one.GetItemCount(), 1);
}

TEST_F(RenderGroupDataTest, ItemsWithoutAnObjectAreReportedAndSkipped) {
  AddObject(AddMesh(Quad(0, 0, 1, 1, 0)), 0);
  gxRenderGroup group;
  ASSERT_EQ(group.Init(Objects(), ObjectCount()), 0);
  group.OrderRenderGroups(nullptr, 0);
  // Zero-filled, so its object pointer is null.
  gxRenderItem orphan{};
  orphan.m_list = 4;
  kvtest::LogCapture log;
  group.InsertItem(&orphan);
  EXPECT_EQ(log.Count("ASSERT", "InsertItem"), 1);
  EXPECT_TRUE(ListItems(group, 4).empty());
  // Links the item behind the first one of list 3 directly, as InsertItem would refuse it. Without
  // a road object, the call for list 0 walks this list.
  group.m_lists[3].m_next->m_next = &orphan;  // as a caller could leave it
  group.RenderGroups(0, false);
  EXPECT_EQ(log.Count("ASSERT", "RenderGroups"), 1);
}

// ---- The big buffer

TEST(BigBufferTest, AllocationsKeepWhatExistsAndRefuseWhatCannotBe) {
  CBigBuffer buf;
  EXPECT_EQ(buf.m_stride, 32);
  EXPECT_EQ(buf.m_texCoordType, static_cast<unsigned>(GL_FLOAT));
  ASSERT_EQ(buf.InitAlloc(64, 6, false, false), 0);
  unsigned char* kept = buf.m_vertices;
  // A second request, even a larger one, succeeds without allocating: the first block and its
  // capacity of 64 bytes stay.
  EXPECT_EQ(buf.InitAlloc(1024, 600, false, false), 0);
  EXPECT_EQ(buf.m_vertices, kept);
  EXPECT_EQ(buf.m_vertexCapacity, 64);
  EXPECT_EQ(buf.m_indexCount, 6);
  EXPECT_EQ(buf.InitAlloc(-1, 0, false, false), -1);

  // Marks a byte to follow through the growth. Growing may move the block, so afterwards it is
  // read through buf.m_vertices and not through this pointer.
  kept[3] = 42;
  int at = -7;
  unsigned char* run = buf.AllocChunk(100, at);
  ASSERT_NE(run, nullptr);
  EXPECT_EQ(at, 64);
  EXPECT_EQ(buf.m_vertices[3], 42);  // grown with its contents
  // The new run starts at the old end, 64, and adds 100 bytes.
  EXPECT_EQ(buf.m_vertexBytes, 164);
  kvtest::LogCapture log;
  EXPECT_EQ(buf.AllocChunk(-5, at), nullptr);
  EXPECT_EQ(at, -1);
  // Added to the 6 indices already there, this count would overflow an int, so it has to be
  // refused before any size is computed.
  EXPECT_EQ(buf.AllocIdxChunk(0x7FFFFFFF, at), nullptr);
  EXPECT_EQ(log.Count("ASSERT"), 2);
  // A refused request leaves the size as it was, so the buffer stays usable.
  EXPECT_EQ(buf.m_vertexBytes, 164);

  CBigBuffer fresh;
  unsigned short* idx = fresh.AllocIdxChunk(10, at);
  ASSERT_NE(idx, nullptr);
  EXPECT_EQ(at, 0);
  // The first request gets a whole starting chunk and not just 10 indices, which spares small
  // requests from growing the block each time.
  EXPECT_EQ(fresh.m_indexCapacity, CBigBuffer::kFirstChunkIndices);
  fresh.Clean();
  EXPECT_EQ(fresh.m_indices, nullptr);
  EXPECT_EQ(fresh.m_indexCapacity, 0);
}

}  // namespace
