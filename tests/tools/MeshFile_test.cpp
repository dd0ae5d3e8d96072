/*
 * Checks mesh bytes at three levels: a whole mesh file, the vertex commands inside a display list,
 * and a builder that produces both from planes and boxes. The first test moves one offset through
 * the file section by section, so a wrong section size shows up in every later check. It then
 * changes the same mesh twice and compares only what moves.
 */
#include "content/MeshFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

// The top byte is widened to unsigned before the shift, keeping bit 31 out of a signed int.
float F32(const std::vector<uint8_t>& b, size_t at) {
  uint32_t u = b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
  float f;
  std::memcpy(&f, &u, 4);
  return f;
}
int U16(const std::vector<uint8_t>& b, size_t at) { return b[at] | (b[at + 1] << 8); }

}  // namespace

TEST(MeshFile, Type97LayoutWithAndWithoutExtraFloats) {
  content::Type97Mesh m;
  m.secondCount = 5;
  m.center[0] = 1;
  m.radius = 2;
  m.format = {{9, 1, 4, 0}, {11, 0, 5, 0}, {13, 1, 4, 0}};
  m.positions = {1, 2, 3};
  m.texSets = {{0.5f, 0.25f}};
  m.colorSize = 3;
  m.colors = {1, 2, 3};
  m.desc = {{9, 2}, {11, 2}, {13, 2}};
  content::MeshGroupRecord g;
  g.shader = 7;
  g.stages = {{0x8000, 0}, {12, 3}};
  g.dlist = {0x90, 0, 0};
  m.groups = {g};

  const std::vector<uint8_t> plain = content::WriteType97(m);
  EXPECT_EQ(U16(plain, 0), 97);
  EXPECT_EQ(U16(plain, 2), 1);  // positions
  EXPECT_EQ(U16(plain, 4), 5);
  EXPECT_EQ(U16(plain, 6), 1);  // groups
  EXPECT_EQ(F32(plain, 8), 1.0f);
  EXPECT_EQ(F32(plain, 20), 2.0f);
  size_t at = 24;
  EXPECT_EQ(plain[at], 9);  // the format list starts at once
  at += 3 * 4;
  // The format list has no count; an entry starting with 255 ends it.
  EXPECT_EQ(plain[at], 255);
  at += 4;
  EXPECT_EQ(F32(plain, at + 8), 3.0f);
  at += 12;
  EXPECT_EQ(U16(plain, at), 1);  // texture set count
  EXPECT_EQ(F32(plain, at + 2), 0.5f);
  at += 2 + 8;
  EXPECT_EQ(U16(plain, at), 1);  // colours of 3 bytes
  EXPECT_EQ(plain[at + 2 + 2], 3);
  at += 2 + 3;
  EXPECT_EQ(plain[at], 3);  // descriptor entries
  // One count byte and three 2-byte descriptor entries.
  at += 1 + 6;
  EXPECT_EQ(plain[at], 7);
  EXPECT_EQ(plain[at + 1], 2);
  EXPECT_EQ(U16(plain, at + 2), 0x8000);
  EXPECT_EQ(U16(plain, at + 8), 3);
  EXPECT_EQ(U16(plain, at + 10), 3);  // L, low half
  // The group is 2 bytes of shader and stage count, two 4-byte stages, a 4-byte list length L and
  // the 3 list bytes.
  EXPECT_EQ(plain.size(), at + 10 + 4 + 3);

  m.hasExtra = true;
  m.extra[9] = 9.5f;
  const std::vector<uint8_t> extra = content::WriteType97(m);
  // The extra block is a marker byte and ten floats, 1 + 40. It pushes the format list from 24 to
  // 65.
  EXPECT_EQ(extra.size(), plain.size() + 41);
  EXPECT_EQ(extra[24], 255);
  EXPECT_EQ(F32(extra, 25 + 36), 9.5f);
  EXPECT_EQ(extra[65], 9);

  m.typeCode = 93;  // no descriptor in the older form
  // The missing descriptor is 1 + 3 x 2 = 7 bytes; the extra floats are still there.
  EXPECT_EQ(content::WriteType97(m).size(), extra.size() - 7);
}

TEST(MeshFile, DListVerticesFollowTheFixedAttributeOrder) {
  // Descriptor order does not change the byte order of a vertex.
  content::DListWriter w({{13, 2}, {25, 3}, {9, 2}, {0, 1}, {11, 3}});
  content::DListVertex v;
  v.pnmtx = 6;
  v.pos = 1;
  v.nrm = 0x102;
  v.bin = 3;
  v.tan = 4;
  v.clr = 5;
  v.tex[0] = 8;
  w.Command(true, {v});
  // Command, 16-bit count, then the vertex. Type 1 and 2 attributes take one byte here and type 3
  // takes two; attribute 25 writes nrm, bin and tan in turn. That makes 1 + 1 + 6 + 2 + 1 = 11.
  const std::vector<uint8_t> expect = {0x98, 1, 0, 6, 1, 2, 1, 3, 0, 4, 0, 5, 0, 8};
  EXPECT_EQ(w.data(), expect);
  EXPECT_EQ(w.VertexSize(), 11);
  content::DListWriter bones({{26, 1}, {27, 1}});
  EXPECT_EQ(bones.VertexSize(), 150);
}

TEST(MeshFile, QuadBuilderGroupsListsAndStrips) {
  content::QuadMeshBuilder b;
  const uint8_t white[4] = {255, 255, 255, 255};
  b.Group(3, {{10, 0}}, false);
  b.PlaneZ(0, 0, 2, 2, 0, white);
  b.PlaneZ(0, 0, 2, 2, 1, white);
  b.Group(1, {{11, 0}}, true);
  const float lo[3] = {-1, -1, -1}, hi[3] = {1, 1, 1};
  b.Box(lo, hi, true, white);
  const content::Type97Mesh m = b.Build();
  // Two planes and six box faces make 8 quads, each with its own 4 corners of 3 floats.
  EXPECT_EQ(m.positions.size(), 3u * 4 * 8);
  ASSERT_EQ(m.groups.size(), 2u);
  // One list of 12 vertices of 6 bytes.
  EXPECT_EQ(m.groups[0].dlist.size(), 3u + 12 * 6);
  EXPECT_EQ(m.groups[0].dlist[0], 0x90);
  // Six strips of 4.
  EXPECT_EQ(m.groups[1].dlist.size(), 6u * (3 + 4 * 6));
  EXPECT_EQ(m.groups[1].dlist[0], 0x98);
  // Half extents are 1.5, 1.5 and 1, so the square is 2.25 + 2.25 + 1 = 5.5.
  EXPECT_NEAR(m.radius, std::sqrt(5.5f), 1e-5f);  // half diagonal of [-1, 2] x [-1, 2] x [-1, 1]
}
