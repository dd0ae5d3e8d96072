// The sheets of the race's interface in the general package: the HUD sheet (3, with the
// minimap's dots of RaceSprites), the police arrows (50), the message boxes (61), the
// trophies (71) and their texts in each language (77 to 84), and the countdown modules of
// sprite 64.
#pragma once

#include "content/SpriteFile.h"
#include "content/SpriteSheet.h"

namespace demo {

constexpr int kHudTextSprites = 77;  // 77 + text language 0-7
constexpr int kHudLanguages = 8;
// The HUD sheet's frame that a level's script shows as its message (command 100).
constexpr int kHudMessageFrame = 86;

// Fills the sheet and the file of sprite n when it is one of the race interface's; false
// for any other number.
bool BuildRaceHudSheet(int n, content::SpriteSheetBuilder& sheet, content::SpriteFile& file);

// Adds the countdown's four pictures ("3", "2", "1", "GO") as the sheet's next modules.
void AddCountdownPictures(content::SpriteSheetBuilder& sheet);

}  // namespace demo
