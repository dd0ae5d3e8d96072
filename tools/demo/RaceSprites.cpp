#include "RaceSprites.h"

#include <cmath>
#include <map>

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

// A rounded pad of the in-race controls: a dark face, a coloured rim, a label.
Canvas Pad(int w, int h, Argb rim, const std::string& label, bool held) {
  Canvas c(w, h, 0);
  const Argb face = held ? 0xE0505860 : 0xB0202428;
  c.Fill(3, 3, w - 6, h - 6, face);
  c.Outline(0, 0, w, h, 3, held ? 0xFFFFFFFF : rim);
  const int tw = Canvas::TextWidth(label, 2);
  c.Text((w - tw) / 2, (h - 14) / 2, label, 2, held ? 0xFFFFFFFF : rim);
  return c;
}

// A round button with an arrow pointing left (dir -1) or right (+1).
Canvas Arrow(int size, int dir, Argb colour, bool held, bool square) {
  Canvas c(size, size, 0);
  const int r = size / 2;
  if (square) {
    c.Fill(2, 2, size - 4, size - 4, held ? 0xD0606870 : 0x90202428);
    c.Outline(0, 0, size, size, 3, colour);
  } else {
    c.Disc(r, r, r, colour);
    c.Disc(r, r, r - 3, held ? 0xD0606870 : 0x90202428);
  }
  // The arrow head: rows narrowing toward the point.
  const int len = size / 3;
  for (int k = 0; k < len; ++k) {
    const int half = len - k;
    const int x = dir < 0 ? r - len / 2 + k : r + len / 2 - k;
    c.Fill(x, r - half, 1, 2 * half, held ? 0xFFFFFFFF : colour);
  }
  return c;
}

// The steering wheel seen from the driver: rim, three spokes and a hub.
Canvas Wheel(int size, bool held) {
  Canvas c(size, size, 0);
  const int r = size / 2;
  const Argb rim = held ? 0xFFF0F0F0 : 0xFFB8BCC4;
  c.Ring(r, r, r - 1, size / 10, rim);
  c.Fill(r - size / 3, r - 3, 2 * size / 3, 6, rim);
  c.Fill(r - 3, r, 6, r - size / 10, rim);
  c.Disc(r, r, size / 8, held ? 0xFFFF6040 : 0xFFC03020);
  c.Fill(r - 2, size / 10, 4, size / 12, 0xFFFF3020);  // the top mark
  return c;
}

}  // namespace

bool BuildDotSprite(BuiltSprite& out) {
  SpriteSheetBuilder sheet;
  // Frame number -> picture and its offset from the frame's origin.
  struct Part {
    Canvas picture;
    int dx, dy;
  };
  std::map<int, Part> frames;
  frames[kCarDotFrame] = {Dot(3, 0xFFFF3020), -3, -3};
  frames[kPlayerDotFrame] = {Dot(4, 0xFF20E040), -4, -4};
  // The in-race touch controls (the in-race state draws them at their rectangles' corners).
  frames[kBrakeFrame] = {Pad(84, 84, 0xFFE03020, "BRAKE", false), 0, 0};
  frames[kBrakeFrame + 1] = {Pad(84, 84, 0xFFE03020, "BRAKE", true), 0, 0};
  frames[kAcceleratorFrame] = {Pad(84, 110, 0xFF30D050, "GAS", false), 0, 0};
  frames[kAcceleratorFrame + 1] = {Pad(84, 110, 0xFF30D050, "GAS", true), 0, 0};
  frames[kLeftFrame] = {Arrow(96, -1, 0xFFE8E8E8, false, false), 0, 0};
  frames[kLeftFrame + 1] = {Arrow(96, -1, 0xFFE8E8E8, true, false), 0, 0};
  frames[kRightFrame] = {Arrow(96, 1, 0xFFE8E8E8, false, false), 0, 0};
  frames[kRightFrame + 1] = {Arrow(96, 1, 0xFFE8E8E8, true, false), 0, 0};
  frames[kPauseAreaFrame] = {Pad(200, 40, 0xFFE8E8E8, "II", false), 0, 0};
  {
    Canvas mark(64, 24, 0);
    mark.Disc(10, 12, 8, 0xFFE02020);
    mark.Text(22, 5, "REC", 2, 0xFFFFFFFF);
    frames[kReplayFrame] = {mark, 0, 0};
  }
  frames[kAltLeftFrame] = {Arrow(96, -1, 0xFFF0C030, false, true), 0, 0};
  frames[kAltLeftFrame + 1] = {Arrow(96, -1, 0xFFF0C030, true, true), 0, 0};
  frames[kAltLeftFrame + 2] = {Arrow(96, 1, 0xFFF0C030, false, true), 0, 0};
  frames[kAltLeftFrame + 3] = {Arrow(96, 1, 0xFFF0C030, true, true), 0, 0};
  frames[kNitroFrame] = {Pad(72, 72, 0xFF30A0FF, "N2O", false), 0, 0};
  frames[kNitroFrame + 1] = {Pad(72, 72, 0xFF707478, "N2O", false), 0, 0};
  frames[kNitroFrame + 2] = {Pad(72, 72, 0xFF30A0FF, "N2O", true), 0, 0};
  const int musicFrames[] = {35, 36, 39, 40, 41, 42, 44, 45};
  const char* musicLabels[] = {"<<", "<<", ">", ">", ">>", ">>", "MUSIC", "MUSIC"};
  for (int k = 0; k < 8; ++k)
    frames[musicFrames[k]] = {Pad(k >= 6 ? 100 : 50, k >= 6 ? 45 : 20, 0xFFE8E8E8, musicLabels[k], k % 2 == 1), 0, 0};
  frames[kWheelAreaFrame] = {Canvas(150, 150, 0), 0, 0};
  frames[kWheelAreaFrame + 1] = {Canvas(130, 130, 0), 0, 0};
  const int blank = sheet.AddPicture(Canvas(1, 1, 0));
  SpriteFile file;
  const int last = frames.rbegin()->first;
  for (int f = 0; f <= last; ++f) {
    auto it = frames.find(f);
    if (it == frames.end()) {
      file.AddFrame({ModuleAt(blank, 0, 0)});
      continue;
    }
    const int m = sheet.AddPicture(it->second.picture);
    file.AddFrame({ModuleAt(m, it->second.dx, it->second.dy)});
  }
  // The wheel's modules at fixed numbers (the in-race state draws them rotated): landscape
  // and portrait, each normal and held.
  while (sheet.PictureCount() < kWheelModule) sheet.AddPicture(Canvas(1, 1, 0));
  sheet.AddPicture(Wheel(150, false));
  sheet.AddPicture(Wheel(150, true));
  sheet.AddPicture(Canvas(1, 1, 0));
  sheet.AddPicture(Wheel(130, false));
  sheet.AddPicture(Wheel(130, true));
  return FinishSprite(sheet, file, out, "minimap dots and in-race controls");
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

bool BuildMinimapSprite(int city, BuiltSprite& out) {
  const content::TrackRoad road = CityLoop();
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
