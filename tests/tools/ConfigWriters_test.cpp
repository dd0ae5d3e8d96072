// The writers of "gamecfg.bar", "ia.bar" and lib 0: sizes from the layouts, and the checked
// writer's refusals.
#include <gtest/gtest.h>

#include <functional>

#include "content/GameConfig.h"
#include "content/PackageConfig.h"

namespace {

// The smallest config the checked writer accepts here: the fixed-size lists are filled and
// everything else stays empty. Each refusal case starts from it and spoils one thing.
content::GameConfigFile Minimal() {
  content::GameConfigFile f;
  f.crimeThresholds = {1, 2, 3, 4, 5};
  f.slots.resize(8);
  f.girls.resize(5);
  return f;
}

TEST(ConfigWriters, SizesFollowTheLayouts) {
  content::GameConfigLayout layout;
  const std::vector<uint8_t> cfg = content::EncodeGameConfig(Minimal(), &layout);
  // Index of one item and its closing entry; counts; 5 x u16; 8 x i32; 5 girls of 5 bytes;
  // two empty trees, 47 AI values, no overrides.
  const size_t item = 1 + 1 + 10 + 1 + 32 + 1 + 25 + 1 + 1 + 4 + 4 + 94 + 4;
  // The index is a 2-byte count and two 6-byte entries, 14 bytes; the item adds 179, giving 193.
  EXPECT_EQ(cfg.size(), 14 + item);
  ASSERT_EQ(layout.fieldStart.size(), 11u);
  EXPECT_EQ(layout.fieldStart[1], 14u);
  // With no overrides, the last field is just its 4-byte count, so it starts 4 bytes before the
  // end.
  EXPECT_EQ(layout.fieldStart[10], cfg.size() - 4);
  EXPECT_EQ(cfg[0], 2);  // two entries
  EXPECT_EQ(cfg[2], 0);  // item 0 at offset 0

  std::array<content::AiProfile, 10> profiles{};
  profiles[0][0] = -2;
  const std::vector<uint8_t> ai = content::WriteAiProfiles(profiles);
  ASSERT_EQ(ai.size(), 440u);
  // Stored low byte first, -2 begins FE FF.
  EXPECT_EQ(ai[0], 0xfe);
  EXPECT_EQ(ai[1], 0xff);

  content::Lib0Content lib;
  lib.scenes.resize(2);
  lib.mapOffsets.resize(1);
  lib.playerCars.resize(3);
  lib.trafficCars.resize(1);
  EXPECT_EQ(content::WriteLib0(lib).size(), 2 + 2 * 138 + 2 + 16 + 2 + 3 * 72 + 2 + 2 + 8u);
  // One longer slot in scene 1 is enough for the writer to give back an empty vector.
  lib.scenes[1].slots[2].push_back(1);  // slots of different lengths
  EXPECT_TRUE(content::WriteLib0(lib).empty());
}

TEST(ConfigWriters, TheCheckedWriterRefusesWhatTheGameCannotHold) {
  // Pairs a label, printed on failure, with a function that breaks one rule.
  const std::vector<std::pair<const char*, std::function<void(content::GameConfigFile&)>>> refused = {
      {"32 event rows", [](content::GameConfigFile& f) { f.eventPoints.resize(32); }},
      {"6 crime thresholds", [](content::GameConfigFile& f) { f.crimeThresholds.push_back(6); }},
      {"9 values", [](content::GameConfigFile& f) { f.slots.push_back(0); }},
      {"6 girls", [](content::GameConfigFile& f) { f.girls.push_back({}); }},
      {"31 kits", [](content::GameConfigFile& f) {
         // The pairs run (0,0), (1,0), (2,0), (0,1) up to (0,10), without the jump from 0 to 2
         // used in the next case, so the count is what is tested.
         for (int i = 0; i < 31; ++i) f.kits.push_back({i % 3, i / 3, {}});
       }},
      {"kits out of order", [](content::GameConfigFile& f) { f.kits = {{0, 0, {}}, {2, 0, {}}}; }},
      {"50 thresholds", [](content::GameConfigFile& f) { f.thresholds.resize(50); }},
      {"thresholds not ascending", [](content::GameConfigFile& f) { f.thresholds = {5, 5}; }},
      {"a 33-entry node", [](content::GameConfigFile& f) { f.treeB.push_back({1, std::vector<content::CfgUnlockEntry>(33)}); }},
      {"65 overrides", [](content::GameConfigFile& f) { f.overrides.resize(65); }},
      {"a forced count", [](content::GameConfigFile& f) { f.treeACountOverride = true; }},
  };
  std::vector<uint8_t> out;
  // This also fills out, so the first refusal below meets a full buffer and has to clear it.
  ASSERT_TRUE(content::WriteGameConfig(Minimal(), out));
  EXPECT_EQ(out, content::EncodeGameConfig(Minimal()));
  for (const auto& [name, make] : refused) {
    // A fresh copy for each case keeps one breakage from hiding the next.
    content::GameConfigFile f = Minimal();
    make(f);
    std::string why;
    EXPECT_FALSE(content::WriteGameConfig(f, out, &why)) << name;
    EXPECT_TRUE(out.empty()) << name;
    EXPECT_FALSE(why.empty()) << name;
  }
}

}  // namespace
