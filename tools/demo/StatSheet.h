// General sprite 68, the garage family's sheet: the tuning screen's stat panel (frame 0, its
// bars' places at frame modules 42-47 and their labels' at 48-53), the garage's four-bar
// panel (frame 1, bars at modules 25-28, labels at 29-32), the kit lock (4), the kit icons
// (5-34: frame 5 + 3 x type + level), the garage's bar (37), the plain bar (39) and the bar
// of a stat a previewed kit raises (40).
#pragma once
#include "SpriteBuild.h"

namespace demo {

constexpr int kStatSprite = 68;
bool BuildStatSheet(BuiltSprite& out);

}  // namespace demo
