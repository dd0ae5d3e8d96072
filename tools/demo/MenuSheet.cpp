#include "MenuSheet.h"

#include "FrontEndArt.h"

#include <algorithm>
#include <cmath>

namespace demo {

namespace {

using content::Argb;
using content::Canvas;

constexpr Argb kSteel = 0xFF3A4C6C;

std::vector<MenuFrame> SheetTable() {
  std::vector<MenuFrame> t = {
      {0, 200, 40, 0, 0, MenuArt::Button, 0},  // the done button (normal and chosen alike)
      {1, 200, 40, 0, 0, MenuArt::Button, 0},
      {2, 200, 40, 0, 0, MenuArt::Button, 1},
      {25, 44, 40, 0, 0, MenuArt::TabIcon, 25},
      {26, 44, 40, 0, 0, MenuArt::TabIcon, 26},
      {27, 420, 46, -210, 0, MenuArt::TitlePlate, 0},
      {28, 130, 480, -130, 0, MenuArt::BarBackground, 0},
      {29, 130, 96, -130, -48, MenuArt::TabHighlight, 0},
  };
  for (int f = 30; f <= 71; ++f) t.push_back({f, 52, 44, -26, -22, MenuArt::TabIcon, f});
  t.push_back({76, 240, 12, 0, -6, MenuArt::Track, 0});
  t.push_back({77, 24, 36, 0, -18, MenuArt::Knob, 0});
  t.push_back({78, 24, 36, 0, -18, MenuArt::Knob, 1});
  for (int f = 173; f <= 176; ++f) t.push_back({f, 36, 36, 0, -18, MenuArt::Arrow, f - 173});
  // The front end: the padlock, race-type icons (110/111 the locked event), medals, event
  // buttons, city arrows, the name plate, the race button centred on its point, the exit and
  // more-games tabs.
  t.push_back({82, 56, 64, -28, 0, MenuArt::Lock, 0});
  for (int f = 86; f <= 111; ++f) t.push_back({f, 60, 60, 0, 0, MenuArt::RaceType, f});
  for (int f = 112; f <= 115; ++f) t.push_back({f, 40, 52, 0, 0, MenuArt::Medal, f - 112});
  // The event buttons, which the tuning screen's kit cells share (four rows of them fit
  // above its buy button).
  t.push_back({165, 110, 56, 0, 0, MenuArt::Button, 0});
  t.push_back({166, 110, 56, 0, 0, MenuArt::Button, 1});
  for (int f = 167; f <= 172; ++f) t.push_back({f, 78, 54, 0, 0, MenuArt::CityArrow, f - 167});
  t.push_back({177, 312, 50, 0, 0, MenuArt::NamePlate, 0});
  t.push_back({180, 300, 56, -150, -28, MenuArt::BigButton, 0});
  t.push_back({181, 300, 56, -150, -28, MenuArt::BigButton, 1});
  for (int f : {247, 248, 254, 255}) t.push_back({f, 52, 44, -26, -22, MenuArt::TabIcon, f});
  // The garage family: the tuning's buy button, the car's name plate, the colour buttons,
  // the owned kit's cell and the tuning categories' tabs.
  t.push_back({17, 200, 40, 0, 0, MenuArt::Button, 0});  // the list button's pictures
  t.push_back({18, 200, 40, 0, 0, MenuArt::Button, 1});
  t.push_back({178, 312, 50, 0, 0, MenuArt::NamePlate, 0});  // 177's picture
  t.push_back({221, 86, 43, 0, 0, MenuArt::ColourButton, 0});
  t.push_back({222, 74, 31, 6, 6, MenuArt::ColourSwatch, 0});
  t.push_back({232, 110, 56, 0, 0, MenuArt::KitCell, 0});
  t.push_back({233, 110, 56, 0, 0, MenuArt::KitCell, 1});
  for (int f : {117, 118, 234, 235, 236, 237}) t.push_back({f, 52, 44, -26, -22, MenuArt::TabIcon, f});
  // The options, language choice, help pages and career record.
  for (int f = 3; f <= 14; ++f) t.push_back({f, 240, 40, 0, 0, MenuArt::LanguagePlate, f - 3});
  t.push_back({72, 48, 36, -24, -18, MenuArt::VArrow, 0});
  t.push_back({73, 48, 36, -24, -18, MenuArt::VArrow, 1});
  t.push_back({179, 460, 60, 0, 0, MenuArt::PagePlate, 0});
  t.push_back({231, kRecordTableW, kRecordTableH, 0, 0, MenuArt::RecordTable, 0});
  // Languages 7 and 6, after the first six.
  for (int f = 250; f <= 253; ++f) t.push_back({f, 240, 40, 0, 0, MenuArt::LanguagePlate, f == 250 || f == 251 ? 14 + f - 250 : 12 + f - 252});
  // The body-part paint sliders: tracks centred on their painting points (the hue and
  // saturation grooves 256 wide, the brightness one 166 high) and their knobs.
  t.push_back({264, 16, 172, -8, -86, MenuArt::SliderTrack, 0});
  t.push_back({265, 264, 16, -132, -8, MenuArt::SliderTrack, 1});
  t.push_back({266, 264, 16, -132, -8, MenuArt::SliderTrack, 2});
  t.push_back({267, 28, 10, -14, -5, MenuArt::SliderKnob, 0});
  t.push_back({268, 10, 28, -5, -14, MenuArt::SliderKnob, 1});
  std::sort(t.begin(), t.end(), [](const MenuFrame& a, const MenuFrame& b) { return a.frame < b.frame; });
  return t;
}

std::vector<MenuFrame> InRaceTable() {
  // The in-race menus' rows: the done button, the row plate and its highlight.
  std::vector<MenuFrame> t = {
      {0, 200, 40, 0, 0, MenuArt::Button, 0},
      {1, 240, 44, 0, 0, MenuArt::Button, 0},
      {2, 240, 44, 0, 0, MenuArt::Button, 1},
      {27, 420, 46, -210, 0, MenuArt::TitlePlate, 0},
      {76, 240, 12, 0, -6, MenuArt::Track, 0},
      {77, 24, 36, 0, -18, MenuArt::Knob, 0},
      {78, 24, 36, 0, -18, MenuArt::Knob, 1},
  };
  for (int f = 173; f <= 176; ++f) t.push_back({f, 36, 36, 0, -18, MenuArt::Arrow, f - 173});
  // The new-cars screen: the step arrows, the continue button and the car's name plate
  // (centred on its point).
  for (int f = 167; f <= 171; ++f) t.push_back({f, 78, 54, 0, 0, MenuArt::CityArrow, f - 167});
  t.push_back({17, 230, 44, 0, 0, MenuArt::Button, 0});
  t.push_back({18, 230, 44, 0, 0, MenuArt::Button, 1});
  t.push_back({178, 312, 50, -156, -25, MenuArt::NamePlate, 0});
  // The race summary: small race-type icons for the unlocked page's rows of events, one
  // pictogram a tuning type (119 + 2 x type, the odd frames lit), the decal pictogram and the
  // bands behind the place, the earnings table and the totals, centred on their points.
  for (int f = 86; f <= 111; ++f) t.push_back({f, 28, 28, 0, 0, MenuArt::RaceType, f});
  for (int f = 119; f <= 138; ++f) t.push_back({f, 44, 40, 0, 0, MenuArt::TabIcon, f});
  t.push_back({233, 44, 40, 0, 0, MenuArt::TabIcon, 53});
  t.push_back({186, 760, 56, -380, 0, MenuArt::TitlePlate, 0});
  t.push_back({187, 640, 76, -320, 0, MenuArt::TitlePlate, 0});
  t.push_back({188, 600, 196, -300, 0, MenuArt::TitlePlate, 0});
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

// A language row: a plate with a band of the language's own colours on its left end.
Canvas LanguagePlate(int w, int h, int language, bool highlighted) {
  static const Argb kBands[8][3] = {
      {0xFF203A8C, 0xFFFFFFFF, 0xFFC8102E}, {0xFF0055A4, 0xFFFFFFFF, 0xFFEF4135}, {0xFF202020, 0xFFDD0000, 0xFFFFCE00},
      {0xFF009246, 0xFFFFFFFF, 0xFFCE2B37}, {0xFFAA151B, 0xFFF1BF00, 0xFFAA151B}, {0xFFFFFFFF, 0xFFBC002D, 0xFFFFFFFF},
      {0xFF006600, 0xFFFFCC00, 0xFFFF0000}, {0xFFAE1C28, 0xFFFFFFFF, 0xFF21468B},
  };
  Canvas c = highlighted ? Plate(w, h, kOrange, kWhite, 0x60FFFFFF) : Plate(w, h, kNavyLight, kOrange, 0x40FFFFFF);
  const Argb* band = kBands[language & 7];
  for (int k = 0; k < 3; ++k) c.Fill(12, 10 + k * (h - 20) / 3, 28, (h - 20) / 3, band[k]);
  c.Outline(11, 9, 30, h - 18 - (h - 20) % 3 + 2, 1, kWhite);
  return c;
}

}  // namespace

const std::vector<MenuFrame>& MenuSheetFrames() {
  static const std::vector<MenuFrame> table = SheetTable();
  return table;
}

const std::vector<MenuFrame>& SaturationStripFrames() {
  static const std::vector<MenuFrame> table = {{0, 256, 10, -128, -5, MenuArt::SaturationStrip, 0}};
  return table;
}

const std::vector<MenuFrame>& InRaceSheetFrames() {
  static const std::vector<MenuFrame> table = InRaceTable();
  return table;
}

void RecordTableCell(int cell, int& x, int& y) {
  const int k = cell - kRecordTableFirstCell;
  const int row = k / 2;
  x = k % 2 == 0 ? 24 : kRecordTableW - 24;
  y = 18 + row * 33;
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

Canvas KitCellTick() {
  Canvas c(22, 18, 0);
  for (int k = 0; k < 6; ++k) c.Fill(k, 5 + k, 3, 3, kWhite);
  for (int k = 0; k < 10; ++k) c.Fill(6 + k, 10 - k, 3, 3, kWhite);
  return c;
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
      // Odd frames are the highlighted ones, except in the information pair (26) and the
      // exit pair (247).
      const bool on = f.variant == 25 || f.variant == 26     ? f.variant == 26
                      : f.variant == 247 || f.variant == 248 ? f.variant == 247
                      : f.variant == 117 || f.variant == 118 ? f.variant == 118
                                                             : f.variant % 2 == 1;
      DrawTabPicture(c, TabPictureOf(f.variant), on ? kOrange : kPale);
      return c;
    }
    case MenuArt::RaceType:
      // Frames 110 and 111 are the locked event's.
      if (f.variant >= 110) {
        Canvas c(w, h, 0);
        c.Disc(w / 2, h / 2, w / 2 - 1, 0xC0101828);
        c.Draw(Padlock(w / 2, h * 3 / 5, f.variant == 111 ? kOrange : kGrey, kPale), w / 4, h / 5);
        return c;
      }
      return RaceTypeIcon((f.variant - 86) / 2, f.variant % 2 == 1, w, h);
    case MenuArt::Medal:
      return Medal(f.variant, w, h);
    case MenuArt::Lock:
      return Padlock(w, h, kOrange, kPale);
    case MenuArt::CityArrow: {
      Canvas c(w, h, 0);
      const bool right = f.variant >= 3;
      const int state = f.variant % 3;  // 0 normal, 1 pressed, 2 off
      const Argb fill = state == 1 ? kOrange : (state == 2 ? 0x80243450 : kNavyLight);
      const Argb ink = state == 2 ? 0x80D8DEE8 : kWhite;
      c = Plate(w, h, fill, state == 2 ? 0x808894A8 : kOrange, 0x40FFFFFF);
      for (int k = 0; k < 16; ++k) {
        const int x = right ? w / 2 - 6 + k : w / 2 + 6 - k;
        c.Fill(x, h / 2 - (16 - k), 1, 2 * (16 - k) + 1, ink);
      }
      return c;
    }
    case MenuArt::NamePlate: {
      Canvas c(w, h, 0);
      c.Gradient(0, 0, w, h, 0xE0243450, 0xE0101828);
      c.Outline(0, 0, w, h, 2, kOrange);
      return c;
    }
    case MenuArt::ColourButton: {
      Canvas c = Plate(w, h, kNavy, kGrey, 0x30FFFFFF);
      c.Outline(5, 5, w - 10, h - 10, 1, kSteel);
      return c;
    }
    case MenuArt::ColourSwatch: {
      // White, so the tint is the colour; a shade along the bottom reads as paint.
      Canvas c(w, h, kWhite);
      c.Fill(0, h - 5, w, 5, 0xFFB8C0CC);
      return c;
    }
    case MenuArt::KitCell:
      // The event button's picture; the sheet adds the owned mark (KitCellTick) over it.
      return DrawMenuFrame({f.frame, w, h, f.dx, f.dy, MenuArt::Button, f.variant});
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
    case MenuArt::LanguagePlate:
      return LanguagePlate(w, h, f.variant / 2, f.variant % 2 == 1);
    case MenuArt::VArrow: {
      Canvas c(w, h, 0);
      c.Disc(w / 2, h / 2, h / 2 - 1, kNavyLight);
      c.Ring(w / 2, h / 2, h / 2 - 1, 2, kOrange);
      for (int k = 0; k < 9; ++k) {
        const int y = f.variant == 0 ? h / 2 - 5 + k : h / 2 + 4 - k;
        c.Fill(w / 2 - k, y, 2 * k + 1, 1, kWhite);
      }
      return c;
    }
    case MenuArt::PagePlate: {
      Canvas c = Plate(w, h, kNavyLight, kOrange, 0x40FFFFFF);
      c.Fill(16, h - 10, w - 32, 2, kAmber);
      return c;
    }
    case MenuArt::SliderTrack: {
      Canvas c(w, h, 0);
      c.Fill(0, 0, w, h, 0xC0101828);
      if (f.variant == 0) {
        // Light at the top (brightness 1) to black at the bottom.
        c.Gradient(3, 3, w - 6, h - 6, 0xFFFFFFFF, 0xFF000000);
      } else if (f.variant == 1) {
        for (int x = 0; x < w - 8; ++x) {
          const float hue = 6.0f * static_cast<float>(x) / static_cast<float>(w - 8);
          const auto ramp = [hue](float at) {
            float d = std::fabs(std::fmod(hue - at + 9.0f, 6.0f) - 3.0f);
            return static_cast<Argb>(std::clamp(2.0f - d, 0.0f, 1.0f) * 255.0f);
          };
          c.Fill(4 + x, 3, 1, h - 6, 0xFF000000 | ramp(0.0f) << 16 | ramp(2.0f) << 8 | ramp(4.0f));
        }
      }
      c.Outline(0, 0, w, h, 2, kOrange);
      return c;
    }
    case MenuArt::SliderKnob: {
      Canvas c = RoundedBox(w, h, 4, kWhite, kOrange);
      c.Fill(w / 2 - (f.variant ? 1 : w / 4), h / 2 - (f.variant ? h / 4 : 1), f.variant ? 2 : w / 2, f.variant ? h / 2 : 2, kOrange);
      return c;
    }
    case MenuArt::SaturationStrip: {
      Canvas c(w, h, 0);
      for (int x = 0; x < w; ++x) {
        const int k = 255 * x / (w - 1);
        const Argb r = static_cast<Argb>(255 - (255 - 160) * k / 255), g = static_cast<Argb>(160 * k / 255);
        c.Fill(x, 0, 1, h, 0xFF000000 | r << 16 | g << 8 | r);
      }
      return c;
    }
    case MenuArt::RecordTable: {
      Canvas c(w, h, 0);
      c.Gradient(0, 0, w, h, 0xE0182238, 0xE0101828);
      c.Outline(0, 0, w, h, 2, kOrange);
      for (int row = 0; row < 10; ++row) {
        int x = 0, y = 0;
        RecordTableCell(kRecordTableFirstCell + 2 * row, x, y);
        if (row % 2 == 1) c.Fill(4, y - 4, w - 8, 31, 0x30FFFFFF);
        c.Fill(12, y + 26, w - 24, 1, 0x40FFFFFF);
      }
      return c;
    }
  }
  return Canvas(w, h, 0);
}

}  // namespace demo
