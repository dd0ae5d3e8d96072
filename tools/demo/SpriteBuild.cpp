/*
 * Narrows module placements to the sprite file's field sizes and turns a filled sheet and file
 * into bytes; when packing fails, the output is left as it was.
 */
#include "SpriteBuild.h"

#include <cstdio>
#include <string>

namespace demo {

content::SpriteFModule ModuleAt(int module, int dx, int dy, uint8_t flags) {
  return {static_cast<uint16_t>(module), static_cast<int16_t>(dx), static_cast<int16_t>(dy), flags};
}

bool FinishSprite(content::SpriteSheetBuilder& sheet, content::SpriteFile& file, BuiltSprite& out, const char* what) {
  std::string error;
  if (!sheet.Pack(&error)) {
    fprintf(stderr, "sprite %s: %s\n", what, error.c_str());
    return false;
  }
  // Read after packing, so the file describes the packed sheet.
  file.modules = sheet.Modules();
  out.file = content::WriteSpriteFile(file);
  out.texture = sheet.TextureStream();
  return true;
}

}  // namespace demo
