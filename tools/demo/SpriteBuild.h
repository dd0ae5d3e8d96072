// One demo sprite built from a sheet of pictures: its file and its texture page.
#pragma once
#include <cstdint>
#include <vector>

#include "content/SpriteFile.h"
#include "content/SpriteSheet.h"

namespace demo {

// A sprite file and its page (no page: the sprite's id is another step's picture).
struct BuiltSprite {
  std::vector<uint8_t> file;
  std::vector<uint8_t> texture;
};

// Module `module` of a frame, placed at (dx, dy) from the frame's origin.
content::SpriteFModule ModuleAt(int module, int dx, int dy, uint8_t flags = 0);

// Packs the sheet, gives the file its modules and writes both; false (said with `what`)
// when the pictures do not fit a page.
bool FinishSprite(content::SpriteSheetBuilder& sheet, content::SpriteFile& file, BuiltSprite& out, const char* what);

}  // namespace demo
