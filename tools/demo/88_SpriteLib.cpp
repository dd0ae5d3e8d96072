/*
 * Packs the sprites gathered in a shared map into lib 7, then adds a tiny filler texture for each
 * sprite whose texture id nobody has supplied.
 */
#include <set>

#include "DemoStep.h"
#include "GeneralContent.h"
#include "GeneralSprites.h"
#include "GeneralTextures.h"
#include "content/SpriteFile.h"
#include "content/TextureStream.h"

namespace demo {

std::map<int, std::vector<uint8_t>>& GeneralSprites() {
  static std::map<int, std::vector<uint8_t>> sprites;
  return sprites;
}

}  // namespace demo

KV_DEMO_STEP(88, "sprites lib") {
  (void)ctx;
  const auto& sprites = demo::GeneralSprites();
  if (sprites.empty() || !demo::GeneralContent().libs[7].empty()) return true;
  const int count = sprites.rbegin()->first + 1;
  // Numbers the map skips stay as empty files, so a sprite's position remains its number.
  std::vector<std::vector<uint8_t>> files(static_cast<size_t>(count));
  for (const auto& [index, bytes] : sprites) files[static_cast<size_t>(index)] = bytes;
  demo::GeneralContent().libs[7] = content::WriteSpriteLib(files);
  auto& textures = demo::GeneralTextures();
  std::set<int> ids;
  for (const auto& t : textures) ids.insert(t.id);
  // With 4 as the highest sprite, count is 5 and ids 1 to 5 are checked.
  for (int id = 1; id <= count; ++id)
    if (!ids.count(id)) textures.push_back({static_cast<uint16_t>(id), content::TextureStreamEmpty(1, 1)});
  return true;
}
