// The demo career: its cars (the package configuration step) and its unlock trees (the game
// configuration step), shaped as a progression a player could follow.
#pragma once
#include "content/GameConfig.h"

namespace demo {

constexpr int kDemoCities = 6;
// Base cars: models 10 to 38, animated objects 0 to 28; car 28 is the reward of the last
// achievement and in no tree.
constexpr int kDemoBaseCars = 29;
constexpr int kDemoFirstCarModel = 10;
constexpr int DemoCarPrice(int car) { return 8000 + 4000 * car; }
// Car row i's name is string kDemoFirstCarName + i (clear of the ids the menus use).
constexpr int kDemoFirstCarName = 1720;

// Tree A: every completion level 1-48 opens something (the events of all six cities one a
// level, kit levels 1 and 2 on odd levels, rims on even ones, cars spread over them); level 0
// gives the first two cars, two events, every type's first kit, decals 0 and 1 and rims 1.
// Tree B, by events won: two decals a win, and every second win a second-level kit for good.
void DemoCareerTrees(content::GameConfigFile& file);

}  // namespace demo
