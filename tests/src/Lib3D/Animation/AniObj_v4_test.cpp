// The animated model file through the factory: what each section builds and the refused
// data, each with its section's code and log line.
#include "Lib3D/Animation/AniObj_v4.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "AnimModelFixture.h"
#include "Lib3D/Animation/gxAniMtl.h"
#include "Lib3D/Animation/gxAnimation.h"
#include "support/LogCapture.h"

namespace {

using kvtest::AnimModelTest;
using kvtest::AnimChannel;
using kvtest::ChainModel;

// Lines of the model's readers holding the fragment.
int Logged(const kvtest::LogCapture& log, const char* fragment) {
  int n = 0;
  for (const char* tag : {"AniObj_v4", "AniMesh", "gxAnimation"}) n += log.Count(tag, fragment);
  return n;
}

TEST_F(AnimModelTest, NamedAndUnnamedFormsLoadAlike) {
  auto a = LoadModel(ChainModel(98));
  auto b = LoadModel(ChainModel(101));
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->GetType(), 98);
  EXPECT_EQ(b->GetType(), 101);
  EXPECT_EQ(b->m_packageIndex, 3);
  for (AniObj_v4* m : {a.get(), b.get()}) {
    EXPECT_EQ(m->m_meshCount, 1);
    EXPECT_EQ(m->m_globalCount, 3);
    EXPECT_EQ(m->m_pchCount, 1);
    EXPECT_EQ(m->m_animCount, 1);
    EXPECT_EQ(m->m_channelCount, 8);
    EXPECT_EQ(m->m_channelBase, 6);
    EXPECT_EQ(m->m_posCount, 3);
    EXPECT_EQ(m->m_meshes[0].m_groups[0].m_texIds[0], 5);
    EXPECT_EQ(m->m_meshes[0].m_groups[0].m_dlists[0].m_triangles, 1);
    EXPECT_EQ(m->m_pchs[0].m_pos[2], 3.0f);
    EXPECT_EQ(m->m_dimTable[8], 3 + 4 + 3 + 4 + 3 + 4 + 3 + 1);
    EXPECT_TRUE(m->m_meshes[0].m_skinned);
  }
  EXPECT_EQ(a->m_meshes[0].m_name, nullptr);
  EXPECT_STREQ(b->m_meshes[0].m_name, "body");
  EXPECT_STREQ(b->m_globals[2].m_name, "hand");
  EXPECT_STREQ(b->m_pchs[0].m_name, "tip");
}

TEST_F(AnimModelTest, DisplayListBuffersArePaddedTo32WithZeros) {
  for (int len : {33, 64}) {
    auto m = ChainModel();
    // One 16-bit-index list of n vertices: 3 + 2n bytes, plus a filler for even lengths.
    std::vector<uint8_t> cmd = {0x90, 0, 0};
    const int n = (len - 3) / 2;
    cmd[1] = static_cast<uint8_t>(n);
    for (int i = 0; i < n; ++i) cmd.insert(cmd.end(), {0, 0});
    if (static_cast<int>(cmd.size()) < len) cmd.push_back(0);
    m.meshes[0].groups[0].dlists[0].commands = cmd;
    auto obj = LoadModel(m);
    ASSERT_TRUE(obj) << len;
    const gxAniDList& dl = obj->m_meshes[0].m_groups[0].m_dlists[0];
    EXPECT_EQ(dl.m_bufferLength, 64) << len;
    // Past the first byte, where the vertex format is stamped in.
    EXPECT_EQ(std::memcmp(dl.m_commands + 1, cmd.data() + 1, len - 1), 0);
    for (int i = len; i < 64; ++i) EXPECT_EQ(dl.m_commands[i], 0) << i;
  }
}

TEST_F(AnimModelTest, CoordinateSetsPastTheSecondAreSkipped) {
  auto m = ChainModel();
  m.texSets = {std::vector<float>(24, 0.5f), std::vector<float>(24, 0.25f), std::vector<float>(14, 9.0f)};
  auto obj = LoadModel(m);
  ASSERT_TRUE(obj);  // the animations after the 56 skipped bytes read right
  EXPECT_EQ(obj->m_texSetCount, 2);
  EXPECT_EQ(obj->m_texCount[0], 12);
  EXPECT_EQ(obj->m_texCount[1], 12);
  EXPECT_EQ(obj->m_texCount[2], 0);
  EXPECT_EQ(obj->m_texCoords[1][23], 0.25f);
}

TEST_F(AnimModelTest, MeshPivotsDefaultToOnePerLocalPivot) {
  auto obj = LoadModel(ChainModel());
  ASSERT_TRUE(obj);
  const gxAniMesh& mesh = obj->m_meshes[0];
  ASSERT_EQ(mesh.m_meshPivotCount, 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(mesh.m_meshPivots[i].m_influenceCount, 1);
    EXPECT_EQ(mesh.m_meshPivots[i].m_localPivots[0], i);
  }
  // Bind matrix of local pivot 1: its position as translation.
  EXPECT_EQ(mesh.m_locals[1].m_bind[3], 1.0f);
  // The first local pivot on a pivot hanging on the base orders the mesh.
  EXPECT_EQ(mesh.m_depthPivot, 1);
}

// The base pivot hangs on the matrix stack: parents naming itself are allowed and unused,
// and its child is posed as on a base without parents.
TEST_F(AnimModelTest, BasePivotNamingItselfAsParentLoads) {
  auto own = ChainModel();
  own.pivots[0].rotParent = own.pivots[0].posParent = 0;
  auto obj = LoadModel(own);
  ASSERT_TRUE(obj);
  auto plain = LoadModel(ChainModel());
  ASSERT_TRUE(plain);
  for (AniObj_v4* o : {obj.get(), plain.get()}) {
    o->clearComputedPivots();
    o->computeGlobalPivot(2, 0.5f, &o->m_anims[0]);
  }
  for (int e = 0; e < 16; ++e) EXPECT_EQ(obj->m_globals[2].m_matrix.m[e], plain->m_globals[2].m_matrix.m[e]) << e;
  // Reached without the frame's base computation, the base itself ends.
  obj->clearComputedPivots();
  obj->computeGlobalPivot(0, 0.5f, &obj->m_anims[0]);
  EXPECT_EQ(obj->m_globals[0].m_rotParent, 0);
}

TEST_F(AnimModelTest, MaterialFlagsDecideTheBytesRead) {
  struct Case {
    int16_t flags;
    uint32_t bytes;
    int base;
  } cases[] = {{0, 8, -1}, {-3, 8, -1}, {1, 10, 5}, {7, 18, 9}};
  for (const Case& c : cases) {
    content::AnimModel m;
    content::AnimMaterial mt;
    mt.flags = c.flags;
    mt.opacity = 0.5f;
    mt.opacityChannel = 4;
    mt.uChannel[1] = 8;
    mt.vChannel[0] = 6;
    m.materials = {mt};
    const auto bytes = content::WriteAnimModel(m);
    // Type code 2, format end 4, count 2: the material starts at 8.
    std::vector<uint8_t> item(bytes.begin() + 8, bytes.end());
    kvtest::MemoryAssets assets;
    assets.Add("mtl.bin", item);
    LZMAFile* f = LZMAFile::Open("mtl.bin");
    gxAniMtl mtl;
    int base = -1;
    EXPECT_EQ(mtl.load(f, base), 0);
    EXPECT_EQ(f->ftell(), c.bytes) << c.flags;
    EXPECT_EQ(base, c.base) << c.flags;
    EXPECT_EQ(mtl.m_color.a, 127);
    LZMAFile::Close(f);
  }
}

TEST_F(AnimModelTest, ChannelBaseCountsNamedChannelsBeyondTheAnimations) {
  auto m = ChainModel();
  m.materials[0].flags = 1;
  m.materials[0].opacityChannel = 9;
  m.clips[0].channels.resize(6);
  AniObj_v4 obj(98);
  kvtest::LogCapture log;
  // Channel 9 is not in the animations: the model is refused, after its base was counted.
  EXPECT_EQ(LoadInto(obj, content::WriteAnimModel(m)), AniObj_v4::ERR_MATERIALS);
  EXPECT_EQ(obj.m_channelBase, 10);
  EXPECT_EQ(obj.m_channelCount, 6);
}

TEST_F(AnimModelTest, RefusedDataNamesItsSection) {
  using Edit = std::function<void(content::AnimModel&)>;
  struct Case {
    const char* what;
    Edit edit;
    int code;
    const char* log;
  } cases[] = {
      {"type 94", [](content::AnimModel& m) { m.type = 94; }, -11, "type"},
      {"format without end", [](content::AnimModel& m) { m.format.assign(29, {9, 1, 4, 0}); }, -11, "29 entries"},
      {"material index", [](content::AnimModel& m) { m.meshes[0].groups[0].material = 1; }, -2, "material 1 of 1"},
      {"material bit 7", [](content::AnimModel& m) { m.meshes[0].groups[0].material = 0x80; }, -2, "material 128"},
      {"nine textures", [](content::AnimModel& m) { m.meshes[0].groups[0].texIds.assign(9, 1); }, -2, "9 textures"},
      {"palette of ten", [](content::AnimModel& m) { m.meshes[0].groups[0].dlists[0].palette.assign(10, 0); }, -2,
       "palette of 10"},
      {"palette entry", [](content::AnimModel& m) { m.meshes[0].groups[0].dlists[0].palette = {2}; }, -2,
       "mesh pivot 2 of 2"},
      {"animatable element", [](content::AnimModel& m) { m.records[0] = {{3, 6}}; }, -3, "element 3"},
      {"animatable channel", [](content::AnimModel& m) { m.records[0] = {{0, 40}}; }, -3, "channel 40"},
      {"pivot parent past N", [](content::AnimModel& m) { m.pivots[2].posParent = 3; }, -4, "parent 3 of 3"},
      {"pivot without parent", [](content::AnimModel& m) { m.pivots[1].rotParent = -1; }, -4, "parent -1"},
      {"parent cycle", [](content::AnimModel& m) { m.pivots[1].rotParent = 2; }, -4, "cycle"},
      {"placeholder pivot", [](content::AnimModel& m) { m.placeholders[0].pivot = 3; }, -41, "pivot 3 of 3"},
      {"local pivot's global", [](content::AnimModel& m) { m.meshes[0].locals[0].global = 7; }, -5,
       "global pivot 7 of 3"},
      {"influence's local", [](content::AnimModel& m) { m.meshes[0].meshPivots = {{{0, 1.0f}}, {{2, 1.0f}}}; }, -5,
       "local pivot 2 of 2"},
      {"31 influences",
       [](content::AnimModel& m) { m.meshes[0].meshPivots = {{}, std::vector<content::AnimInfluence>(31, {0, 0.1f})}; },
       -5, "31 influences"},
      {"coordinate gap", [](content::AnimModel& m) { m.texSets = {{0, 0}, {}, {1, 1}}; }, -6, "after an empty"},
      {"no animation", [](content::AnimModel& m) { m.clips.clear(); }, -7, "animations"},
      {"pool too small", [](content::AnimModel& m) { m.clips[0].poolCountOverride = 20; }, -7, "does not fit"},
      {"degree 4",
       [](content::AnimModel& m) {
         m.clips[0].channels[2] = AnimChannel::Spline(2, 4, 3, std::vector<float>(10, 0), std::vector<float>(15, 0));
       },
       -7, "p 4"},
      {"n not above p",
       [](content::AnimModel& m) {
         m.clips[0].channels[2] = AnimChannel::Spline(2, 2, 3, std::vector<float>(5, 0), std::vector<float>(6, 0));
       },
       -7, "n 2"},
      {"unknown curve type", [](content::AnimModel& m) { m.clips[0].channels[2].type = 9; }, -7, "curve type 9"},
      {"look-at axes equal",
       [](content::AnimModel& m) { m.clips[0].channels[3] = AnimChannel::LookAt(0, 1, 1, 2); }, -7, "look-at axes"},
      {"position of dimension 4",
       [](content::AnimModel& m) { m.clips[0].channels[2] = AnimChannel::Const({1, 2, 3, 4}); }, -4,
       "channels 2, 3"},
      {"radius of dimension 3", [](content::AnimModel& m) { m.clips[0].channels[7] = AnimChannel::Const({1, 2, 3}); },
       -7, "bounding channel 7"},
      {"second animation differs",
       [](content::AnimModel& m) {
         m.clips.push_back(m.clips[0]);
         m.clips[1].channels.pop_back();
       },
       -7, "differ"},
  };
  for (const Case& c : cases) {
    auto m = ChainModel();
    c.edit(m);
    AniObj_v4 obj(m.type);
    kvtest::LogCapture log;
    EXPECT_EQ(LoadInto(obj, content::WriteAnimModel(m)), c.code) << c.what;
    EXPECT_GE(Logged(log, c.log), 1) << c.what;
    EXPECT_EQ(LoadModel(m), nullptr) << c.what;
  }
}

TEST_F(AnimModelTest, BoxBuiltRacerLoadsInTheCarLayout) {
  content::BoxModelSpec spec;
  spec.meshes = 35;
  spec.pivots = 36;
  spec.placeholders = 18;
  auto obj = LoadModel(content::BoxAnimModel(spec));
  ASSERT_TRUE(obj);
  EXPECT_EQ(obj->m_meshCount, 35);
  EXPECT_EQ(obj->m_pchCount, 18);
  EXPECT_EQ(obj->m_channelBase, 72);
  EXPECT_EQ(obj->m_channelCount, 74);
  for (int i = 0; i < 35; ++i) {
    EXPECT_EQ(obj->m_meshes[i].m_locals[0].m_globalPivot, i + 1);
    EXPECT_FALSE(obj->m_meshes[i].m_skinned);
    EXPECT_EQ(obj->m_meshes[i].m_groups[0].m_dlists[0].m_triangles, 12);
  }
}

TEST_F(AnimModelTest, CutItemsAreRefusedWithoutReadingPastThem) {
  const auto bytes = content::WriteAnimModel(ChainModel());
  for (size_t cut = 0; cut < bytes.size(); cut += 7) {
    std::vector<uint8_t> item(bytes.begin(), bytes.begin() + cut);
    EXPECT_EQ(LoadModel(item), nullptr) << cut;
  }
  EXPECT_NE(LoadModel(bytes), nullptr);
  // The whole model in the file but a shorter item size: every cut is refused, and not
  // one byte after the item is read (the next item of a package lies there).
  for (int type : {98, 101}) {
    const auto whole = content::WriteAnimModel(ChainModel(type));
    for (int cut = 0; cut < static_cast<int>(whole.size()); ++cut) {
      EXPECT_EQ(LoadModel(whole, cut), nullptr) << type << " cut at " << cut;
      EXPECT_LE(m_bytesRead, static_cast<uint32_t>(cut)) << type << " cut at " << cut;
    }
  }
}

}  // namespace
