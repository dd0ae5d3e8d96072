/*
 * Exercises the functions that walk an encoded display list: sizing a vertex from its descriptor,
 * counting triangles, vertices and commands, and stamping a vertex format into the command bytes.
 * The walkers share one set of rules, so the same kinds of list go through several of them:
 * fillers are skipped, while an invalid byte or a command that doesn't fit ends the walk. Lists
 * are built with the content writer and walked with a matching engine descriptor. The remaining
 * cases cover little-endian index reading, vertex equality and the bucket that finds equal
 * vertices.
 */
#include "Lib3D/Animation/DisplayList.h"

#include <gtest/gtest.h>

#include <vector>

#include "Lib3D/Animation/IdxVert.h"
#include "content/MeshFile.h"
#include "support/LogCapture.h"

namespace {

using content::DListVertex;
using content::DListWriter;
using content::MeshDescEntry;

// Position and texture set 0 by 16-bit index: 4 bytes a vertex.
const std::vector<MeshDescEntry> kDesc16 = {{9, 3}, {13, 3}};
// This must describe the same layout as the writer's descriptor, with 255 as its end mark. A
// mismatch would make the walker step by the wrong size and take vertex data for commands.
GXVtxDescList kEngineDesc16[] = {{9, 3}, {13, 3}, {255, 0}};

std::vector<DListVertex> Verts(int n) {
  std::vector<DListVertex> v(n);
  // The indices refer to no arrays: these walks only step over the vertices, so the values don't
  // affect the counts.
  for (int i = 0; i < n; ++i) v[i].pos = v[i].tex[0] = i;
  return v;
}

struct Info {
  int tris, verts;
};
Info InfoOf(std::vector<uint8_t> list, GXVtxDescList* desc = kEngineDesc16) {
  // Neither count can be -7, so a walk that forgets to set its outputs shows up, even where the
  // right answer is 0.
  Info i{-7, -7};
  GetDListInfo(list.data(), static_cast<int>(list.size()), desc, i.tris, i.verts);
  return i;
}

}  // namespace

TEST(DisplayList, VertexSizeByDescriptor) {
  struct Case { std::vector<GXVtxDescList> desc; int size; } cases[] = {
      {{{9, 2}, {255, 0}}, 1},
      {{{9, 3}, {10, 1}, {11, 2}, {255, 0}}, 5},  // direct counts as 16-bit
      {{{0, 1}, {9, 3}, {255, 0}}, 3},
      {{{25, 2}, {255, 0}}, 3},
      {{{25, 3}, {255, 0}}, 6},
      {{{26, 1}, {27, 1}, {255, 0}}, 150},
      {{{13, 2}, {20, 3}, {255, 0}}, 3},
      {{{9, 0}, {26, 0}, {77, 0}, {255, 0}}, 0},  // absent entries add nothing
  };
  // Each size is the sum over the entries: {0, 1} and {9, 3} give 1 + 2 = 3, and {25, 3} holds
  // three two-byte indices, 6 in all.
  for (auto& c : cases) EXPECT_EQ(GetDListVtxSize(c.desc.data()), c.size);

  kvtest::LogCapture log;
  GXVtxDescList colour1[] = {{9, 3}, {12, 3}, {255, 0}};
  // The entry 12 asserts and adds no bytes, so only the two of the position remain.
  EXPECT_EQ(GetDListVtxSize(colour1), 2);
  EXPECT_EQ(log.Count("ASSERT", "GetDListVtxSize: 220"), 1);
}

TEST(DisplayList, CountsOfListsAndStrips) {
  struct Case { bool strip; int n, tris; } cases[] = {
      {true, 4, 2}, {false, 7, 2}, {true, 1, 0}, {true, 0, 0}, {true, 2, 0}, {false, 2, 0}, {true, 5, 3},
  };
  for (const auto& c : cases) {
    DListWriter w(kDesc16);
    w.Command(c.strip, Verts(c.n));
    const Info i = InfoOf(w.data());
    // A strip gives n - 2 triangles once it has three vertices, and a list gives n / 3 rounded
    // down: 5 in a strip make 3, 7 in a list make 2.
    EXPECT_EQ(i.tris, c.tris) << c.strip << " " << c.n;
    // Vertices are reported as stored, even those that complete no triangle.
    EXPECT_EQ(i.verts, c.n);
  }
  // Mixed kinds with fillers between them.
  DListWriter w(kDesc16);
  w.Filler(2);
  w.Command(false, Verts(6));
  w.Filler(1, 0x07);
  w.Command(true, Verts(5));
  const Info i = InfoOf(w.data());
  // The list of six gives 2 triangles and the strip of five gives 3. The fillers before and
  // between them change neither count.
  EXPECT_EQ(i.tris, 5);
  EXPECT_EQ(i.verts, 11);
  std::vector<uint8_t> list = w.data();
  EXPECT_EQ(CountDListCommands(list.data(), static_cast<int>(list.size()), 4), 2);
  EXPECT_EQ(CountDListVerts(list.data(), static_cast<int>(list.size()), 4), 11);
}

TEST(DisplayList, FillerOnlyListsCountNothingAndStayUnchanged) {
  std::vector<uint8_t> list = {0, 1, 2, 3, 4, 5, 6, 7, 0, 0};
  const Info i = InfoOf(list);
  EXPECT_EQ(i.tris, 0);
  EXPECT_EQ(i.verts, 0);
  std::vector<uint8_t> copy = list;
  // Fillers are the bytes 0 to 7, so stamping a format into one would pass unnoticed as another
  // filler; the comparison with the original list catches that.
  SetupDList(copy.data(), static_cast<int>(copy.size()), kEngineDesc16, 3);
  EXPECT_EQ(copy, list);
}

TEST(DisplayList, SetupStampsTheFormatIntoEveryCommand) {
  DListWriter w(kDesc16);
  w.Command(false, Verts(3));
  w.Filler(3);
  w.Command(true, Verts(4));
  std::vector<uint8_t> list = w.data();
  SetupDList(list.data(), static_cast<int>(list.size()), kEngineDesc16, 5);
  // The format goes into the low three bits: 0x90 with 5 becomes 0x95, and the strip's 0x98
  // becomes 0x9D.
  EXPECT_EQ(list[0], 0x95);
  // The second command starts after a header of 3 bytes, three vertices of 4 and three fillers, at
  // 18.
  EXPECT_EQ(list[3 + 12 + 3], 0x9D);
  EXPECT_EQ(list[3 + 12], 0);  // fillers untouched

  // A format outside the three command bits changes nothing.
  kvtest::LogCapture log;
  std::vector<uint8_t> again = w.data();
  // All bits of -1 are set, so writing it unmasked would destroy the command byte. It is refused
  // before the first command is touched.
  SetupDList(again.data(), static_cast<int>(again.size()), kEngineDesc16, -1);
  EXPECT_EQ(again, w.data());
  EXPECT_EQ(log.Count("ASSERT"), 1);
}

TEST(DisplayList, WalksStopAtTheEndOfTheList) {
  kvtest::LogCapture log;
  // A list that ends exactly at L, 32 bytes: no filler byte after it.
  {
    DListWriter w(kDesc16);
    w.Command(false, Verts(3));  // 15 bytes
    w.Filler(1);
    w.Command(false, Verts(3));
    w.Filler(1);
    // Two commands of 15 bytes and two fillers make 32. The walk has to stop on the length, as no
    // end mark follows.
    ASSERT_EQ(w.data().size(), 32u);
    const Info i = InfoOf(w.data());
    EXPECT_EQ(i.tris, 2);
    EXPECT_EQ(i.verts, 6);
    EXPECT_EQ(log.Errors(), 0);
  }
  // A last command cut short is dropped with the rest and logged; the earlier one counts.
  {
    DListWriter w(kDesc16);
    w.Command(true, Verts(4));
    w.Command(false, Verts(6));
    std::vector<uint8_t> list = w.data();
    // The strip takes 3 + 16 bytes and the list 3 + 24, so losing one byte leaves the second
    // command's last vertex incomplete.
    list.resize(list.size() - 1);
    const Info i = InfoOf(list);
    EXPECT_EQ(i.tris, 2);
    EXPECT_EQ(i.verts, 4);
    EXPECT_EQ(CountDListCommands(list.data(), static_cast<int>(list.size()), 4), 1);
    std::vector<uint8_t> stamped = list;
    SetupDList(stamped.data(), static_cast<int>(stamped.size()), kEngineDesc16, 2);
    EXPECT_EQ(stamped[0], 0x9A);
    EXPECT_EQ(stamped[3 + 16], 0x90);  // the dropped command keeps its byte
    // The three walks above each meet the cut command and log it, hence at least three messages.
    EXPECT_GE(log.Count("DList", "does not fit"), 3);
  }
  // A header cut inside its count, and a count far beyond the list.
  for (std::vector<uint8_t> list : {std::vector<uint8_t>{0x90, 3}, std::vector<uint8_t>{0x98, 0xFF, 0xFF, 0, 0}}) {
    // The first list has two of the three header bytes. The second announces 65535 vertices of 4
    // bytes, 262140 in all, with two bytes left, so the size has to be checked before stepping.
    const Info i = InfoOf(list);
    EXPECT_EQ(i.tris, 0);
    EXPECT_EQ(i.verts, 0);
  }
}

TEST(DisplayList, InvalidByteEndsTheWalkWithAnAssertion) {
  DListWriter w(kDesc16);
  w.Command(false, Verts(3));
  // 0x42 is neither a filler nor a command byte. As its length is unknown, the walk can't find
  // where the next command would start.
  w.Byte(0x42);
  w.Command(false, Verts(3));
  std::vector<uint8_t> list = w.data();
  kvtest::LogCapture log;
  const Info i = InfoOf(list);
  EXPECT_EQ(i.tris, 1);
  EXPECT_EQ(i.verts, 3);
  EXPECT_EQ(log.Count("ASSERT", "GetDListInfo: 313"), 1);
  SetupDList(list.data(), static_cast<int>(list.size()), kEngineDesc16, 1);
  EXPECT_EQ(log.Count("ASSERT", "SetupDList: 260"), 1);
  EXPECT_EQ(list[16], 0x90);  // after the invalid byte nothing is stamped
  // The first command now carries format 1, so this also shows that the counters ignore the format
  // bits when they recognise a command.
  EXPECT_EQ(CountDListCommands(list.data(), static_cast<int>(list.size()), 4), 1);
  EXPECT_EQ(log.Count("ASSERT", "CountDListCommands: 964"), 1);
  EXPECT_EQ(CountDListVerts(list.data(), static_cast<int>(list.size()), 4), 3);
  EXPECT_EQ(log.Count("ASSERT", "CountDListVerts: 925"), 1);
}

TEST(DisplayList, ReadIdxAndIntAsFloat) {
  unsigned char bytes[] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06};
  unsigned char* cur = bytes;
  // A size of zero or less reads nothing and leaves the cursor where it was, which suits an
  // attribute that is absent.
  EXPECT_EQ(readIdx(cur, 0), 0u);
  EXPECT_EQ(readIdx(cur, -3), 0u);
  EXPECT_EQ(cur, bytes);
  EXPECT_EQ(readIdx(cur, 1), 0x01u);
  // The cursor moves on by each read, so this takes bytes 0x02 and 0x03 and joins them low byte
  // first.
  EXPECT_EQ(readIdx(cur, 2), 0x0302u);
  EXPECT_EQ(cur, bytes + 3);
  cur = bytes;
  EXPECT_EQ(readIdx(cur, 5), 0x04030201u);  // only four bytes count, five are passed
  EXPECT_EQ(cur, bytes + 5);
  // The bits are reinterpreted, not converted: 0x3F800000 is the IEEE pattern of 1.0, while a
  // conversion would give about a billion.
  EXPECT_EQ(IntAsFloat(0x3F800000u), 1.0f);
  EXPECT_EQ(IntAsFloat(0xC0000000u), -2.0f);
}

TEST(IdxVert, EqualityAndBuckets) {
  IdxVert a, b;
  // A vertex has no number until one is assigned, and -1 can't be mistaken for the valid number 0.
  EXPECT_EQ(a.m_number, -1);
  a.m_pos = b.m_pos = 7;
  a.m_weights[3] = 0.5f;
  b.m_weights[3] = 0.5005f;
  EXPECT_TRUE(a == b);  // within the weight tolerance
  b.m_weights[3] = 0.502f;
  EXPECT_FALSE(a == b);
  b.m_weights[3] = 0.5f;
  struct Field { uint16_t IdxVert::*member; } fields[] = {{&IdxVert::m_clr}, {&IdxVert::m_nrm}, {&IdxVert::m_bin},
                                                         {&IdxVert::m_tan}, {&IdxVert::m_pos}};
  for (const auto& f : fields) {
    // Each round changes one field of a fresh copy, so a field left out of the comparison can't
    // hide behind another.
    IdxVert c = b;
    c.*(f.member) += 1;
    EXPECT_FALSE(a == c);
  }
  IdxVert d = b;
  d.m_tex[7] = 1;
  EXPECT_FALSE(a == d);
  d = b;
  d.m_bones[29] = 2;
  EXPECT_FALSE(a == d);
  d = b;
  d.m_pnmtx = 1;
  EXPECT_FALSE(a == d);

  VtxDataList bucket;
  EXPECT_EQ(bucket.Count(), 0);
  EXPECT_EQ(bucket.Locate(a), nullptr);
  IdxVert* first = new IdxVert(a);
  // The number takes no part in equality: the search below uses b, still numbered -1, and must
  // find this vertex numbered 0.
  first->m_number = 0;
  bucket.Append(first);
  IdxVert* second = new IdxVert(a);
  second->m_tex[0] = 9;
  second->m_number = 1;
  bucket.Append(second);
  EXPECT_EQ(bucket.Count(), 2);
  // Append puts the new vertex at the front, so the head is the latest one and RmHead takes that
  // one off first.
  EXPECT_EQ(bucket.m_head, second);
  // The head differs in a texture index, so the search has to go past it to the older vertex.
  EXPECT_EQ(bucket.Locate(b), first);
  bucket.RmHead();
  EXPECT_EQ(bucket.Count(), 1);
  EXPECT_EQ(bucket.m_head, first);
  IdxFace face;
  EXPECT_EQ(face.m_idx[0] + face.m_idx[1] + face.m_idx[2], 0);
}
