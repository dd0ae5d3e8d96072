// The bounds of the texture ranges in the general package: a small grey texture for each
// bound id no step has given a picture of its own.
#include <cstdio>

#include "DemoStep.h"
#include "GeneralTextures.h"
#include "content/TextureStream.h"

namespace {

bool HasTexture(const std::vector<content::TextureTableEntry>& textures, int id) {
  for (const auto& t : textures)
    if (t.id == id) return true;
  return false;
}

}  // namespace

namespace demo {

bool CheckTextureRangeBounds(const std::vector<content::TextureTableEntry>& textures, std::string* error) {
  for (int bound : kTextureRangeBounds) {
    if (!HasTexture(textures, bound)) {
      if (error) *error = "range bound " + std::to_string(bound) + " has no texture";
      return false;
    }
  }
  return true;
}

}  // namespace demo

KV_DEMO_STEP(42, "texture range bounds") {
  (void)ctx;
  auto& textures = demo::GeneralTextures();
  for (int bound : demo::kTextureRangeBounds) {
    if (HasTexture(textures, bound)) continue;
    const std::vector<uint8_t> grey(4 * 4 * 4, 0x80);
    textures.push_back({static_cast<uint16_t>(bound), content::TextureStreamRGBA8(4, 4, grey)});
  }
  return true;
}
