#include "support/EngineGlobals.h"
#include "SpriteManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "CSingleton.h"
#include "IO/File_CNT.h"
#include "Lib3D/Texture.h"
#include "Lib3D/TexturesLibrary.h"
#include "Packages/GamePackageMgr.h"
#include "Packages/Package.h"
#include "Sprite.h"
#include "SpriteFixture.h"
#include "content/ByteWriter.h"
#include "content/GeneralPackage.h"
#include "content/OffsetTable.h"
#include "content/SpriteFile.h"
#include "content/TextureStream.h"
#include "content/TextureTable.h"
#include "src/Lib3D/Lib3DFixture.h"
#include "support/GeneralPackageAssets.h"
#include "support/LogCapture.h"
#include "support/MemoryAssets.h"

namespace {

constexpr uint32_t kMiB = 1u << 20;
constexpr uint32_t kMainIndex = 2 + 17 * 4;

// Sprite j: the fixture sheet with j + 1 modules more, so every sprite differs in size.
std::vector<uint8_t> NumberedSprite(int j) {
  content::SpriteFile s = spritetest::Sheet();
  for (int k = 0; k <= j % 7; ++k) s.modules.push_back({static_cast<int16_t>(k), 0, 1, 1});
  return content::WriteSpriteFile(s);
}

// A general package with the given sprite files in lib 7 and, optionally, a texture table
// of 8 x 4 textures with ids 1 to N.
struct SpritePackage {
  std::vector<std::vector<uint8_t>> sprites;
  bool textures = false;
  // Bytes of lib 6, which decides where lib 7 lands.
  uint32_t lib6Size = 4;
  std::vector<uint8_t> lib7;  // replaces the table built from the sprites when not empty

  explicit SpritePackage(int n) {
    for (int j = 0; j < n; ++j) sprites.push_back(NumberedSprite(j));
  }
  std::vector<uint8_t> Lib7() const { return lib7.empty() ? content::WriteSpriteLib(sprites) : lib7; }
  // Where sprite j starts in the package.
  uint32_t SpriteStart(int j) const {
    uint32_t pos = kMainIndex + 6 * 4 + lib6Size + 2 + 4 * static_cast<uint32_t>(sprites.size() + 1);
    for (int k = 0; k < j; ++k) pos += static_cast<uint32_t>(sprites[k].size());
    return pos;
  }
  std::vector<uint8_t> Archive() const {
    content::GeneralPackageContent general;
    for (auto& lib : general.libs) lib = std::vector<uint8_t>(4, 0);
    general.libs[6] = std::vector<uint8_t>(lib6Size, 0);
    general.libs[7] = Lib7();
    if (textures) {
      std::vector<content::TextureTableEntry> entries;
      std::vector<uint8_t> rgba(8 * 4 * 4, 0xC0);
      for (size_t j = 0; j < sprites.size(); ++j)
        entries.push_back({static_cast<uint16_t>(j + 1), content::TextureStreamRGBA8(8, 4, rgba)});
      std::string error;
      EXPECT_TRUE(content::TextureTableLibs(entries, general.textures, &error)) << error;
    }
    return content::BuildGeneralArchive(general);
  }
};

class SpriteManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Manager()->FreeAllData();
    kvtest::EngineGlobals::ResetPackages();
  }
  void TearDown() override {
    Manager()->FreeAllData();
    kvtest::EngineGlobals::ResetPackages();
  }
  static SpriteManager* Manager() { return CSingleton<SpriteManager>::GetInstance(); }
  static GamePackageMgr* Packages() { return CSingleton<GamePackageMgr>::GetInstance(); }
  void Register(const SpritePackage& package) {
    kvtest::ServeGeneralPackage(assets, package.Archive());
    ASSERT_EQ(Packages()->Init(), 0);
  }

  kvtest::MemoryAssets assets;
};

}  // namespace

TEST_F(SpriteManagerTest, RegistersEachPackageOnce) {
  Register(SpritePackage(10));
  ASSERT_EQ(Manager()->GetPackCount(), 1);
  EXPECT_EQ(Manager()->Package_GetSpritesNum(0), 10);
  Manager()->Package_Register(0);
  EXPECT_EQ(Manager()->GetPackCount(), 1);
  // A second package gets its own pack under its index.
  ASSERT_EQ(Packages()->Package_Register("package_general.bar_001.cnk"), 0);
  EXPECT_EQ(Manager()->GetPackCount(), 2);
  EXPECT_EQ(Manager()->Package_GetSpritesNum(1), 10);

  // Nothing is loaded until needed and refreshed; out of range there is nothing at all.
  EXPECT_EQ(Manager()->GetSprite(3, 0), nullptr);
  for (auto [j, p] : {std::pair{-1, 0}, {10, 0}, {0, 2}, {0, -1}}) {
    Manager()->SetSpriteNeeded(j, true, p);
    EXPECT_FALSE(Manager()->GetSpriteNeeded(j, p));
    EXPECT_EQ(Manager()->GetSprite(j, p), nullptr);
  }
  EXPECT_EQ(Manager()->Package_RefreshSprites(2, true), SpriteManager::kNoPack);

  Manager()->FreeAllData();
  EXPECT_EQ(Manager()->GetPackCount(), 0);
  EXPECT_EQ(Manager()->Package_GetSpritesNum(0), 0);
}

TEST_F(SpriteManagerTest, UnsoundSpriteTablesRegisterNoSprites) {
  auto table = [](std::vector<int32_t> offsets, int16_t count) {
    content::ByteWriter w;
    w.i16(count);
    for (int32_t o : offsets) w.i32(o);
    w.zeros(64);
    return w.data();
  };
  struct Case {
    const char* what;
    std::vector<uint8_t> lib7;
  } cases[] = {
      {"offset going backwards", table({0, 20, 10, 30}, 4)},
      {"negative offset", table({-8, 10, 20}, 3)},
      {"last offset past the lib", table({0, 10, 200}, 3)},
      {"count 0", table({}, 0)},
      {"count 1024", table({0, 10}, 1024)},
      {"table cut short", table({0, 10}, 40)},
      {"lib too short for a count", {7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Packages()->FreeAllData();
    Manager()->FreeAllData();
    SpritePackage package(3);
    package.lib7 = c.lib7;
    kvtest::LogCapture log;
    Register(package);
    ASSERT_EQ(Manager()->GetPackCount(), 1);
    EXPECT_EQ(Manager()->Package_GetSpritesNum(0), 0);
    EXPECT_EQ(log.Count("ASSERT", "src/SpriteManager: Package_Register: 110"), 1);
    EXPECT_EQ(Manager()->Package_RefreshSprites(0, true), SpriteManager::kRefreshOk);
  }
  // One entry: no sprites, and a refresh only refreshes the (empty) texture range.
  Packages()->FreeAllData();
  Manager()->FreeAllData();
  SpritePackage none(0);
  Register(none);
  EXPECT_EQ(Manager()->Package_GetSpritesNum(0), 0);
  EXPECT_EQ(Manager()->Package_RefreshSprites(0, true), SpriteManager::kRefreshOk);
  EXPECT_EQ(mErrorOnSDCard, 0);
}

// Needed sprites 3 and 7 are read in one forward pass that reads nothing of the lib after
// sprite 7: sprite 7's slice ends in 16 bytes it does not use, across which the package's
// second chunk begins; that chunk is never fetched, and the reader stops where sprite 7's
// own bytes end.
TEST_F(SpriteManagerTest, OnePassReadsOnlyTheNeededSprites) {
  SpritePackage package(10);
  const size_t used = package.sprites[7].size();
  package.sprites[7].resize(used + 16, 0xEE);
  package.lib6Size = kMiB + 8 - package.SpriteStart(8) + package.lib6Size;
  ASSERT_EQ(package.SpriteStart(8), kMiB + 8);
  Register(package);
  ASSERT_EQ(Manager()->Package_GetSpritesNum(0), 10);
  assets.ClearLog();

  Manager()->SetSpriteNeeded(3, true, 0);
  Manager()->SetSpriteNeeded(7, true, 0);
  ASSERT_EQ(Manager()->Package_RefreshSprites(0, false), SpriteManager::kRefreshOk);
  for (int j = 0; j < 10; ++j) EXPECT_EQ(Manager()->GetSprite(j, 0) != nullptr, j == 3 || j == 7) << j;
  EXPECT_EQ(Manager()->GetSprite(7, 0)->_nModules, 3 + 1 + 7 % 7);
  EXPECT_EQ(Manager()->GetSprite(3, 0)->_nModules, 3 + 4);
  EXPECT_EQ(assets.Fetches(content::GeneralChunkName(2)), 0);
  IFileReadI* reader = Packages()->GetPackage(0)->GetMainPackage().GetFile();
  EXPECT_EQ(reader->FTell(), package.SpriteStart(7) + used);

  // Nothing missing: the lib is not read again.
  reader->FSeek(0, 0);
  ASSERT_EQ(Manager()->Package_RefreshSprites(0, false), SpriteManager::kRefreshOk);
  EXPECT_EQ(reader->FTell(), 0u);
}

// A sprite whose slice holds bytes it does not read leaves the next one in place; a
// sprite that fails, or reads past its slice, ends the refresh with an error and raises
// the storage-error flag, and is not left half-loaded.
TEST_F(SpriteManagerTest, BadSpritesFailTheRefresh) {
  {
    SpritePackage package(6);
    package.sprites[3].resize(package.sprites[3].size() + 13, 0xEE);
    Register(package);
    Manager()->SetSpriteNeeded(3, true, 0);
    Manager()->SetSpriteNeeded(4, true, 0);
    ASSERT_EQ(Manager()->Package_RefreshSprites(0, true), SpriteManager::kRefreshOk);
    ASSERT_NE(Manager()->GetSprite(4, 0), nullptr);
    EXPECT_EQ(Manager()->GetSprite(4, 0)->_nModules, 3 + 5);
    EXPECT_EQ(mErrorOnSDCard, 0);
  }
  struct Case {
    const char* what;
    std::vector<uint8_t> sprite;
  } cases[] = {
      {"no modules", content::WriteSpriteFile({})},
      {"frame module past the modules",
       [] {
         auto s = spritetest::Sheet();
         s.fmodules[0].index = 50;
         return content::WriteSpriteFile(s);
       }()},
      // Its counts claim the bytes of the sprite after it.
      {"reads past its slice",
       [] {
         auto b = NumberedSprite(3);
         return std::vector<uint8_t>(b.begin(), b.end() - 4);
       }()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Packages()->FreeAllData();
    Manager()->FreeAllData();
    mErrorOnSDCard = 0;
    SpritePackage package(8);
    package.sprites[5] = c.sprite;
    Register(package);
    for (int j : {3, 5, 7}) Manager()->SetSpriteNeeded(j, true, 0);
    kvtest::LogCapture log;
    EXPECT_EQ(Manager()->Package_RefreshSprites(0, true), SpriteManager::kBadSprite);
    EXPECT_EQ(mErrorOnSDCard, 1);
    EXPECT_EQ(log.Count("ASSERT", "src/SpriteManager: Package_RefreshSprites: 201"), 1);
    EXPECT_NE(Manager()->GetSprite(3, 0), nullptr);
    EXPECT_EQ(Manager()->GetSprite(5, 0), nullptr);
    // The refresh ended at the failure.
    EXPECT_EQ(Manager()->GetSprite(7, 0), nullptr);
  }
}

TEST_F(SpriteManagerTest, GeneralPackageSpecialSprites) {
  Register(SpritePackage(42));
  ASSERT_EQ(Packages()->Package_Register("package_general.bar_001.cnk"), 0);
  for (int p : {0, 1})
    for (int j : {10, 28, 39, 40, 41, 5}) Manager()->SetSpriteNeeded(j, true, p);
  ASSERT_EQ(Manager()->Refresh_All(true), SpriteManager::kRefreshOk);
  SpriteManager* m = Manager();
  for (int j : {39, 40, 41}) EXPECT_TRUE(m->GetSprite(j, 0)->_wideFont) << j;
  EXPECT_FALSE(m->GetSprite(5, 0)->_wideFont);
  EXPECT_EQ(m->GetSprite(41, 0)->_charSpacing, 2);
  EXPECT_EQ(m->GetSprite(40, 0)->_charSpacing, 0);
  EXPECT_EQ(m->GetSprite(10, 0)->_lineSpacing, 5);
  // Only the general package's sprites get them.
  EXPECT_FALSE(m->GetSprite(41, 1)->_wideFont);
  EXPECT_EQ(m->GetSprite(10, 1)->_lineSpacing, 0);

  // Sprite 28 is loaded anew by every refresh of package 0, even with nothing changed.
  m->GetSprite(28, 0)->_color = 0x123456;
  m->GetSprite(28, 1)->_color = 0x123456;
  m->GetSprite(5, 0)->_color = 0x123456;
  ASSERT_EQ(m->Refresh_GeneralPackage(false), SpriteManager::kRefreshOk);
  EXPECT_EQ(m->GetSprite(28, 0)->_color, -1);
  EXPECT_EQ(m->GetSprite(5, 0)->_color, 0x123456);
  ASSERT_EQ(m->Package_RefreshSprites(1, false), SpriteManager::kRefreshOk);
  EXPECT_EQ(m->GetSprite(28, 1)->_color, 0x123456);
  // Not needed, it is deleted.
  m->SetSpriteNeeded(28, false, 0);
  ASSERT_EQ(m->Refresh_GeneralPackage(false), SpriteManager::kRefreshOk);
  EXPECT_EQ(m->GetSprite(28, 0), nullptr);

  m->Package_FreeAllSprites(1);
  EXPECT_EQ(m->GetSprite(41, 1), nullptr);
  EXPECT_FALSE(m->GetSpriteNeeded(41, 1));
  EXPECT_NE(m->GetSprite(41, 0), nullptr);
}

// With the texture library: a sprite and its texture (id = index + 1) come and go together,
// and the sprite is told the texture's size from its size byte.
class SpriteTextures : public kvtest::Lib3DTest {
 protected:
  void SetUp() override {
    kvtest::Lib3DTest::SetUp();
    mErrorOnSDCard = 0;
    CSingleton<GamePackageMgr>::GetInstance()->FreeAllData();
    CSingleton<SpriteManager>::GetInstance()->FreeAllData();
    library = std::make_unique<TexturesLibrary>();
    g_pTexLib = library.get();
  }
  void TearDown() override {
    CSingleton<SpriteManager>::GetInstance()->FreeAllData();
    CSingleton<GamePackageMgr>::GetInstance()->FreeAllData();
    g_pTexLib = nullptr;
    library.reset();
    mErrorOnSDCard = 0;
    kvtest::Lib3DTest::TearDown();
  }
  kvtest::MemoryAssets assets;
  std::unique_ptr<TexturesLibrary> library;
};

TEST_F(SpriteTextures, NeededThenUnneeded) {
  SpritePackage package(6);
  package.textures = true;
  kvtest::ServeGeneralPackage(assets, package.Archive());
  ASSERT_EQ(CSingleton<GamePackageMgr>::GetInstance()->Init(), 0);
  SpriteManager* m = CSingleton<SpriteManager>::GetInstance();
  ASSERT_EQ(library->GetSlotCount(0), 7);

  m->SetSpriteNeeded(3, true, 0);
  ASSERT_EQ(m->Refresh_GeneralPackage(true), SpriteManager::kRefreshOk);
  Sprite* s = m->GetSprite(3, 0);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->_texWidth, 8);
  EXPECT_EQ(s->_texHeight, 4);
  EXPECT_EQ(s->_spriteIndex, 3);
  CTextureInfo* tex = library->GetTexture(4, 0);
  ASSERT_NE(tex, nullptr);
  EXPECT_EQ(tex->m_state & 1, 1);
  EXPECT_TRUE(library->IsOwnTexture(tex->m_texture));
  for (int id : {1, 2, 3, 5, 6}) EXPECT_EQ(library->GetTexture(static_cast<unsigned short>(id), 0)->m_state, 0) << id;

  m->SetSpriteNeeded(3, false, 0);
  ASSERT_EQ(m->Refresh_GeneralPackage(true), SpriteManager::kRefreshOk);
  EXPECT_EQ(m->GetSprite(3, 0), nullptr);
  EXPECT_EQ(tex->m_state, 0);
  EXPECT_FALSE(library->IsOwnTexture(tex->m_texture));
  EXPECT_EQ(mErrorOnSDCard, 0);
}
