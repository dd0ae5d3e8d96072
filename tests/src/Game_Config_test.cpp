// "gamecfg.bar" read into Game and its point system: a full file field by field, the kit
// checks, and malformed files that must leave the later fields right or stop with a log.
#include <functional>

#include "ConfigFixture.h"
#include "PointsSystem/PointSystem.h"
#include "content/GameConfig.h"

namespace {

using content::CfgUnlockEntry;
using content::CfgUnlockNode;
using content::GameConfigFile;

// A valid file that fills the event, crime, slot, girl, kit and threshold tables exactly, so that
// one more entry overflows them. Values differ from field to field and within a field, which makes
// a read that slips by a few bytes show up as a wrong number.
GameConfigFile FullConfig() {
  GameConfigFile f;
  // Row 2 becomes 21, 22, 23, -3; the negative last column shows whether the sign survives the
  // load.
  for (int e = 0; e < 31; ++e)
    f.eventPoints.push_back({static_cast<int16_t>(10 * e + 1), static_cast<int16_t>(10 * e + 2),
                             static_cast<int16_t>(10 * e + 3), static_cast<int16_t>(-(e + 1))});
  // 60000 does not fit a signed 16-bit number: read as one it would come out as -5536.
  f.crimeThresholds = {100, 200, 300, 400, 60000};
  f.slots = {-1, 2, -3, 4, -5, 6, -7, 8};
  for (int g = 0; g < 5; ++g) {
    content::CfgGirl girl;
    girl.unlockLevel = static_cast<uint8_t>(10 + g);
    for (int b = 0; b < 4; ++b) girl.bonus[b] = static_cast<uint8_t>(20 * g + b);
    f.girls.push_back(girl);
  }
  // Kits go in type order, three to a type, so kit i has type i / 3. The values encode their
  // place: type 4, level 2, value 3 is 4203.
  for (int t = 0; t < 10; ++t)
    for (int l = 0; l < 3; ++l) {
      content::CfgKit kit;
      kit.category = content::CfgKitCategory(t);
      kit.type = t;
      for (int v = 0; v < 9; ++v) kit.values[v] = 1000 * t + 100 * l + v;
      // Words 0 and 1 hold category and type, so value 7 lands in word 9. The loader writes 100
      // there, and 77 in the game would mean it did not.
      kit.values[7] = 77;  // word 9: the loader replaces it
      f.kits.push_back(kit);
    }
  for (int i = 0; i < 49; ++i) f.thresholds.push_back(10 * i + 5);
  // A node is a level followed by its entries, each a kind with two arguments.
  CfgUnlockNode a0{0, {{1, 11, 0}, {5, 0, 1}}};
  CfgUnlockNode a1{1, {{2, 3, 1}}};
  CfgUnlockNode a2{2, {{3, 4, 0}, {4, 5, 0}, {5, 1, 2}}};
  f.treeA = {a0, a1, a2};
  f.treeB = {CfgUnlockNode{3, {{3, 7, 0}}}, CfgUnlockNode{6, {{1, 12, 0}}}};
  // The values run from 100 to 146, so none can be mistaken for the -1 of a table that was never
  // loaded.
  for (int i = 0; i < 47; ++i) f.aiValues[i] = static_cast<int16_t>(100 + i);
  f.overrides = {{6, 4, 400}, {9, 4, 350}};
  return f;
}

// The tests with false counts encode through here. If a layout is passed, it receives the offset
// at which each field starts, which the cut test needs.
std::vector<uint8_t> Encode(const GameConfigFile& f, content::GameConfigLayout* layout = nullptr) {
  return content::EncodeGameConfig(f, layout);
}

// The eleven fields: whether Game holds what `want` gives, and whether it still holds the
// values of a Game that never loaded.
struct Field {
  const char* name;
  // Compares with what the game should keep, which for an overfull file is the shortened config
  // and not the file itself.
  std::function<bool(const Game&, const GameConfigFile&)> holds;
  // Tells a field the load never reached from one that was read as empty, where the two differ.
  std::function<bool(const Game&)> untouched;
};

// An empty tree must have a null node pointer and a filled one must not, so the count and the
// pointer are checked together.
bool TreeHolds(const UnlockNode* nodes, int count, const std::vector<CfgUnlockNode>& want) {
  if (count != static_cast<int>(want.size()) || (count == 0) != (nodes == nullptr)) return false;
  for (int n = 0; n < count; ++n) {
    // A node keeps at most 32 entries, and its count must be the number kept, not the number in
    // the file.
    const size_t kept = std::min<size_t>(want[n].entries.size(), 32);
    if (nodes[n].level != want[n].level || nodes[n].count != static_cast<int>(kept)) return false;
    for (size_t e = 0; e < kept; ++e) {
      const UnlockEntry& got = nodes[n].entries[e];
      const CfgUnlockEntry& w = want[n].entries[e];
      if (got.kind != w.kind || got.a != w.a || got.b != w.b) return false;
    }
  }
  return true;
}

// The order is the order of the fields in the file. ExpectFields and the stop numbers of the
// malformed cases use positions in this list, so a new field has to go in at its file position and
// kAll has to grow with it.
const std::vector<Field>& Fields() {
  static const std::vector<Field> fields = {
      {"index", [](const Game&, const GameConfigFile&) { return true; }, [](const Game&) { return true; }},
      {"event points",
       [](const Game& g, const GameConfigFile& w) {
         // Rows the file does not give must read as zero, so a short table is checked to its full
         // length.
         for (int e = 0; e < 31; ++e)
           for (int t = 0; t < 4; ++t)
             if (g.m_pointSystem->m_points[e][t] != (e < static_cast<int>(w.eventPoints.size()) ? w.eventPoints[e][t] : 0))
               return false;
         return true;
       },
       [](const Game& g) {
         for (auto& row : g.m_pointSystem->m_points)
           for (int v : row)
             if (v) return false;
         return true;
       }},
      {"crime thresholds",
       [](const Game& g, const GameConfigFile& w) {
         for (int i = 0; i < 5; ++i)
           if (g.m_pointSystem->m_crimeThresholds[i] != (i < static_cast<int>(w.crimeThresholds.size()) ? w.crimeThresholds[i] : 0))
             return false;
         return true;
       },
       [](const Game& g) {
         for (int v : g.m_pointSystem->m_crimeThresholds)
           if (v) return false;
         return true;
       }},
      {"eight values",
       [](const Game& g, const GameConfigFile& w) {
         for (int i = 0; i < 8; ++i)
           if (g.m_configSlots[i] != (i < static_cast<int>(w.slots.size()) ? w.slots[i] : 0)) return false;
         return true;
       },
       [](const Game& g) {
         for (int v : g.m_configSlots)
           if (v) return false;
         return true;
       }},
      {"girls",
       [](const Game& g, const GameConfigFile& w) {
         // Girls beyond those in the file are not compared, unlike the tables above, where missing
         // entries must be zero.
         for (int i = 0; i < 5 && i < static_cast<int>(w.girls.size()); ++i) {
           if (g.m_girlUnlockLevel[i] != w.girls[i].unlockLevel) return false;
           for (int b = 0; b < 4; ++b)
             if (g.m_girlBonus[i][b] != w.girls[i].bonus[b]) return false;
         }
         return true;
       },
       [](const Game& g) {
         for (int i = 0; i < 5; ++i)
           if (g.m_girlUnlockLevel[i] || g.m_girlBonus[i][0] || g.m_girlBonus[i][3]) return false;
         return true;
       }},
      {"tuning kits",
       [](const Game& g, const GameConfigFile& w) {
         const int kept = std::min<int>(static_cast<int>(w.kits.size()), 30);
         if (g.m_tuningKitCount != kept) return false;
         for (int i = 0; i < kept; ++i) {
           const int* words = g.m_tuningKits[i].words;
           // Word 9 must be 100 whatever the file holds, which is why the loop below passes over
           // value 7.
           if (words[0] != w.kits[i].category || words[1] != w.kits[i].type || words[9] != 100) return false;
           for (int v = 0; v < 9; ++v)
             if (v != 7 && words[2 + v] != w.kits[i].values[v]) return false;
         }
         return true;
       },
       [](const Game& g) { return g.m_tuningKitCount == 0 && g.m_tuningKits[0].words[9] == 0; }},
      {"completion thresholds",
       [](const Game& g, const GameConfigFile& w) {
         for (int i = 0; i < 49; ++i)
           if (g.m_completionThresholds[i] != (i < static_cast<int>(w.thresholds.size()) ? w.thresholds[i] : 0)) return false;
         return true;
       },
       [](const Game& g) {
         for (int v : g.m_completionThresholds)
           if (v) return false;
         return true;
       }},
      {"unlock tree A", [](const Game& g, const GameConfigFile& w) { return TreeHolds(g.m_unlockTreeA, g.m_unlockTreeACount, w.treeA); },
       [](const Game& g) { return g.m_unlockTreeA == nullptr && g.m_unlockTreeACount == 0; }},
      {"unlock tree B", [](const Game& g, const GameConfigFile& w) { return TreeHolds(g.m_unlockTreeB, g.m_unlockTreeBCount, w.treeB); },
       [](const Game& g) { return g.m_unlockTreeB == nullptr && g.m_unlockTreeBCount == 0; }},
      {"AI values",
       [](const Game& g, const GameConfigFile& w) {
         for (int i = 0; i < 47; ++i)
           if (g.m_aiTiming[i] != w.aiValues[i]) return false;
         return true;
       },
       [](const Game& g) {
         // The AI values start at -1, not 0, so zero would count as loaded here.
         for (short v : g.m_aiTiming)
           if (v != -1) return false;
         return true;
       }},
      {"point overrides",
       [](const Game& g, const GameConfigFile& w) {
         // The game keeps at most 64 overrides.
         const int kept = std::min<int>(static_cast<int>(w.overrides.size()), 64);
         if (g.m_pointOverrideCount != kept) return false;
         for (int i = 0; i < kept; ++i) {
           const PointOverride& o = g.m_pointOverrides[i];
           if (o.raceType != w.overrides[i].raceType || o.event != w.overrides[i].event || o.points != w.overrides[i].points)
             return false;
         }
         return true;
       },
       [](const Game& g) { return g.m_pointOverrideCount == 0; }},
  };
  return fields;
}

class GameConfigFileTest : public kvtest::ConfigTest {
 protected:
  void Load(const std::vector<uint8_t>& bytes) {
    assets.Add("gamecfg.bar", bytes);
    game->LoadConfigFiles();
    // The checks read the point system through this pointer, so it must exist even after a load
    // that failed. A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_NE(game->m_pointSystem, nullptr);
  }
  // Fields before `stop` hold `want`; the others are as before any load.
  void ExpectFields(const GameConfigFile& want, int stop) {
    // A stop of 0 means nothing was loaded, and kAll means everything was. With 7, the index to
    // the completion thresholds must match and both trees, the AI values and the overrides must be
    // untouched.
    for (int f = 0; f < static_cast<int>(Fields().size()); ++f) {
      SCOPED_TRACE(Fields()[f].name);
      if (f < stop)
        EXPECT_TRUE(Fields()[f].holds(*game, want));
      else
        EXPECT_TRUE(Fields()[f].untouched(*game));
    }
  }
};

constexpr int kAll = 11;

// WriteGameConfig reports success, so a config it refuses fails here before the load.
TEST_F(GameConfigFileTest, AFullFileIsReadFieldByField) {
  const GameConfigFile cfg = FullConfig();
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(content::WriteGameConfig(cfg, bytes));
  Load(bytes);
  ExpectFields(cfg, kAll);
  EXPECT_EQ(AllAsserts(), 0);
  EXPECT_EQ(log.Errors(), 0);
}

// The value for word 9 in the file is 77 in all 30 kits, so finding 100 in each shows that the
// loader replaced it.
TEST_F(GameConfigFileTest, KitsHoldLevel100AndEachTypeIsCheckedForThreeKits) {
  GameConfigFile cfg = FullConfig();
  Load(Encode(cfg));
  EXPECT_EQ(Asserts("LoadConfigFiles", 8021), 0);
  for (int i = 0; i < 30; ++i) EXPECT_EQ(game->m_tuningKits[i].words[9], 100) << i;

  // Type 5 present twice: one line for that type.
  cfg.kits.erase(cfg.kits.begin() + 16);
  // Cleared so that the count below belongs to the second load alone.
  log.Clear();
  Load(Encode(cfg));
  // Kit 16 was 3 * 5 + 1, the middle kit of type 5. That leaves the type with two kits while the
  // other nine still have three, so the check logs once.
  EXPECT_EQ(Asserts("LoadConfigFiles", 8021), 1);
  EXPECT_EQ(game->m_tuningKitCount, 29);
}

// The second load runs on the same game, so the old nodes must be dropped and the pointers set to
// null. Otherwise the first load's trees would stay behind a count of zero.
TEST_F(GameConfigFileTest, EmptyTreesAndNoOverrides) {
  GameConfigFile cfg = FullConfig();
  // An earlier load's trees go, then the file gives none.
  Load(Encode(cfg));
  ASSERT_NE(game->m_unlockTreeA, nullptr);
  cfg.treeA.clear();
  cfg.treeB.clear();
  cfg.overrides.clear();
  Load(Encode(cfg));
  ExpectFields(cfg, kAll);
  EXPECT_EQ(game->m_unlockTreeA, nullptr);
  EXPECT_EQ(game->m_unlockTreeBCount, 0);
  EXPECT_EQ(game->m_pointOverrideCount, 0);
}

// No file is added here. The load logs one assertion and leaves all fields at their starting
// values, but the point system is still created.
TEST_F(GameConfigFileTest, AMissingFileAssertsAndStillMakesThePointSystem) {
  game->LoadConfigFiles();
  EXPECT_EQ(Asserts("LoadConfigFiles", 7787), 1);
  ASSERT_NE(game->m_pointSystem, nullptr);
  ExpectFields(FullConfig(), 0);
}

struct Malformed {
  const char* name;
  std::function<void(GameConfigFile&)> make;  // the file, from the full one
  std::function<void(GameConfigFile&)> held;  // what the game then holds, from the file
  int stop;                                   // the field the load stops at (kAll: none)
  // The log tag to look for. With an empty tag no log line is required, and unless the tag is
  // ASSERT the load must log no assertion.
  const char* tag;
  std::string fragment;
};

// An oversized table is cut to what the game holds and the rest of it skipped, so the fields after
// it still line up. A negative count reads as zero. A count larger than the remaining bytes ends
// the load at that field.
TEST_F(GameConfigFileTest, MalformedFilesKeepLaterFieldsRightOrStopWithALog) {
  // Used where the game should hold the file as written: a bad kit category or type is logged but
  // kept, and the missing fifth crime threshold reads as zero.
  const auto none = [](GameConfigFile&) {};
  const std::vector<Malformed> cases = {
      {"33 event rows", [](GameConfigFile& f) { f.eventPoints.push_back({7, 7, 7, 7}); f.eventPoints.push_back({8, 8, 8, 8}); },
       [](GameConfigFile& f) { f.eventPoints.resize(31); }, kAll, "Game", "33 event rows"},
      {"6 crime thresholds", [](GameConfigFile& f) { f.crimeThresholds.push_back(9); },
       [](GameConfigFile& f) { f.crimeThresholds.resize(5); }, kAll, "ASSERT", "LoadConfigFiles: 7915"},
      {"4 crime thresholds", [](GameConfigFile& f) { f.crimeThresholds.pop_back(); }, none, kAll, "ASSERT",
       "LoadConfigFiles: 7915"},
      {"9 values", [](GameConfigFile& f) { f.slots.push_back(99); }, [](GameConfigFile& f) { f.slots.resize(8); }, kAll,
       "ASSERT", "LoadConfigFiles: 7924"},
      {"6 girls", [](GameConfigFile& f) { f.girls.push_back(f.girls[0]); }, [](GameConfigFile& f) { f.girls.resize(5); },
       kAll, "ASSERT", "LoadConfigFiles: 7973"},
      {"31 kits", [](GameConfigFile& f) { f.kits.push_back(f.kits[0]); }, [](GameConfigFile& f) { f.kits.resize(30); },
       kAll, "ASSERT", "LoadConfigFiles: 7987"},
      {"kit category 3", [](GameConfigFile& f) { f.kits[4].category = 3; }, none, kAll, "ASSERT", "LoadConfigFiles: 7992"},
      {"kit type 10", [](GameConfigFile& f) { f.kits[4].type = 10; }, none, kAll, "ASSERT", "LoadConfigFiles: 7996"},
      {"50 thresholds", [](GameConfigFile& f) { f.thresholds.push_back(9999); },
       [](GameConfigFile& f) { f.thresholds.resize(49); }, kAll, "Game", "50 completion thresholds"},
      {"a 40-entry node",
       [](GameConfigFile& f) {
         // The node already has one entry, so it ends up with 41, the number in the log. The first
         // 32 are kept and the other nine must still be read past to reach the next node.
         for (int e = 0; e < 40; ++e) f.treeA[1].entries.push_back(CfgUnlockEntry{3, e, 0});
       },
       [](GameConfigFile& f) { f.treeA[1].entries.resize(32); }, kAll, "Game", "holds 41 entries"},
      {"negative tree A count",
       [](GameConfigFile& f) {
         // The nodes are removed as well, so that the bytes after the false count are already the
         // next field.
         f.treeA.clear();
         f.treeACountOverride = true;
         f.treeACount = -4;
       },
       [](GameConfigFile& f) { f.treeACountOverride = false; }, kAll, "", ""},
      {"negative entry count",
       [](GameConfigFile& f) {
         // The node itself stays, with level 3 and no entries, so tree B still counts two nodes.
         f.treeB[0].entries.clear();
         f.treeB[0].countOverride = true;
         f.treeB[0].count = -1;
       },
       none, kAll, "", ""},
      {"negative override count",
       [](GameConfigFile& f) {
         f.overrides.clear();
         f.overrideCountOverride = true;
         f.overrideCount = -7;
       },
       none, kAll, "", ""},
      {"more node entries than bytes",
       [](GameConfigFile& f) {
         // The second node runs past the end and is dropped whole, while the first one is kept.
         // Stop 9 therefore counts tree B as loaded, and the AI values and overrides after it stay
         // untouched.
         f.treeB[1].countOverride = true;
         f.treeB[1].count = 1000;
       },
       [](GameConfigFile& f) { f.treeB.resize(1); }, 9, "Game", "unlock tree B cut short"},
      {"more nodes than bytes",
       [](GameConfigFile& f) {
         // Here the tree itself stays null with a count of zero, so the stop is 7, tree A's own
         // position. The count is the largest 32-bit signed value, so it can't be used to allocate
         // or to compute a size unchecked.
         f.treeACountOverride = true;
         f.treeACount = 0x7fffffff;
       },
       none, 7, "Game", "unlock tree A cut short"},
      {"more overrides than bytes",
       [](GameConfigFile& f) {
         // Although two overrides are present in full, none is kept when the count promises more
         // than the file holds.
         f.overrideCountOverride = true;
         f.overrideCount = 1000;
       },
       none, 10, "Game", "point overrides cut short"},
  };
  for (const Malformed& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs a fresh game, since fields after the stop are checked for their starting
    // values. The last SetUp is matched by the TearDown that gtest runs after the test.
    TearDown();
    SetUp();
    log.Clear();
    GameConfigFile file = FullConfig();
    c.make(file);
    Load(Encode(file));
    // Built from the altered file, after make, so held only has to undo or shorten what the game
    // does not keep.
    GameConfigFile held = file;
    c.held(held);
    ExpectFields(held, c.stop);
    if (*c.tag) {
      EXPECT_GE(log.Count(c.tag, c.fragment), 1);
    }
    // A file cut short or shortened with a "Game" line must not also raise an assertion.
    if (std::string(c.tag) != "ASSERT") {
      EXPECT_EQ(AllAsserts(), 0);
    }
  }
}

// Each field is cut exactly at its start and one byte into it. In both cases the fields before it
// must hold their values and the cut field must be untouched, with no half-read value left behind.
TEST_F(GameConfigFileTest, ACutAtAnyFieldStopsThereWithALog) {
  const GameConfigFile cfg = FullConfig();
  content::GameConfigLayout layout;
  const std::vector<uint8_t> whole = Encode(cfg, &layout);
  // Ties the encoder's field list to Fields(), as both are indexed by f below.
  ASSERT_EQ(layout.fieldStart.size(), Fields().size());
  for (int f = 0; f < kAll; ++f) {
    for (size_t extra : {size_t{0}, size_t{1}}) {
      const size_t cut = layout.fieldStart[f] + extra;
      if (cut == 0) continue;  // an empty file is a missing one
      SCOPED_TRACE(std::string(Fields()[f].name) + " cut at " + std::to_string(cut));
      TearDown();
      SetUp();
      log.Clear();
      Load(std::vector<uint8_t>(whole.begin(), whole.begin() + static_cast<long>(cut)));
      ExpectFields(cfg, f);
      // Exactly one line: the load must stop at the cut and not report each later field as well.
      EXPECT_EQ(log.Count("Game", "cut short"), 1);
      EXPECT_EQ(AllAsserts(), 0);
    }
  }
}

TEST_F(GameConfigFileTest, TheIndexMustNameAnItemInsideTheFile) {
  std::vector<uint8_t> bytes = Encode(FullConfig());
  // First entry's offset far past the end.
  bytes[2] = 0xff;
  // Bytes 2 to 5 read low byte first give 0x0fffffff, or 268435455, which is still positive as a
  // signed number, so a test for negative offsets alone would let it through.
  bytes[3] = 0xff;
  bytes[4] = 0xff;
  bytes[5] = 0x0f;
  Load(bytes);
  EXPECT_EQ(log.Count("Game", "outside the file"), 1);
  // Only the index counts as read; nothing may be taken from an offset outside the file.
  ExpectFields(FullConfig(), 1);
  // No items at all.
  const std::vector<uint8_t> empty = {0, 0, 0, 0};
  log.Clear();
  Load(empty);
  EXPECT_EQ(log.Count("Game", "holds no item"), 1);
}

}  // namespace
