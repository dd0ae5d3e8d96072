/*
 * Builds two unlock trees by integer arithmetic, one node per completion level or number of wins.
 * Nodes are appended, so a second call on the same file would double them.
 */
#include "DemoCareer.h"

namespace demo {

void DemoCareerTrees(content::GameConfigFile& f) {
  using content::CfgUnlockEntry;
  using content::CfgUnlockNode;
  enum { kCar = 1, kKit = 2, kDecal = 3, kRims = 4, kEvent = 5 };
  const int events = kDemoCities * 4;
  const int treeCars = kDemoBaseCars - 3;  // models 12 to 37

  CfgUnlockNode start;
  start.level = 0;
  start.entries = {{kCar, kDemoFirstCarModel, 0}, {kCar, kDemoFirstCarModel + 1, 0}, {kEvent, 0, 0}, {kEvent, 0, 1},
                   {kDecal, 0, 0},                {kDecal, 1, 0},                {kRims, 1, 0}};
  for (int type = 0; type < content::kCfgKitTypes; ++type) start.entries.push_back({kKit, type, 0});
  f.treeA.push_back(start);
  for (int level = 1; level <= 48; ++level) {
    CfgUnlockNode node;
    node.level = level;
    // The start node holds events 0 and 1, so level 3 opens event 4 (city 1, event 0) and level 22
    // the last.
    if (level + 1 < events) node.entries.push_back({kEvent, (level + 1) / 4, (level + 1) % 4});
    if (level % 2 == 1 && level < 40) {
      // Level 1 gives kit 0 its level 1, and level 21 gives it level 2.
      const int k = level / 2;  // 0-19
      node.entries.push_back({kKit, k % 10, 1 + k / 10});
    }
    if (level % 2 == 0 && level >= 4) node.entries.push_back({kRims, level / 2, 0});
    // Car 0 lands on level 1, car 1 on 2 and car 25 on 47; steps exceed one level, so no two cars
    // share one.
    for (int car = 0; car < treeCars; ++car)
      if (1 + car * 46 / (treeCars - 1) == level) node.entries.push_back({kCar, kDemoFirstCarModel + 2 + car, 0});
    f.treeA.push_back(node);
  }
  // Decals go by events won (the garage compares their level with it): two a win.
  for (int won = 1; won <= events; ++won) {
    CfgUnlockNode node;
    node.level = won;
    node.entries = {{kDecal, 2 * won, 0}, {kDecal, 2 * won + 1, 0}};
    if (won % 2 == 0 && won / 2 <= content::kCfgKitTypes) node.entries.push_back({kKit, won / 2 - 1, 2});
    f.treeB.push_back(node);
  }
}

}  // namespace demo
