/*
 * Encodes small display lists, runs them through the vertex builder and checks the merged
 * vertices, the index runs and the triangles they unroll to. The Build helper follows the order
 * the builder needs: count commands and vertices, size the buffers, add the group, then unroll it.
 * The source arrays hold values derived from their index, so an output float or byte tells which
 * entry was read. Other cases cover tolerance merging, lists that end early, indices out of range
 * and the limit of 16-bit vertex numbers.
 */
#include "Lib3D/Animation/DListBuilder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "content/MeshFile.h"
#include "support/LogCapture.h"

namespace {

using content::DListVertex;
using content::DListWriter;

// Arrays of a small mesh: 8 positions (x = index), 8 texture pairs, 8 RGB colours.
struct Arrays {
  std::vector<float> pos, tex, nrm;
  std::vector<uint8_t> rgb;
  Arrays() {
    for (int i = 0; i < 8; ++i) {
      pos.insert(pos.end(), {float(i), 0, 0});
      tex.insert(tex.end(), {float(i) / 8, 1});
      nrm.insert(nrm.end(), {0, 0, float(i)});
      rgb.insert(rgb.end(), {uint8_t(1 + i), uint8_t(2 + i), uint8_t(3 + i)});
    }
  }
  // The sources hold bare pointers into the vectors of this object, so it must outlive their use
  // and its vectors must not grow meanwhile.
  DListSources Sources() const {
    DListSources s;
    s.positions = pos.data();
    s.numPositions = 8;
    s.normals = nrm.data();
    s.numNormals = 8;
    s.colors = rgb.data();
    s.numColors = 8;
    s.colorSize = 3;
    s.texCoords[0] = tex.data();
    s.numTexCoords[0] = 8;
    s.numTexSets = 1;
    return s;
  }
};

std::vector<DListVertex> Verts(std::initializer_list<int> positions) {
  std::vector<DListVertex> v;
  for (int p : positions) {
    DListVertex d;
    // All attributes share one index, so equal numbers in a test list mean the same vertex and
    // different numbers mean distinct ones.
    d.pos = d.tex[0] = d.clr = p;
    v.push_back(d);
  }
  return v;
}

struct Built {
  int rc = 0, commands = 0;
  std::vector<uint16_t> indices;
  std::vector<int> starts;
  std::vector<uint8_t> kinds;
  std::vector<uint16_t> triangles;
};

Built Build(DListVertexBuilder& b, std::vector<uint8_t> list) {
  Built r;
  const int len = static_cast<int>(list.size());
  const int cmds = CountDListCommands(list.data(), len, b.ListVertexSize());
  const int verts = CountDListVerts(list.data(), len, b.ListVertexSize());
  // One extra entry keeps data() valid when nothing is counted. In starts it also holds the end of
  // the last run: four commands give five values, 0, 3, 9, 14, 15.
  r.indices.resize(verts + 1);
  r.starts.resize(cmds + 1);
  r.kinds.resize(cmds + 1);
  // AddGroup reports how many commands it really built, which can be fewer than were counted. The
  // steps after it use that number and not the buffer sizes.
  r.rc = b.AddGroup(list.data(), len, cmds, verts, r.indices.data(), r.starts.data(), r.kinds.data(), r.commands);
  // After a refused group the output arrays may be only partly filled, so no triangles are made
  // from them.
  if (r.rc == 0) {
    r.triangles.resize(3 * dlist::CountTriangles(r.starts.data(), r.kinds.data(), r.commands));
    dlist::Unroll(r.indices.data(), r.starts.data(), r.kinds.data(), r.commands, r.triangles.data());
  }
  return r;
}

// The builder's descriptor ends with 255, while the writer's is a plain vector. Both must name the
// same entries in the same order: a byte for the position, a byte for the colour and two for the
// texture make 4 bytes a vertex.
GXVtxDescList kDesc[] = {{9, 2}, {11, 2}, {13, 3}, {255, 0}};
const std::vector<content::MeshDescEntry> kWriterDesc = {{9, 2}, {11, 2}, {13, 3}};

}  // namespace

TEST(DListBuilder, ListsAndStripsUnrollFromTheirOwnStarts) {
  Arrays a;
  DListVertexBuilder b;
  ASSERT_EQ(b.Init(kDesc, a.Sources()), 0);
  EXPECT_EQ(b.ListVertexSize(), 4);

  DListWriter w(kWriterDesc);
  w.Command(false, Verts({0, 1, 2}));
  w.Command(false, Verts({3, 4, 5, 5, 6, 7}));
  w.Command(true, Verts({0, 1, 2, 3, 4}));  // A-E
  w.Command(true, Verts({6}));              // too short to draw
  const Built r = Build(b, w.data());
  ASSERT_EQ(r.rc, 0);
  EXPECT_EQ(r.commands, 4);
  // The single-vertex strip still counts as a command and takes one index, from 14 to 15, though
  // it adds no triangle.
  EXPECT_EQ(r.starts, (std::vector<int>{0, 3, 9, 14, 15}));
  EXPECT_EQ(r.kinds[1], GXPRIM_TRIANGLES);
  EXPECT_EQ(r.kinds[2], GXPRIM_STRIP);
  // Vertex numbers run on; the strip's A-E are the list's first vertices again.
  const std::vector<uint16_t> expect = {0, 1, 2, 3, 4, 5, 5, 6, 7, 0, 1, 2, 1, 3, 2, 2, 3, 4};
  EXPECT_EQ(r.triangles, expect);
  // Fifteen indices refer to eight vertices, because repeats are merged across commands as well as
  // inside one.
  EXPECT_EQ(b.VertexCount(), 8);
}

TEST(DListBuilder, InterleavedVerticesWithThreeByteColours) {
  Arrays a;
  DListVertexBuilder b;
  ASSERT_EQ(b.Init(kDesc, a.Sources()), 0);
  // Three colour bytes take four in the output, so that the texture pair after them starts at 16.
  // The descriptor names no normal, and its offset is -1 although the sources do hold normals.
  EXPECT_EQ(b.Stride(), 12 + 4 + 8);
  EXPECT_EQ(b.m_colorOffset, 12);
  EXPECT_EQ(b.m_texOffset[0], 16);
  EXPECT_EQ(b.m_normalOffset, -1);
  DListWriter w(kWriterDesc);
  DListVertex v;
  v.pos = 5;
  v.clr = 0;
  v.tex[0] = 2;
  // The three corners are identical and merge into one vertex. Its position, colour and texture
  // indices differ, so a mix-up between the arrays would show in the values below.
  w.Command(false, {v, v, v});
  ASSERT_EQ(Build(b, w.data()).rc, 0);
  ASSERT_EQ(b.VertexCount(), 1);
  std::vector<uint8_t> out(b.Stride());
  b.WriteVertices(out.data());
  float f[5];
  memcpy(f, out.data(), 12);
  memcpy(f + 3, out.data() + 16, 8);
  EXPECT_EQ(f[0], 5.0f);
  EXPECT_EQ(f[3], 2.0f / 8);
  EXPECT_EQ(out[12], 1);
  EXPECT_EQ(out[13], 2);
  EXPECT_EQ(out[14], 3);
  // The source has no alpha, so the fourth byte is filled in as opaque.
  EXPECT_EQ(out[15], 255);
}

TEST(DListBuilder, NormalBinormalTangentEntries) {
  Arrays a;
  GXVtxDescList desc[] = {{9, 2}, {25, 2}, {255, 0}};
  DListVertexBuilder b;
  ASSERT_EQ(b.Init(desc, a.Sources()), 0);
  // One descriptor entry yields three vectors of 12 bytes each. A further 8 bytes stay in the
  // stride although this descriptor names no texture.
  EXPECT_EQ(b.Stride(), 12 + 36 + 8);
  DListWriter w({{9, 2}, {25, 2}});
  DListVertex v;
  v.nrm = 1;
  v.bin = 2;  // reads entry 3
  v.tan = 4;  // reads entry 6
  w.Command(false, {v, v, v});
  ASSERT_EQ(Build(b, w.data()).rc, 0);
  std::vector<uint8_t> out(b.Stride());
  b.WriteVertices(out.data());
  float z[3];
  // The offset of 8 skips x and y: only z holds the entry number. The binormal index is read one
  // entry further on and the tangent index two, so 2 gives 3 and 4 gives 6.
  memcpy(&z[0], out.data() + b.m_normalOffset + 8, 4);
  memcpy(&z[1], out.data() + b.m_binormalOffset + 8, 4);
  memcpy(&z[2], out.data() + b.m_tangentOffset + 8, 4);
  EXPECT_EQ(z[0], 1.0f);
  EXPECT_EQ(z[1], 3.0f);
  EXPECT_EQ(z[2], 6.0f);

  // A tangent two entries past the last one is refused.
  DListVertexBuilder c;
  ASSERT_EQ(c.Init(desc, a.Sources()), 0);
  DListWriter bad({{9, 2}, {25, 2}});
  // Tangent 6 refers to entry 6 + 2 = 8, while the array ends at entry 7. The raw index alone
  // would pass, so the check has to include the shift.
  v.tan = 6;
  bad.Command(false, {v, v, v});
  kvtest::LogCapture log;
  EXPECT_EQ(Build(c, bad.data()).rc, DListVertexBuilder::ERR_DATA);
}

TEST(DListBuilder, BoneWeightsWithinTheToleranceShareAVertex) {
  Arrays a;
  GXVtxDescList desc[] = {{9, 2}, {26, 1}, {27, 1}, {255, 0}};
  const std::vector<content::MeshDescEntry> wdesc = {{9, 2}, {26, 1}, {27, 1}};
  struct Case { float delta; int vertices; } cases[] = {{0.0005f, 1}, {0.002f, 2}};
  for (const auto& c : cases) {
    DListVertexBuilder b;
    ASSERT_EQ(b.Init(desc, a.Sources()), 0);
    // The position index takes one byte, and the bone and weight blocks stored directly in the
    // list take the other 150.
    EXPECT_EQ(b.ListVertexSize(), 1 + 150);
    DListVertex v1, v2;
    v1.bones[0] = v2.bones[0] = 3;
    v1.weights[0] = 0.5f;
    v2.weights[0] = 0.5f + c.delta;
    DListWriter w(wdesc);
    // The order v1, v2, v1 shows that the third corner finds the first again in both rows, so the
    // count is 1 or 2 and not 3.
    w.Command(false, {v1, v2, v1});
    const Built r = Build(b, w.data());
    ASSERT_EQ(r.rc, 0);
    EXPECT_EQ(b.VertexCount(), c.vertices) << c.delta;
  }
}

TEST(DListBuilder, TheBuildEndsWhereTheCountersEnd) {
  Arrays a;
  kvtest::LogCapture log;
  // A filler in mid-list ends the build; a first byte 0x00 adds nothing.
  {
    DListVertexBuilder b;
    ASSERT_EQ(b.Init(kDesc, a.Sources()), 0);
    DListWriter w(kWriterDesc);
    w.Command(false, Verts({0, 1, 2}));
    w.Filler();
    w.Command(false, Verts({3, 4, 5}));
    const Built r = Build(b, w.data());
    EXPECT_EQ(r.rc, 0);
    // The counters step over fillers, so the buffers have room for both commands, but the build
    // stops at the filler and reports one. Triangles are then counted from that one only.
    EXPECT_EQ(r.commands, 1);
    DListWriter z(kWriterDesc);
    z.Filler();
    z.Command(false, Verts({3, 4, 5}));
    // With the filler in front the build ends before its first command, so even the valid one
    // behind it is not drawn.
    EXPECT_EQ(Build(b, z.data()).commands, 0);
  }
  // An invalid byte: the counters stop there and so does the build.
  {
    DListVertexBuilder b;
    ASSERT_EQ(b.Init(kDesc, a.Sources()), 0);
    DListWriter w(kWriterDesc);
    w.Command(true, Verts({0, 1, 2, 3}));
    w.Byte(0xA5);
    w.Command(true, Verts({0, 1, 2, 3}));
    const Built r = Build(b, w.data());
    EXPECT_EQ(r.rc, 0);
    EXPECT_EQ(r.commands, 1);
    // Only the first strip is built: four vertices make two triangles, or six indices.
    EXPECT_EQ(r.triangles.size(), 6u);
  }
  // A truncated last command is dropped; one ending exactly at L is kept.
  {
    DListVertexBuilder b;
    ASSERT_EQ(b.Init(kDesc, a.Sources()), 0);
    DListWriter w(kWriterDesc);
    w.Command(false, Verts({0, 1, 2}));
    w.Command(false, Verts({3, 4, 5}));
    std::vector<uint8_t> list = w.data();
    EXPECT_EQ(Build(b, list).commands, 2);
    // Each command takes 3 + 3 * 4 = 15 bytes. Removing one of the 30 leaves the second command a
    // byte short, and it is dropped whole, not drawn in part.
    list.pop_back();
    EXPECT_EQ(Build(b, list).commands, 1);
  }
}

TEST(DListBuilder, IndicesOutsideTheirArraysAreRefused) {
  Arrays a;
  kvtest::LogCapture log;
  struct Case { const char* what; DListVertex v; } cases[4];
  cases[0].what = "position";
  // The arrays have eight entries, so 8 is the first index past the end. The last row keeps the
  // default indices and shows that the same list shape is accepted when they are in range.
  cases[0].v.pos = 8;
  cases[1].what = "colour";
  cases[1].v.clr = 8;
  cases[2].what = "texture";
  cases[2].v.tex[0] = 9;
  cases[3].what = "fine";
  for (const auto& c : cases) {
    DListVertexBuilder b;
    ASSERT_EQ(b.Init(kDesc, a.Sources()), 0);
    DListWriter w(kWriterDesc);
    w.Command(false, {c.v, c.v, c.v});
    EXPECT_EQ(Build(b, w.data()).rc, std::string(c.what) == "fine" ? 0 : int(DListVertexBuilder::ERR_DATA)) << c.what;
  }
  // Each refused list holds its bad vertex three times but logs once, so the build stops at the
  // first one.
  EXPECT_EQ(log.Count("DList", "indexes past"), 3);
}

TEST(DListBuilder, MoreThan65536DistinctVerticesAreRefused) {
  // 32767 positions (the file's largest count) with two texture pairs each: 65534
  // vertices, then three more.
  const int positions = 32767;
  std::vector<float> pos(3 * positions, 0.0f), tex = {0, 0, 1, 1, 2, 2};
  DListSources s;
  s.positions = pos.data();
  s.numPositions = positions;
  s.texCoords[0] = tex.data();
  s.numTexCoords[0] = 3;
  s.numTexSets = 1;
  // Positions need two-byte indices here because they run up to 32766. The three texture pairs fit
  // a byte.
  GXVtxDescList desc[] = {{9, 3}, {13, 2}, {255, 0}};
  DListVertexBuilder b;
  ASSERT_EQ(b.Init(desc, s), 0);
  DListWriter w({{9, 3}, {13, 2}});
  for (int set = 0; set < 2; ++set) {
    std::vector<DListVertex> run(positions);
    for (int i = 0; i < positions; ++i) {
      run[i].pos = i;
      // A vertex is told apart by all its indices together, so the same position with another
      // texture pair is a new vertex. This doubles the count to 65534 without more positions.
      run[i].tex[0] = set;
    }
    w.Command(false, run);
  }
  std::vector<DListVertex> last(3);
  for (int i = 0; i < 3; ++i) {
    last[i].pos = i;
    last[i].tex[0] = 2;
  }
  w.Command(false, last);
  kvtest::LogCapture log;
  EXPECT_EQ(Build(b, w.data()).rc, DListVertexBuilder::ERR_DATA);
  // Two of the last three vertices still fit, 65534 + 2 = 65536, which uses up the 16-bit numbers
  // 0 to 65535. The third would need 65536 and is refused.
  EXPECT_EQ(b.VertexCount(), 65536);
  EXPECT_EQ(log.Count("DList", "distinct vertices"), 1);
}
