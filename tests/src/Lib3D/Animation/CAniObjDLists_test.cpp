// Display-list meshes from type-97 bytes written by the content builder: loading, the
// refusals of broken files, unrolling, the player's texture slots and the drawing calls.
#include "Lib3D/Animation/CAniObjDLists.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "Game.h"
#include "IO/File_CNT.h"
#include "Lib3D/Animation/AniMgr_v4.h"
#include "Lib3D/Animation/AniObj_v4.h"
#include "../RenderGroupFixture.h"
#include "content/MeshFile.h"
#include "support/GLRecorder.h"
#include "support/LogCapture.h"

namespace {

using content::DListVertex;
using content::DListWriter;
using content::MeshGroupRecord;
using content::Type97Mesh;

const std::vector<content::MeshDescEntry> kDesc = {{9, 2}, {11, 2}, {13, 2}};

std::vector<DListVertex> Verts(std::initializer_list<int> positions) {
  std::vector<DListVertex> v;
  for (int p : positions) {
    DListVertex d;
    d.pos = d.clr = d.tex[0] = static_cast<uint32_t>(p);
    v.push_back(d);
  }
  return v;
}

MeshGroupRecord Group(uint8_t shader, std::vector<uint8_t> list, std::vector<content::MeshStage> stages = {{20, 0}}) {
  MeshGroupRecord g;
  g.shader = shader;
  g.stages = std::move(stages);
  g.dlist = std::move(list);
  return g;
}

// Five positions A-E (x = 0..4), RGB colours (1 + i, 2 + i, 3 + i), one texture set.
// Group 0: a list of 3 and a strip A-E; group 1 (shader 26): a list of 6.
Type97Mesh FiveVertexMesh() {
  Type97Mesh m;
  m.hasExtra = true;
  for (int i = 0; i < 10; ++i) m.extra[i] = static_cast<float>(i) + 0.5f;
  m.format = {{9, 1, 4, 0}, {11, 0, 5, 0}, {13, 1, 4, 0}};
  m.colorSize = 3;
  m.texSets.resize(1);
  for (int i = 0; i < 5; ++i) {
    m.positions.insert(m.positions.end(), {float(i), float(i % 2), 0});
    m.colors.insert(m.colors.end(), {uint8_t(1 + i), uint8_t(2 + i), uint8_t(3 + i)});
    m.texSets[0].insert(m.texSets[0].end(), {float(i) / 4, 1});
  }
  m.desc = kDesc;
  DListWriter g0(kDesc);
  g0.Command(false, Verts({0, 1, 2}));
  g0.Command(true, Verts({0, 1, 2, 3, 4}));
  DListWriter g1(kDesc);
  g1.Command(false, Verts({0, 1, 2, 2, 3, 4}));
  m.groups = {Group(1, g0.data()), Group(26, g1.data())};
  m.center[0] = 2;
  m.radius = 3;
  return m;
}

class MeshTest : public kvtest::RenderGroupTest {
 protected:
  void SetUp() override {
    RenderGroupTest::SetUp();
    // The render groups' table and shader 32, the second reflection shader.
    std::vector<content::ShaderRecord> shaders = kvtest::GroupShaders();
    shaders.push_back(shaders[1]);
    m_assets->Add("shaderSettings.bar", content::WriteShaderSettings(shaders));
    ASSERT_EQ(lib().Init3DShaders(), 0);
    Game::s_bufferGLSize = Game::s_bufferGLVertsNb = Game::s_bufferGLIndexSize = 0;
    for (int i = 0; i < Game::kNumStatShaders; ++i) Game::s_used_shaders[i] = Game::s_draw_elemenst_call[i] = 0;
  }

  // The factory over the item; the mesh, or null.
  std::unique_ptr<CAniObj> LoadItem(const std::vector<uint8_t>& item, int size = -1) {
    m_assets->Add("mesh.bin", item);
    LZMAFile* f = LZMAFile::Open("mesh.bin");
    m_read = 0;
    if (!f) return nullptr;  // an empty asset does not open
    CAniObj* obj = CAniObj::LoadObj(f, nullptr, 0, nullptr, 0, nullptr, 0, false,
                                    size >= 0 ? size : static_cast<int>(item.size()), 0);
    m_read = f->ftell();
    LZMAFile::Close(f);
    return std::unique_ptr<CAniObj>(obj);
  }
  std::unique_ptr<CAniObjDLists> LoadMesh(const Type97Mesh& m) {
    std::unique_ptr<CAniObj> obj = LoadItem(content::WriteType97(m));
    return std::unique_ptr<CAniObjDLists>(static_cast<CAniObjDLists*>(obj.release()));
  }
  static std::vector<uint16_t> Indices(const CAniObjDLists& mesh, int group) {
    const gxGroup& g = mesh.m_groups[group];
    return std::vector<uint16_t>(mesh.m_indices + g.m_cmdStarts[0], mesh.m_indices + g.m_cmdStarts[g.m_numCmds]);
  }

  uint32_t m_read = 0;
};

TEST_F(MeshTest, LoadsArraysGroupsAndOneIndexArrayOfTriangles) {
  const std::vector<uint8_t> item = content::WriteType97(FiveVertexMesh());
  std::unique_ptr<CAniObj> obj = LoadItem(item);
  ASSERT_NE(obj, nullptr);
  EXPECT_EQ(m_read, item.size());
  auto& mesh = static_cast<CAniObjDLists&>(*obj);
  EXPECT_EQ(mesh.GetType(), 97);
  EXPECT_EQ(mesh.m_meshCount, 1);
  EXPECT_EQ(mesh.GetFrmCount(0), 1);
  EXPECT_EQ(mesh.m_flags, CAniObjDLists::FLAG_COLORS);
  EXPECT_EQ(mesh.m_colorSize, 3);
  EXPECT_EQ(mesh.m_texComps, 2);
  EXPECT_EQ(mesh.GetRenderFlagsEx(), 1 + 4 + 8);
  EXPECT_EQ(mesh.m_extra[9], 9.5f);
  EXPECT_EQ(mesh.GetBoundingCenter()[0], 2.0f);
  EXPECT_EQ(mesh.GetBoundingRadius(), 3.0f);
  EXPECT_GE(mesh.m_vtxFmt, 1);
  EXPECT_EQ(mesh.m_groups[0].m_dlist[0], 0x90 | mesh.m_vtxFmt);  // the format stamped in

  // Triangles and vertices as the lists count them.
  EXPECT_EQ(mesh.GetMeshGroupCount(0), 2);
  EXPECT_EQ(mesh.GetMeshGroupFaces(0, 0), 1 + 3);
  EXPECT_EQ(mesh.GetMeshGroupVerts(0, 0), 8);
  EXPECT_EQ(mesh.GetMeshGroupShader(0, 1), 26);
  // One vertex per distinct index combination, across groups.
  ASSERT_EQ(mesh.m_numVertices, 5);
  EXPECT_EQ(mesh.m_stride, 12 + 4 + 8);
  EXPECT_EQ(mesh.m_numIndices, 12 + 6);
  // The list's own three, then the strip with every other turn swapped.
  EXPECT_EQ(Indices(mesh, 0), (std::vector<uint16_t>{0, 1, 2, 0, 1, 2, 1, 3, 2, 2, 3, 4}));
  EXPECT_EQ(Indices(mesh, 1), (std::vector<uint16_t>{0, 1, 2, 2, 3, 4}));
  EXPECT_EQ(mesh.m_groups[1].m_cmdStarts[0], 12);  // positions in the mesh's array
  for (int g = 0; g < 2; ++g) {
    EXPECT_EQ(mesh.m_groups[g].m_numCmds, 1);
    EXPECT_EQ(mesh.m_groups[g].m_primKind, 4);
    EXPECT_EQ(mesh.m_groups[g].m_indices, nullptr);
  }
  // A 3-byte colour keeps the white's alpha.
  const uint8_t* v3 = mesh.m_vertices + 3 * mesh.m_stride;
  const uint8_t rgba[4] = {4, 5, 6, 255};
  EXPECT_EQ(memcmp(v3 + mesh.m_colorOffset, rgba, 4), 0);
  float xyz[3], st[2];
  memcpy(xyz, v3, 12);
  memcpy(st, v3 + mesh.m_texOffset[0], 8);
  EXPECT_EQ(xyz[0], 3.0f);
  EXPECT_EQ(xyz[1], 1.0f);
  EXPECT_EQ(st[0], 0.75f);

  // The shared buffer's sizes: vertices plus vertex bytes (+3), vertices, index bytes.
  EXPECT_EQ(Game::s_bufferGLSize, 5 + 5 * 24 + 3);
  EXPECT_EQ(Game::s_bufferGLVertsNb, 5);
  EXPECT_EQ(Game::s_bufferGLIndexSize, 18 * 2);
  EXPECT_NE(LoadMesh(FiveVertexMesh()), nullptr);
  EXPECT_EQ(Game::s_bufferGLVertsNb, 10);
}

TEST_F(MeshTest, NormalsBinormalsAndTangentsFollowTheDescriptor) {
  Type97Mesh m;
  m.format = {{9, 1, 4, 0}, {25, 0, 4, 0}};
  for (int i = 0; i < 3; ++i) m.positions.insert(m.positions.end(), {float(i), 0, 0});
  for (int i = 0; i < 6; ++i) m.normals.insert(m.normals.end(), {float(i), float(10 + i), 0});
  m.desc = {{9, 2}, {25, 2}};
  DListWriter w(m.desc);
  std::vector<DListVertex> v(3);
  for (int i = 0; i < 3; ++i) v[i].pos = v[i].nrm = v[i].bin = v[i].tan = static_cast<uint32_t>(i);
  w.Command(false, v);
  m.groups = {Group(1, w.data())};
  std::unique_ptr<CAniObjDLists> mesh = LoadMesh(m);
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(mesh->m_flags, CAniObjDLists::FLAG_NBT);
  EXPECT_EQ(mesh->m_stride, 12 * 4);
  float n[3], b[3], t[3];
  const uint8_t* v2 = mesh->m_vertices + 2 * mesh->m_stride;
  memcpy(n, v2 + mesh->m_normalOffset, 12);
  memcpy(b, v2 + mesh->m_binormalOffset, 12);
  memcpy(t, v2 + mesh->m_tangentOffset, 12);
  EXPECT_EQ(n[0], 2.0f);
  EXPECT_EQ(b[0], 3.0f);  // the entry after the binormal index
  EXPECT_EQ(t[0], 4.0f);  // two entries after the tangent index
  // Tangent 4 would read entry 6 of 6: refused.
  v[2].tan = 4;
  DListWriter past(m.desc);
  past.Command(false, v);
  m.groups = {Group(1, past.data())};
  kvtest::LogCapture log;
  EXPECT_EQ(LoadMesh(m), nullptr);
  EXPECT_GE(log.Count("DList", "past its arrays"), 1);
}

TEST_F(MeshTest, BrokenFilesAreRefusedAndLogged) {
  struct Case {
    const char* what;
    void (*edit)(Type97Mesh&);
  } cases[] = {
      {"format list without its end", [](Type97Mesh& m) { m.format.assign(29, {9, 1, 4, 0}); }},
      {"nine texture sets", [](Type97Mesh& m) { m.format.insert(m.format.end(), 8, {13, 1, 4, 0}); }},
      {"negative position count", [](Type97Mesh& m) { m.positionCountOverride = 0xFFFF; }},
      {"negative group count", [](Type97Mesh& m) { m.groupCountOverride = 0x8000; }},
      {"nine stages", [](Type97Mesh& m) { m.groups[0].stages.assign(9, {20, 0}); }},
      {"type 93", [](Type97Mesh& m) { m.typeCode = 93; }},
      {"position index past the array", [](Type97Mesh& m) {
         DListWriter w(kDesc);
         w.Command(false, Verts({0, 1, 5}));
         m.groups[1].dlist = w.data();
       }},
      {"more groups than written", [](Type97Mesh& m) { m.groupCountOverride = 3; }},
  };
  for (const Case& c : cases) {
    Type97Mesh m = FiveVertexMesh();
    c.edit(m);
    kvtest::LogCapture log;
    EXPECT_EQ(LoadMesh(m), nullptr) << c.what;
    EXPECT_GE(log.Count("DList"), 1) << c.what;
  }
  // Every cut of a good item, and an item size that ends inside it.
  const std::vector<uint8_t> item = content::WriteType97(FiveVertexMesh());
  for (size_t n = 0; n < item.size(); ++n) {
    EXPECT_EQ(LoadItem(std::vector<uint8_t>(item.begin(), item.begin() + n)), nullptr) << n;
    EXPECT_EQ(LoadItem(item, static_cast<int>(n)), nullptr) << n;
    EXPECT_LE(m_read, n);
  }
  EXPECT_NE(LoadItem(item), nullptr);
}

TEST_F(MeshTest, AFormatTheDeviceRefusesRefusesTheMesh) {
  // Fill every free vertex format.
  for (int frac = 1; frac < 16; ++frac) {
    GXVtxAttrFmtList f[2] = {{9, 1, 4, frac}, {255, 0, 0, 0}};
    kvtest::LogCapture quiet;
    if (lib().RegisterVtxFmt(f) < 0) break;
  }
  kvtest::LogCapture log;
  EXPECT_EQ(LoadMesh(FiveVertexMesh()), nullptr);
  EXPECT_GE(log.Count("DList", "vertex format"), 1);
}

TEST_F(MeshTest, ListsAndStripsUnrollEachByItsOwnKind) {
  struct Case {
    const char* what;
    std::vector<int> starts;
    std::vector<uint8_t> kinds;
    std::vector<uint16_t> in, out;
  } cases[] = {
      {"lists of 3 and 6", {0, 3, 9}, {4, 4}, {1, 2, 3, 4, 5, 6, 7, 8, 9}, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {"strip A-E", {0, 5}, {5}, {10, 11, 12, 13, 14}, {10, 11, 12, 11, 13, 12, 12, 13, 14}},
      {"list, strip, list", {0, 3, 7, 10}, {4, 5, 4}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
       {1, 2, 3, 4, 5, 6, 5, 7, 6, 8, 9, 10}},
      {"strip of 1 and a list of 7", {0, 1, 8}, {5, 4}, {9, 1, 2, 3, 4, 5, 6, 7}, {1, 2, 3, 4, 5, 6}},
  };
  for (const Case& c : cases) {
    gxGroup g;
    g.m_numCmds = static_cast<int>(c.kinds.size());
    g.m_cmdStarts = new int[c.starts.size()];
    std::copy(c.starts.begin(), c.starts.end(), g.m_cmdStarts);
    g.m_cmdKinds = new uint8_t[c.kinds.size()];
    std::copy(c.kinds.begin(), c.kinds.end(), g.m_cmdKinds);
    g.m_indices = new uint16_t[c.in.size()];
    std::copy(c.in.begin(), c.in.end(), g.m_indices);
    EXPECT_EQ(g.CountNumPrimitives(), static_cast<int>(c.out.size() / 3)) << c.what;
    g.DeStripify();
    ASSERT_EQ(g.m_numCmds, 1) << c.what;
    EXPECT_EQ(g.m_primKind, 4);
    EXPECT_EQ(g.m_cmdKinds, nullptr);
    EXPECT_EQ(std::vector<uint16_t>(g.m_indices, g.m_indices + g.m_cmdStarts[1]), c.out) << c.what;
  }
}

TEST_F(MeshTest, AFillerFirstAddsNoCommand) {
  Type97Mesh m = FiveVertexMesh();
  DListWriter w(kDesc);
  w.Filler();
  w.Command(false, Verts({0, 1, 2}));
  m.groups[1].dlist = w.data();
  std::unique_ptr<CAniObjDLists> mesh = LoadMesh(m);
  ASSERT_NE(mesh, nullptr);
  EXPECT_TRUE(Indices(*mesh, 1).empty());
  EXPECT_EQ(mesh->m_numIndices, 12);
}

TEST_F(MeshTest, MinimalLoadReadsTheTwoCounts) {
  m_assets->Add("min.bin", {7, 0, 9, 0, 1, 0});
  LZMAFile* f = LZMAFile::Open("min.bin");
  CAniObjDLists mesh(97);
  mesh.m_flags = 6;
  EXPECT_EQ(mesh.LoadMinimal(f), 0);
  EXPECT_EQ(mesh.m_numPositions, 7);
  EXPECT_EQ(mesh.m_secondCount, 9);
  EXPECT_EQ(mesh.m_flags, 0);
  EXPECT_EQ(f->ftell(), 4u);
  LZMAFile::Close(f);
  EXPECT_EQ(CAniObj::LoadMinimalObj(nullptr), 0);
}

TEST_F(MeshTest, PlayersByTypeCode) {
  std::unique_ptr<CAniObj> mesh = LoadItem(content::WriteType97(FiveVertexMesh()));
  ASSERT_NE(mesh, nullptr);
  std::unique_ptr<CAniMgr> player(CAniMgr::LoadAni(mesh.get()));
  ASSERT_NE(dynamic_cast<CAniMgrDLists*>(player.get()), nullptr);
  EXPECT_EQ(player->GetAniObj(), mesh.get());
  EXPECT_EQ(player->GetMeshGroupTextureId(0, 0), 0);
  EXPECT_EQ(player->GetLastAnimInQueue(), -1);
  EXPECT_EQ(player->GetBoundingCenter(), nullptr);

  AniObj_v4 anim(96);
  kvtest::LogCapture log;
  std::unique_ptr<CAniMgr> animPlayer(CAniMgr::LoadAni(&anim));
  EXPECT_NE(dynamic_cast<AniMgr_v4*>(animPlayer.get()), nullptr);
  EXPECT_EQ(log.Count("ASSERT", "LoadAni"), 1);
  EXPECT_EQ(CAniMgr::LoadAni(nullptr), nullptr);
  CAniObjDLists old(93);
  std::unique_ptr<CAniMgr> oldPlayer(CAniMgr::LoadAni(&old));
  EXPECT_NE(oldPlayer, nullptr);
  EXPECT_EQ(log.Count("ASSERT", "LoadAni"), 2);
}

TEST_F(MeshTest, PlayerSlotsKeepFourStagesAndSkipTopBitIds) {
  Register(kvtest::PackageWithTextures(kvtest::SolidTextures({20, 21})));
  Type97Mesh m = FiveVertexMesh();
  m.groups[0].stages = {{20, 0}, {21, 0}, {20, 0}, {21, 0}, {20, 0}};
  m.groups[1].stages = {{0x8015, 0}};
  std::unique_ptr<CAniObjDLists> mesh = LoadMesh(m);
  ASSERT_NE(mesh, nullptr);
  CAniMgrDLists player(mesh.get());
  ASSERT_EQ(player.Init(), 0);
  player.SetTextures();
  for (int s = 0; s < 4; ++s) EXPECT_NE(player.m_slots[s], nullptr) << s;
  EXPECT_EQ(player.m_slots[4], nullptr);  // the fifth stage has no slot: group 1's first stays
  EXPECT_EQ(player.GetGroupStageTex(1, 0), nullptr);
  EXPECT_EQ(SlotInfo(texlib().GetTexIdx(20, 0)).m_state & 1, 1);
}

TEST_F(MeshTest, PassModesPickTheReflectionGroups) {
  Type97Mesh m = FiveVertexMesh();
  DListWriter w(kDesc);
  w.Command(false, Verts({0, 1, 2}));
  m.groups.push_back(Group(32, w.data()));
  std::unique_ptr<CAniObjDLists> mesh = LoadMesh(m);
  ASSERT_NE(mesh, nullptr);
  CAniMgrDLists player(mesh.get());
  ASSERT_EQ(player.Init(), 0);
  player.SendBuffersToGPU(false, 0, 0);
  struct Case {
    int mode, draws, used1, used26, used32;
  } cases[] = {{0, 3, 1, 1, 0}, {1, 1, 1, 0, 0}, {2, 2, 0, 1, 0}};
  for (const Case& c : cases) {
    for (int i = 0; i < Game::kNumStatShaders; ++i) Game::s_used_shaders[i] = Game::s_draw_elemenst_call[i] = 0;
    lib().m_drawFilter = c.mode;
    kvtest::GLRecorder rec;
    EXPECT_EQ(player.RenderMesh(0, 0), 1);
    EXPECT_EQ(rec.Count("glDrawElements"), c.draws) << c.mode;
    EXPECT_EQ(Game::s_draw_elemenst_call[0], c.draws) << c.mode;
    EXPECT_EQ(Game::s_used_shaders[1], c.used1) << c.mode;
    EXPECT_EQ(Game::s_used_shaders[26], c.used26) << c.mode;  // 32 is never counted: ids below 30
  }
  lib().m_drawFilter = 0;
  EXPECT_EQ(mesh->GetMeshGroupFaces(0, 2), 1);
}

TEST_F(MeshTest, ShaderSixAndNineteenExtrasReachOpenGL) {
  Type97Mesh m = FiveVertexMesh();
  m.format = {{9, 1, 4, 0}, {13, 1, 4, 0}};  // no colours: the current colour is the light's
  m.desc = {{9, 2}, {13, 2}};
  DListWriter w(m.desc);
  w.Command(false, Verts({0, 1, 2}));
  m.groups = {Group(6, w.data()), Group(19, w.data())};
  std::unique_ptr<CAniObjDLists> mesh = LoadMesh(m);
  ASSERT_NE(mesh, nullptr);
  CAniMgrDLists player(mesh.get());
  ASSERT_EQ(player.Init(), 0);
  player.SendBuffersToGPU(false, 0, 0);
  CAniObjDLists::s_movingLight = {0, 0, 1, 1};
  // The light is given in the matrix beneath the object's: a turned one on top changes nothing.
  PosMtxStack& stack = lib().m_posStacks[0];
  CMatrix turned;
  turned.LoadIdentity();
  turned.RotateX(1.0f);
  stack.PushMatrix(&turned, 0);
  kvtest::GLRecorder rec;
  player.RenderMesh(0, 0);
  stack.PopMatrix();
  std::vector<kvtest::GLCall> env;
  for (const kvtest::GLCall& c : rec.Calls("glTexEnvfv"))
    if (c.args[1] == GL_TEXTURE_ENV_COLOR) env.push_back(c);
  ASSERT_EQ(env.size(), 1u);
  EXPECT_FLOAT_EQ(env[0].args[5], 200.0f / 255.0f);
  EXPECT_EQ(env[0].args[2], 1.0);
  const std::vector<kvtest::GLCall> colours = rec.Calls("glColor4f");
  ASSERT_FALSE(colours.empty());
  const kvtest::GLCall& c = colours.back();
  EXPECT_FLOAT_EQ(float(c.args[0]), 0.5f);  // (0, 0, 100) normalised, halved, lifted
  EXPECT_FLOAT_EQ(float(c.args[2]), 1.0f);
  EXPECT_EQ(c.args[3], 1.0);
  EXPECT_EQ(CAniObjDLists::s_movingLight.x, 1.0f);
  // The light turns back once it leaves -66..66.
  CAniObjDLists::s_movingLight = {66, -66, 1, -1};
  player.RenderMesh(0, 0);
  EXPECT_EQ(CAniObjDLists::s_movingLight.dx, -1.0f);
  EXPECT_EQ(CAniObjDLists::s_movingLight.dy, 1.0f);
}

TEST_F(MeshTest, TexCoordsOnlyRepointsOnlyChangedSets) {
  Type97Mesh m = FiveVertexMesh();
  m.format.push_back({14, 1, 4, 0});
  m.texSets.push_back(m.texSets[0]);
  m.desc.push_back({14, 2});
  DListWriter w(m.desc);
  std::vector<DListVertex> v = Verts({0, 1, 2});
  w.Command(false, v);
  m.groups = {Group(1, w.data())};
  std::unique_ptr<CAniObjDLists> mesh = LoadMesh(m);
  ASSERT_NE(mesh, nullptr);
  kvtest::GLRecorder rec;
  mesh->SendBuffersToGPU(false, 0, 0);
  EXPECT_EQ(rec.Count("glTexCoordPointer"), 2);
  EXPECT_EQ(mesh->m_crtTexSet[1], 1);
  rec.Clear();
  mesh->SendBuffersToGPU(true, 0, 1);  // already pointed
  mesh->SendBuffersToGPU(true, -1, -1);
  EXPECT_EQ(rec.Count("glTexCoordPointer"), 0);
  mesh->SendBuffersToGPU(true, 1, 7);  // unit 0 to set 1; set 7 does not exist
  EXPECT_EQ(rec.Count("glTexCoordPointer"), 1);
  EXPECT_EQ(mesh->m_crtTexSet[0], 1);
  EXPECT_EQ(mesh->m_crtTexSet[1], 1);
}

TEST_F(MeshTest, VisibilityAlphaAndRays) {
  std::unique_ptr<CAniObjDLists> mesh = LoadMesh(FiveVertexMesh());
  ASSERT_NE(mesh, nullptr);
  CAniMgrDLists player(mesh.get());
  ASSERT_EQ(player.Init(), 0);
  lib().SetFOV(60, 1.0f);
  CMatrix m;
  m.LoadIdentity();
  m.SetTranslation(-2, 0, -500);  // centre (2, 0, 0) lands in front of the eye
  EXPECT_EQ(player.IsVisible(&m), 1);
  m.SetTranslation(-2, 0, 500);  // behind
  EXPECT_EQ(player.IsVisible(&m), 0);
  EXPECT_EQ(player.HasAlpha(), 0);
  mesh->m_groups[1].m_shader = 8;  // blends
  EXPECT_EQ(player.HasAlpha(), 1);
  Texture* hitTex = reinterpret_cast<Texture*>(0x1);
  EXPECT_EQ(player.RayIntersect(0, nullptr, nullptr, nullptr, nullptr, &hitTex, nullptr, nullptr), 0);
  EXPECT_EQ(hitTex, reinterpret_cast<Texture*>(0x1));
  EXPECT_EQ(mesh->RayIntersectTriangle(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 1);
}

TEST_F(MeshTest, SphericalCoordinatesNeedTheMarks) {
  Type97Mesh m;
  m.format = {{9, 1, 4, 0}, {10, 1, 4, 0}, {13, 1, 4, 0}, {14, 1, 4, 0}};
  m.positions = {0, 0, 0, 1, 0, 0, 0, 0, 1};
  m.normals = {0, -1, 0};
  m.texSets = {{0, 0}, {7, 7}};
  m.desc = {{9, 2}, {10, 2}, {13, 2}, {14, 2}};
  DListWriter w(m.desc);
  std::vector<DListVertex> v(3);
  for (int i = 0; i < 3; ++i) v[i].pos = static_cast<uint32_t>(i);
  w.Command(false, v);
  m.groups = {Group(7, w.data())};
  std::unique_ptr<CAniObjDLists> mesh = LoadMesh(m);
  ASSERT_NE(mesh, nullptr);
  CMatrix id;
  id.LoadIdentity();
  auto setOne = [&](int vtx) {
    float st[2];
    memcpy(st, mesh->m_vertices + vtx * mesh->m_stride + mesh->m_texOffset[1], 8);
    return std::vector<float>{st[0], st[1]};
  };
  mesh->UpdateSphericalTexCoord(&id, &mesh->m_groups[0]);
  EXPECT_EQ(setOne(0), (std::vector<float>{7, 7}));  // no mark array: nothing
  mesh->m_marks = new uint8_t[3]();
  mesh->UpdateSphericalTexCoord(&id, &mesh->m_groups[0]);
  // Looking along -y at a face whose normal is -y: r = (0, 1, 0), m = 2 sqrt(2).
  const std::vector<float> st = setOne(0);
  EXPECT_FLOAT_EQ(st[0], 0.5f);
  EXPECT_NEAR(st[1], 0.5f + 1.0f / (2.0f * std::sqrt(2.0f)), 1e-5f);
  EXPECT_EQ(mesh->m_marks[2], 1);
}

}  // namespace
