// The weather's streak textures: 30001 a rain streak (a thin bright line, brightest at its
// base, fading toward the apex and its sides) and 30002 the other kind's soft flake. A
// streak's triangle takes (0, 0) and (1, 0) at its base and (0.5, 1) at its apex.
#include <cmath>
#include <cstdint>
#include <vector>

#include "DemoStep.h"
#include "GeneralTextures.h"
#include "content/TextureStream.h"

namespace {

constexpr uint16_t kRainStreak = 30001, kFlake = 30002;
constexpr int kSide = 32;

std::vector<uint8_t> Streak(bool rain) {
  std::vector<uint8_t> px(kSide * kSide * 4);
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      // Rows from the texture's first (t = 0, the base) upward.
      const float s = (x + 0.5f) / kSide - 0.5f, t = (y + 0.5f) / kSide;
      float a;
      if (rain) a = (1.0f - std::fabs(s) * 2.2f) * (1.0f - t * 0.7f);
      else a = 1.0f - std::sqrt(s * s + (t - 0.35f) * (t - 0.35f)) * 2.6f;
      a = a < 0 ? 0 : (a > 1 ? 1 : a);
      uint8_t* p = &px[(y * kSide + x) * 4];
      p[0] = 215, p[1] = 225, p[2] = 240;
      p[3] = static_cast<uint8_t>(a * (rain ? 190.0f : 230.0f));
    }
  return px;
}

}  // namespace

KV_DEMO_STEP(48, "weather textures") {
  (void)ctx;
  auto& textures = demo::GeneralTextures();
  textures.push_back({kRainStreak, content::TextureStreamRGBA8(kSide, kSide, Streak(true))});
  textures.push_back({kFlake, content::TextureStreamRGBA8(kSide, kSide, Streak(false))});
  return true;
}
