#include "MenuSheet.h"

#include <algorithm>
#include <cmath>

#include "DemoPalette.h"

namespace demo {

namespace {

using content::Argb;
using content::Canvas;

constexpr Argb kSteel = 0xFF3A4C6C;
constexpr Argb kAmber = 0xFFFFB040;
constexpr Argb kPale = 0xFFD8DEE8;

std::vector<MenuFrame> SheetTable() {
  std::vector<MenuFrame> t = {
      {1, 200, 40, 0, 0, MenuArt::Button, 0},
      {2, 200, 40, 0, 0, MenuArt::Button, 1},
      {27, 420, 46, -210, 0, MenuArt::TitlePlate, 0},
      {28, 130, 480, -130, 0, MenuArt::BarBackground, 0},
      {29, 130, 96, -130, -48, MenuArt::TabHighlight, 0},
  };
  for (int f = 30; f <= 71; ++f) t.push_back({f, 52, 44, -26, -22, MenuArt::TabIcon, f});
  t.push_back({76, 240, 12, 0, -6, MenuArt::Track, 0});
  t.push_back({77, 24, 36, 0, -18, MenuArt::Knob, 0});
  t.push_back({78, 24, 36, 0, -18, MenuArt::Knob, 1});
  for (int f = 173; f <= 176; ++f) t.push_back({f, 36, 36, 0, -18, MenuArt::Arrow, f - 173});
  t.push_back({180, 300, 56, 0, -28, MenuArt::BigButton, 0});
  t.push_back({181, 300, 56, 0, -28, MenuArt::BigButton, 1});
  return t;
}

Canvas Plate(int w, int h, Argb fill, Argb border, Argb shine) {
  Canvas c = RoundedBox(w, h, std::min(10, h / 3), fill, border);
  // A shine over the top third, fading out downwards.
  const int band = h / 3, alpha = static_cast<int>(shine >> 24);
  for (int y = 0; y < band; ++y)
    for (int x = 4; x < w - 4; ++x)
      if (c.At(x, 3 + y) >> 24) c.Blend(x, 3 + y, static_cast<Argb>(alpha * (band - y) / band) << 24 | (shine & 0xFFFFFF));
  return c;
}

// Pictograms of the tab icons: one shape a pair of frames.
void Pictogram(Canvas& c, int kind, Argb ink) {
  const int w = c.width(), h = c.height(), cx = w / 2, cy = h / 2;
  switch (kind % 7) {
    case 0:  // a wheel
      c.Ring(cx, cy, 17, 5, ink);
      c.Disc(cx, cy, 5, ink);
      break;
    case 1:  // a flag
      c.Fill(10, 6, 3, 32, ink);
      for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 26; ++x)
          if (((x / 5) + (y / 5)) % 2 == 0) c.Set(13 + x, 6 + y, ink);
      break;
    case 2:  // sliders
      for (int k = 0; k < 3; ++k) {
        c.Fill(8, 10 + 11 * k, 36, 3, ink);
        c.Fill(12 + 9 * k, 6 + 11 * k, 6, 11, ink);
      }
      break;
    case 3:  // a star
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          const float dx = static_cast<float>(x - cx), dy = static_cast<float>(y - cy);
          const float a = std::atan2(dy, dx), d = std::sqrt(dx * dx + dy * dy);
          const float lim = 9.0f + 9.0f * std::fabs(std::cos(2.5f * a));
          if (d <= lim) c.Set(x, y, ink);
        }
      break;
    case 4:  // a door with an arrow
      c.Outline(8, 4, 22, 36, 3, ink);
      c.Fill(24, 20, 20, 4, ink);
      for (int k = 0; k < 7; ++k) c.Fill(38 - k, 15 + k, 2, 14 - 2 * k, ink);
      break;
    case 5:  // a back arrow
      c.Fill(16, 19, 28, 6, ink);
      for (int k = 0; k < 12; ++k) c.Fill(6 + k, 22 - k, 2, 2 * k + 1, ink);
      break;
    default:  // a plus
      c.Fill(cx - 3, 8, 6, 28, ink);
      c.Fill(cx - 14, cy - 3, 28, 6, ink);
      break;
  }
}

Canvas Arrow(int w, int h, bool right, bool pressed) {
  Canvas c(w, h, 0);
  c.Disc(w / 2, h / 2, w / 2 - 1, pressed ? kOrange : kNavyLight);
  c.Ring(w / 2, h / 2, w / 2 - 1, 2, pressed ? kWhite : kOrange);
  for (int k = 0; k < 9; ++k) {
    const int x = right ? 13 + k : 22 - k;
    c.Fill(x, h / 2 - (8 - k), 1, 2 * (8 - k) + 1, kWhite);
  }
  return c;
}

}  // namespace

const std::vector<MenuFrame>& MenuSheetFrames() {
  static const std::vector<MenuFrame> table = SheetTable();
  return table;
}

const std::vector<MenuFrame>& ItemBackgroundFrames(int sprite) {
  static const std::vector<MenuFrame> sprite0 = {
      {0, 300, 48, 0, 0, MenuArt::Plate, 0},
      {1, 300, 48, 0, 0, MenuArt::Plate, 1},
      {2, 200, 40, 0, 0, MenuArt::Plate, 0},
      {3, 200, 40, 0, 0, MenuArt::Plate, 1},
  };
  static const std::vector<MenuFrame> sprite57 = {
      {0, 64, 64, 0, 0, MenuArt::Round, 0},
      {1, 64, 64, 0, 0, MenuArt::Round, 1},
      {2, 48, 48, 0, 0, MenuArt::Round, 0},
      {3, 48, 48, 0, 0, MenuArt::Round, 1},
  };
  return sprite == 0 ? sprite0 : sprite57;
}

const MenuFrame* FindMenuFrame(const std::vector<MenuFrame>& table, int frame) {
  for (const MenuFrame& f : table)
    if (f.frame == frame) return &f;
  return nullptr;
}

Canvas DrawMenuFrame(const MenuFrame& f) {
  const int w = f.w, h = f.h;
  switch (f.art) {
    case MenuArt::Button:
      return f.variant ? Plate(w, h, kOrange, kWhite, 0x60FFFFFF) : Plate(w, h, kNavyLight, kOrange, 0x40FFFFFF);
    case MenuArt::BigButton: {
      Canvas c = f.variant ? Plate(w, h, kAmber, kWhite, 0x70FFFFFF) : Plate(w, h, kOrange, kAmber, 0x50FFFFFF);
      c.Outline(6, 6, w - 12, h - 12, 1, 0x60FFFFFF);
      return c;
    }
    case MenuArt::TitlePlate: {
      Canvas c(w, h, 0);
      c.Gradient(0, 0, w, h, 0xE0182238, 0xC0101828);
      c.Fill(0, h - 3, w, 3, kOrange);
      return c;
    }
    case MenuArt::BarBackground: {
      Canvas c(w, h, 0);
      c.Gradient(0, 0, w, h, 0xE01C2A44, 0xF0101828);
      c.Fill(0, 0, 3, h, kOrange);
      for (int k = 1; k < 5; ++k) c.Fill(12, k * h / 5, w - 24, 1, 0x50FFFFFF);
      return c;
    }
    case MenuArt::TabHighlight: {
      Canvas c(w, h, 0);
      c.Gradient(3, 2, w - 3, h - 4, 0x90FF8A00, 0x30FF8A00);
      c.Fill(3, 2, 5, h - 4, kOrange);
      return c;
    }
    case MenuArt::TabIcon: {
      Canvas c(w, h, 0);
      const bool on = f.variant % 2 == 1;
      Pictogram(c, (f.variant - 30) / 2, on ? kOrange : kPale);
      return c;
    }
    case MenuArt::Track: {
      Canvas c(w, h, 0);
      c.Fill(0, 3, w, h - 6, kNavy);
      c.Outline(0, 2, w, h - 4, 1, kGrey);
      c.Fill(2, h / 2 - 1, w - 4, 2, kSteel);
      return c;
    }
    case MenuArt::Knob:
      return Plate(w, h, f.variant ? kOrange : kSteel, f.variant ? kWhite : kPale, 0x60FFFFFF);
    case MenuArt::Arrow:
      return Arrow(w, h, f.variant >= 2, f.variant % 2 == 1);
    case MenuArt::Plate:
      return f.variant ? Plate(w, h, kOrange, kWhite, 0x60FFFFFF) : Plate(w, h, kSteel, kGrey, 0x40FFFFFF);
    case MenuArt::Round: {
      Canvas c(w, h, 0);
      c.Disc(w / 2, h / 2, w / 2 - 1, f.variant ? kOrange : kSteel);
      c.Ring(w / 2, h / 2, w / 2 - 1, 3, f.variant ? kWhite : kGrey);
      return c;
    }
  }
  return Canvas(w, h, 0);
}

}  // namespace demo
