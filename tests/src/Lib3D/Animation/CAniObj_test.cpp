// The model factory over items served from memory, and the display-list mesh's batch copy.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "IO/File_CNT.h"
#include "Lib3D/Animation/AniMgr_v4.h"
#include "Lib3D/Animation/AniObj_v4.h"
#include "Lib3D/Animation/CAniObj.h"
#include "Lib3D/Animation/CAniObjDLists.h"
#include "Lib3D/Matrix.h"
#include "support/LogCapture.h"
#include "support/MemoryAssets.h"

namespace {

TEST(ModelFactoryTest, TypeCodesAndTheBytesEachReads) {
  struct Case {
    std::vector<uint8_t> item;
    int size;
    uint32_t bytesRead;
    int asserts;
  } cases[] = {
      {{'X', 97, 0}, 3, 1, 0},        // no model: one byte
      {{93, 0, 1, 2}, 4, 2, 1},       // old display-list code: asserted, then its loader
      {{94, 0, 1, 2}, 4, 2, 1},
      {{96, 0, 1, 2}, 4, 2, 1},
      {{95, 0, 1, 2}, 4, 3, 0},       // particle system: its count announces a record the item lacks
      {{97, 0, 1, 2}, 4, 2, 0},       // display-list mesh
      {{98, 0}, 2, 2, 0},
      {{101, 0}, 2, 2, 0},
      {{99, 0, 5}, 3, 2, 0},          // unknown codes
      {{100, 0}, 2, 2, 0},
      {{97, 1}, 2, 2, 0},             // 97 + 256
      {{0xE1, 0xFF}, 2, 2, 0},        // negative as signed bytes
      {{97, 0}, 1, 1, 0},             // an item too short for its code
      {{97, 0}, 0, 0, 0},
  };
  for (const Case& c : cases) {
    // The stream and the captured log are fresh for each row, so neither the read position nor the
    // assertion count carries over. The capture starts after the open, which leaves only LoadObj's
    // own messages in the count.
    kvtest::MemoryAssets assets;
    assets.Add("model.bin", c.item);
    LZMAFile* f = LZMAFile::Open("model.bin");
    ASSERT_NE(f, nullptr);
    kvtest::LogCapture log;
    // Items this short hold no model of any kind.
    EXPECT_EQ(CAniObj::LoadObj(f, nullptr, 0, nullptr, 0, nullptr, 0, false, c.size, 0), nullptr) << int(c.item[0]);
    // The position shows how far the factory got before giving up. The type code is two bytes, low
    // byte first, so {97, 1} is 353 and not a mesh. With a size of 1 only one byte of the code is
    // read, and with a size of 0 none.
    EXPECT_EQ(f->ftell(), c.bytesRead) << int(c.item[0]);
    EXPECT_EQ(log.Count("ASSERT", "LoadObj"), c.asserts) << int(c.item[0]);
    LZMAFile::Close(f);
  }
}

TEST(ModelFactoryTest, PlayersAnswerTheirModel) {
  AniObj_v4 model(98);
  // Two animations make 0 and 1 the valid numbers, so 2 is the first one SetAnim must reject.
  model.m_animCount = 2;
  AniMgr_v4 player(&model);
  EXPECT_EQ(player.Init(), 0);
  EXPECT_EQ(player.GetAniObj(), &model);
  EXPECT_EQ(player.GetAniObj()->GetType(), 98);
  player.SetAnim(1, true, 100);
  EXPECT_EQ(player.m_crtAnim, 1);
  player.SetAnim(2, false, 50);  // beyond the model's animations: ignored
  EXPECT_EQ(player.m_crtAnim, 1);
  // The rejected call passed speed 50. Finding 100 here proves that the whole call was dropped,
  // not just its animation number.
  EXPECT_EQ(player.m_speed, 100);

  CAniObjDLists mesh(97);
  mesh.m_numGroups = 2;
  mesh.m_groups = new gxGroup[2];
  mesh.m_groups[1].m_shader = 9;
  mesh.m_groups[1].m_numTris = 4;
  mesh.m_groups[1].m_numVerts = 12;
  CAniMgrDLists dl(&mesh);
  ASSERT_EQ(dl.Init(), 0);
  EXPECT_EQ(dl.GetAniObj(), &mesh);
  EXPECT_EQ(mesh.GetMeshGroupShader(0, 1), 9);
  EXPECT_EQ(mesh.GetMeshGroupFaces(0, 1), 4);
  EXPECT_EQ(mesh.GetMeshGroupVerts(0, 1), 12);
  // Groups 0 and 1 exist, so group 2 is one past the end and answers 0 instead of reading beyond
  // the array.
  EXPECT_EQ(mesh.GetMeshGroupShader(0, 2), 0);
  // This made-up address is only compared as a pointer in this test, so it must not be used as a
  // real texture.
  Texture* slot = reinterpret_cast<Texture*>(0x1234);
  // SetTexMap takes a stage, not a group: setting stage 1 once shows up in both groups, while
  // stage 0 stays null. A group or stage that is out of range also answers null.
  dl.SetTexMap(1, &slot);
  EXPECT_EQ(dl.GetGroupStageTex(0, 1), slot);
  EXPECT_EQ(dl.GetGroupStageTex(1, 1), slot);
  EXPECT_EQ(dl.GetGroupStageTex(1, 0), nullptr);
  EXPECT_EQ(dl.GetGroupStageTex(2, 1), nullptr);
  EXPECT_EQ(dl.GetGroupStageTex(0, 4), nullptr);
}

TEST(DisplayListMeshTest, BatchCopyWritesThirtyTwoByteVertices) {
  // Two vertices of stride 12 + 4 + 8 + 8: position, RGB colour with alpha, two sets.
  CAniObjDLists mesh(97);
  mesh.m_stride = 32;
  mesh.m_colorOffset = 12;
  mesh.m_texOffset[0] = 16;
  mesh.m_texOffset[1] = 24;
  mesh.m_numTexSets = 2;
  mesh.m_numVertices = 2;
  mesh.m_vertices = new uint8_t[2 * 32 + 3]();
  const float pos[6] = {1, 2, 3, -1, 0, 5};
  for (int v = 0; v < 2; ++v) {
    memcpy(mesh.m_vertices + 32 * v, pos + 3 * v, 12);
    const uint8_t c[4] = {1, 2, 3, 255};
    memcpy(mesh.m_vertices + 32 * v + 12, c, 4);
    const float st[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    memcpy(mesh.m_vertices + 32 * v + 16, st, 16);
  }
  mesh.m_numIndices = 3;
  mesh.m_indices = new uint16_t[3]{0, 1, 1};

  struct Case {
    bool colors;
    int sets;
    bool matrix;
    int flags;
  } cases[] = {{true, 2, true, 0xD}, {false, 1, false, 0x9}, {false, 0, false, 0x1}, {true, 0, false, 0x5}};
  for (const Case& c : cases) {
    mesh.m_flags = c.colors ? CAniObjDLists::FLAG_COLORS : 0;
    mesh.m_numTexSets = static_cast<uint8_t>(c.sets);
    // The expected flags are 0x1 for the position, 0x4 for colours and 0x8 once there is a texture
    // set. Two sets with colours give 1 + 4 + 8 = 0xD, and one set without colours gives 1 + 8 =
    // 0x9.
    EXPECT_EQ(mesh.GetRenderFlagsEx(), c.flags);
    CMatrix m;
    m.SetTranslation(10, 20, 30);
    m.m[0] = 2;  // x doubled
    // The fill byte 0xAB marks whatever the copy leaves alone. 64 bytes hold exactly two output
    // vertices of 32.
    std::vector<uint8_t> out(64, 0xAB);
    std::vector<uint16_t> idx(3, 0);
    mesh.CopyVBufferAndIdxBuffer(out.data(), idx.data(), c.matrix ? &m : nullptr);
    float p[3];
    // The second vertex is checked, so the copy must have stepped by 32 bytes. Its position (-1,
    // 0, 5) becomes 2 * -1 + 10 = 8, 0 + 20 = 20 and 5 + 30 = 35 under the matrix, and is copied
    // unchanged without one.
    memcpy(p, out.data() + 32, 12);
    EXPECT_EQ(p[0], c.matrix ? 8.0f : -1.0f);
    EXPECT_EQ(p[1], c.matrix ? 20.0f : 0.0f);
    EXPECT_EQ(p[2], c.matrix ? 35.0f : 5.0f);
    const uint8_t white[4] = {255, 255, 255, 255}, rgb[4] = {1, 2, 3, 255};
    // A mesh without colours still gets four colour bytes, all 255, so a reader of the batch finds
    // white there and not leftover memory.
    EXPECT_EQ(memcmp(out.data() + 32 + 12, c.colors ? rgb : white, 4), 0);
    EXPECT_EQ(out[16] == 0xAB, c.sets < 1);  // a set the mesh lacks is not written
    EXPECT_EQ(out[24] == 0xAB, c.sets < 2);
    EXPECT_EQ(idx, (std::vector<uint16_t>{0, 1, 1}));
  }
  // This must come after the loop, since each row copies from the vertices that are released here.
  mesh.ClearGLBuffers();
  EXPECT_EQ(mesh.m_vertices, nullptr);
  std::vector<uint8_t> out(64, 0xAB);
  mesh.CopyVBufferAndIdxBuffer(out.data(), nullptr, nullptr);  // nothing left to copy
  EXPECT_EQ(out[0], 0xAB);
}

}  // namespace
