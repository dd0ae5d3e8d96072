// The demo's cut-scenes: the general package's lib 13, shared by every demo level (they
// all live in package 0). The intro flies the camera from above the start line down behind
// the player's car while the car rolls onto the grid.
#pragma once
#include <vector>

#include "content/CutsceneFile.h"

namespace demo {

constexpr int kIntroCutscene = 1;
constexpr int kIntroFrames = 100;
// Actions of the intro (slot 0: the car of track 1, the player's spawn place 1).
constexpr int kIntroFadeSteps = 25;
constexpr int kIntroShakeFrame = 50;

std::vector<content::Cutscene> DemoCutscenes();

}  // namespace demo
