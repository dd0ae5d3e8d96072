#include "RaceSprites.h"

#include <cmath>

#include "DemoRoad.h"
#include "content/PixelCanvas.h"
#include "content/SpriteFile.h"
#include "content/SpriteSheet.h"

namespace demo {
namespace {

using content::Argb;
using content::Canvas;
using content::SpriteFile;
using content::SpriteSheetBuilder;

// A dot of radius r centred on the frame's origin, with a dark rim.
Canvas Dot(int r, Argb fill) {
  Canvas c(2 * r + 1, 2 * r + 1, 0);
  c.Disc(r, r, r, 0xFF000000);
  c.Disc(r, r, r - 1, fill);
  return c;
}

}  // namespace

MinimapDot MinimapDotPicture(int frame) {
  if (frame == kPlayerDotFrame) return {Dot(4, 0xFF20E040), -4, -4};
  return {Dot(3, 0xFFFF3020), -3, -3};
}

bool BuildStripeSprite(BuiltSprite& out) {
  SpriteSheetBuilder sheet;
  // Module 0: a streak along x (its left edge the inner end, drawn onto a stripe's quad
  // from the inner ring outward), bright at its outer end, fading to its sides.
  Canvas streak(64, 8, 0);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 64; ++x) {
      const float across = 1.0f - std::fabs((y - 3.5f) / 4.0f);
      const float along = static_cast<float>(x) / 63.0f;
      const int a = static_cast<int>(230.0f * across * along);
      streak.Set(x, y, (static_cast<Argb>(a) << 24) | 0xE0F0FF);
    }
  const int m = sheet.AddPicture(streak);
  SpriteFile file;
  file.AddFrame({ModuleAt(m, 0, 0)});
  return FinishSprite(sheet, file, out, "speed stripe");
}

bool BuildScreenDropSprite(int sprite, BuiltSprite& out) {
  SpriteSheetBuilder sheet;
  SpriteFile file;
  for (int k = 0; k < 4; ++k) {
    const int w = 10 + 4 * k, h = sprite == kRainDropSprite ? 26 + 10 * k : w;
    Canvas drop(w, h, 0);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        // A rain drop: a bright head at the bottom and a thin trail above it; a flake: a disc.
        const float cx = (x + 0.5f) / w - 0.5f, cy = (y + 0.5f) / h;
        float a;
        if (sprite == kRainDropSprite) {
          const float head = 1.0f - std::sqrt(cx * cx * 4.0f + (cy - 0.85f) * (cy - 0.85f) * 40.0f);
          const float trail = (1.0f - std::fabs(cx) * 6.0f) * cy * 0.6f;
          a = std::fmax(head, trail);
        } else {
          a = 1.0f - std::sqrt(cx * cx + (cy - 0.5f) * (cy - 0.5f)) * 2.0f;
        }
        if (a <= 0) continue;
        const int alpha = static_cast<int>(std::fmin(a, 1.0f) * 200.0f);
        drop.Set(x, y, (static_cast<Argb>(alpha) << 24) | 0xDDE8F4);
      }
    file.AddFrame({ModuleAt(sheet.AddPicture(drop), 0, 0)});
  }
  return FinishSprite(sheet, file, out, sprite == kRainDropSprite ? "rain drops" : "flakes");
}

bool BuildMinimapSprite(int city, BuiltSprite& out) {
  // City c races scene c + 1.
  const content::TrackRoad road = SceneRoad(city + 1);
  // The loop's extent on the picture, with a margin.
  float minX = 1e9f, maxX = -1e9f, minZ = 1e9f, maxZ = -1e9f;
  auto pixel = [](float world) { return world / 1000.0f * kMinimapPixelsPer1000; };
  for (const content::TrackSection& s : road.main) {
    const float px = pixel(static_cast<float>(s.points[4].x)), pz = pixel(static_cast<float>(s.points[4].z));
    minX = std::fmin(minX, px), maxX = std::fmax(maxX, px), minZ = std::fmin(minZ, pz), maxZ = std::fmax(maxZ, pz);
  }
  const int margin = 6;
  const int w = static_cast<int>(maxX - minX) + 2 * margin, h = static_cast<int>(maxZ - minZ) + 2 * margin;
  const int ox = margin - static_cast<int>(std::floor(minX)), oz = margin - static_cast<int>(std::floor(minZ));
  const Argb tints[6] = {0xC0203048, 0xC0302848, 0xC0283828, 0xC0483020, 0xC0203838, 0xC0383820};
  Canvas map(w, h, tints[city % 6]);
  map.Outline(0, 0, w, h, 1, 0xFF8894A8);
  // The road: a thick line through the section centres, the shortcut thinner.
  auto stroke = [&](const std::vector<content::TrackSection>& line, int r, Argb c, bool closed) {
    const size_t n = line.size();
    for (size_t i = 0; i + (closed ? 0 : 1) < n; ++i) {
      const content::TrackPoint& a = line[i].points[4];
      const content::TrackPoint& b = line[(i + 1) % n].points[4];
      for (int k = 0; k <= 8; ++k) {
        const float t = k / 8.0f;
        const float x = pixel(a.x + (b.x - a.x) * t) + ox, z = pixel(a.z + (b.z - a.z) * t) + oz;
        map.Disc(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(z)), r, c);
      }
    }
  };
  stroke(road.main, 2, 0xFFE8ECF4, true);
  for (const auto& cut : road.shortcuts) stroke(cut, 1, 0xFFB0B8C8, false);
  // The start line across section 0.
  const content::TrackPoint& s0 = road.main[0].points[4];
  map.Fill(static_cast<int>(pixel(s0.x)) + ox - 1, static_cast<int>(pixel(s0.z)) + oz - 3, 3, 7, 0xFFFF8A00);

  SpriteSheetBuilder sheet;
  const int picture = sheet.AddPicture(map);
  const int mark = sheet.AddPicture(Canvas(1, 1, 0));
  SpriteFile file;
  file.AddFrame({ModuleAt(picture, 0, 0)});
  // The origin of the world on the picture is frame 0's offset plus frame 1's.
  file.AddFrame({ModuleAt(mark, ox, oz)});
  return FinishSprite(sheet, file, out, "minimap");
}

}  // namespace demo
