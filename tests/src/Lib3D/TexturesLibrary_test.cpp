#include <gtest/gtest.h>

#include "Game.h"
#include "TexLibFixture.h"
#include "support/GLRecorder.h"
#include "support/LogCapture.h"

using kvtest::TexLibTest;

namespace {

struct LookupCase {
  int id;
  int idx;   // GetTexIdx
  int safe;  // GetTexIdSafe
};

}  // namespace

// Three index entries: one texture, the size table, the closing entry.
TEST_F(TexLibTest, TableOfThreeEntriesHoldsOneTextureAndTheSizeTable) {
  ASSERT_EQ(Register(kvtest::PackageWithTextures({{7, kvtest::SolidStream(16, 4, 0xFF0000FF)}})), 0);
  ASSERT_EQ(texlib().GetSlotCount(0), 2);
  EXPECT_EQ(SlotInfo(0).m_id, 7);
  EXPECT_EQ(SlotInfo(1).m_id, 8);
  EXPECT_EQ(SlotInfo(0).m_size, 4 | 2 << 4);  // 16 wide, 4 high
  // Offsets count from the texture file's start: past the count and three 6-byte entries.
  EXPECT_EQ(SlotInfo(0).m_dataOffset, 20u);
  EXPECT_EQ(SlotInfo(1).m_dataOffset, 20u + static_cast<uint32_t>(kvtest::SolidStream(16, 4, 0).size()));
  for (int s = 0; s < 2; ++s) {
    EXPECT_EQ(SlotInfo(s).m_texture, nullptr);
    EXPECT_EQ(SlotInfo(s).m_state, 0);
    EXPECT_EQ(SlotInfo(s).m_keep, 0);
    EXPECT_EQ(SlotInfo(s).m_restore, 0);
  }
  // A second registration of the index keeps the table it has.
  CTextureInfo* before = texlib().GetPack(0)->m_slots;
  texlib().Package_Register(0);
  EXPECT_EQ(texlib().GetPack(0)->m_slots, before);
}

TEST_F(TexLibTest, LookupsSearchEverySlotByIdAsUnsigned) {
  // Ids 10, 20 and the size table as 30.
  content::TextureTableOptions options;
  options.sizeTableId = 30;
  ASSERT_EQ(Register(kvtest::PackageWithTextures(kvtest::SolidTextures({20, 10}), options)), 0);
  for (const LookupCase& c : {LookupCase{10, 0, 0}, {20, 1, 1}, {30, 2, 2}, {25, -1, 2}, {5, -1, 0}, {31, -1, 2},
                              {15, -1, 0}})
    EXPECT_EQ(texlib().GetTexIdx(c.id, 0), c.idx) << c.id;
  for (const LookupCase& c : {LookupCase{10, 0, 0}, {20, 1, 1}, {30, 2, 2}, {25, -1, 2}, {5, -1, 0}, {31, -1, 2},
                              {15, -1, 0}})
    EXPECT_EQ(texlib().GetTexIdSafe(c.id, 0), c.safe) << c.id;
  EXPECT_EQ(texlib().GetTexture(20, 0), &SlotInfo(1));
  EXPECT_EQ(texlib().GetTexture(25, 0), nullptr);
  EXPECT_EQ(texlib().SetTexFlags(25, 1, 0), -1);
  EXPECT_EQ(texlib().SetTexFlags(20, 1, 0), 0);
  EXPECT_EQ(SlotInfo(1).m_state, 1);
  texlib().ClearTexFlags(20, 0);
  EXPECT_EQ(SlotInfo(1).m_state, 0);

  // Five textures above 32767: signed 16-bit ids would not ascend.
  ASSERT_EQ(Register(kvtest::PackageWithTextures(kvtest::SolidTextures({40000, 10, 65000, 30, 20}))), 0);
  ASSERT_EQ(texlib().GetSlotCount(1), 6);
  const int ids[6] = {10, 20, 30, 40000, 65000, 65001};
  for (int s = 0; s < 6; ++s) EXPECT_EQ(texlib().GetTexIdx(ids[s], 1), s) << ids[s];
  EXPECT_EQ(texlib().GetTexIdx(25, 1), -1);
  EXPECT_EQ(texlib().GetTexIdSafe(25, 1), 1);  // probes 30, 10, 20

  // No table, or an empty one: the empty-table answers.
  for (int package : {2, -1}) {
    EXPECT_EQ(texlib().GetTexIdx(10, package), -1);
    EXPECT_EQ(texlib().GetTexIdSafe(10, package), 0);
    EXPECT_EQ(texlib().GetTexture(10, package), nullptr);
  }
}

// Counts below 2 would make a negative slot count; a cut index or a package that is not
// there registers an empty table, keeping the later indexes where they belong.
TEST_F(TexLibTest, BadTablesRegisterEmptyTables) {
  struct Case {
    const char* what;
    std::vector<uint8_t> lib8;
    int slots;
  };
  const std::vector<Case> cases = {
      {"count 0", {0, 0}, 0},
      {"count 1", {1, 0, 0, 0, 0, 0, 0, 0}, 0},
      {"count -3", {0xFD, 0xFF}, 0},
      {"index cut short", {9, 0, 0, 0, 0, 0, 1, 0}, 0},
      {"only the size table", content::WriteTextureTable({}), 1},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    kvtest::LogCapture log;
    ASSERT_EQ(Register(kvtest::PackageWithLib8(cases[i].lib8)), 0) << cases[i].what;
    EXPECT_EQ(texlib().GetSlotCount(static_cast<int>(i)), cases[i].slots) << cases[i].what;
    EXPECT_NE(texlib().GetPack(static_cast<int>(i)), nullptr) << cases[i].what;
    if (cases[i].slots == 0) {
      EXPECT_GE(log.Errors(), 1) << cases[i].what;
    }
  }
  kvtest::LogCapture log;
  texlib().Package_Register(9);  // no such package
  EXPECT_EQ(log.Count("ASSERT", "Package_Register"), 1);
  EXPECT_EQ(texlib().GetSlotCount(9), 0);
  EXPECT_NE(texlib().GetPack(9), nullptr);
  EXPECT_EQ(texlib().GetPack(7), nullptr);
  EXPECT_EQ(texlib().LoadTexture(0, 9, false), -23);
}

TEST_F(TexLibTest, LoadBringsASlotInLineWithItsWantedBit) {
  ASSERT_EQ(Register(kvtest::PackageWithTextures(kvtest::SolidTextures({1, 2}))), 0);
  CTextureInfo& info = SlotInfo(1);
  EXPECT_EQ(texlib().NeedLoad(1, 0), 0);

  // Not wanted: the placeholder, which binds nothing.
  EXPECT_EQ(texlib().LoadTexture(1, 0, false), 0);
  EXPECT_EQ(info.m_texture, texlib().GetPlaceholder());
  EXPECT_EQ(info.m_texture->GetGLName(0), 0u);

  texlib().SetTexFlags(2, 1, 0);
  EXPECT_EQ(texlib().NeedLoad(1, 0), 1);
  EXPECT_EQ(texlib().LoadTexture(1, 0, false), 0);
  Texture* own = info.m_texture;
  ASSERT_TRUE(texlib().IsOwnTexture(own));
  EXPECT_NE(own->GetGLName(0), 0u);
  EXPECT_EQ(own->GetWidth(), 4);
  EXPECT_EQ(own->GetSlot(), 1);
  EXPECT_EQ(texlib().NeedLoad(1, 0), 0);

  {
    // Loaded and not lost: nothing reaches OpenGL and the object stays.
    kvtest::GLRecorder rec;
    EXPECT_EQ(texlib().LoadTexture(1, 0, false), 0);
    EXPECT_EQ(rec.Count("glBindTexture"), 0);
  }
  EXPECT_EQ(info.m_texture, own);

  // Unwanted again: freed, the placeholder again; a second call frees nothing.
  texlib().ClearTexFlags(2, 0);
  EXPECT_EQ(texlib().LoadTexture(1, 0, false), 0);
  EXPECT_EQ(info.m_texture, texlib().GetPlaceholder());
  EXPECT_EQ(texlib().LoadTexture(1, 0, false), 0);
  EXPECT_EQ(info.m_texture, texlib().GetPlaceholder());

  for (int slot : {-1, 3, 1000}) EXPECT_EQ(texlib().LoadTexture(slot, 0, false), -23) << slot;
  EXPECT_EQ(texlib().LoadTexture(0, 1, false), -23);
  EXPECT_EQ(texlib().NeedLoad(-1, 0), 0);
}

// A failed load must not count as loaded: the slot points at the placeholder, the next
// load tries (and reports) again, and a range that fails keeps the storage error raised
// although later loads succeed.
TEST_F(TexLibTest, FailedLoadIsRetriedAndRaisesTheStorageError) {
  ASSERT_EQ(Register(kvtest::PackageWithTextures(
                {{1, kvtest::BrokenStream()}, {2, kvtest::SolidStream(4, 4, 0x00FF00FF)}})),
            0);
  texlib().SetTexFlags(1, 1, 0);
  texlib().SetTexFlags(2, 1, 0);
  for (int attempt = 0; attempt < 2; ++attempt) {
    kvtest::LogCapture log;
    EXPECT_EQ(texlib().LoadTexture(0, 0, false), -22) << attempt;
    EXPECT_EQ(SlotInfo(0).m_texture, texlib().GetPlaceholder()) << attempt;
    EXPECT_EQ(texlib().NeedLoad(0, 0), 1) << attempt;
    EXPECT_GE(log.Count("TexturesLibrary", "failed to load"), 1) << attempt;
  }
  mErrorOnSDCard = 0;
  EXPECT_EQ(texlib().RefreshRange(0, 2, 0, false), -22);
  EXPECT_EQ(mErrorOnSDCard, 1);
  EXPECT_TRUE(texlib().IsOwnTexture(SlotInfo(1).m_texture));

  // A failed lookup's range.
  mErrorOnSDCard = 0;
  EXPECT_EQ(texlib().RefreshRange(-1, 0, 0, false), -23);
  EXPECT_EQ(mErrorOnSDCard, 1);
  mErrorOnSDCard = 0;
  EXPECT_EQ(texlib().RefreshRange(1, 2, 0, false), 0);
  EXPECT_EQ(mErrorOnSDCard, 0);
}

TEST_F(TexLibTest, CleanRangeClampsAndHonoursKeep) {
  ASSERT_EQ(Register(kvtest::PackageWithTextures(kvtest::SolidTextures({1, 2, 3, 4, 5, 6}))), 0);
  LoadAll();
  texlib().KeepTextureLoaded(2, 0, true);
  Texture* kept = SlotInfo(2).m_texture;

  texlib().CleanRange(4, 4, 0);
  for (int s = 0; s < 6; ++s) EXPECT_EQ(SlotInfo(s).m_texture == nullptr, s == 4) << s;
  EXPECT_EQ(SlotInfo(4).m_state, 0);

  texlib().CleanRange(-5, 1000, 0);
  for (int s = 0; s < 6; ++s) {
    EXPECT_EQ(SlotInfo(s).m_texture, s == 2 ? kept : nullptr) << s;
    EXPECT_EQ(SlotInfo(s).m_state, s == 2 ? 1 : 0) << s;
  }
  texlib().CleanRange(3, 1, 0);  // empty
  texlib().CleanRange(0, 5, 4);  // no such table

  texlib().KeepTextureLoaded(2, 0, false);
  texlib().Clean();
  EXPECT_EQ(SlotInfo(2).m_texture, nullptr);
}

TEST_F(TexLibTest, ContextLossKeepsObjectsAndResumesOneTextureACall) {
  ASSERT_EQ(Register(kvtest::PackageWithTextures(kvtest::SolidTextures({1, 2, 3, 4}))), 0);
  ASSERT_EQ(Register(kvtest::PackageWithTextures(kvtest::SolidTextures({1, 2, 3, 4}))), 0);
  LoadAll(0);
  texlib().SetTexFlags(4, 1, 1);
  ASSERT_EQ(texlib().LoadTexture(3, 1, false), 0);
  // Slot 0 of package 0 is loaded and no longer wanted: resuming releases it.
  texlib().ClearTexFlags(1, 0);
  Texture* objects[4];
  for (int s = 0; s < 4; ++s) objects[s] = SlotInfo(s).m_texture;

  texlib().OGLContextLost();
  EXPECT_EQ(texlib().GetRestoreTexNum(), 5);
  for (int s = 0; s < 4; ++s) {
    EXPECT_EQ(SlotInfo(s).m_texture, objects[s]);
    EXPECT_TRUE(objects[s]->NamesLost());
    EXPECT_EQ(objects[s]->GetGLName(0), 0u);
    EXPECT_EQ(SlotInfo(s).m_restore, 1);
  }
  EXPECT_EQ(texlib().NeedLoad(1, 0), 1);

  // Package 0 only, one slot per call, then 1.
  for (int step = 0; step < 4; ++step) EXPECT_EQ(texlib().PrepareResume(0), 0) << step;
  EXPECT_EQ(texlib().PrepareResume(0), 1);
  EXPECT_EQ(SlotInfo(0).m_texture, texlib().GetPlaceholder());
  for (int s = 1; s < 4; ++s) {
    EXPECT_EQ(SlotInfo(s).m_texture, objects[s]) << s;
    EXPECT_FALSE(objects[s]->NamesLost()) << s;
    EXPECT_NE(objects[s]->GetGLName(0), 0u) << s;
  }
  EXPECT_EQ(texlib().GetRestoreTexNum(), 1);  // package 1 waits for its own range
  EXPECT_EQ(texlib().RefreshRange(0, 4, 1, false), 0);
  EXPECT_EQ(texlib().GetRestoreTexNum(), 0);
  EXPECT_NE(SlotInfo(3, 1).m_texture->GetGLName(0), 0u);
}

TEST_F(TexLibTest, ResumeWithoutTexturesIsDone) {
  EXPECT_EQ(texlib().PrepareResume(0), 1);
  ASSERT_EQ(Register(kvtest::PackageWithLib8({0, 0})), 0);
  EXPECT_EQ(texlib().PrepareResume(0), 1);
  EXPECT_EQ(texlib().GetRestoreTexNum(), 0);
}

TEST_F(TexLibTest, SwapExchangesPointersOnlyBetweenSlotsOfTheTable) {
  ASSERT_EQ(Register(kvtest::PackageWithTextures(kvtest::SolidTextures({1, 2}))), 0);
  LoadAll();
  Texture* a = SlotInfo(0).m_texture;
  Texture* b = SlotInfo(1).m_texture;
  Texture** watched = &texlib().GetTexture(1, 0)->m_texture;
  texlib().SwapTextures(0, 1, 0);
  EXPECT_EQ(*watched, b);
  EXPECT_EQ(SlotInfo(1).m_texture, a);
  for (auto pair : {std::pair{1, 3}, std::pair{-1, 0}, std::pair{0, 7}}) {
    texlib().SwapTextures(pair.first, pair.second, 0);
    EXPECT_EQ(SlotInfo(0).m_texture, b);
    EXPECT_EQ(SlotInfo(1).m_texture, a);
  }
  texlib().SwapTextures(0, 1, 3);
  EXPECT_EQ(SlotInfo(0).m_texture, b);
}

// On the 800-wide screen, with the flag set, slot 131 shows stream 167.
TEST_F(TexLibTest, ReplacedSlotReadsItsOtherStream) {
  std::vector<content::TextureTableEntry> textures;
  for (int id = 0; id < 170; ++id)
    textures.push_back({static_cast<uint16_t>(id), kvtest::SolidStream(id == 167 ? 8 : 4, 4, 0xFFFFFFFF)});
  ASSERT_EQ(Register(kvtest::PackageWithTextures(textures)), 0);
  texlib().SetTexFlags(131, 1, 0);
  struct Case {
    int screenW;
    bool replace;
    int width;
  };
  const int savedW = OS_SCREEN_W;
  for (const Case& c : {Case{800, true, 8}, Case{854, true, 4}, Case{800, false, 4}}) {
    OS_SCREEN_W = c.screenW;
    texlib().ReplaceSaintTropezTrees(c.replace);
    texlib().CleanRange(131, 131, 0);
    texlib().SetTexFlags(131, 1, 0);
    EXPECT_EQ(texlib().LoadTexture(131, 0, false), 0);
    EXPECT_EQ(SlotInfo(131).m_texture->GetWidth(), c.width) << c.screenW << " " << c.replace;
  }
  OS_SCREEN_W = savedW;
}

// In PVRTC mode each upload is followed by a triangle over one point, drawn through the
// drawing layer's cache; nothing of it shows.
TEST_F(TexLibTest, WarmUpDrawShowsNothing) {
  ASSERT_EQ(Register(kvtest::PackageWithTextures(kvtest::SolidTextures({1, 2}))), 0);
  texlib().SetTexFlags(1, 1, 0);
  texlib().SetTexFlags(2, 1, 0);
  glClearColor(0.2f, 0.4f, 0.6f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  const std::vector<uint8_t> before = kvtest::ReadScreen();

  ASSERT_EQ(texlib().LoadTexture(0, 0, false), 0);
  EXPECT_NE(lib().m_boundTex[0], SlotInfo(0).m_texture);  // not drawn: only the upload's bind

  mbUsePVRT = 1;
  kvtest::GLRecorder rec;
  ASSERT_EQ(texlib().LoadTexture(1, 0, false), 0);
  EXPECT_EQ(lib().m_boundTex[0], SlotInfo(1).m_texture);
  EXPECT_EQ(lib().m_clientActiveTex, GL_TEXTURE0);
  EXPECT_EQ(lib().m_vertexArrayOn, 0);
  EXPECT_EQ(lib().m_texCoordArrayOn, 0);
  std::vector<double> arrays;
  for (const kvtest::GLCall& c : rec.Calls())
    if (c.fn == "glEnableClientState" || c.fn == "glDisableClientState")
      arrays.push_back(c.fn == "glEnableClientState" ? c.args[0] : -c.args[0]);
  EXPECT_EQ(arrays, (std::vector<double>{GL_VERTEX_ARRAY, GL_TEXTURE_COORD_ARRAY, -double(GL_TEXTURE_COORD_ARRAY),
                                         -double(GL_VERTEX_ARRAY)}));
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  EXPECT_EQ(kvtest::ReadScreen(), before);
}

TEST_F(TexLibTest, UnregisteringFreesTexturesButNeverThePlaceholderTwice) {
  ASSERT_EQ(Register(kvtest::PackageWithTextures(kvtest::SolidTextures({1, 2, 3}))), 0);
  ASSERT_EQ(Register(kvtest::PackageWithTextures(kvtest::SolidTextures({1, 2, 3}))), 0);
  LoadAll(0);
  texlib().LoadTexture(0, 1, false);  // placeholder
  texlib().LoadTexture(1, 1, false);
  // Swapped pointers are still each deleted once.
  texlib().SwapTextures(0, 1, 0);
  texlib().FreeAllData();
  EXPECT_EQ(texlib().GetPack(0), nullptr);
  EXPECT_EQ(texlib().GetSlotCount(1), 0);
  EXPECT_EQ(texlib().GetPlaceholder(), nullptr);
}

TEST_F(TexLibTest, PackageManagerRegistersTablesThroughTheLibrary) {
  EXPECT_EQ(Mgr()->GetRegistrar(GamePackageMgr::REG_TEXTURES), &TexturesLibrary::RegisterPackageWithLibrary);
  ASSERT_EQ(Register(kvtest::PackageWithTextures(kvtest::SolidTextures({5}))), 0);
  EXPECT_EQ(texlib().GetTexIdx(5, 0), 0);
}

// The keep flag reaches the texture, and CleanHSV of a range frees what was kept.
TEST_F(TexLibTest, KeptPixelsAndTheirRelease) {
  ASSERT_EQ(Register(kvtest::PackageWithTextures(kvtest::SolidTextures({1, 2, 3}))), 0);
  for (int id = 1; id <= 3; ++id) texlib().SetTexFlags(static_cast<unsigned short>(id), 1, 0);
  ASSERT_EQ(texlib().RefreshRange(0, 2, 0, true), 0);
  ASSERT_EQ(texlib().LoadTexture(2, 0, false), 0);
  EXPECT_NE(SlotInfo(0).m_texture->GetPixels(), nullptr);
  EXPECT_NE(SlotInfo(1).m_texture->GetPixels(), nullptr);
  EXPECT_EQ(SlotInfo(2).m_texture->GetPixels(), nullptr);
  texlib().CleanHSV(1, 2, 0);
  EXPECT_NE(SlotInfo(0).m_texture->GetPixels(), nullptr);
  EXPECT_EQ(SlotInfo(1).m_texture->GetPixels(), nullptr);
  texlib().CleanHSV(-4, 100, 0);
  EXPECT_EQ(SlotInfo(0).m_texture->GetPixels(), nullptr);
}
