#include "support/EngineGlobals.h"
#include "Lib3D/StringManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CSingleton.h"
#include "Game.h"
#include "Lib3D/UnicodeUtils.h"
#include "Packages/GamePackageMgr.h"
#include "Packages/Package.h"
#include "content/ByteWriter.h"
#include "content/GeneralPackage.h"
#include "content/StringsFile.h"
#include "support/GeneralPackageAssets.h"
#include "support/LogCapture.h"
#include "support/MemoryAssets.h"

namespace {

std::u16string Text(const unsigned short* s) {
  if (!s) return u"(null)";
  std::u16string out;
  while (*s) out.push_back(static_cast<char16_t>(*s++));
  return out;
}

std::u16string U(const std::string& s) { return content::Utf8ToUtf16(s); }

// Packs of 0, 1, 3 and 1024 strings; every text names its language, pack and index.
content::StringsFile Languages(int language) {
  content::StringsFile file;
  const int counts[4] = {0, 1, 3, 1024};
  for (int j = 0; j < 4; ++j)
    for (int k = 0; k < counts[j]; ++k)
      file.packs[j].push_back(U("L" + std::to_string(language) + " P" + std::to_string(j) + " #" + std::to_string(k)));
  file.packs[1][0] = U("Été: €5");
  return file;
}

uint16_t Get16(const std::vector<uint8_t>& b, size_t at) { return static_cast<uint16_t>(b[at] | b[at + 1] << 8); }
void Put16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}

class Strings : public ::testing::Test {
 protected:
  void SetUp() override { CSingleton<GamePackageMgr>::GetInstance()->FreeAllData(); }
  void TearDown() override {
    kvtest::EngineGlobals::ResetPackages();
  }

  // Registers a general package whose lib 15 holds the given files, one per language.
  void Serve(const std::vector<std::vector<uint8_t>>& files) {
    content::GeneralPackageContent general;
    for (auto& lib : general.libs) lib = std::vector<uint8_t>(4, 0);
    general.strings = files;
    kvtest::ServeGeneralPackage(assets, content::BuildGeneralArchive(general));
    ASSERT_EQ(CSingleton<GamePackageMgr>::GetInstance()->Init(), 0);
  }
  void ServeLanguages(int n) {
    std::vector<std::vector<uint8_t>> files;
    for (int l = 0; l < n; ++l) files.push_back(content::WriteStringsFile(Languages(l)));
    Serve(files);
  }
  void WantAll() {
    for (int j = 0; j < 4; ++j) manager.SetWanted(j, true);
  }

  kvtest::MemoryAssets assets;
  StringManager manager;
};

}  // namespace

TEST_F(Strings, LooksUpIdsAcrossPacksOfEverySize) {
  ServeLanguages(2);
  WantAll();
  ASSERT_EQ(manager.RefreshPacks(1), 0);

  struct Case {
    int id;
    std::u16string text;
  } cases[] = {
      {-1, u"(null)"},
      {0, u"!!NOT LOADED!!"},  // a pack of no strings stays unloaded
      {1024, U("Été: €5")},
      {1025, u"ERR!!"},  // past the pack's count
      {2048, u"L0 P2 #0"},
      {2050, u"L0 P2 #2"},
      {2051, u"ERR!!"},
      {3072, u"L0 P3 #0"},
      {3073, u"L0 P3 #1"},
      {4095, u"L0 P3 #1023"},
      {4096, u"ERR!!"},
      {-2, u"ERR!!"},
      {-1025, u"ERR!!"},
      {0x7FFFFFFF, u"ERR!!"},
  };
  for (const Case& c : cases) EXPECT_EQ(Text(manager.GetString(c.id, 0)), c.text) << "id " << c.id;
  // Slots beyond the registered packages have no packs.
  EXPECT_EQ(Text(manager.GetString(2048, 1)), u"!!NOT LOADED!!");
  EXPECT_EQ(Text(manager.GetString(2048, 15)), u"ERR!!");
  EXPECT_EQ(Text(manager.GetString(2048, -1)), u"ERR!!");
  EXPECT_TRUE(manager.TestString(4095));
  EXPECT_FALSE(manager.TestString(2051));
  EXPECT_FALSE(manager.TestString(0xFFFF));
}

TEST_F(Strings, ReloadBitAndLanguageChange) {
  ServeLanguages(2);
  WantAll();
  ASSERT_EQ(manager.RefreshPacks(0), 0);
  const unsigned short* first = manager.GetString(2049, 0);
  EXPECT_EQ(Text(first), u"L0 P2 #1");

  // Without the reload bit the same file is read but the loaded packs stay.
  ASSERT_EQ(manager.RefreshPacks(0), 0);
  EXPECT_EQ(manager.GetString(2049, 0), first);

  // A language change without the bit still keeps them; with it they are replaced.
  manager.SetLanguage(1);
  ASSERT_EQ(manager.RefreshPacks(0), 0);
  EXPECT_EQ(Text(manager.GetString(2049, 0)), u"L0 P2 #1");
  ASSERT_EQ(manager.RefreshPacks(1), 0);
  EXPECT_EQ(Text(manager.GetString(2049, 0)), u"L1 P2 #1");
  EXPECT_EQ(Text(manager.GetString(4095, 0)), u"L1 P3 #1023");

  // A pack no longer wanted is dropped at the next refresh.
  manager.SetWanted(2, false);
  ASSERT_EQ(manager.RefreshPacks(0), 0);
  EXPECT_EQ(Text(manager.GetString(2049, 0)), u"!!NOT LOADED!!");
  EXPECT_EQ(Text(manager.GetString(3073, 0)), u"L1 P3 #1");
}

TEST_F(Strings, RefreshErrorsLeaveThePacksAsTheyWere) {
  content::StringsFile old = Languages(1);
  old.version = 8;
  Serve({content::WriteStringsFile(Languages(0)), content::WriteStringsFile(old)});
  WantAll();
  ASSERT_EQ(manager.RefreshPacks(1), 0);

  manager.SetLanguage(1);
  EXPECT_EQ(manager.RefreshPacks(1), StringManager::kBadVersion);
  EXPECT_EQ(Text(manager.GetString(2048, 0)), u"L0 P2 #0");

  // No file for languages 2 to 5 (nor for anything outside 0 to 5).
  for (int language : {2, 5, 6, -1}) {
    manager.SetLanguage(language);
    EXPECT_EQ(manager.RefreshPacks(1), StringManager::kNoStringsFile) << language;
  }
  EXPECT_EQ(Text(manager.GetString(2048, 0)), u"L0 P2 #0");

  // Before a refresh has made a slot's packs, lookups find nothing loaded.
  StringManager fresh;
  EXPECT_EQ(Text(fresh.GetString(2048, 0)), u"!!NOT LOADED!!");
}

// Damaged files never read outside the pack: the damaged pack is left unloaded (or, when
// the file cannot be followed any further, the refresh fails) and lookups stay safe.
TEST_F(Strings, CorruptPacksFailCleanly) {
  const content::StringsFile good = Languages(0);
  const std::vector<uint8_t> bytes = content::WriteStringsFile(good);
  const size_t pack2 = content::StringsPackOffset(good, 2);  // 3 strings
  const size_t text2 = pack2 + 2 + 6;
  const size_t pack3 = content::StringsPackOffset(good, 3);

  // loaded: for packs 1, 2 and 3, whether they answer their strings afterwards.
  struct Case {
    const char* what;
    std::vector<uint8_t> file;
    int result;
    const char* loaded;
  };
  auto patched = [&](auto change) {
    std::vector<uint8_t> b = bytes;
    change(b);
    return b;
  };
  const size_t header = 6;  // the (a, b) pairs
  std::vector<Case> cases = {
      {"end offset past the text", patched([&](auto& b) { Put16(b, pack2 + 6, 0xFFF0); }), 0, "YNY"},
      {"end offsets going back", patched([&](auto& b) { Put16(b, pack2 + 4, 2); }), 0, "YNY"},
      {"odd end offset", patched([&](auto& b) { Put16(b, pack2 + 2, static_cast<uint16_t>(Get16(b, pack2 + 2) + 1)); }),
       0, "YNY"},
      {"string without its zero unit", patched([&](auto& b) { Put16(b, text2 + Get16(b, pack2 + 2) - 2, 'x'); }), 0,
       "YNY"},
      {"count above 1024", patched([&](auto& b) { Put16(b, pack2, 1025); }), StringManager::kCorruptStrings, "YNN"},
      {"negative count", patched([&](auto& b) { Put16(b, pack2, 0xFFFF); }), StringManager::kCorruptStrings, "YNN"},
      {"text size beyond the file", patched([&](auto& b) { Put16(b, header + 8 * 2 + 4 + 2, 0x7FFF); }),
       StringManager::kCorruptStrings, "YNN"},
      {"text end before its start", patched([&](auto& b) {
         for (int i = 0; i < 4; ++i) b[header + 8 * 2 + 4 + i] = 0;
       }),
       StringManager::kCorruptStrings, "YNN"},
      {"count of the last pack past the file", patched([&](auto& b) {
         b.resize(pack3 + 2 + 100);
         for (int i = 0; i < 4; ++i) b[header + 8 * 3 + 4 + i] = 0;
         for (int i = 0; i < 4; ++i) b[header + 8 * 3 + i] = 0;
       }),
       StringManager::kCorruptStrings, "YYN"},
      {"file cut inside pack 3", std::vector<uint8_t>(bytes.begin(), bytes.begin() + pack3 + 40),
       StringManager::kCorruptStrings, "YYN"},
      {"file cut inside the header", std::vector<uint8_t>(bytes.begin(), bytes.begin() + 20),
       StringManager::kCorruptStrings, "NNN"},
  };
  const int probe[3] = {1024, 2049, 4095};
  const std::u16string expected[3] = {U("Été: €5"), u"L0 P2 #1", u"L0 P3 #1023"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CSingleton<GamePackageMgr>::GetInstance()->FreeAllData();
    Serve({c.file});
    StringManager m;
    for (int j = 0; j < 4; ++j) m.SetWanted(j, true);
    kvtest::LogCapture log;
    EXPECT_EQ(m.RefreshPacks(1), c.result);
    for (int p = 0; p < 3; ++p) {
      const std::u16string want = c.loaded[p] == 'Y' ? expected[p] : u"!!NOT LOADED!!";
      EXPECT_EQ(Text(m.GetString(probe[p], 0)), want) << "pack " << p + 1;
    }
    EXPECT_GE(log.Errors(), 1);
  }
}

TEST(StringLookup, GlobalLookupWithoutAGame) {
  EXPECT_EQ(GetStringShort(-1), nullptr);
  EXPECT_EQ(Text(GetStringShort(5)), u"!!NOT LOADED!!");
  EXPECT_EQ(reinterpret_cast<const void*>(GetString(5)), reinterpret_cast<const void*>(GetStringShort(5)));
  EXPECT_FALSE(TestString(5));
}

// The manager starts in the host's phone language when it has texts (0 to 5), else in 0;
// the global lookups go through the game's manager.
TEST(StringLookup, PhoneLanguageAndTheGamesManager) {
  struct Case {
    int phone, language;
  } cases[] = {{3, 3}, {5, 5}, {0, 0}, {6, 0}, {-1, 0}};
  Game* saved = g_pMainGameClass;
  for (const Case& c : cases) {
    Game game(const_cast<char*>("Droid"), 854, 480, 0, c.phone);
    g_pMainGameClass = &game;
    StringManager m;
    EXPECT_EQ(m.GetLanguage(), c.language) << c.phone;
    game.m_stringManager = &m;
    EXPECT_EQ(Text(GetStringShort(7)), u"!!NOT LOADED!!");
    EXPECT_EQ(Text(GetStringShort(4096)), u"ERR!!");
    EXPECT_EQ(GetStringShort(-1), nullptr);
    game.m_stringManager = nullptr;
  }
  g_pMainGameClass = saved;
}
