// The general package's texture table from every texture the steps before added.
#include <cstdio>
#include <string>

#include "DemoStep.h"
#include "GeneralContent.h"
#include "GeneralSprites.h"
#include "GeneralTextures.h"
#include "content/SpriteFile.h"

namespace demo {

std::vector<content::TextureTableEntry>& GeneralTextures() {
  static std::vector<content::TextureTableEntry> textures;
  return textures;
}

}  // namespace demo

KV_DEMO_STEP(89, "texture table") {
  (void)ctx;
  std::string error;
  // Sprite n draws with texture id n + 1 from slot n.
  const auto& sprites = demo::GeneralSprites();
  const int spriteCount = sprites.empty() ? 0 : sprites.rbegin()->first + 1;
  if (!content::CheckSpriteTextureSlots(demo::GeneralTextures(), spriteCount, &error)) {
    fprintf(stderr, "texture table: %s\n", error.c_str());
    return false;
  }
  if (!demo::CheckTextureRangeBounds(demo::GeneralTextures(), &error)) {
    fprintf(stderr, "texture table: %s\n", error.c_str());
    return false;
  }
  if (!content::TextureTableLibs(demo::GeneralTextures(), demo::GeneralContent().textures, &error)) {
    fprintf(stderr, "texture table: %s\n", error.c_str());
    return false;
  }
  return true;
}
