// The profile fixture with a builder-written "gamecfg.bar" for the career and the garage:
// thresholds T(i) = 100 + 100 i; tree A nodes at levels 0 and 5, tree B at 1 and 3; six
// cities, 29 base cars (models 10-38, animated objects 0-28) and one add-on car (package
// 1, model 60); 30 kits in their categories; five girls. A new career is started on it.
#pragma once
#include "ProfileFixture.h"
#include "content/GameConfig.h"

namespace kvtest {

constexpr int kCities = 6;
constexpr int kBaseCars = 29;
constexpr int kAddOnModel = 60;
constexpr int kAddOnCar = 29;
// Race type of city c, slot k.
constexpr int CareerRaceType(int c, int k) { return (4 * c + k) % 12 + 1; }
constexpr int Threshold(int level) { return 100 + 100 * level; }
constexpr int KitPrice(int type, int level) { return 1000 * (level + 1) + 10 * type; }

inline content::GameConfigFile CareerConfig() {
  content::GameConfigFile f;
  f.eventPoints.resize(31);
  f.crimeThresholds.resize(5);
  f.slots.resize(8);
  const uint8_t girlLevels[5] = {0, 5, 10, 20, 40};
  for (int g = 0; g < 5; ++g) {
    content::CfgGirl girl;
    girl.unlockLevel = girlLevels[g];
    for (int b = 0; b < 4; ++b) girl.bonus[b] = static_cast<uint8_t>(10 * (g + 1) + b);
    f.girls.push_back(girl);
  }
  for (int t = 0; t < 10; ++t)
    for (int l = 0; l < 3; ++l) {
      content::CfgKit kit;
      kit.category = content::CfgKitCategory(t);
      kit.type = t;
      kit.values[6] = KitPrice(t, l);
      f.kits.push_back(kit);
    }
  for (int i = 0; i < 49; ++i) f.thresholds.push_back(Threshold(i));
  using E = content::CfgUnlockEntry;
  f.treeA.push_back({0, {E{1, 10, 0}, E{1, 11, 0}, E{5, 0, 1}, E{4, 1, 0}, E{3, 2, 0}}});
  f.treeA.push_back({5, {E{1, 12, 0}, E{5, 2, 0}, E{5, 0, 2}, E{2, 1, 2}, E{3, 3, 0}, E{4, 3, 0}}});
  f.treeB.push_back({1, {E{5, 3, 0}, E{2, 0, 1}, E{3, 5, 0}, E{1, 13, 0}, E{4, 4, 0}}});
  f.treeB.push_back({3, {E{5, 1, 1}, E{3, 0, 0}}});
  return f;
}

class CareerTest : public ProfileTest {
 protected:
  void SetUp() override {
    ProfileTest::SetUp();
    BuildCareer();
    LoadConfig(CareerConfig());
    NewCareer();
  }

  void BuildCareer() {
    delete[] game->m_scenes;
    game->m_scenes = new SceneInfo[kCities]();
    game->m_sceneCount = game->m_cityCount = kCities;
    for (int c = 0; c < kCities; ++c) {
      SceneInfo& s = game->m_scenes[c];
      s.sceneNumber = s.numberInPackage = c + 1;
      s.bestTime = Game::kNoBestTime;
      s.regionStringId = c < 4 ? 1239 : 1238;
      for (int k = 0; k < 4; ++k) s.eventSlots[k][0] = CareerRaceType(c, k);
    }
    delete[] game->m_cars;
    game->m_cars = new CarInfo_Player[kBaseCars + 1]();
    for (int i = 0; i < kBaseCars; ++i) {
      game->m_cars[i].model = 10 + i;
      game->m_cars[i].animatedObject = i;
      game->m_cars[i].buyPrice = 1000 * (i + 1);
    }
    game->m_cars[kAddOnCar] = CarInfo_Player{};
    game->m_cars[kAddOnCar].package = 1;
    game->m_cars[kAddOnCar].model = kAddOnModel;
    game->m_cars[kAddOnCar].animatedObject = 40;
    game->m_cars[kAddOnCar].buyPrice = 5000;
    game->m_carCount = kBaseCars + 1;
    game->m_genericCarCount = kBaseCars;
    Game::ResetAchievements();
  }

  void LoadConfig(const content::GameConfigFile& cfg) {
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(content::WriteGameConfig(cfg, bytes, &error)) << error;
    assets.Add("gamecfg.bar", bytes);
    game->LoadConfigFiles();
  }

  // Points for the completion level, and the level stored as the menus would.
  void ReachLevel(int level) {
    Profile()->m_totalPoints = Threshold(level);
    game->UpdateCompletionLevel();
  }

  int Asserts(const std::string& function) const { return log.Count("ASSERT", "src/Game: " + function + ":"); }

  LogCapture log;
};

}  // namespace kvtest
