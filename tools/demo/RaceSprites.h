// Sprites of the race's interface that the sprites step (30) draws through these builders:
// the dots of the minimap (frames 10 and 11 of sprite 3, the HUD sheet of RaceHudSheets),
// the speed stripe (sprite 6, module 0) and each city's minimap picture (sprites 30 on,
// named by the scene records: the numbers the interface, the awards and the gallery leave
// free).
#pragma once
#include "SpriteBuild.h"
#include "content/PixelCanvas.h"

namespace demo {

constexpr int kDotSprite = 3;
constexpr int kCarDotFrame = 10, kPlayerDotFrame = 11;
constexpr int kStripeSprite = 6;
constexpr int kFirstMinimapSprite = 30;
// The minimap picture maps world (x, z) to pixels at -1.5 per 1000 units from its origin.
constexpr float kMinimapPixelsPer1000 = -1.5f;

// The minimap's dot of frame kCarDotFrame or kPlayerDotFrame, with its offset from the
// frame's origin.
struct MinimapDot {
  content::Canvas picture;
  int dx, dy;
};
MinimapDot MinimapDotPicture(int frame);
bool BuildStripeSprite(BuiltSprite& out);
// The weather's screen drops: sprite 9 (rain, four running drops) and sprite 45 (the other
// kind, four flakes), modules 0-3 with one frame each.
constexpr int kRainDropSprite = 9, kFlakeSprite = 45;
bool BuildScreenDropSprite(int sprite, BuiltSprite& out);
// City c's picture: frame 0 its road seen from above, frame 1's only module placed at
// the world's origin within the picture.
bool BuildMinimapSprite(int city, BuiltSprite& out);

}  // namespace demo
