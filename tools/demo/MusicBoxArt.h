// General sprite 57, the in-race music box's sheet: frame 0 the full-screen background,
// frames 1-14 its buttons placed by the artwork (the screen's rows sit at 0, 0: each touch box
// is its frame's box), frames 22-24 the song list's highlight and row parts.
#pragma once
#include "SpriteBuild.h"

namespace demo {

constexpr int kMusicBoxSprite = 57;
bool BuildMusicBoxSheet(BuiltSprite& out);

}  // namespace demo
