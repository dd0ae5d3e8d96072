#include "content/AnimModelFile.h"

#include <gtest/gtest.h>

#include "HandBytes.h"

namespace {

using kvtest::HandBytes;

// A named (type 101) model with one of everything, each value distinct.
content::AnimModel SmallNamedModel() {
  content::AnimModel m;
  m.type = 101;
  m.format = {{9, 1, 4, 0}};
  content::AnimMaterial mt;
  mt.flags = 5;  // an opacity channel and the V channels
  mt.shader = 12;
  mt.opacity = 0.5f;
  mt.opacityChannel = 7;
  mt.vChannel[0] = 8;
  mt.vChannel[1] = 9;
  m.materials = {mt};
  m.desc = {{9, 3}, {11, 2}};
  content::AnimMesh mesh;
  mesh.name = "body";
  mesh.reserved = 6;
  mesh.overrides = {{11, 1}};
  content::AnimGroup g;
  g.material = 0;
  g.texIds = {300, -1};
  g.reserved = 2.0f;
  g.dlists = {{{0, 1}, {0x90, 0, 3}}};
  mesh.groups = {g};
  content::AnimLocalPivot l;
  l.global = 1;
  l.pos[0] = 4;
  mesh.locals = {l};
  mesh.meshPivots = {{{0, 0.75f}}};
  m.meshes = {mesh};
  m.records[0] = {{2, 6}};
  m.records[11] = {{0, 5}};
  m.pivots = {{"root", -1, -1}, {"", 0, 0}};
  content::AnimPlaceholder h;
  h.name = "tip";
  h.pivot = 1;
  h.pos[2] = 3;
  m.placeholders = {h};
  m.positions = {1, 2, 3};
  m.colors = {10, 20, 30};
  m.texSets = {{0.5f, 0.25f}};
  m.normals = {0, 0, 1};
  content::AnimClip clip;
  clip.frames = 15;
  clip.channels = {content::AnimChannel::Const({42})};
  m.clips = {clip};
  return m;
}

}  // namespace

// The ten sections in the file's order, laid by hand from the layout: the format list's
// terminator read in full, a material's optional channels by its flags, the mesh count
// before the descriptor, names as a length and the bytes with their zero, the record
// counts before the records, and the coordinate counts of all eight sets.
TEST(AnimModelFile, NamedModelInTheFileOrder) {
  HandBytes x;
  x.i16(101);
  x.u8(9).u8(1).u8(4).u8(0).u8(255).u8(0).u8(0).u8(0);
  x.i16(1).i16(5).i16(12).f32(0.5f).i16(7).i16(8).i16(9);
  x.u8(1);
  x.u8(2).u8(9).u8(3).u8(11).u8(2);
  x.name("body").i16(1).u8(6).u8(1).u8(11).u8(1);
  x.i16(1).u8(0).u8(2).i16(300).i16(-1).f32(2.0f);
  x.u8(2).i16(0).i16(1).i32(3).u8(0x90).u8(0).u8(3);
  x.i16(1);
  for (int k = 0; k < 10; ++k) x.i16(0);
  x.i16(1);
  x.i16(2).i16(6).i16(0).i16(5);
  x.u8(2).name("root").u8(-1).u8(-1).name("").u8(0).u8(0);
  x.u8(1).name("tip").i16(1).f32(0).f32(0).f32(3).f32(0).f32(0).f32(0).f32(1);
  x.i16(1).i16(1).f32(4).f32(0).f32(0).f32(0).f32(0).f32(0).f32(1);
  x.i16(1).u8(1).i16(0).f32(0.75f);
  x.i16(1).f32(1).f32(2).f32(3);
  x.i16(1).u8(10).u8(20).u8(30);
  x.i16(1);
  for (int k = 1; k < 8; ++k) x.i16(0);
  x.f32(0.5f).f32(0.25f);
  x.i16(1).i16(0).f32(0).f32(0).f32(1);
  x.i16(1).clip(15, 42);
  const std::vector<uint8_t> item = content::WriteAnimModel(SmallNamedModel());
  ASSERT_EQ(item.size(), x.b.size());
  for (size_t i = 0; i < item.size(); ++i) ASSERT_EQ(item[i], x.b[i]) << "byte " << i;
}

// Type 98 carries no names; a material without flags reads nothing after its opacity.
TEST(AnimModelFile, UnnamedModelLeavesOutTheNames) {
  content::AnimModel m = SmallNamedModel();
  const size_t named = content::WriteAnimModel(m).size();
  m.type = 98;
  const std::vector<uint8_t> plain = content::WriteAnimModel(m);
  // "body", "root", "" and "tip": 6 + 6 + 1 + 5 bytes.
  EXPECT_EQ(plain.size(), named - 18);
  EXPECT_EQ(plain[0] | (plain[1] << 8), 98);
  m.materials[0].flags = 0;
  EXPECT_EQ(content::WriteAnimModel(m).size(), plain.size() - 6);
  m.materials[0].flags = -2;  // negative as a signed value: nothing further either
  EXPECT_EQ(content::WriteAnimModel(m).size(), plain.size() - 6);
}
