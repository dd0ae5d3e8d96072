#include "RaceControls.h"

#include <string>

namespace demo {
namespace {

using content::Argb;
using content::Canvas;

constexpr Argb kWhite = 0xFFE8E8E8, kRed = 0xFFE03020, kGreen = 0xFF30D050, kBlue = 0xFF30A0FF,
               kGrey = 0xFF707478, kGold = 0xFFF0C030;

// A pad: a dark face, a coloured rim and a label; brighter while held.
Canvas Pad(int w, int h, Argb rim, const std::string& label, bool held) {
  Canvas c(w, h, 0);
  c.Fill(3, 3, w - 6, h - 6, held ? 0xE0505860 : 0xB0202428);
  c.Outline(0, 0, w, h, 3, held ? 0xFFFFFFFF : rim);
  const int tw = Canvas::TextWidth(label, 2);
  c.Text((w - tw) / 2, (h - 14) / 2, label, 2, held ? 0xFFFFFFFF : rim);
  return c;
}

// A tall strip at the screen's edge with an arrow pointing left (dir < 0) or right.
Canvas Arrow(int w, int h, int dir, Argb colour, bool held) {
  Canvas c(w, h, 0);
  c.Fill(2, 2, w - 4, h - 4, held ? 0xD0606870 : 0x90202428);
  c.Outline(0, 0, w, h, 3, colour);
  const int len = w / 2, cx = w / 2, cy = h / 2;
  // Columns from the arrow's point (one pixel high) to its base.
  for (int k = 0; k < len; ++k) {
    const int x = dir < 0 ? cx - len / 2 + k : cx + len / 2 - k;
    c.Fill(x, cy - k, 1, 2 * k + 1, held ? 0xFFFFFFFF : colour);
  }
  return c;
}

// The steering wheel seen from the driver: rim, three spokes, a hub and a mark at the top.
Canvas Wheel(int size, bool held) {
  Canvas c(size, size, 0);
  const int r = size / 2;
  const Argb rim = held ? 0xFFF0F0F0 : 0xFFB8BCC4;
  c.Ring(r, r, r - 1, size / 10, rim);
  c.Fill(r - size / 3, r - 3, 2 * size / 3, 6, rim);
  c.Fill(r - 3, r, 6, r - size / 10, rim);
  c.Disc(r, r, size / 8, held ? 0xFFFF6040 : 0xFFC03020);
  c.Fill(r - 2, size / 10, 4, size / 12, kRed);
  return c;
}

// The accelerator's frame: its pedal in the upper part, the lower part left free for the
// brake below it.
Canvas Accelerator(bool held) {
  Canvas c(84, 104, 0);
  c.Draw(Pad(84, 44, kGreen, "GAS", held), 0, 0);
  return c;
}

}  // namespace

bool ControlFramePicture(int frame, Canvas& picture) {
  static const char* const kMusic[] = {"<<", "<<", "", "", ">", ">", ">>", ">>", "", "MUSIC", "MUSIC"};
  switch (frame) {
    case 0:
    case 1: picture = Pad(84, 60, kRed, "BRAKE", frame == 1); return true;
    case 4:
    case 5: picture = Accelerator(frame == 5); return true;
    case 13: picture = Arrow(40, 120, -1, kWhite, false); return true;
    case 14: picture = Canvas(1, 1, 0); return true;  // invisible areas; the held left arrow hides
    case 15:
    case 16: picture = Arrow(40, 120, 1, kWhite, frame == 16); return true;
    case 18: picture = Pad(200, 40, kWhite, "", false); return true;
    case 20: {
      Canvas mark(64, 24, 0);
      mark.Disc(10, 12, 8, kRed);
      mark.Text(22, 5, "REC", 2, 0xFFFFFFFF);
      picture = mark;
      return true;
    }
    case 21:
    case 22: picture = Arrow(40, 120, -1, kGold, frame == 22); return true;
    case 23:
    case 24: picture = Arrow(40, 120, 1, kGold, frame == 24); return true;
    case 25:
    case 27: picture = Pad(72, 72, kBlue, "N2O", frame == 27); return true;
    case 26: picture = Pad(72, 72, kGrey, "N2O", false); return true;
    case 35:
    case 36:
    case 39:
    case 40:
    case 41:
    case 42: picture = Pad(50, 20, kWhite, kMusic[frame - 35], frame % 2 == 0); return true;
    case 44:
    case 45: picture = Pad(100, 45, kWhite, kMusic[frame - 35], frame == 45); return true;
    case 67: picture = Canvas(150, 150, 0); return true;
    case 68: picture = Canvas(130, 130, 0); return true;
    default: return false;
  }
}

bool AddWheelModules(content::SpriteSheetBuilder& sheet) {
  if (sheet.PictureCount() > kWheelModule) return false;
  while (sheet.PictureCount() < kWheelModule) sheet.AddPicture(Canvas(1, 1, 0));
  sheet.AddPicture(Wheel(150, false));
  sheet.AddPicture(Wheel(150, true));
  sheet.AddPicture(Canvas(1, 1, 0));
  sheet.AddPicture(Wheel(130, false));
  sheet.AddPicture(Wheel(130, true));
  return true;
}

}  // namespace demo
