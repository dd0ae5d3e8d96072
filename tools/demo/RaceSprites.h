// Sprites of the race's interface that the sprites step (30) draws through these builders:
// the dots of the minimap (sprite 3, frames 10 and 11), the speed stripe (sprite 6,
// module 0) and each city's minimap picture (sprites 78 on, named by the scene records;
// sprite 70 is the award boxes').
// Sprite 3 is one table of frames by frame number: a part of the interface adds its
// frames there.
#pragma once
#include "SpriteBuild.h"

namespace demo {

constexpr int kDotSprite = 3;
constexpr int kCarDotFrame = 10, kPlayerDotFrame = 11;
constexpr int kStripeSprite = 6;
constexpr int kFirstMinimapSprite = 78;
// The minimap picture maps world (x, z) to pixels at -1.5 per 1000 units from its origin.
constexpr float kMinimapPixelsPer1000 = -1.5f;

bool BuildDotSprite(BuiltSprite& out);
bool BuildStripeSprite(BuiltSprite& out);
// City c's picture: frame 0 the city loop seen from above, frame 1's only module placed at
// the world's origin within the picture.
bool BuildMinimapSprite(int city, BuiltSprite& out);

}  // namespace demo
