// The drawable arrays an animated model builds at load (distinct vertices, one triangle
// index array, the skinning array), the data it refuses, and the morphs and materials
// that animate its vertex data.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "AnimModelFixture.h"
#include "Lib3D/Animation/DisplayList.h"
#include "Lib3D/Animation/gxAniMtl.h"
#include "Lib3D/Animation/gxAnimation.h"
#include "support/LogCapture.h"

namespace {

using content::DListVertex;
using content::DListWriter;
using kvtest::AnimChannel;
using kvtest::AnimModelTest;
using kvtest::ChainModel;

// Sets just the position index. The other indices and weights keep the defaults of DListVertex, so
// each test changes only the field it probes.
DListVertex At(uint32_t pos) {
  DListVertex v;
  v.pos = pos;
  return v;
}

// The chain model with n positions along x and the given list for its one mesh.
content::AnimModel WithList(int positions, const std::vector<uint8_t>& commands) {
  // Position i sits at x = i, so a vertex can be recognised by its coordinate. The command bytes
  // replace the chain's own list and must suit the chain's vertex descriptor, because nothing
  // re-encodes them here.
  auto m = ChainModel();
  m.positions.clear();
  for (int i = 0; i < positions; ++i) m.positions.insert(m.positions.end(), {float(i), 0, 0});
  m.meshes[0].groups[0].dlists[0].commands = commands;
  return m;
}

// Copies the object's raw index array into a vector, so it can be compared whole and printed on
// failure. The values are vertex numbers given at load, not position indices from the file.
std::vector<int> Indices(const AniObj_v4& o) { return std::vector<int>(o.m_indexArray, o.m_indexArray + o.m_indexCount); }

// Each strip is unrolled into separate triangles, with the last two corners swapped in every
// second one to keep the winding. Strip 0 1 2 3 4 gives (0,1,2), (1,3,2), (2,3,4). A list drops
// its incomplete tail, so seven vertices give two triangles. In the short-strip case the undrawn
// vertex still takes number 0, which is why the following triangle is 1, 2, 3 and not 0, 1, 2.
TEST_F(AnimModelTest, ListsBecomeOneTriangleIndexArray) {
  const content::MeshDescEntry pos16{9, 3};
  struct Case {
    const char* name;
    std::vector<std::pair<bool, std::vector<uint32_t>>> commands;  // strip?, positions
    std::vector<int> indices;
  } cases[] = {
      {"strip a-e", {{true, {0, 1, 2, 3, 4}}}, {0, 1, 2, 1, 3, 2, 2, 3, 4}},
      {"seven-vertex list", {{false, {0, 1, 2, 3, 4, 5, 6}}}, {0, 1, 2, 3, 4, 5}},
      // Each command keeps its own kind: the list is not unrolled as a strip.
      {"list then strip", {{false, {0, 1, 2}}, {true, {3, 4, 5, 6}}}, {0, 1, 2, 3, 4, 5, 4, 6, 5}},
      {"strip then list", {{true, {0, 1, 2, 3}}, {false, {4, 5, 6}}}, {0, 1, 2, 1, 3, 2, 4, 5, 6}},
      // Under three vertices a strip draws nothing (and takes nothing away).
      {"short strip", {{true, {0}}, {false, {1, 2, 3}}}, {1, 2, 3}},
  };
  for (const Case& c : cases) {
    // The writer encodes vertices by this descriptor, so it has to match the one the model is
    // loaded with. Each Command call adds a separate draw command to the same list.
    DListWriter w({pos16});
    for (const auto& [strip, ps] : c.commands) {
      std::vector<DListVertex> vs;
      for (uint32_t p : ps) vs.push_back(At(p));
      w.Command(strip, vs);
    }
    // Seven positions cover the highest index used in the cases, 6, so no case is refused for its
    // indices.
    auto obj = LoadModel(WithList(7, w.data()));
    ASSERT_TRUE(obj) << c.name;
    EXPECT_EQ(Indices(*obj), c.indices) << c.name;
    const gxAniDList& dl = obj->m_meshes[0].m_groups[0].m_dlists[0];
    // However many commands the file's list held, the loaded list has one. The starts array has
    // one entry more than there are commands, so the difference of its neighbours is the index
    // count: for the strip of five vertices, 9 indices and 3 triangles.
    EXPECT_EQ(dl.m_commandCount, 1) << c.name;
    EXPECT_EQ(dl.m_primKind, GXPRIM_TRIANGLES) << c.name;
    EXPECT_EQ(dl.m_commandStarts[1] - dl.m_commandStarts[0], static_cast<int>(c.indices.size())) << c.name;
    EXPECT_EQ(dl.CountNumPrimitives(), static_cast<int>(c.indices.size()) / 3) << c.name;
  }
}

// The stray byte stops the reading of the list without refusing the model. The triangle before it
// is kept, and the three vertices after it are neither drawn nor counted, so the vertex count
// stays 3 although six positions exist.
TEST_F(AnimModelTest, AnInvalidCommandEndsTheListWhereTheCountersEnd) {
  DListWriter w({{9, 3}});
  w.Command(false, {At(0), At(1), At(2)});
  w.Byte(0x55);  // neither filler nor draw command
  w.Command(false, {At(3), At(4), At(5)});
  kvtest::LogCapture log;
  auto obj = LoadModel(WithList(6, w.data()));
  ASSERT_TRUE(obj);
  EXPECT_EQ(Indices(*obj), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(obj->m_vertexCount, 3);
  EXPECT_GE(log.Count("ASSERT", ": InitObj: 269"), 1);
}

// A vertex is identified by its whole tuple of indices and numbered at its first appearance. Here
// a, b, c, a2 become 0, 1, 2, 3, and the repeated b and c reuse 1 and 2. The numbering is shared
// by the meshes of the object, so the second mesh adds indices but no vertices.
TEST_F(AnimModelTest, DistinctTuplesNumberAcrossMeshes) {
  auto m = ChainModel();
  m.format = {{9, 1, 4, 0}, {13, 1, 4, 0}};
  m.desc = {{9, 3}, {13, 3}};
  m.texSets = {{0, 0, 1, 0, 0, 1}};
  DListWriter w(m.desc);
  DListVertex a = At(0), b = At(1), c = At(2), a2 = At(0);
  a2.tex[0] = 2;  // same position, another coordinate: another vertex
  w.Command(false, {a, b, c, a2, b, c});
  m.meshes[0].groups[0].dlists[0].commands = w.data();
  // A second mesh of the first triangle's very tuples shares its vertices.
  m.meshes.push_back(m.meshes[0]);
  // The second mesh was copied together with the first one's six-vertex list, so its commands are
  // replaced here by the single triangle.
  DListWriter w2(m.desc);
  w2.Command(false, {a, b, c});
  m.meshes[1].groups[0].dlists[0].commands = w2.data();
  auto obj = LoadModel(m);
  ASSERT_TRUE(obj);
  EXPECT_EQ(obj->m_vertexCount, 4);
  EXPECT_EQ(Indices(*obj), (std::vector<int>{0, 1, 2, 3, 1, 2, 0, 1, 2}));
  // Interleaved: position then the coordinate of set 0.
  EXPECT_EQ(obj->m_stride, 20);
  // Vertex 3 is a2, whose coordinate index 2 selects the third pair of the set, (0, 1).
  float uv[2];
  std::memcpy(uv, obj->m_vertexArray + 3 * obj->m_stride + obj->m_texOffset[0], 8);
  EXPECT_EQ(uv[0], 0.0f);
  EXPECT_EQ(uv[1], 1.0f);
  // Both meshes' lists start at their running offset.
  EXPECT_EQ(obj->m_meshes[1].m_groups[0].m_dlists[0].m_commandStarts[0], 6);
}

// The parts lie one after another: position 12 bytes, normal, binormal and tangent 12 each, colour
// 4, and 8 for each of two coordinate sets. That makes 12 + 36 + 4 + 16 = 68 bytes a vertex.
TEST_F(AnimModelTest, LayoutAndSkinningArrayFollowTheObjectDescriptor) {
  auto m = ChainModel();
  m.format = {{9, 1, 4, 0}, {10, 0, 4, 0}, {11, 0, 5, 0}, {13, 1, 4, 0}, {14, 1, 4, 0}};
  m.desc = {{0, 1}, {9, 3}, {25, 2}, {11, 2}, {13, 3}, {14, 3}};
  // Three bytes make one colour. The vertex array stores four, and the loader fills the last with
  // 255.
  m.colors = {10, 20, 30};
  m.texSets = {{0.5f, 0.25f}, {0.75f, 1.0f}};
  m.normals = {0, 0, 1, 1, 0, 0, 0, 1, 0};
  DListWriter w(m.desc);
  DListVertex v[3] = {At(0), At(1), At(2)};
  // The list stores three times the slot number, so 3 means slot 1. The skinning array checked
  // below holds the divided value.
  v[2].pnmtx = 3;  // slot 1
  w.Command(false, {v[0], v[1], v[2]});
  m.meshes[0].groups[0].dlists[0].commands = w.data();
  auto obj = LoadModel(m);
  ASSERT_TRUE(obj);
  EXPECT_EQ(obj->m_nrmOffset, 12);
  EXPECT_EQ(obj->m_binOffset, 24);
  EXPECT_EQ(obj->m_tanOffset, 36);
  EXPECT_EQ(obj->m_clrOffset, 48);
  EXPECT_EQ(obj->m_texOffset[0], 52);
  EXPECT_EQ(obj->m_texOffset[1], 60);
  EXPECT_EQ(obj->m_stride, 68);
  const unsigned char* v0 = obj->m_vertexArray;
  float n[9];
  std::memcpy(n, v0 + 12, 36);  // normal 0, then entries 0 + 1 and 0 + 2
  EXPECT_EQ(std::vector<float>(n, n + 9), (std::vector<float>{0, 0, 1, 1, 0, 0, 0, 1, 0}));
  EXPECT_EQ(std::vector<int>(v0 + 48, v0 + 52), (std::vector<int>{10, 20, 30, 255}));
  // One slot a vertex, weights 1 from a multiple of 4.
  EXPECT_EQ(obj->m_skinComps, 1);
  // Three vertices with one slot byte each take 3 bytes, rounded up to 4 so that the float weights
  // start aligned.
  EXPECT_EQ(obj->m_weightOffset, 4);
  EXPECT_EQ(std::vector<int>(obj->m_skinArray, obj->m_skinArray + 3), (std::vector<int>{0, 0, 1}));
  float w1[3];
  std::memcpy(w1, obj->m_skinArray + 4, 12);
  EXPECT_EQ(std::vector<float>(w1, w1 + 3), (std::vector<float>{1, 1, 1}));
}

// A weight sum other than 1 is reported but not corrected: no rescaling takes place and the model
// still loads.
TEST_F(AnimModelTest, ThirtyWeightsAreStoredAsGivenEvenOffOne) {
  auto m = content::ArmAnimModel(content::ArmModelSpec{98, 100, 20, 90, true, 30});
  // Vertex pair 0 sums to 0.9: the assertion logs and the weights stay.
  DListWriter w(m.desc);
  std::vector<DListVertex> strip;
  for (uint32_t i = 0; i < 4; ++i) {
    DListVertex v = At(i);
    // Vertices 0 and 1 get the short sum and vertices 2 and 3 a full one, so the expected two
    // assertions show that the check is made once for each faulty vertex.
    v.weights[0] = i < 2 ? 0.9f : 1.0f;
    strip.push_back(v);
  }
  w.Command(true, strip);
  m.meshes[0].groups[0].dlists[0].commands = w.data();
  kvtest::LogCapture log;
  auto obj = LoadModel(m);
  ASSERT_TRUE(obj);
  EXPECT_EQ(log.Count("ASSERT", ": InitObj: 302"), 2);
  EXPECT_EQ(obj->m_skinComps, 30);
  // Four vertices with 30 slot bytes each take 120 bytes, already a multiple of 4, so the weights
  // follow without padding.
  EXPECT_EQ(obj->m_weightOffset, 4 * 30);
  float w0;
  std::memcpy(&w0, obj->m_skinArray + obj->m_weightOffset, 4);
  EXPECT_EQ(w0, 0.9f);
}

// Each case has one index that is just past its array while the rest of the triangle is valid, so
// a refusal can be traced to that index.
TEST_F(AnimModelTest, VertexIndicesOutsideTheirArraysRefuseTheModel) {
  struct Case {
    const char* name;
    std::vector<content::MeshDescEntry> desc;
    DListVertex bad;
    bool thirty;
  };
  // Three positions exist, so index 3 is the first outside. Likewise colour 1 of one colour, and
  // coordinate 4 of four. The binormal and tangent indices have 1 and 2 added before the lookup,
  // so 2 and 1 both reach entry 3 of a block that ends at entry 2.
  DListVertex pos3 = At(3), clr1 = At(0), tex4 = At(0), bin = At(0), tan = At(0), slot = At(0), bone = At(0);
  clr1.clr = 1;
  tex4.tex[0] = 4;
  bin.bin = 2;  // + 1 is the fourth of three normal-space entries
  tan.tan = 1;  // + 2 likewise
  slot.pnmtx = 6;  // slot 2 of a two-entry palette
  // The bad slot is put in the last of the thirty bones, so a check that stopped at the first few
  // would miss it. The weight of 1 on bone 0 keeps the sum valid.
  bone.bones[29] = 6;
  bone.weights[0] = 1;
  const Case cases[] = {
      {"position", {{9, 3}}, pos3, false},
      {"colour", {{9, 3}, {11, 3}}, clr1, false},
      {"coordinate", {{9, 3}, {13, 3}}, tex4, false},
      {"binormal", {{9, 3}, {25, 3}}, bin, false},
      {"tangent", {{9, 3}, {25, 3}}, tan, false},
      {"palette slot", {{0, 1}, {9, 3}}, slot, false},
      {"bone slot", {{9, 3}, {26, 1}, {27, 1}}, bone, true},
  };
  for (const Case& c : cases) {
    auto m = ChainModel();
    m.format = {{9, 1, 4, 0}, {10, 0, 4, 0}, {11, 0, 5, 0}, {13, 1, 4, 0}};
    m.desc = c.desc;
    m.colors = {1, 2, 3};
    m.texSets = {{0, 0, 1, 0, 0, 1, 1, 1}};
    m.normals = {0, 0, 1, 0, 0, 1, 0, 0, 1};
    DListWriter w(m.desc);
    // The two good vertices come first, so the loader has to look beyond the start of the command
    // to find the bad one.
    DListVertex ok = At(1);
    ok.weights[0] = 1;
    w.Command(false, {ok, ok, c.bad});
    m.meshes[0].groups[0].dlists[0].commands = w.data();
    // The model is serialised once, so that both load paths below read the same bytes.
    const std::vector<uint8_t> item = content::WriteAnimModel(m);
    kvtest::LogCapture log;
    EXPECT_EQ(LoadModel(item), nullptr) << c.name;
    // The list's own indices are checked as it is read, the object layout's and the palette's after.
    EXPECT_GE(log.Count("AniObj_v4", "indexes past its arrays") + log.Count("AniObj_v4", "names no entry of its arrays"), 1)
        << c.name;
    // LoadModel reports a failure merely as null. Loading into an object directly exposes the
    // error code as well.
    AniObj_v4 direct(98);
    EXPECT_EQ(LoadInto(direct, item), AniObj_v4::ERR_INIT) << c.name;
  }
}

// A 16-bit index can name vertices 0 to 65535, so 65536 distinct vertices are the most that fit
// and one more must be refused. Both sides of the limit are tried.
TEST_F(AnimModelTest, MoreDistinctVerticesThan16BitIndicesNameRefuseTheModel) {
  for (int tuples : {65536, 65537}) {
    auto m = ChainModel();
    m.format = {{9, 1, 4, 0}, {13, 1, 4, 0}};
    m.desc = {{9, 3}, {13, 3}};
    // Counts in the file are signed 16-bit: four coordinates for every position.
    const int positions = (tuples + 3) / 4;
    m.positions.assign(static_cast<size_t>(positions) * 3, 0.0f);
    m.texSets = {{0, 0, 1, 1, 2, 2, 3, 3}};
    DListWriter w(m.desc);
    std::vector<DListVertex> run;
    for (int k = 0; k < tuples; ++k) {
      // Tuple k takes position k / 4 and coordinate k % 4, so no two tuples are equal: 5 gives
      // position 1, coordinate 1.
      DListVertex v = At(static_cast<uint32_t>(k / 4));
      v.tex[0] = static_cast<uint32_t>(k % 4);
      run.push_back(v);
      // A draw command's vertex count is 16 bits wide, so the run is split at 60000. That is a
      // multiple of 3, so no triangle is cut between commands. The rest, 5536 vertices for the
      // smaller case, is 1845 triangles and one spare vertex, which still counts as distinct.
      if (run.size() == 3 * 20000 || k + 1 == tuples) {
        w.Command(false, run);
        run.clear();
      }
    }
    m.meshes[0].groups[0].dlists[0].commands = w.data();
    kvtest::LogCapture log;
    auto obj = LoadModel(m);
    EXPECT_EQ(obj != nullptr, tuples == 65536) << tuples;
    if (obj) {
      EXPECT_EQ(obj->m_vertexCount, 65536);
    }
    EXPECT_EQ(log.Count("AniObj_v4", "more than 65536 distinct vertices"), tuples == 65536 ? 0 : 1);
  }
}

// The chain model with morph channels 6 (position 1), 7 (colour 0) and 8 (coordinate 2 of
// set 0); the bounding channels follow.
content::AnimModel MorphModel() {
  // Each record pairs an element of its array with the channel that drives it. The channels are
  // cut to the chain's first six before the morphs are added, so that these land on 6, 7 and 8 as
  // the records say and the bounding pair moves to 9 and 10.
  auto m = ChainModel();
  m.format = {{9, 1, 4, 0}, {11, 0, 5, 0}, {13, 1, 4, 0}};
  m.desc = {{9, 3}, {11, 3}, {13, 3}};
  m.colors = {1, 2, 3};
  m.texSets = {{0, 0, 1, 0, 0, 1}};
  DListWriter w(m.desc);
  DListVertex v[3] = {At(0), At(1), At(2)};
  // Each vertex has its own coordinate, so the morph of coordinate 2 reaches vertex 2 alone. The
  // colour index is left the same for the three, so one animated colour reaches them all.
  for (int i = 0; i < 3; ++i) v[i].tex[0] = i;
  w.Command(false, {v[0], v[1], v[2]});
  m.meshes[0].groups[0].dlists[0].commands = w.data();
  m.records[0] = {{1, 6}};
  m.records[1] = {{0, 7}};
  m.records[2] = {{2, 8}};
  auto& ch = m.clips[0].channels;
  ch.resize(6);
  ch.push_back(AnimChannel::Const({7, 8, 9}));
  ch.push_back(AnimChannel::Const({300, -4, 12.7f}));
  ch.push_back(AnimChannel::Const({0.5f, 0.25f}));
  ch.push_back(AnimChannel::Const({0, 0, 0}));
  ch.push_back(AnimChannel::Const({5}));
  return m;
}

// Morphs work in two steps. EvalMorphs writes the channel values into the object's source arrays,
// then RunAnimatableCmds copies the animated elements to each vertex that uses them. Running the
// copy first would leave the previous values in the vertex array.
TEST_F(AnimModelTest, MorphsReachTheVertexArrayThroughTheirCopyCommands) {
  auto obj = LoadModel(MorphModel());
  ASSERT_TRUE(obj);
  EXPECT_TRUE(obj->IsVtxAnimated(1));
  EXPECT_FALSE(obj->IsVtxAnimated(0));
  EXPECT_TRUE(obj->IsTexAnimated(0, 2));
  EXPECT_FALSE(obj->IsTexAnimated(1, 2));  // no set-1 records
  EXPECT_FALSE(obj->IsNrmAnimated(0));
  // One command a vertex part whose element is animated: the position of vertex 1, the
  // colour of all three, the coordinate of vertex 2.
  int commands = 0;
  for (gxAnimatableCmd* c = obj->m_cmds; c; c = c->next) ++commands;
  // One position, three colours and one coordinate: 1 + 3 + 1.
  EXPECT_EQ(commands, 5);

  obj->EvalMorphs(&obj->m_anims[0], 0.5f);
  // Colour values are held to 0..255 and their fraction is dropped: 300 becomes 255, -4 becomes 0
  // and 12.7 becomes 12.
  EXPECT_EQ(std::vector<int>(obj->m_colors, obj->m_colors + 3), (std::vector<int>{255, 0, 12}));
  EXPECT_EQ(std::vector<float>(obj->m_positions + 3, obj->m_positions + 6), (std::vector<float>{7, 8, 9}));
  // Changes the source after the evaluation. Vertex 0 must still read 0 afterwards, which shows
  // that the copy goes by its commands and not over the whole array.
  obj->m_positions[0] = 42;  // not animated: never copied
  obj->RunAnimatableCmds();
  auto vtx = [&](int k, int offset) { return obj->m_vertexArray + k * obj->m_stride + offset; };
  float p[3];
  std::memcpy(p, vtx(1, 0), 12);
  EXPECT_EQ(std::vector<float>(p, p + 3), (std::vector<float>{7, 8, 9}));
  std::memcpy(p, vtx(0, 0), 12);
  EXPECT_EQ(p[0], 0.0f);
  for (int k = 0; k < 3; ++k)
    EXPECT_EQ(std::vector<int>(vtx(k, obj->m_clrOffset), vtx(k, obj->m_clrOffset) + 4),
              (std::vector<int>{255, 0, 12, 255}));
  std::memcpy(p, vtx(2, obj->m_texOffset[0]), 8);
  EXPECT_EQ(p[0], 0.5f);
  EXPECT_EQ(p[1], 0.25f);
  obj->DelAnimatableCmds();
  EXPECT_EQ(obj->m_cmds, nullptr);
}

// Normals and tangent-space vectors share one block: two normals are entries 0 and 1, the three
// vectors entries 2 to 4. Element 0 of this record is therefore entry 2, at float 6. The binormal
// index 1 + 1 reads that entry and changes, while the tangent index 2 + 2 reads entry 4 and keeps
// (0, 0, 1).
TEST_F(AnimModelTest, TangentSpaceMorphsAddressTheBlockAfterTheNormals) {
  auto m = ChainModel();
  m.format = {{9, 1, 4, 0}, {10, 0, 4, 0}};
  m.desc = {{9, 3}, {25, 3}};
  m.normals = {0, 0, 1, 0, 0, 1};
  m.tangents = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  DListWriter w(m.desc);
  DListVertex v = At(0);
  v.nrm = 0;
  v.bin = 1;  // entry 2: the first tangent-space vector
  v.tan = 2;  // entry 4: the third
  w.Command(false, {v, v, v});
  m.meshes[0].groups[0].dlists[0].commands = w.data();
  m.records[11] = {{0, 6}};
  auto& ch = m.clips[0].channels;
  ch.resize(6);
  ch.push_back(AnimChannel::Const({3, 4, 5}));
  ch.push_back(AnimChannel::Const({0, 0, 0}));
  ch.push_back(AnimChannel::Const({5}));
  auto obj = LoadModel(m);
  ASSERT_TRUE(obj);
  obj->EvalMorphs(&obj->m_anims[0], 0);
  obj->RunAnimatableCmds();
  EXPECT_EQ(std::vector<float>(obj->m_normals + 6, obj->m_normals + 9), (std::vector<float>{3, 4, 5}));
  float b[3], t[3];
  std::memcpy(b, obj->m_vertexArray + obj->m_binOffset, 12);
  std::memcpy(t, obj->m_vertexArray + obj->m_tanOffset, 12);
  EXPECT_EQ(std::vector<float>(b, b + 3), (std::vector<float>{3, 4, 5}));
  EXPECT_EQ(std::vector<float>(t, t + 3), (std::vector<float>{0, 0, 1}));
}

// Opacity becomes an alpha byte by scaling with 255 and dropping the fraction, so 0.5 gives 127. A
// material without channels gets this value at load and EvalMtls leaves it as it is.
TEST_F(AnimModelTest, MaterialsEvaluateOpacityAndOffsets) {
  auto m = ChainModel();
  content::AnimMaterial still;
  still.opacity = 0.5f;
  content::AnimMaterial moving;
  moving.flags = 1 | 2;
  moving.opacityChannel = 6;
  moving.uChannel[1] = 7;
  m.materials = {still, moving};
  m.meshes[0].groups.push_back(m.meshes[0].groups[0]);
  // Gives the animated material a group of its own, so both materials are in use.
  m.meshes[0].groups[1].material = 1;
  auto& ch = m.clips[0].channels;
  ch.resize(6);
  // The opacity runs from 0.5 at time 0 to 2.0 at time 1, so the second evaluation goes beyond the
  // valid range.
  ch.push_back(AnimChannel::Linear(2, 1, {0.5f, 2.0f}));
  ch.push_back(AnimChannel::Const({0.25f}));
  ch.push_back(AnimChannel::Const({0, 0, 0}));
  ch.push_back(AnimChannel::Const({5}));
  auto obj = LoadModel(m);
  ASSERT_TRUE(obj);
  EXPECT_EQ(obj->m_mtls[0].m_color.a, 127);
  obj->EvalMtls(&obj->m_anims[0], 0.0f);
  EXPECT_EQ(obj->m_mtls[0].m_color.a, 127);
  EXPECT_EQ(obj->m_mtls[1].m_color.a, 127);
  // Only stage 1 has a u channel. Its other offset and those of stage 0 stay at 0.
  EXPECT_EQ(obj->m_mtls[1].m_uOffset[1], 0.25f);
  EXPECT_EQ(obj->m_mtls[1].m_uOffset[0], 0.0f);
  EXPECT_EQ(obj->m_mtls[1].m_vOffset[1], 0.0f);
  obj->EvalMtls(&obj->m_anims[0], 1.0f);  // opacity 2 is held to 1
  EXPECT_EQ(obj->m_mtls[1].m_color.a, 255);
}

// Indices outside the model, negative ones included, log an assertion and return a fallback: 0
// from the object's getters, -1 from the player's texture id, where 0 could pass for an id.
TEST_F(AnimModelTest, GroupGettersAssertOutsideTheModel) {
  auto obj = LoadModel(ChainModel());
  ASSERT_TRUE(obj);
  EXPECT_EQ(obj->GetMeshGroupCount(0), 1);
  EXPECT_EQ(obj->GetMeshGroupVerts(0, 0), 3);
  EXPECT_EQ(obj->GetMeshGroupFaces(0, 0), 1);
  EXPECT_EQ(obj->GetMeshGroupShader(0, 0), 0);
  kvtest::LogCapture log;
  EXPECT_EQ(obj->GetMeshGroupCount(1), 0);
  EXPECT_EQ(obj->GetMeshGroupVerts(0, 1), 0);
  EXPECT_EQ(obj->GetMeshGroupFaces(-1, 0), 0);
  EXPECT_EQ(obj->GetMeshGroupShader(0, 5), 0);
  AniMgr_v4 player(obj.get());
  ASSERT_EQ(player.Init(), 0);
  EXPECT_EQ(player.GetMeshGroupTextureId(0, 0), 5);
  EXPECT_EQ(player.GetMeshGroupTextureId(3, 0), -1);
  // Four bad calls on the object and one on the player. The valid texture query made during the
  // capture adds nothing.
  EXPECT_EQ(log.Count("ASSERT", ""), 5);
  EXPECT_EQ(log.Count("ASSERT", "GetMeshGroupTextureId: 951"), 1);
}

// The sphere-map coordinate is derived from the reflected eye vector and overwrites set 1 in the
// vertex array, for groups whose material has shader 6. The group with shader 1 serves as the
// control.
TEST_F(AnimModelTest, SphereMapCoordinatesGoToSetOneOfPaintGroupsOnce) {
  auto m = ChainModel();
  m.format = {{9, 1, 4, 0}, {10, 0, 4, 0}, {13, 1, 4, 0}, {14, 1, 4, 0}};
  m.desc = {{9, 3}, {10, 3}, {13, 3}, {14, 3}};
  m.positions = {0, 0, -100, 10, 0, -100, 0, 10, -100, 20, 0, -100, 20, 10, -100, 30, 0, -100};
  m.normals = {0, 0, 1, 0.6f, 0, 0.8f};
  m.texSets = {{0, 0}, {9, 9}};
  content::AnimMaterial paint, plain;
  paint.shader = 6;
  plain.shader = 1;
  m.materials = {paint, plain};
  auto& groups = m.meshes[0].groups;
  groups.push_back(groups[0]);
  groups[1].material = 1;
  for (int g = 0; g < 2; ++g) {
    DListWriter w(m.desc);
    std::vector<DListVertex> tri;
    for (uint32_t k = 0; k < 3; ++k) {
      // Group g uses positions 3g to 3g + 2, so the two groups share no vertex and a write to one
      // cannot show in the other. The middle vertex of each gets the tilted normal.
      DListVertex v = At(3 * g + k);
      v.nrm = k == 1;
      tri.push_back(v);
    }
    w.Command(false, tri);
    groups[g].dlists[0].commands = w.data();
  }
  auto obj = LoadModel(m);
  ASSERT_TRUE(obj);
  auto uv1 = [&](int k) {
    float uv[2];
    std::memcpy(uv, obj->m_vertexArray + k * obj->m_stride + obj->m_texOffset[1], 8);
    return std::vector<float>(uv, uv + 2);
  };
  CMatrix view;
  // Moves the points from z = -100 to z = -50 in eye space. A normal needs no turning under this
  // view, so the expected values can use the model's normals directly.
  view.SetTranslation(0, 0, 50);  // no turn: R is the identity
  int meshes[1] = {0};
  obj->InitUpdateSphericalTexCoord();
  obj->UpdateSphericalTexCoord(&view, meshes, 1, 0.125f, 0.0f);
  for (int k = 0; k < 3; ++k) {
    // e = normalised eye position, r = e - 2 (e . n) n.
    const double p[3] = {m.positions[3 * k], m.positions[3 * k + 1], m.positions[3 * k + 2] + 50};
    const double len = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
    const double e[3] = {p[0] / len, p[1] / len, p[2] / len};
    const double n[3] = {k == 1 ? 0.6 : 0.0, 0.0, k == 1 ? 0.8 : 1.0};
    // Vertex 0 has e = (0, 0, -1) and n = (0, 0, 1), so d = -2 and r = (0, 0, 1). That gives u =
    // 0.5 + 0.125 = 0.625 and v = 0.5. Vertex 1, with the tilted normal, reaches u of about 1.123,
    // so results are not held to 1.
    const double d = 2 * (e[0] * n[0] + e[1] * n[1] + e[2] * n[2]);
    EXPECT_NEAR(uv1(k)[0], 0.5 + 0.5 * (e[0] - d * n[0]) + 0.125, 1e-5) << k;
    EXPECT_NEAR(uv1(k)[1], 0.5 + 0.5 * (e[1] - d * n[1]), 1e-5) << k;
  }
  for (int k = 3; k < 6; ++k) EXPECT_EQ(uv1(k), (std::vector<float>{9, 9})) << k;  // shader 1
  // Each vertex once until the flags are cleared.
  const std::vector<float> first = uv1(0);
  // The new offsets would move vertex 0 to (1, 1), but it is already flagged as done and keeps its
  // first value. InitUpdateSphericalTexCoord has to come before each frame's updates, or the
  // coordinates stay frozen.
  obj->UpdateSphericalTexCoord(&view, meshes, 1, 0.5f, 0.5f);
  EXPECT_EQ(uv1(0), first);
  obj->InitUpdateSphericalTexCoord();
  obj->UpdateSphericalTexCoord(&view, meshes, 1, 0.5f, 0.5f);
  EXPECT_NE(uv1(0), first);

  // A one-set model has no second set to write.
  m.format.pop_back();
  m.desc.pop_back();
  m.texSets.pop_back();
  // The lists have to be encoded again, because the vertex layout in the bytes follows the
  // descriptor, which has just lost an entry.
  for (auto& g : groups) {
    DListWriter w(m.desc);
    w.Command(false, {At(0), At(1), At(2)});
    g.dlists[0].commands = w.data();
  }
  auto one = LoadModel(m);
  ASSERT_TRUE(one);
  // The whole vertex array is compared, so a write that strayed into another part of a vertex
  // would show too.
  const std::vector<unsigned char> before(one->m_vertexArray, one->m_vertexArray + one->m_vertexCount * one->m_stride);
  one->InitUpdateSphericalTexCoord();
  one->UpdateSphericalTexCoord(&view, meshes, 1, 0, 0);
  EXPECT_EQ(std::vector<unsigned char>(one->m_vertexArray, one->m_vertexArray + one->m_vertexCount * one->m_stride),
            before);
}

}  // namespace
