#include "Packages/GamePackageMgr.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "CSingleton.h"
#include "IO/File_CNT.h"
#include "PackageFixtures.h"
#include "Packages/Package.h"
#include "content/ByteWriter.h"
#include "support/DemoContent.h"
#include "support/GeneralPackageAssets.h"
#include "support/LogCapture.h"
#include "support/MemoryAssets.h"
#include "support/TestDirs.h"

namespace {

std::vector<std::string>& Calls() {
  static std::vector<std::string> calls;
  return calls;
}

class PackageManager : public ::testing::Test {
 protected:
  void SetUp() override {
    Calls().clear();
    mErrorOnSDCard = 0;
    mgr.SetRegistrar(GamePackageMgr::REG_SPRITES, [](int p) { Calls().push_back("sprites " + std::to_string(p)); });
    mgr.SetRegistrar(GamePackageMgr::REG_TEXTURES, [](int p) { Calls().push_back("textures " + std::to_string(p)); });
    mgr.SetRegistrar(GamePackageMgr::REG_OBJECTS, [](int p) { Calls().push_back("objects " + std::to_string(p)); });
    mgr.SetRegistrar(GamePackageMgr::REG_CONFIG, [](int p) { Calls().push_back("config " + std::to_string(p)); });
  }
  void TearDown() override { mErrorOnSDCard = 0; }

  kvtest::MemoryAssets assets;
  GamePackageMgr mgr;
};

}  // namespace

TEST_F(PackageManager, RegistersTheGeneralPackageAndItsTablesInOrder) {
  pkgtest::GeneralFixture fixture;
  kvtest::ServeGeneralPackage(assets, fixture.archive);
  EXPECT_EQ(mgr.Init(), 0);
  EXPECT_EQ(mErrorOnSDCard, 0);
  ASSERT_EQ(mgr.GetPackageCount(), 1);
  CGamePackage* package = mgr.GetPackage(0);
  ASSERT_NE(package, nullptr);
  EXPECT_STREQ(package->GetName(), "package_general.bar_001.cnk");
  EXPECT_EQ(Calls(), (std::vector<std::string>{"sprites 0", "textures 0", "objects 0", "config 0"}));
  // A second package gets index 1.
  Calls().clear();
  EXPECT_EQ(mgr.Package_Register("package_general.bar_001.cnk"), 0);
  EXPECT_EQ(Calls().front(), "sprites 1");
  mgr.FreeAllData();
  EXPECT_EQ(mgr.GetPackageCount(), 0);
  mgr.FreeAllData();
}

TEST_F(PackageManager, GetPackagePastTheListIsNull) {
  kvtest::LogCapture log;
  EXPECT_EQ(mgr.GetPackage(0), nullptr);
  EXPECT_EQ(mgr.GetPackage(-1), nullptr);
  EXPECT_EQ(log.Count("ASSERT", "src/Packages/GamePackageMgr: GetPackage: 111"), 2);
  mgr.SearchAndResgisterDLCPackages();
  EXPECT_EQ(log.Count("ASSERT", "SearchAndResgisterDLCPackages: 64"), 1);
  EXPECT_EQ(mgr.GetPackageCount(), 0);
}

// A general package that cannot be bound sets the storage-error flag, registers nothing
// and calls no table reader.
TEST_F(PackageManager, UnreadablePackagesRaiseTheStorageError) {
  pkgtest::GeneralFixture fixture;
  auto patched = [&](size_t at, std::vector<uint8_t> bytes) {
    std::vector<uint8_t> a = fixture.archive;
    memcpy(&a[at], bytes.data(), bytes.size());
    return a;
  };
  struct Case {
    const char* what;
    std::vector<uint8_t> archive;
    bool dropFirstChunk;
    std::vector<uint8_t> firstChunk;  // served instead of the real chunk 1 when set
  } cases[] = {
      {"first chunk missing", fixture.archive, true, {}},
      {"truncated first chunk", fixture.archive, false, std::vector<uint8_t>(fixture.archive.begin(), fixture.archive.begin() + 30)},
      {"negative count", patched(0, {0xF0, 0xFF}), false, {}},
      {"offset past the end", patched(2 + 4 * 9, {0x00, 0x00, 0x00, 0x7F}), false, {}},
  };
  for (const Case& c : cases) {
    kvtest::LogCapture log;
    kvtest::MemoryAssets served;
    kvtest::ServeGeneralPackage(served, c.archive);
    if (c.dropFirstChunk) served.Remove(content::GeneralChunkName(1));
    if (!c.firstChunk.empty()) served.Add(content::GeneralChunkName(1), c.firstChunk);
    mErrorOnSDCard = 0;
    Calls().clear();
    EXPECT_EQ(mgr.Init(), -1) << c.what;
    EXPECT_EQ(mErrorOnSDCard, 1) << c.what;
    EXPECT_EQ(mgr.GetPackageCount(), 0) << c.what;
    EXPECT_TRUE(Calls().empty()) << c.what;
    EXPECT_GE(log.Count("GamePackageMgr", "package_general.bar_001.cnk"), 1) << c.what;
  }
}

TEST(PackageManagerSingleton, OneInstanceAndNoRegistrarsYet) {
  GamePackageMgr* mgr = CSingleton<GamePackageMgr>::GetInstance();
  EXPECT_EQ(mgr, CSingleton<GamePackageMgr>::GetInstance());
  for (int r = 0; r < GamePackageMgr::REG_COUNT; ++r)
    EXPECT_EQ(mgr->GetRegistrar(static_cast<GamePackageMgr::Registrar>(r)), nullptr) << r;
}

// The demo content's general package is well-formed for every table reader.
TEST(DemoGeneralPackage, BindsAndEveryTableIsWellFormed) {
  if (!kvtest::HaveContentTool()) GTEST_SKIP() << "content builder not built: " << kvtest::ContentTool();
  const std::string dir = kvtest::MakeTempDir("kvdemo");
  ASSERT_EQ(kvtest::BuildDemoContent(dir), 0);

  kvtest::MemoryAssets assets;
  kvtest::ServeFolder(assets, dir);
  GamePackageMgr mgr;
  mErrorOnSDCard = 0;
  ASSERT_EQ(mgr.Init(), 0);
  EXPECT_EQ(mErrorOnSDCard, 0);
  CGamePackage* package = mgr.GetPackage(0);
  ASSERT_NE(package, nullptr);

  // Lib 0: the cities first, 4 to 12 of them.
  LZMAFile* config = package->GetLZMAFile(0);
  ASSERT_NE(config, nullptr);
  const int scenes = config->readShort();
  EXPECT_GE(scenes, 4);
  EXPECT_LE(scenes, 12);
  EXPECT_FALSE(config->shortRead());
  // Lib 7: the offset table of sprites 0-85 (the fonts, the start-up screens' sheets and
  // numbered sheets for the rest).
  FileHeader sprites;
  EXPECT_EQ(sprites.LoadHeader(package->GetLZMAFile(7), 0), 0);
  EXPECT_EQ(sprites.m_lastIndex, 86);
  // Lib 5: the object table of the 12 ids the front end and race loading ask for, the
  // sky box model, the 11 animated models (power-ups 500-506, driver, two riders, siren),
  // the four mesh pieces, the two arms and the translucent boxes, the demo levels' ten
  // models (the night loop's road among them) and their two animated race objects (crates,
  // kicker pad), the 36 cars (29 racers, three police models and the road blocks' fourth,
  // three traffic models), and the entry that closes it.
  EXPECT_EQ(package->GetLZMAFile(5)->readShort(), 80);
  // Lib 2: the car records, one for every index up to the last traffic model.
  EXPECT_EQ(package->GetLZMAFile(2)->readShort(), 53);
  // The level libs: an empty item 0 and the levels of scenes 1 to 6 (lib 13 the cut-scene
  // table: its one table and the closing entry).
  for (int lib : {4, 6, 9, 10, 11}) EXPECT_EQ(package->GetLZMAFile(lib)->readShort(), 7) << lib;
  EXPECT_EQ(package->GetLZMAFile(13)->readShort(), 2);
  // Lib 14: a race and a garage colour mask for models 1 to 38, and the closing entry.
  EXPECT_EQ(package->GetLZMAFile(14)->readShort(), 77);
  // Lib 12: the road data, an unread entry 0 and one road for each scene number 1 to 12.
  EXPECT_EQ(package->GetLZMAFile(12)->readShort(), 13);
  EXPECT_EQ(package->BindTextures(), 0);
  EXPECT_EQ(package->BindStrings(), 0);
  EXPECT_EQ(package->GetFile(0)->fileSize(), 92189424);
}
