#include "PicturesArt.h"

#include <string>
#include <vector>

#include "DemoPalette.h"
#include "content/PixelCanvas.h"
#include "content/SpriteFile.h"
#include "content/SpriteSheet.h"

namespace demo {

namespace {

using content::Argb;
using content::Canvas;

// Each girl's colours: her outfit, her hair, the sky of her pictures.
struct Look {
  Argb outfit, hair, skyTop, skyBottom;
};
constexpr Look kLooks[kPictureSets] = {
    {0xFFE0303C, 0xFF2A1A12, 0xFF14204A, 0xFFE07040},
    {0xFF30A0E0, 0xFFE8C060, 0xFF0C2C50, 0xFF60B0D0},
    {0xFF40C070, 0xFF101010, 0xFF102418, 0xFFB0D070},
    {0xFFB050E0, 0xFF802010, 0xFF200C30, 0xFFD070A0},
    {0xFFF0A020, 0xFF3A2A20, 0xFF301808, 0xFFF0C060},
};
constexpr Argb kSkin = 0xFFE8B890;

constexpr int kPortraitW = 180, kPortraitH = 380;
// The set's pictures: three stacked fit one page.
constexpr int kPictureW = 820, kPictureH = 336;

// A standing figure of height h centred on cx with its feet at y = bottom.
void Figure(Canvas& c, int cx, int bottom, int h, const Look& look) {
  const int head = h / 8;
  const int top = bottom - h;
  c.Disc(cx, top + head, head + 6, look.hair);
  c.Fill(cx - head - 6, top + head, 2 * head + 12, 2 * head, look.hair);
  c.Disc(cx, top + head + 2, head, kSkin);
  c.Fill(cx - head / 3, top + 2 * head, 2 * (head / 3), head / 2, kSkin);
  // The dress: a trapezoid from the shoulders to the knees.
  const int shoulders = top + 2 * head + head / 2, knees = bottom - h / 4;
  for (int y = shoulders; y < knees; ++y) {
    const int half = head + (y - shoulders) * head / (knees - shoulders) + head / 2;
    c.Fill(cx - half, y, 2 * half, 1, look.outfit);
  }
  c.Fill(cx - head - head / 2, shoulders, head / 2, (knees - shoulders) * 2 / 3, kSkin);
  c.Fill(cx + head, shoulders, head / 2, (knees - shoulders) * 2 / 3, kSkin);
  c.Fill(cx - head / 2 - 4, knees, head / 2, bottom - knees, kSkin);
  c.Fill(cx + 4, knees, head / 2, bottom - knees, kSkin);
}

Canvas Portrait(int girl) {
  Canvas c(kPortraitW, kPortraitH, 0);
  Figure(c, kPortraitW / 2, kPortraitH - 4, kPortraitH - 20, kLooks[girl]);
  return c;
}

// Picture p of a girl's set: her sky, a skyline or a road, a car, and her figure.
Canvas Picture(int girl, int p) {
  const Look& look = kLooks[girl];
  Canvas c(kPictureW, kPictureH, 0xFF000000);
  c.Gradient(0, 0, kPictureW, kPictureH * 2 / 3, look.skyTop, look.skyBottom);
  c.Gradient(0, kPictureH * 2 / 3, kPictureW, kPictureH / 3, 0xFF202428, 0xFF0A0C10);
  c.Disc(140 + 240 * p, 70 + 20 * p, 34, 0xE0FFF0C0);
  for (int k = 0; k < 12; ++k) {
    const int h = 40 + (k * 37 + girl * 13 + p * 29) % 90;
    c.Fill(20 + k * 68, kPictureH * 2 / 3 - h, 52, h, 0xC0101828);
    for (int w = 0; w < h / 14; ++w) c.Fill(30 + k * 68 + (w % 2) * 20, kPictureH * 2 / 3 - h + 8 + 14 * w, 8, 6, 0x90FFD070);
  }
  for (int x = 0; x < kPictureW; x += 60) c.Fill(x + 10, kPictureH - 50, 34, 5, 0xFFE0E0E0);
  // A car, low and long, on the side away from her.
  const int carX = p % 2 == 0 ? 420 : 60;
  c.Fill(carX, kPictureH - 110, 320, 44, look.outfit);
  c.Fill(carX + 70, kPictureH - 146, 160, 40, look.outfit);
  c.Fill(carX + 84, kPictureH - 140, 60, 28, 0xFF9CC8FF);
  c.Fill(carX + 152, kPictureH - 140, 64, 28, 0xFF9CC8FF);
  c.Disc(carX + 64, kPictureH - 64, 24, 0xFF101010);
  c.Disc(carX + 256, kPictureH - 64, 24, 0xFF101010);
  c.Disc(carX + 64, kPictureH - 64, 10, 0xFFB0B0B0);
  c.Disc(carX + 256, kPictureH - 64, 10, 0xFFB0B0B0);
  Figure(c, p % 2 == 0 ? 220 : 600, kPictureH - 20, 260, look);
  c.Outline(0, 0, kPictureW, kPictureH, 3, kOrange);
  const std::string label = std::to_string(p + 1) + " / " + std::to_string(PictureSetSize(girl));
  c.Text(kPictureW - 20 - Canvas::TextWidth(label, 2), 14, label, 2, kWhite);
  return c;
}

}  // namespace

int PictureSetSize(int girl) { return girl == 0 ? 3 : girl == 1 ? 1 : 2; }

bool BuildPortraitSheet(BuiltSprite& out) {
  content::SpriteSheetBuilder sheet;
  content::SpriteFile file;
  for (int g = 0; g < kPictureSets; ++g)
    file.AddFrame({ModuleAt(sheet.AddPicture(Portrait(g)), 0, -kPortraitH)});
  return FinishSprite(sheet, file, out, "portraits");
}

bool BuildPictureSet(int girl, BuiltSprite& out) {
  content::SpriteSheetBuilder sheet;
  content::SpriteFile file;
  // Centred on a screen of 854 from the gallery's left edge of 1.
  for (int p = 0; p < PictureSetSize(girl); ++p) file.AddFrame({ModuleAt(sheet.AddPicture(Picture(girl, p)), 16, 0)});
  return FinishSprite(sheet, file, out, "picture set");
}

}  // namespace demo
