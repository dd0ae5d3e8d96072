// The race's rank badges (texture 20806: eight 32 x 32 badges in a row, rank r in the r-th
// eighth, each its digit on a disc of its own colour) and a texture of the menus' range from
// 41000 on that the race loading frees.
#include <cstdint>
#include <string>
#include <vector>

#include "DemoStep.h"
#include "GeneralTextures.h"
#include "content/PixelCanvas.h"
#include "content/TextureStream.h"

namespace {

constexpr int kRankTexture = 20806;
constexpr int kMenuOnlyTexture = 41000;
constexpr int kBadge = 32;
constexpr content::Argb kRankColours[8] = {0xFFE8B820, 0xFFB8B8C8, 0xFFC07830, 0xFF3070E0,
                                           0xFF30A040, 0xFF9040C0, 0xFFD04040, 0xFF40B0B0};

void Add(int id, const content::Canvas& c) {
  demo::GeneralTextures().push_back({static_cast<uint16_t>(id),
                                     content::TextureStreamRGBA8(static_cast<uint16_t>(c.width()),
                                                                 static_cast<uint16_t>(c.height()),
                                                                 content::RowsBottomFirst(c))});
}

}  // namespace

KV_DEMO_STEP(47, "rank badges") {
  (void)ctx;
  content::Canvas badges(8 * kBadge, kBadge, 0);
  for (int r = 1; r <= 8; ++r) {
    const int cx = (r - 1) * kBadge + kBadge / 2;
    badges.Disc(cx, kBadge / 2, kBadge / 2 - 1, 0xFF101010);
    badges.Disc(cx, kBadge / 2, kBadge / 2 - 3, kRankColours[r - 1]);
    const std::string digit(1, static_cast<char>('0' + r));
    const int scale = 3;
    badges.Text(cx - (5 * scale) / 2, kBadge / 2 - (7 * scale) / 2, digit, scale, 0xFFFFFFFF);
  }
  Add(kRankTexture, badges);
  content::Canvas menuOnly(8, 8, 0xFF806040);
  Add(kMenuOnlyTexture, menuOnly);
  return true;
}
