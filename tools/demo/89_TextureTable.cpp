// The general package's texture table (lib 8) from every texture the steps brought.
#include <cstdio>
#include <string>

#include "DemoStep.h"
#include "GeneralContent.h"
#include "GeneralTextures.h"
#include "content/SpriteFile.h"

namespace demo {

std::vector<content::TextureTableEntry>& GeneralTextures() {
  static std::vector<content::TextureTableEntry> textures;
  return textures;
}

int& GeneralSpriteCount() {
  static int count = 0;
  return count;
}

}  // namespace demo

KV_DEMO_STEP(89, "texture table") {
  (void)ctx;
  const auto& textures = demo::GeneralTextures();
  if (textures.empty()) return true;
  std::string error;
  if (!content::CheckSpriteTextureSlots(textures, demo::GeneralSpriteCount(), &error)) {
    fprintf(stderr, "texture table: %s\n", error.c_str());
    return false;
  }
  content::GeneralPackageContent& general = demo::GeneralContent();
  if (!general.textures.empty()) {
    fprintf(stderr, "texture table: lib 8 was already filled\n");
    return false;
  }
  if (!content::TextureTableLibs(textures, general.textures, &error)) {
    fprintf(stderr, "texture table: %s\n", error.c_str());
    return false;
  }
  return true;
}
