// Animated models drawn on the headless context: the calls that reach OpenGL (materials,
// coordinate sets, textures, the order of translucent meshes), skinning on the CPU against
// an independent weighted-palette computation, and pixels of skinned and static meshes.
#include <gtest/gtest.h>

#include <GLES/gl.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "../RenderGroupFixture.h"
#include "IO/File_CNT.h"
#include "Lib3D/Animation/AniMgr_v4.h"
#include "Lib3D/Animation/AniObj_v4.h"
#include "Lib3D/Animation/gxAniMtl.h"
#include "Lib3D/Camera.h"
#include "Lib3D/ObjectsLibrary.h"
#include "Lib3D/TexturesLibrary.h"
#include "content/AnimModelFile.h"
#include "content/ObjectTable.h"
#include "demo/GeneralModels.h"
#include "support/DemoContent.h"
#include "support/GLRecorder.h"
#include "support/TestDirs.h"

namespace {

using content::AnimChannel;
using content::DListVertex;
using content::DListWriter;

// The recorder's arguments are kept as doubles, so a pointer handed to GL is checked by its
// numeric address. A double holds integers up to 2^53 exactly, enough for ordinary user-space
// addresses.
uintptr_t Ptr(const void* p) { return reinterpret_cast<uintptr_t>(p); }

// Owns the models and players a test makes and lends the library its own camera for the test's
// duration. A test calls Load, then Player, poses the result and passes it to Draw; what Load and
// Player return are borrowed pointers that stay valid until TearDown.
class AnimDrawTest : public kvtest::RenderGroupTest {
 protected:
  void SetUp() override {
    RenderGroupTest::SetUp();
    m_ownCamera = lib().m_camera;
    lib().m_camera = &m_camera;
  }
  void TearDown() override {
    // The borrowed camera is a member of this fixture, so the library gets its own back before the
    // fixture dies. Players go before the models they were built on, and the global library
    // pointer is cleared before its object is destroyed, all ahead of the base teardown.
    lib().m_camera = m_ownCamera;
    m_players.clear();
    m_models.clear();
    g_pObjLib = nullptr;
    m_objects.reset();
    RenderGroupTest::TearDown();
  }

  // Serialises the description and reads it back through the loader, so tests run on a model
  // parsed from bytes. Returns null if loading fails, and callers assert on that. Names follow the
  // number of models kept: m0.bin, m1.bin and so on.
  AniObj_v4* Load(const content::AnimModel& m) {
    const std::vector<uint8_t> item = content::WriteAnimModel(m);
    const std::string name = "m" + std::to_string(m_models.size()) + ".bin";
    m_assets->Add(name, item);
    LZMAFile* f = LZMAFile::Open(name.c_str());
    CAniObj* obj = CAniObj::LoadObj(f, nullptr, 0, nullptr, 0, nullptr, 0, false, static_cast<int>(item.size()), 0);
    LZMAFile::Close(f);
    if (!obj) return nullptr;
    m_models.emplace_back(static_cast<AniObj_v4*>(obj));
    return m_models.back().get();
  }
  // The model may come from Load or from the objects library; the player does not own it here.
  // Init is checked with an expectation only, so a player is returned even if it fails. Holding
  // players by unique_ptr keeps earlier pointers valid when the vector grows.
  AniMgr_v4* Player(AniObj_v4* model) {
    m_players.push_back(std::make_unique<AniMgr_v4>(model));
    EXPECT_EQ(m_players.back()->Init(), 0);
    return m_players.back().get();
  }
  // Registers textures 100-102 (solid colours) and loads them.
  void Textures() {
    std::vector<content::ArchiveLib> libs(content::kGeneralLibCount);
    std::string error;
    libs[8].data = content::WriteTextureTable({{100, kvtest::SolidStream(4, 4, 0xFF0000FF)},
                                               {101, kvtest::SolidStream(4, 4, 0x00FF00FF)},
                                               {102, kvtest::SolidStream(4, 4, 0x0000FFFF)}},
                                              &error);
    // A failed assertion returns from this helper only: LoadAll is skipped, but the calling test
    // carries on.
    ASSERT_EQ(Register(content::WriteArchive(libs)), 0) << error;
    LoadAll();
  }
  void LookFrom(float x, float y, float z, float tx, float ty, float tz) {
    m_camera.setPos(x, y, z, IPARAM::kImmediate, 0);
    m_camera.update();
    m_camera.LookAt(tx, ty, tz);
    m_camera.update();
  }
  // One frame of the player under the camera's view: pivots, arrays, every mesh.
  void Draw(AniMgr_v4* p, const CMatrix* world = nullptr) {
    // View times world is on top of the stack before the pivots are computed, so the mesh pivots
    // come out in eye space. The skinning tests depend on this when they compare pivot matrices
    // times model positions with eye-space vertices. The push and pop leave the caller's stack as
    // it was.
    GenericMtxStack* stack = lib().m_crtStack;
    stack->PushMatrix();
    CMatrix mv(*m_camera.GetViewMatrix());
    if (world) mv.Mult(world);
    stack->Load(&mv);
    stack->LoadCrtMtxInGPU();
    // Pivots are dropped first so that matrices computed under an earlier pose, view or world
    // cannot be reused for this one.
    p->ClearComputedPivots();
    p->ComputeBasePivot();
    p->SendBuffersToGPU(false, 0, 0);
    p->RenderMeshRange(0, p->m_model->m_meshCount, true);
    p->ClearBuffersFromGPU();
    stack->PopMatrix();
  }
  void BeginFrame() {
    lib().m_shaderMgr->SetShader(1);  // the clear honours the depth mask
    lib().BeginRendering();
  }

  CCamera m_camera;
  CCamera* m_ownCamera = nullptr;
  // Declared before the players, so that member destruction, which runs in reverse order, also
  // takes the players first.
  std::vector<std::unique_ptr<AniObj_v4>> m_models;
  std::vector<std::unique_ptr<AniMgr_v4>> m_players;
  // Filled only by the demo test, which also points g_pObjLib at it; elsewhere it stays null.
  std::unique_ptr<ObjectsLibrary> m_objects;
};

TEST_F(AnimDrawTest, MaterialTouchesOnlyTheTextureMatricesOfItsOffsetStages) {
  // A stage counts as moved when either of its offsets is non-zero. In the third case stage 0 has
  // u 0.5 and stage 1 has v 0.75, so both move; in the second only stage 1 has an offset, u 0.25.
  struct Case {
    float u[2], v[2];
    std::vector<int> stages;  // whose matrix moves
  } cases[] = {{{0, 0}, {0, 0}, {}}, {{0, 0.25f}, {0, 0}, {1}}, {{0.5f, 0}, {0, 0.75f}, {0, 1}}};
  for (const Case& c : cases) {
    gxAniMtl mt;
    mt.m_shader = 1;
    mt.m_color.a = 127;
    for (int s = 0; s < 2; ++s) {
      mt.m_uOffset[s] = c.u[s];
      mt.m_vOffset[s] = c.v[s];
    }
    // Forgets the cached state, so that what an earlier case set cannot make Set leave out calls
    // this case looks for.
    lib().InvaliadateRenderState();
    kvtest::GLRecorder rec;
    mt.Set();
    // The unit each translation went to: the active texture before it.
    std::vector<int> moved;
    // Starts at unit 0, so a translation recorded before any glActiveTexture call is credited to
    // that unit.
    int active = 0;
    for (const kvtest::GLCall& call : rec.Calls()) {
      if (call.fn == "glActiveTexture") active = static_cast<int>(call.args[0]) - GL_TEXTURE0;
      if (call.fn == "glTranslatef") {
        moved.push_back(active);
        EXPECT_EQ(call.args[0], c.u[active]);
        EXPECT_EQ(call.args[1], c.v[active]);
      }
    }
    EXPECT_EQ(moved, c.stages);
    EXPECT_EQ(lib().m_mtlClr[0], mt.m_color);
    // Identities loaded during Set are discarded, so the count below covers the reset alone: one
    // for each stage that was moved and none for the others.
    rec.Clear();
    mt.ResetTextureMatrix();
    EXPECT_EQ(rec.Count("glLoadIdentity"), static_cast<int>(c.stages.size()));
  }
}

// The chain model with one or two coordinate sets.
content::AnimModel WithSets(int sets, int16_t shader) {
  auto m = content::SampleChainModel();
  // The format lists both coordinate sets in either case; only desc decides which ones a vertex
  // refers to. With one set, attribute 14 has a format but no index in the display list.
  m.format = {{9, 1, 4, 0}, {13, 1, 4, 0}, {14, 1, 4, 0}};
  m.desc = {{9, 3}, {13, 3}};
  m.texSets = {{0, 0, 1, 0, 0, 1}};
  if (sets == 2) {
    m.desc.push_back({14, 3});
    m.texSets.push_back({1, 1, 0, 1, 1, 0});
  }
  // The writer lays out vertices by the descriptor it is given, so it is made only after the
  // optional second set has been added to desc. The list is one triangle whose vertex i uses index
  // i for position and for both coordinate sets.
  DListWriter w(m.desc);
  DListVertex v[3];
  for (uint32_t i = 0; i < 3; ++i) v[i].pos = v[i].tex[0] = v[i].tex[1] = i;
  w.Command(false, {v[0], v[1], v[2]});
  m.meshes[0].groups[0].dlists[0].commands = w.data();
  m.materials[0].shader = shader;
  return m;
}

TEST_F(AnimDrawTest, CoordinateSetsArePointedOnlyWhereTheModelHasThem) {
  AniObj_v4* one = Load(WithSets(1, 9));
  AniObj_v4* two = Load(WithSets(2, 9));
  ASSERT_TRUE(one && two);
  kvtest::GLRecorder rec;
  one->SendBuffersToGPU(false, 0, 0);
  ASSERT_EQ(rec.Count("glTexCoordPointer"), 1);
  EXPECT_EQ(rec.Calls("glTexCoordPointer")[0].args[3], Ptr(one->m_vertexArray + one->m_texOffset[0]));
  rec.Clear();
  one->SendBuffersToGPU(true, 0, 1);  // set 1 asked of unit 1: the model has none
  // Here unit 0 is asked for the missing set 1 and unit 1 for no set at all, and again no pointer
  // is issued.
  one->SendBuffersToGPU(true, 1, -1);
  EXPECT_EQ(rec.Count("glTexCoordPointer"), 0);
  EXPECT_EQ(one->m_boundSet[1], -1);
  one->ClearBuffersFromGPU();

  // With false as the first argument the two numbers do not choose the sets: 0, 0 still leaves set
  // 0 on unit 0 and set 1 on unit 1.
  two->SendBuffersToGPU(false, 0, 0);
  EXPECT_EQ(two->m_boundSet[0], 0);
  EXPECT_EQ(two->m_boundSet[1], 1);
  rec.Clear();
  two->SendBuffersToGPU(true, 1, 0);  // both swapped
  two->SendBuffersToGPU(true, 1, 0);  // already so
  const auto calls = rec.Calls("glTexCoordPointer");
  // Two pointer calls in all, both from the first swap: unit 0 takes set 1 and unit 1 takes set 0.
  // The repeated request finds m_boundSet already matching and adds none.
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].args[3], Ptr(two->m_vertexArray + two->m_texOffset[1]));
  EXPECT_EQ(calls[1].args[3], Ptr(two->m_vertexArray + two->m_texOffset[0]));
  two->ClearBuffersFromGPU();
  EXPECT_EQ(two->m_boundSet[0], -1);
}

TEST_F(AnimDrawTest, GroupsBindTheFewerOfTheirTexturesAndTheShadersUnits) {
  Textures();
  // Shader 9 samples two units and shader 1 only one. Two ids therefore bind twice under 9 but
  // once under 1, while one id under 9 binds once and an empty list binds nothing, though its mesh
  // is still drawn.
  struct Case {
    std::vector<int16_t> ids;
    int16_t shader;
    int binds;
  } cases[] = {{{100}, 9, 1}, {{100, 101}, 9, 2}, {{100, 101}, 1, 1}, {{}, 9, 0}};
  for (const Case& c : cases) {
    auto m = WithSets(2, c.shader);
    m.meshes[0].groups[0].texIds = c.ids;
    AniObj_v4* model = Load(m);
    ASSERT_TRUE(model);
    AniMgr_v4* p = Player(model);
    p->SetTextures();
    // Resets the cached state and both texture units, so a texture left bound by the previous case
    // cannot hide a bind that this case must make.
    lib().InvaliadateRenderState();
    lib().DisableTexMap(0);
    lib().DisableTexMap(1);
    kvtest::GLRecorder rec;
    Draw(p);
    int binds = 0;
    // The second argument is the texture name. Binding name 0 only unbinds, so it is not counted.
    for (const kvtest::GLCall& call : rec.Calls("glBindTexture")) binds += call.args[1] != 0;
    EXPECT_EQ(binds, c.binds) << c.ids.size() << " textures, shader " << c.shader;
    EXPECT_EQ(rec.Count("glDrawElements"), 1);
  }
}

TEST_F(AnimDrawTest, ReplacedColourTexturesComeBackWithSetTextures) {
  Textures();
  auto m = WithSets(1, 1);
  m.meshes[0].groups[0].texIds = {101, 100};
  m.meshes[0].groups.push_back(m.meshes[0].groups[0]);
  m.meshes[0].groups[1].texIds = {100, 101, 101, 100, 101};  // a fifth id has no slot
  AniObj_v4* model = Load(m);
  ASSERT_TRUE(model);
  AniMgr_v4* p = Player(model);
  p->SetTextures();
  // A slot holds the address of the library entry's m_texture field, not the texture itself.
  // Comparing addresses therefore tells which entry a slot refers to, whatever texture that entry
  // holds at the time.
  Texture** slot100 = &texlib().GetTexture(100, 0)->m_texture;
  Texture** slot101 = &texlib().GetTexture(101, 0)->m_texture;
  Texture** slot102 = &texlib().GetTexture(102, 0)->m_texture;
  Texture*** g0 = p->m_texSlots[0];
  // Slots of one mesh lie in a single block, four to a group, so group 1 starts at offset 4. Its
  // ids 100, 101, 101, 100 fill that block and the fifth id is dropped.
  Texture*** g1 = p->m_texSlots[0] + 4;
  EXPECT_EQ(g0[0], slot101);
  EXPECT_EQ(g0[1], slot100);
  EXPECT_EQ(g1[3], slot100);
  // The state is wiped first, so the wanted flag seen after the replacement can only have been set
  // by ReplaceColorTexture, which also takes the flag off 101.
  texlib().GetTexture(102, 0)->m_state = 0;
  p->ReplaceColorTexture(101, 102, true);
  EXPECT_EQ(g0[0], slot102);
  EXPECT_EQ(g0[1], slot100);
  EXPECT_EQ(g1[0], slot100);
  EXPECT_EQ(g1[1], slot102);
  EXPECT_EQ(g1[2], slot102);
  EXPECT_EQ(texlib().GetTexture(102, 0)->m_state & CTextureInfo::STATE_WANTED, CTextureInfo::STATE_WANTED);
  EXPECT_EQ(texlib().GetTexture(101, 0)->m_state & CTextureInfo::STATE_WANTED, 0);
  EXPECT_EQ(model->m_meshes[0].m_groups[0].m_texIds[0], 101);  // the model's own ids stay
  EXPECT_EQ(p->GetMeshGroupTextureId(0, 0), 101);
  // Replacement changes the player's slots only, so filling them again from the model's untouched
  // ids undoes it: group 0 slot 0 and group 1 slot 2 return to 101.
  p->SetTextures();
  EXPECT_EQ(g0[0], slot101);
  EXPECT_EQ(g1[2], slot101);
  // The texture may be null because only the slot address is compared and nothing is drawn.
  // SetTexMap puts that address into slot 1 of both groups.
  Texture* own = nullptr;
  Texture** mine = &own;
  p->SetTexMap(1, mine);
  EXPECT_EQ(g0[1], mine);
  EXPECT_EQ(g1[1], mine);
}

// Boxes on pivots at the given view depths, all drawn by the given shader.
content::AnimModel BoxesAt(const std::vector<float>& depths, int16_t shader) {
  content::BoxModelSpec spec;
  spec.meshes = static_cast<int>(depths.size());
  // Pivot 0 is the root and box i hangs on pivot i + 1. Each pivot has two channels, translation
  // then rotation, so the depth of box 0 goes into channel 2 and that of box 1 into channel 4.
  spec.pivots = spec.meshes + 1;
  spec.turning = false;
  auto m = content::BoxAnimModel(spec);
  m.materials[0].shader = shader;
  for (size_t i = 0; i < depths.size(); ++i) m.clips[0].channels[2 * (i + 1)] = AnimChannel::Const({0, 0, depths[i]});
  return m;
}

TEST_F(AnimDrawTest, TranslucentMeshesDrawFarthestFirstAfterTheOpaqueOnes) {
  AniObj_v4* see = Load(BoxesAt({-50, -200, -120}, 8));
  AniObj_v4* solid = Load(BoxesAt({-50, -200}, 1));
  ASSERT_TRUE(see && solid);
  EXPECT_TRUE(see->m_meshes[0].m_hasTranslucent);
  EXPECT_TRUE(see->HasAlpha());
  EXPECT_FALSE(solid->HasAlpha());
  // Identifies a draw by the address of the first index it was given. Each mesh has its own index
  // range, so the address names the mesh.
  auto listStart = [](AniObj_v4* o, int mesh) {
    return Ptr(o->m_indexArray + o->m_meshes[mesh].m_groups[0].m_dlists[0].m_commandStarts[0]);
  };
  // The depths -50, -200 and -120 give the order 1, 2, 0, farthest first; a range starting at 1
  // leaves 1, 2. An empty range or a negative start draws nothing, and an end past the last mesh
  // is cut to the mesh count. The opaque model keeps index order although its second box is
  // farther away.
  struct Case {
    AniObj_v4* model;
    int first, end;
    std::vector<int> order;
  } cases[] = {{see, 2, 2, {}},          {see, -1, 3, {}},        {see, 0, 3, {1, 2, 0}},
               {see, 0, 99, {1, 2, 0}},  {see, 1, 3, {1, 2}},     {solid, 0, 2, {0, 1}}};
  for (const Case& c : cases) {
    AniMgr_v4* p = Player(c.model);
    ASSERT_NE(lib().m_posStacks[0].Top(), nullptr);
    // With an identity on top of the stack, the pivots' own z values serve as the view depths used
    // for sorting. Draw is not used here because it renders the full range.
    lib().m_posStacks[0].Top()->LoadIdentity();
    p->ClearComputedPivots();
    p->ComputeBasePivot();
    p->SendBuffersToGPU(false, 0, 0);
    kvtest::GLRecorder rec;
    p->RenderMeshRange(c.first, c.end, true);
    std::vector<int> order;
    for (const kvtest::GLCall& call : rec.Calls("glDrawElements"))
      for (int mesh = 0; mesh < c.model->m_meshCount; ++mesh)
        if (call.args[3] == listStart(c.model, mesh)) order.push_back(mesh);
    EXPECT_EQ(order, c.order) << c.first << ".." << c.end;
    EXPECT_EQ(rec.Count("glDrawElements"), static_cast<int>(c.order.size()));
    p->ClearBuffersFromGPU();
  }
}

// ---- skinning on the CPU ----

// An independent model of what the matrix palette draws: the weighted sum of the palette
// matrices applied to the position, and of their inverse transposes to the normal, in
// double precision.
struct Ref {
  double pos[3], nrm[3];
};

// Takes and returns row-major 3x3 matrices. The input must be invertible, since a singular one
// leads to a division by zero.
void Inverse3(const double m[9], double out[9]) {
  // Gauss-Jordan on [m | I].
  double a[3][6];
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 6; ++c) a[r][c] = c < 3 ? m[3 * r + c] : (c - 3 == r);
  for (int c = 0; c < 3; ++c) {
    // The row with the largest entry in this column becomes the pivot. A quarter turn about z has
    // 0 at the top left, and dividing by it would fail; this step swaps in the row holding 1.
    int piv = c;
    for (int r = c + 1; r < 3; ++r)
      if (std::fabs(a[r][c]) > std::fabs(a[piv][c])) piv = r;
    for (int k = 0; k < 6; ++k) std::swap(a[c][k], a[piv][k]);
    const double d = a[c][c];
    for (int k = 0; k < 6; ++k) a[c][k] /= d;
    for (int r = 0; r < 3; ++r)
      if (r != c) {
        const double f = a[r][c];
        for (int k = 0; k < 6; ++k) a[r][k] -= f * a[c][k];
      }
  }
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) out[3 * r + c] = a[r][c + 3];
}

Ref Palette(const std::vector<const CMatrix*>& mats, const std::vector<double>& weights, const float* p,
            const float* n) {
  // Starts at zero, so a null normal leaves nrm zero. Weights are used as given: they must match
  // mats in number and add up to 1, or the translation is scaled along with the rest.
  Ref out{};
  for (size_t s = 0; s < mats.size(); ++s) {
    const double w = weights[s];
    const float* e = mats[s]->m;
    double r3[9], inv[9];
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) r3[3 * r + c] = e[4 * r + c];
    Inverse3(r3, inv);
    for (int r = 0; r < 3; ++r) {
      out.pos[r] += w * (e[4 * r] * double(p[0]) + e[4 * r + 1] * double(p[1]) + e[4 * r + 2] * double(p[2]) +
                         e[4 * r + 3]);
      // Row r of the inverse transpose is column r of the inverse.
      if (n) out.nrm[r] += w * (inv[r] * double(n[0]) + inv[3 + r] * double(n[1]) + inv[6 + r] * double(n[2]));
    }
  }
  return out;
}

content::ArmModelSpec ArmSpec(bool thirty, int entries) {
  content::ArmModelSpec s;
  s.type = 98;
  s.thirtyWeights = thirty;
  s.weightEntries = entries;
  s.normals = true;
  s.shader = 10;  // vertex colours, no texture
  return s;
}

// The posed arm under a turned, moved view: what its list handed to glDrawElements
// against the palette model of the description's own slots and weights.
TEST_F(AnimDrawTest, CpuSkinningDrawsTheWeightedPaletteSum) {
  // The checks below read m_skinScratch, which is filled by the CPU path, so a context that skins
  // in GL stops here instead of failing on numbers that mean nothing.
  ASSERT_TRUE(lib().SkinningOnCPU()) << "this context has a matrix palette";
  struct Case {
    const char* name;
    bool thirty;
    int entries;
    bool oneSlot;
  } cases[] = {{"one slot", false, 2, true}, {"two influences", false, 2, false},
               {"thirty weights", true, 30, false}, {"two of thirty", true, 2, false}};
  for (const Case& c : cases) {
    content::ArmModelSpec spec = ArmSpec(c.thirty, c.entries);
    content::AnimModel desc = content::ArmAnimModel(spec);
    if (c.oneSlot) {
      // Every vertex on the blended mesh pivot: one matrix for the whole list.
      DListWriter w(desc.desc);
      std::vector<DListVertex> strip;
      for (uint32_t k = 0; k < 10; ++k) {
        DListVertex v;
        v.pos = v.tex[0] = v.nrm = k;
        // Matrix indices in the list count in threes, so 6 selects palette slot 2, the one
        // pivot(2) reads below.
        v.pnmtx = 6;
        strip.push_back(v);
      }
      w.Command(true, strip);
      desc.meshes[0].groups[0].dlists[0].commands = w.data();
    }
    AniObj_v4* model = Load(desc);
    ASSERT_TRUE(model) << c.name;
    AniMgr_v4* p = Player(model);
    p->SetFrame(15);  // bent half way
    CMatrix world;
    world.DefRotateZ(0.7f);
    world.RotateX(0.4f);
    world.SetTranslation(30, -20, -400);
    LookFrom(0, 0, 0, 0, 1, 0);
    kvtest::GLRecorder rec;
    Draw(p, &world);

    const gxAniMesh& mesh = model->m_meshes[0];
    const gxAniDList& dl = mesh.m_groups[0].m_dlists[0];
    ASSERT_EQ(rec.Count("glDrawElements"), 1) << c.name;
    EXPECT_EQ(dl.m_singleSlot >= 0, c.oneSlot) << c.name;
    // The last vertex pointer before the draw, and the matrix loaded.
    double vptr = 0, stride = 0;
    std::vector<double> loaded;
    // Stops at the draw, so the pointer, stride and matrix kept are the ones in force when the
    // indices were drawn, not what cleanup sets afterwards.
    for (const kvtest::GLCall& call : rec.Calls()) {
      if (call.fn == "glVertexPointer") {
        stride = call.args[2];
        vptr = call.args[3];
      }
      if (call.fn == "glLoadMatrixf") loaded = call.args;
      if (call.fn == "glDrawElements") break;
    }
    ASSERT_EQ(loaded.size(), 16u) << c.name;
    const double extent = 2 * spec.length;
    for (int k = 0; k < 10; ++k) {
      // Slots and weights as the description gives them.
      const int i = k / 2;
      std::vector<const CMatrix*> mats;
      std::vector<double> weights;
      auto pivot = [&](int j) { return &mesh.m_meshPivots[dl.m_palette[j]].m_matrix; };
      if (c.oneSlot) {
        mats = {pivot(2)};
        weights = {1};
      } else if (c.thirty) {
        // The weight is spread over half the entries for each pivot. At the bend with 30 entries
        // that is 0.5 / 15 for each of 15 pairs, which add up to 1; with 2 entries it is simply
        // 0.5 and 0.5. Rounding through float gives the reference single-precision weights.
        const double upper = i < 2 ? 1 : (i == 2 ? 0.5 : 0);
        const int half = c.entries / 2;
        for (int e = 0; e < half; ++e) {
          mats.insert(mats.end(), {pivot(0), pivot(1)});
          weights.insert(weights.end(), {double(float(upper / half)), double(float((1 - upper) / half))});
        }
      } else {
        // Slot 2 is the already blended mesh pivot, so even the vertices on the bend need a single
        // matrix with weight 1.
        mats = {pivot(i < 2 ? 0 : (i == 2 ? 2 : 1))};
        weights = {1};
      }
      const Ref ref = Palette(mats, weights, &desc.positions[3 * k], &desc.normals[3 * k]);
      double got[3], gotN[3];
      if (c.oneSlot) {
        // The model's own vertex under the model-view loaded (column-major).
        EXPECT_EQ(vptr, Ptr(model->m_vertexArray)) << c.name;
        const float* v = &desc.positions[3 * k];
        const float* n = &desc.normals[3 * k];
        std::vector<const CMatrix*> none;
        CMatrix mv;
        // GL received the matrix column by column, while Palette reads rows, so this transposes
        // it. The translation, for example, moves from elements 12 to 14 into the fourth column.
        for (int r = 0; r < 4; ++r)
          for (int col = 0; col < 4; ++col) mv.m[4 * r + col] = static_cast<float>(loaded[4 * col + r]);
        const Ref viaGL = Palette({&mv}, {1}, v, n);
        for (int a = 0; a < 3; ++a) {
          got[a] = viaGL.pos[a];
          gotN[a] = viaGL.nrm[a];
        }
      } else {
        EXPECT_EQ(vptr, Ptr(model->m_skinScratch)) << c.name;
        EXPECT_EQ(stride, 24) << c.name;
        // The identity model-view: eye-space vertices as they are.
        for (int a = 0; a < 16; ++a) EXPECT_EQ(loaded[a], a % 5 == 0 ? 1.0 : 0.0) << c.name;
        // The loader numbers vertices its own way, so the number is looked up through the index
        // array. Only x and y are compared, exactly, which requires the arm's positions to differ
        // in those two coordinates.
        int number = -1;  // the vertex of position k
        for (int x = 0; x < model->m_indexCount; ++x) {
          const int cand = model->m_indexArray[x];
          float pp[3];
          std::memcpy(pp, model->m_vertexArray + cand * model->m_stride, 12);
          if (pp[0] == desc.positions[3 * k] && pp[1] == desc.positions[3 * k + 1]) number = cand;
        }
        ASSERT_GE(number, 0);
        for (int a = 0; a < 3; ++a) {
          // Six floats per vertex, position then normal, which is the 24-byte stride checked
          // above.
          got[a] = model->m_skinScratch[6 * number + a];
          gotN[a] = model->m_skinScratch[6 * number + 3 + a];
        }
      }
      for (int a = 0; a < 3; ++a) {
        EXPECT_NEAR(got[a], ref.pos[a], 1e-5 * extent) << c.name << " vertex " << k << " axis " << a;
        EXPECT_NEAR(gotN[a], ref.nrm[a], 1e-5) << c.name << " vertex " << k << " axis " << a;
      }
    }
  }
}

// The triangles of the index range as plain arrays under an identity model-view, in the
// shader the model's material names, with the vertices the reference gives.
void DrawPlain(AniObj_v4* model, const std::vector<float>& eye, int first, int count, int shader) {
  Lib3D* lib = g_pLib3D;
  lib->m_shaderMgr->SetShader(shader);
  CMatrix id;
  // The vertices are already in eye space, so an identity matrix leaves only the projection to be
  // applied.
  lib->SetPaletteMtx(0, &id, false);
  lib->EnableClientStateVertexArray(true);
  lib->EnableClientStateNormalArray(false);
  lib->EnableClientStateColorArray(true);
  // The eye array is tightly packed but numbered like the model's vertices, so the model's own
  // indices and interleaved colours can be used with it. GL reads client arrays at the draw call,
  // so the vector must live until then.
  glVertexPointer(3, GL_FLOAT, 0, eye.data());
  glColorPointer(4, GL_UNSIGNED_BYTE, model->m_stride, model->m_vertexArray + model->m_clrOffset);
  // Runs from unit 1 down to 0 so that unit 0 is left as the active client unit.
  for (int u = 1; u >= 0; --u) {
    lib->SetClientActiveTextureARB(GL_TEXTURE0 + u);
    lib->EnableClientStateTextureCoordArray(false);
  }
  glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_SHORT, model->m_indexArray + first);
}

// Counts pixels in which red, green or blue differs by more than 2; alpha is ignored. A pixel
// counts once however many channels differ, and b must be at least as long as a.
int Differing(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  int n = 0;
  for (size_t i = 0; i + 3 < a.size(); i += 4)
    for (int c = 0; c < 3; ++c)
      if (std::abs(int(a[i + c]) - int(b[i + c])) > 2) {
        ++n;
        break;
      }
  return n;
}

// Counts pixels that are not pure black, so it measures coverage only over a black background.
int Covered(const std::vector<uint8_t>& s) {
  int n = 0;
  for (size_t i = 0; i + 3 < s.size(); i += 4) n += s[i] || s[i + 1] || s[i + 2];
  return n;
}

// The bent arm and, beside it, a static mesh of the same model (one local and one mesh
// pivot): each draws the pixels of its eye-space triangles drawn as plain arrays.
TEST_F(AnimDrawTest, SkinnedAndStaticMeshesDrawTheirEyeSpaceTriangles) {
  content::ArmModelSpec spec = ArmSpec(false, 2);
  spec.normals = false;
  content::AnimModel desc = content::ArmAnimModel(spec);
  desc.colors = {255, 200, 40};
  content::AnimMesh still = desc.meshes[0];
  still.meshPivots.clear();
  content::AnimLocalPivot side;
  side.global = 3;  // a pivot of its own beside the arm
  still.locals = {side};
  // This pivot gets index 3, the one side.global names, so it must be added directly after the
  // arm's three pivots.
  desc.pivots.push_back({"side", 0, 0});
  auto& ch = desc.clips[0].channels;
  // Channels go in pairs by pivot, so pivot 3 begins at 2 * 3 = 6. The pair is a translation 60
  // units down and an identity rotation.
  ch.insert(ch.begin() + 6, {AnimChannel::Const({0, -60, 0}), AnimChannel::Const({0, 0, 0, 1})});
  DListWriter w(desc.desc);
  std::vector<DListVertex> strip;
  for (uint32_t k = 0; k < 10; ++k) {
    DListVertex v;
    v.pos = v.tex[0] = k;
    strip.push_back(v);
  }
  w.Command(true, strip);
  still.groups[0].dlists[0] = {{0}, w.data()};
  desc.meshes.push_back(still);
  AniObj_v4* model = Load(desc);
  ASSERT_TRUE(model);
  EXPECT_TRUE(model->m_meshes[0].m_skinned);
  EXPECT_FALSE(model->m_meshes[1].m_skinned);
  AniMgr_v4* p = Player(model);
  p->SetFrame(30);  // bent the whole way
  LookFrom(100, -60, 420, 100, -40, 0);

  BeginFrame();
  Draw(p);
  lib().EndRendering();
  const std::vector<uint8_t> drawn = kvtest::ReadScreen();
  kvtest::SaveScreen("anim_arm_skinned");
  // Without this, two empty pictures would pass the comparison at the end.
  EXPECT_GT(Covered(drawn), 3000);

  // The same triangles from the reference's eye-space vertices, list by list: the two
  // meshes share the vertices whose tuples agree, each under its own palette.
  BeginFrame();
  for (int m = 0; m < 2; ++m) {
    const gxAniMesh& mesh = model->m_meshes[m];
    const gxAniDList& dl = mesh.m_groups[0].m_dlists[0];
    // Built anew for each mesh, because a vertex shared by both lands in a different place under
    // each mesh's palette. Entries outside this list's range stay zero and are not indexed by it.
    std::vector<float> eye(static_cast<size_t>(model->m_vertexCount) * 3);
    for (int x = dl.m_commandStarts[0]; x < dl.m_commandStarts[1]; ++x) {
      const int k = model->m_indexArray[x];
      const float* pos = reinterpret_cast<const float*>(model->m_vertexArray + k * model->m_stride);
      const int slot = model->m_skinArray[k];
      const Ref r = Palette({&mesh.m_meshPivots[dl.m_palette[slot]].m_matrix}, {1}, pos, nullptr);
      for (int a = 0; a < 3; ++a) eye[3 * k + a] = static_cast<float>(r.pos[a]);
    }
    DrawPlain(model, eye, dl.m_commandStarts[0], dl.m_commandStarts[1] - dl.m_commandStarts[0], 10);
  }
  lib().EndRendering();
  const std::vector<uint8_t> plain = kvtest::ReadScreen();
  EXPECT_LT(Differing(drawn, plain), 40) << "of " << Covered(drawn) << " covered";
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The demo's bending arm, see-through boxes and a turning power-up from the general
// package, and the box-built racer with its turning wheel pivot, in one picture.
TEST_F(AnimDrawTest, DemoAnimatedModelsLandWhereTheyShould) {
  if (!kvtest::HaveContentTool()) GTEST_SKIP() << "content builder not built: " << kvtest::ContentTool();
  const std::string dir = kvtest::MakeTempDir("kvanimdraw");
  ASSERT_EQ(kvtest::BuildDemoContent(dir), 0);
  kvtest::ServeFolder(*m_assets, dir);
  ASSERT_EQ(lib().Init3DShaders(), 0);  // the demo's table
  m_objects = std::make_unique<ObjectsLibrary>();
  g_pObjLib = m_objects.get();  // before the package, whose tables it takes
  ASSERT_EQ(Mgr()->Package_Register("package_general.bar_001.cnk"), 0);
  struct Placed {
    int id;
    float x, y;
  } placed[] = {{demo::kModelArm, -300, 0}, {demo::kModelSeeThroughBoxes, -30, 0}, {500, 200, 0}};
  std::vector<AniMgr_v4*> players;
  for (const Placed& pl : placed) {
    ASSERT_EQ(g_pObjLib->LoadObject(static_cast<unsigned short>(pl.id), 0), 0) << pl.id;
    CAniObj* model = g_pObjLib->GetObjAnim(static_cast<unsigned short>(pl.id), 0);
    ASSERT_NE(model, nullptr) << pl.id;
    // The cast below does no check of its own, so the type has to be confirmed first.
    ASSERT_EQ(model->GetType(), 101) << pl.id;
    players.push_back(Player(static_cast<AniObj_v4*>(model)));
    players.back()->SetTextures();
  }
  content::BoxModelSpec racer;
  racer.meshes = 35;
  racer.pivots = 36;
  racer.placeholders = 18;
  racer.size = 6;
  AniObj_v4* car = Load(content::BoxAnimModel(racer));
  ASSERT_TRUE(car);
  players.push_back(Player(car));
  players.back()->SetTextures();
  // Textures may load after SetTextures, because the slots point at the library entries' texture
  // fields and see whatever is stored there later.
  LoadAll();

  LookFrom(0, -560, 300, -20, -60, 0);
  for (AniMgr_v4* p : players) p->SetFrame(12);
  BeginFrame();
  GLfloat proj[16];
  glGetFloatv(GL_PROJECTION_MATRIX, proj);
  const float ys[4] = {0, 0, 0, -160};
  for (size_t i = 0; i < players.size(); ++i) {
    CMatrix world;
    world.SetTranslation(i < 3 ? placed[i].x : -300, ys[i], 0);
    players[i]->EvalMtls();
    players[i]->EvalMorphs();
    Draw(players[i], &world);
  }
  lib().EndRendering();
  const std::vector<uint8_t> screen = kvtest::ReadScreen();
  kvtest::SaveScreen("anim_demo_models");
  // The corner pixel stands for the background, so no model may reach the top-left of the picture.
  const uint32_t clear = kvtest::PixelAt(screen, 0, 0);
  // Each model covers the screen around where its origin projects.
  for (size_t i = 0; i < players.size(); ++i) {
    CMatrix mv(*m_camera.GetViewMatrix());
    float at[3] = {i < 3 ? placed[i].x : -300, ys[i], 0}, eye[3];
    mv.TransformVector(eye, at);
    // Column-major projection; clip x and y over w into the layout.
    const float cx = proj[0] * eye[0] + proj[4] * eye[1] + proj[8] * eye[2] + proj[12];
    const float cy = proj[1] * eye[0] + proj[5] * eye[1] + proj[9] * eye[2] + proj[13];
    const float cw = proj[3] * eye[0] + proj[7] * eye[1] + proj[11] * eye[2] + proj[15];
    // Maps -1..1 after the divide to pixels: 0 lands in the middle and -0.5 at a quarter of the
    // width. The sign of y is turned because screen rows run downwards.
    const int sx = static_cast<int>(kvtest::kScreenW * (0.5f + 0.5f * cx / cw));
    const int sy = static_cast<int>(kvtest::kScreenH * (0.5f - 0.5f * cy / cw));
    int covered = 0;
    // Samples every second pixel of a 121 by 81 window, 61 * 41 = 2501 points, and skips those off
    // the screen. More than 40 must differ from the background.
    for (int y = sy - 40; y <= sy + 40; y += 2)
      for (int x = sx - 60; x <= sx + 60; x += 2)
        if (x >= 0 && y >= 0 && x < kvtest::kScreenW && y < kvtest::kScreenH)
          covered += kvtest::PixelAt(screen, x, y) != clear;
    EXPECT_GT(covered, 40) << "model " << i << " around " << sx << ", " << sy;
  }
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
