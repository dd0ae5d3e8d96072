// The textures race loading marks in the general package beyond the level's own (the
// tyre-mark, reflection and effect pages): a small tinted picture for each one no earlier
// step has drawn.
#include <cstdint>
#include <vector>

#include "DemoStep.h"
#include "GeneralTextures.h"
#include "content/TextureStream.h"

namespace {

constexpr uint16_t kRaceTextures[] = {30921, 30922, 30923, 30930, 30931, 30932, 30933, 20805, 20806, 20807, 20811};

}  // namespace

KV_DEMO_STEP(48, "race textures") {
  (void)ctx;
  auto& textures = demo::GeneralTextures();
  for (uint16_t id : kRaceTextures) {
    bool present = false;
    for (const auto& t : textures) present = present || t.id == id;
    if (present) continue;
    std::vector<uint8_t> px(8 * 8 * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
      px[i] = static_cast<uint8_t>(id * 37);
      px[i + 1] = static_cast<uint8_t>(id * 11);
      px[i + 2] = 0xA0;
      px[i + 3] = 0xFF;
    }
    textures.push_back({id, content::TextureStreamRGBA8(8, 8, px)});
  }
  return true;
}
