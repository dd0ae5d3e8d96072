// The race summary on the menu harness: a scene whose race is won or lost as a test says,
// with the player's car in slot 0 holding known event counts, a point system paying known
// amounts per event, a prize table, and a career race of city 0 (race type 1 in slot 0).
// With the fixture's numbers and no girl the rows are 1,000 (prize), 400 (skill points),
// 300 (3 near misses), 600 (2 jumps), 200 (4 smashes), 1,000 (1 takedown), -200 (penalties)
// and 1,000 (other events): 4,300 earned.
#pragma once
#include <array>
#include <vector>

#include "GameStates/CTouchScreen.h"
#include "Menu/GS_RaceSummary.h"
#include "Physics/CCar.h"
#include "Physics/Map.h"
#include "PointsSystem/PointSystem.h"
#include "ScreenTest.h"
#include "Scene/Scene.h"

namespace menutest {

class SummaryScene : public Scene {
 public:
  void isGameFinished(bool& finished, bool& won, int&) override {
    finished = true;
    won = m_won;
  }
  int LoadCars(int) override { return 0; }
  bool m_won = true;
};

class SummaryTest : public ScreenTest {
 protected:
  using Summary = GS_RaceSummary;
  static constexpr int kMoney = 10000;

  void SetUp() override {
    ScreenTest::SetUp();
    // The race's sheet of place badges (its tutorial panel and countdown).
    CSingleton<SpriteManager>::GetInstance()->SetSpriteNeeded(64, true, 0);
    ASSERT_EQ(CSingleton<SpriteManager>::GetInstance()->Refresh_GeneralPackage(true), 0);
    profile = Profile();
    scene = new SummaryScene;
    delete game->m_scene;
    game->m_scene = scene;
    scene->SetRoadMap(new CMap);
    car = new CCar(0);
    car->m_flags |= CarFlag::kHuman;
    car->m_rank = 1;
    scene->m_cars[0] = car;
    scene->m_racerCount = 6;
    scene->m_playerFinalRank = 1;
    scene->m_totalSkillPoints = 400;

    if (!game->m_pointSystem) game->m_pointSystem = new PointSystem;
    points = game->m_pointSystem;
    for (auto& row : points->m_points) row[0] = 0;
    game->m_pointOverrideCount = 0;
    Pays(PointSystem::EVENT_NEAR_MISS, 100, 3);
    Pays(PointSystem::EVENT_JUMP, 300, 2);
    Pays(PointSystem::EVENT_OBJECT_SMASHED, 50, 4);
    Pays(PointSystem::EVENT_TAKEDOWN, 1000, 1);
    Pays(PointSystem::EVENT_LAP, 500, 2);
    car->m_penalties = -200;
    const std::array<int, 8> prizes = {1000, 800, 600, 400, 300, 200, 100, 0};
    for (int i = 0; i < 8; ++i) game->m_configSlots[i] = prizes[i];

    for (int c = 0; c < game->m_sceneCount; ++c)
      for (int k = 0; k < 4; ++k) game->m_scenes[c].eventSlots[k][0] = (4 * c + k) % 12 + 1;
    // Only city 0's first event is open.
    for (auto& lock : game->m_cityEventLocks) lock = 1;
    game->m_cityEventLocks[0] = 0;
    game->m_raceType = 1;
    game->m_city = 0;
    game->m_sceneNumber = 1;
    game->m_careerRace = 1;
    profile->m_selectedGirl = -1;
    profile->m_money = kMoney;
    profile->m_totalPoints = 0;
    profile->m_completionLevel = 0;
    profile->m_eventsWon = 0;
    for (auto& b : profile->m_eventWonBits) b = 0;
    for (auto& w : profile->m_wins) w = 0;
    for (auto& r : profile->m_bestRank) r = 255;
    for (auto& s : profile->m_bestScore) s = 0;
    for (auto& t : profile->m_trackFlags) t = 0;
  }
  void TearDown() override {
    CTouchScreen::ClearEvents();
    ScreenTest::TearDown();
  }

  void Pays(int event, int money, int count) {
    points->m_points[event][0] = money;
    car->m_eventCounts[event] = count;
  }
  // Unlock trees A (by completion level) and B (by events won): nodes {level, entries}.
  using Node = std::pair<int, std::vector<UnlockEntry>>;
  void Trees(const std::vector<Node>& a, const std::vector<Node>& b) {
    const auto fill = [](const std::vector<Node>& nodes, UnlockNode*& out, int& count) {
      delete[] out;
      out = new UnlockNode[nodes.size() + 1]();
      count = static_cast<int>(nodes.size());
      for (size_t i = 0; i < nodes.size(); ++i) {
        out[i].level = nodes[i].first;
        out[i].count = static_cast<int>(nodes[i].second.size());
        for (size_t e = 0; e < nodes[i].second.size(); ++e) out[i].entries[e] = nodes[i].second[e];
      }
    };
    fill(a, game->m_unlockTreeA, game->m_unlockTreeACount);
    fill(b, game->m_unlockTreeB, game->m_unlockTreeBCount);
  }

  Summary* OpenSummary(int rank = 1, int ms = 90000) {
    CCarTiming t;
    t.SetFramesFromMilliSeconds(ms);
    return Open(new Summary(t, rank));
  }
  // A finger down for one frame (the summary reads touches held at its update), then up.
  void Touch() {
    menu.Press(400, 240);
    menu.Frames(1);
    menu.Release(400, 240);
    menu.Frames(1);
  }
  std::vector<int> Values(const Summary* s) const {
    std::vector<int> v;
    for (int i = 0; i < s->m_rowCount; ++i) v.push_back(s->m_rows[i].value);
    return v;
  }
  std::vector<int> Counts(const Summary* s) const {
    std::vector<int> v;
    for (int i = 0; i < s->m_rowCount; ++i) v.push_back(s->m_rows[i].count);
    return v;
  }

  CGameSettings* profile = nullptr;
  SummaryScene* scene = nullptr;
  CCar* car = nullptr;
  PointSystem* points = nullptr;
};

}  // namespace menutest
