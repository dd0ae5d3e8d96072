// The sprites of the demo's general package (lib 7), by sprite number. Steps with an order
// below 88 add theirs; step 88 writes the sprites lib (numbers no step brings are empty
// entries) and gives every sprite number n without a texture an empty texture id n + 1, so
// the texture of sprite n sits in slot n of the texture table.
#pragma once
#include <cstdint>
#include <map>
#include <vector>

namespace demo {

std::map<int, std::vector<uint8_t>>& GeneralSprites();

}  // namespace demo
