// Textures of the demo's general package. Steps that bring textures (the sprites' pages
// among them) append here with an order below 89; step 89 writes them as the texture
// table of lib 8 and checks that sprite n of lib 7 finds its texture, id n + 1, in slot n.
#pragma once
#include <vector>

#include "content/TextureTable.h"

namespace demo {

std::vector<content::TextureTableEntry>& GeneralTextures();
// The number of sprites in lib 7 (set by the sprites step).
int& GeneralSpriteCount();

}  // namespace demo
