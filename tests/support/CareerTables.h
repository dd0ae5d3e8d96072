// Small career tables in a Game for the profile's tests, fuzz targets and benchmark:
// four cities (scenes 1-4 of package 0) and two scenes of package 1, six cars of package 0,
// thresholds of 1000 points a level, 30 kits, and two unlock trees. Tree A's level 0 gives
// cars 3 and 11 and event (2, 0); its level 2 car 20, event (3, 1) and kit (1, 2). Tree B's
// first win opens event (1, 2) and kit (0, 1). Arrays are the Game's to free.
#pragma once
#include "Game.h"

namespace kvtest {

constexpr int kCareerModels[6] = {3, 11, 20, 5, 7, 9};

inline void FillCareerTables(Game* game) {
  game->m_cityCount = 4;
  game->m_sceneCount = 6;
  game->m_scenes = new SceneInfo[6]();
  for (int i = 0; i < 6; ++i) {
    SceneInfo& s = game->m_scenes[i];
    s.package = i < 4 ? 0 : 1;
    s.sceneNumber = i + 1;
    s.numberInPackage = i < 4 ? i + 1 : i - 3;
    s.bestTime = Game::kNoBestTime;
  }
  game->m_carCount = 6;
  game->m_genericCarCount = 6;
  game->m_cars = new CarInfo_Player[6]();
  for (int i = 0; i < 6; ++i) {
    game->m_cars[i].model = kCareerModels[i];
    game->m_cars[i].animatedObject = 10 + i;
  }
  for (int i = 0; i < 49; ++i) game->m_completionThresholds[i] = 1000 * i;
  game->m_tuningKitCount = 30;
  for (auto& kit : game->m_tuningKits) kit.words[9] = 100;
  game->m_unlockTreeACount = 2;
  game->m_unlockTreeA = new UnlockNode[2]();
  game->m_unlockTreeA[0] = UnlockNode{0, 3, {{1, 3, 0}, {1, 11, 0}, {5, 2, 0}}};
  game->m_unlockTreeA[1] = UnlockNode{2, 3, {{1, 20, 0}, {5, 3, 1}, {2, 1, 2}}};
  game->m_unlockTreeBCount = 1;
  game->m_unlockTreeB = new UnlockNode[1]();
  game->m_unlockTreeB[0] = UnlockNode{1, 2, {{5, 1, 2}, {2, 0, 1}}};
}

}  // namespace kvtest
